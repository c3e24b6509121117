/*
 * Builds the common frame of an account form and routes input to it. buildFrame fills in
 * visibleSize, container, titleSprite and menuItemsParent, which addRow, addEntry and addButton
 * rely on, so it has to run before them. Entries are collected in one vector that tag lookup,
 * keyboard closing and the touch hit test all walk. listenForInput connects touches to that hit
 * test and the back key to the exit dialog. Alerts and the busy overlay are held by counted
 * references until alertClosed, removeProgress or startLoading drops them.
 */
#include "services/screens/AccountPage.h"

#include <algorithm>

#include "battle/GameStyle.h"
#include "model/base/ConfigData.h"
#include "panels/kit/Toast.h"
#include "platform/base/TextFormat.h"
#include "platform/input/KeyListener.h"
#include "platform/input/Touch.h"
#include "platform/input/TouchAllAtOnceListener.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/Director.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/TextField.h"
#include "services/bridge/AuthSupport.h"
#include "services/screens/ExitGameLayer.h"
#include "services/screens/LoadingLayer.h"
#include "services/screens/LoginAlertLayer.h"
#include "panels/kit/ProgressLayer.h"

namespace {
// Between the keyboard and the form, which stands high while it shows.
Toast::Style limitToastStyle() {
    Toast::Style style;
    style.fontSize = 28;
    style.at = vg::Vec2(0.5f, 0.46f);
    return style;
}
}  // namespace

AccountPage::~AccountPage() {
    for (auto& alert : alerts) {
        // An alert can still be open when the page goes, so its dimmer is taken out of the tree by
        // hand; the tests pass over an alert without a dimmer and a dimmer that has no parent.
        if (alert && alert->getDimmer() && alert->getDimmer()->getParent()) alert->getDimmer()->removeFromParent();
    }
}

vg::EventListener* AccountPage::getTouchListener() const { return touchListener.get(); }

// Searches in the order the entries were added, so with a duplicate tag the earlier entry wins;
// null when no entry has the tag.
TextEntry* AccountPage::entryWithTag(int tag) const {
    for (TextEntry* entry : entries) {
        if (entry->getField()->getTag() == tag) return entry;
    }
    return nullptr;
}

vg::TextField* AccountPage::fieldWithTag(int tag) const {
    TextEntry* entry = entryWithTag(tag);
    return entry ? entry->getField() : nullptr;
}

void AccountPage::buildFrame(const Layout& layout) {
    visibleSize = gamestyle::visibleSize();
    pageScale = visibleSize.width / gamestyle::kDesignWidth;
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    // Width and height scale separately so the art fills the screen: at twice the design width and
    // 1.5 times the design height, the background is scaled by 2 and 1.5. pageScale follows the
    // width alone.
    const float sx = w / gamestyle::kDesignWidth;
    const float sy = h / gamestyle::kDesignHeight;

    vg::Sprite* background = gamestyle::sprite("menu_background.png");
    background->setPosition(0.5f * w, 0.5f * h);
    background->setScale(sx, sy);
    addChild(background, 0);

    if (ConfigData::getInstance()->isZEVchannel()) {
        vg::Sprite* logo = vg::Sprite::create("zevLogo.png");
        logo->setPosition(0.25f * w, 0.68f * h);
        logo->setScale(0.3f);
        addChild(logo, 5);
    }

    container = gamestyle::sprite("login_container.png");
    container->setPosition(0.5f * w, 0.5f * h);
    container->setScale(sx, sy);
    // Hiding only switches off drawing; the panel still exists, so rows, entries and buttons can
    // be added to it either way.
    container->setVisible(!layout.hideForm);
    addChild(container, 0);

    // Added after the panel so its sign caps the panel's top edge; the
    // picture is clear below the sign, so the rows stay visible.
    titleSprite = vg::Sprite::create("login_top.png");
    titleSprite->setPosition(0.51f * w, 0.55f * h);
    titleSprite->setScale(sx, sy);
    addChild(titleSprite, 0);
    if (ConfigData::getInstance()->isHDVersion()) {
        vg::Sprite* badge = gamestyle::sprite("hd.png");
        const vg::Size title = titleSprite->getContentSize();
        // As a child of the title the badge shares its scale and its keyboard moves. With a title
        // 200 wide, 1.05 puts it at x = 210, just past the right edge.
        badge->setPosition(1.05f * title.width, layout.hdBadgeY * title.height);
        titleSprite->addChild(badge);
    }

    vg::Menu* menu = vg::Menu::create();
    // With the menu at the panel's origin, the positions addButton computes from the panel's size
    // hold unchanged for its items.
    menu->setPosition(0, 0);
    container->addChild(menu, 5);
    menuItemsParent = menu;
}

vg::Sprite* AccountPage::addRow(const std::string& frame, float y, const std::string& labelKey) {
    const vg::Size panel = container->getContentSize();
    vg::Sprite* row = gamestyle::sprite(frame);
    row->setPosition(0.5f * panel.width, y * panel.height);
    container->addChild(row);
    const vg::Size size = row->getContentSize();
    vg::Label* label = gamestyle::label(gamestyle::text(labelKey), 22, gamestyle::bodyText());
    // Anchored at its left edge, the label starts 8% into the row whatever the length of the
    // translated text.
    label->setAnchorPoint(vg::Vec2(0, 0.5f));
    label->setPosition(0.08f * size.width, 0.46f * size.height);
    row->addChild(label);
    return row;
}

TextEntry* AccountPage::addEntry(float x, float y, int tag, bool secure, const std::string& initial,
                                 const std::string& font) {
    const vg::Size panel = container->getContentSize();
    TextEntry::Style style;
    style.font = font;
    style.fontSize = 24;
    style.color = vg::Color4B(0, 0, 0, 255);
    TextLimit limit(kMaxChars, TextLimit::Unit::Characters, TextLimit::Overflow::Cut);
    // The tag decides which characters are allowed, while secure decides only the masking, so a
    // password field can be shown in clear and keep its ASCII rule.
    const bool password = isPasswordField(tag);
    if (password) limit.allowOnly([](char32_t c) { return c < 0x80; });
    TextEntry* entry = TextEntry::create(style, limit);
    entry->setPosition(x * panel.width, y * panel.height);
    vg::TextField* field = entry->getField();
    field->enableOutline(vg::Color4B(255, 255, 255, 255), 1);
    field->setTag(tag);
    entry->setMasked(secure);
    // Set before the two callbacks below are attached, so cutting or filtering the initial text
    // brings up neither the toast nor the alert.
    entry->setText(initial);
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    // The first point is the raised place, the second the resting one, which must match the
    // panel's position in buildFrame. On a screen 1000 high the panel moves between 780 and 500.
    entry->addKeyboardMove(container, vg::Vec2(0.5f * w, 0.78f * h), vg::Vec2(0.5f * w, 0.5f * h));
    if (titleSprite) entry->addKeyboardMove(titleSprite, vg::Vec2(0.5f * w, 0.83f * h), vg::Vec2(0.5f * w, 0.55f * h));
    entry->onLimitReached = [this] {
        Toast::show(this, vg::formatText(gamestyle::text("AccountPage_cpp_1"), static_cast<int>(kMaxChars)),
                    limitToastStyle());
    };
    // Control characters in an account are refused without a word.
    if (password) entry->onFiltered = [this] { showLoginAlert(gamestyle::text("RegisterPage_cpp_13")); };
    container->addChild(entry, 10);
    // These are bare pointers: an entry removed from the panel must leave this vector too, or tag
    // lookup and touches would reach a dead node.
    entries.push_back(entry);
    return entry;
}

void AccountPage::showFirstCaret() {
    TextEntry* account = entryWithTag(0);
    if (account && account->getText().empty()) account->setCaretVisible(true);
}

vg::Node* AccountPage::addButton(float x, float y, const std::string& labelKey, std::function<void()> onPress) {
    const vg::Size panel = container->getContentSize();
    // onPress is called without a test, so callers must pass a callable function.
    vg::MenuItemImage* item =
        vg::MenuItemImage::create("login_button_container.png", "login_button_click_container.png",
                                  [onPress = std::move(onPress)](vg::Ref*) { onPress(); });
    item->setPosition(x * panel.width, y * panel.height);
    vg::Label* label = gamestyle::label(gamestyle::text(labelKey), 28, vg::Color4B(255, 255, 255, 255));
    label->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
    item->addChild(label);
    menuItemsParent->addChild(item);
    return item;
}

void AccountPage::listenForInput() {
    vg::EventDispatcher& dispatcher = vg::Director::getInstance().getEventDispatcher();
    // The reference is kept because isTouchEnabled reads the listener's enabled flag and
    // alertClosed clears it.
    touchListener = vg::TouchAllAtOnceListener::create();
    touchListener->onTouchesBegan = [this](const std::vector<vg::Touch*>& touches, vg::Event*) {
        onTouchesBegan(touches);
    };
    dispatcher.addEventListenerWithSceneGraphPriority(touchListener.get(), this);
    keyListener = vg::KeyListener::create();
    keyListener->onKeyReleased = [this](vg::KeyCode key, vg::Event*) { onBackKey(key); };
    dispatcher.addEventListenerWithSceneGraphPriority(keyListener.get(), this);
}

bool AccountPage::isTouchEnabled() const { return touchListener && touchListener->isEnabled(); }

void AccountPage::closeKeyboards() {
    for (TextEntry* entry : entries) entry->close();
}

void AccountPage::onTouchesBegan(const std::vector<vg::Touch*>& touches) {
    if (!hasForm() || touches.empty() || !container) return;
    // Only the first touch of a batch counts.
    const vg::Vec2 point = touches.front()->getLocation();
    // Rows closer together than the hit boxes' height overlap: the field
    // nearest to the touch among those hit takes it.
    TextEntry* chosen = nullptr;
    float best = 0;
    for (TextEntry* entry : entries) {
        const vg::TextField* field = entry->getField();
        const vg::Vec2 local = field->convertToNodeSpace(point);
        const float anchorY = field->getContentSize().height * field->getAnchorPoint().y;
        // Moves the origin to the field's anchor line: with a height of 30 and an anchor of 0.5, a
        // local y of 20 becomes 5.
        const vg::Vec2 at(local.x, local.y - anchorY);
        // The box runs from -60 to 232 across and from -40 to 40 around the anchor line, edges
        // included.
        if (at.x < -60 || at.x > -60 + 292 || at.y < -40 || at.y > -40 + 80) continue;
        const float distance = at.y < 0 ? -at.y : at.y;
        if (!chosen || distance < best) {
            chosen = entry;
            best = distance;
        }
    }
    if (chosen) chosen->open();
}

void AccountPage::showLoginAlert(const std::string& text) {
    // Nothing is typed behind an alert, and a burst of refused characters opens one.
    closeKeyboards();
    if (!alerts.empty()) {
        alerts.back()->SetAlertText(text);
        return;
    }
    vg::RefPtr<LoginAlertLayer> alert(LoginAlertLayer::create());
    // An alert that fails to start is never stored, so the next call tries a new one instead of
    // writing into it.
    if (!alert->initWithSuperScene(this, false)) return;
    alert->SetAlertText(text);
    alerts.push_back(alert);
}

void AccountPage::alertClosed(LoginAlertLayer* alert) {
    // Matched by address alone; an alert the page does not hold removes nothing.
    alerts.erase(
        std::remove_if(alerts.begin(), alerts.end(), [alert](const auto& held) { return held.get() == alert; }),
        alerts.end());
    // An alert closed while another is still up leaves the page disabled.
    if (!alerts.empty() && touchListener) touchListener->setEnabled(false);
}

void AccountPage::ShowExitGame() {
    if (getChildByTag(gamestyle::kExitDialogTag)) return;
    // The tag is the only record that the dialog is open; this method and onBackKey both look for
    // it.
    addChild(ExitGameLayer::create(pageScale), 10, gamestyle::kExitDialogTag);
}

void AccountPage::onBackKey(vg::KeyCode key) {
    if (key != vg::KeyCode::Back && key != vg::KeyCode::Backspace) return;
    // Tested before requestQuitGame, so pressing back again under an open dialog does not send
    // another quit request.
    if (getChildByTag(gamestyle::kExitDialogTag)) return;
    // Only a result of 0 brings up the page's own dialog.
    if (AuthSupport::instance()->requestQuitGame() == 0) ShowExitGame();
}

void AccountPage::showProgress(int kind) {
    // Takes down an earlier overlay first, so the page holds one at most.
    removeProgress();
    progressLayer = ProgressLayer::create();
    progressLayer->initWithSuperScene(this, kind);
}

void AccountPage::removeProgress() {
    if (!progressLayer) return;
    progressLayer->removeProgressBar();
    progressLayer.reset();
}

void AccountPage::startLoading() {
    vg::RefPtr<ProgressLayer> overlay = progressLayer;
    // Cleared before the hand-over, so a removeProgress call during or after loading finds nothing
    // and leaves the overlay to the loading layer. The local reference keeps it alive meanwhile.
    progressLayer.reset();
    if (loadingLayer) loadingLayer->LoadResources(overlay);
}

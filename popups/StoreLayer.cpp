/*
 * Trades diamonds for game items in a popup: a sideways table of rows beside a month-card panel.
 * build first sets the amounts and sale time the rows read, then loads the table. Rows come and go
 * as it scrolls, so the pointers into them are set in buildRow and cleared on recycling, and
 * refreshes pass over rows that are not built. A tap runs from rowPressed through the checks in
 * pressRow, sometimes by way of a confirmation, to spend; the result returns to traded, which
 * refreshes amounts and buttons. Refreshes from the scene enter through takeValues.
 */
#include "popups/StoreLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/StoreItemHandle.h"
#include "model/base/BigNumbers.h"
#include "model/base/ConfigData.h"
#include "panels/BuyGildedLayer.h"
#include "panels/kit/ConfirmDialog.h"
#include "panels/kit/DiamondPriceTag.h"
#include "platform/base/Array.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TableViewCell.h"
#include "popups/BuySoulLayer.h"
#include "services/bridge/PurchaseSupport.h"
#include "services/bridge/Singleton.h"

using gamestyle::text;

namespace {

const vg::Color4B kRowText(227, 215, 184, 255);
const vg::Color4B kPriceColour(230, 237, 0, 255);
const vg::Color4B kGoldBracket(255, 211, 30, 255);
const vg::Color4B kMonthTitle(230, 237, 0, 255);
// Tint of a disabled button and its caption; setButton puts kWhite back to show the plain picture
// again.
const vg::Color3B kGrey(90, 90, 90);
const vg::Color3B kWhite(255, 255, 255);
constexpr const char* kButton = "store_button_container.png";
constexpr const char* kButtonPressed = "store_button_click_container.png";

// Items the month card marks as owned in the bought list.
bool ownsMonthCardItem(const Engine& engine) { return engine.CheckIsItemId(",11,") || engine.CheckIsItemId(",14,"); }

// The node is the ancestor or lies under it.
bool within(const vg::Node* node, const vg::Node* ancestor) {
    while (node && node != ancestor) node = node->getParent();
    // Null means the walk passed the root, or that the node was null to begin with, so an already
    // cleared pointer counts as lying nowhere.
    return node != nullptr;
}

// Places the words at a fraction of the button's size and holds them to 92% of its width. The
// child's name matters: setButton finds the caption by it to grey it with the button.
vg::Label* captionOn(vg::Node* button, const std::string& words, float size, vg::Vec2 fraction) {
    vg::Label* caption = gamestyle::label(words, size, gamestyle::white());
    const vg::Size box = button->getContentSize();
    caption->setPosition(fraction.x * box.width, fraction.y * box.height);
    gamestyle::fitLabel(caption, 0.92f * box.width);
    button->addChild(caption, 1, "caption");
    return caption;
}

}  // namespace

// Needs an engine as well as a scene, because build reads gold and souls from it. The returned
// pointer carries no reference of its own.
StoreLayer* StoreLayer::open(GamePlay* scene) {
    if (!scene || !scene->engine) return nullptr;
    vg::RefPtr<StoreLayer> store = vg::RefPtr<StoreLayer>::adopt(new StoreLayer());
    store->build(scene);
    // The dimmer holds it from here until it closes.
    return store.get();
}

// The order here is the order on screen, and a cell's index is a position in this list. With both
// features off it is 2, 3, 4, 5, 7, so index 4 is the level row. The cell count and the cell
// contents both come from here and so agree.
std::vector<int> StoreLayer::rowTags() {
    const ConfigData* config = ConfigData::getInstance();
    std::vector<int> tags = {kGoldTag, kSoulTag, kGildTag, kResetTag};
    if (config->isOpenMonsterCard()) tags.push_back(kCardTag);
    tags.push_back(kLevelTag);
    if (config->isEquipFunction()) tags.push_back(kRelicTag);
    return tags;
}

// The first four items are the tag minus one, but the later ones are not: tag 6 sells item 13 and
// tag 7 item 15. The month-card and diamond buttons are not rows and give 0.
int StoreLayer::itemOf(int tag) {
    switch (tag) {
        case kGoldTag: return 1;
        case kSoulTag: return 2;
        case kGildTag: return 3;
        case kResetTag: return 4;
        case kCardTag: return 13;
        case kLevelTag: return 15;
        case kRelicTag: return 16;
        default: return 0;
    }
}

void StoreLayer::build(GamePlay* scene) {
    Style style;
    style.variant = Variant::OwnFlag;
    style.kind = PopupKind::Store;
    style.background = "newStore_background.png";
    style.closeTag = kCloseTag;
    openFrame(scene, style);
    // Stays set until onClose clears it.
    scene_->storeOpen = true;
    resetAllowed_ = false;
    // One spend for each row shown, kept under its button tag. pressRow and spend do nothing for a
    // tag without an entry. The month card is added apart, as a grant and not a purchase.
    for (int tag : rowTags()) spends_.emplace(tag, DiamondSpend::purchase(*scene_, itemOf(tag)));
    spends_.emplace(kMonthCardTag, DiamondSpend::grant(*scene_, kMonthCardItem));

    const float W = getBackgroundSize().width;
    const float H = getBackgroundSize().height;
    vg::Sprite* frame = gamestyle::sprite("strore_frame.png");
    frame->setAnchorPoint(vg::Vec2(0, 0));
    frame->setPosition(0.02f * W, 0.03f * H);
    getBackground()->addChild(frame, 0);

    buildMonthCard();
    // These three values must be in place before reloadData: a row takes its price from whether
    // sale seconds remain, and the gold and soul rows print their amounts while they are built.
    saleSeconds_ = getRemainTime(StoreItemHandle::getInstance()->getEndTime());
    goldAmount_ = scene_->engine->getInAppGold(Engine::kInAppGoldSeconds);
    scene_->soulPurchaseAmount = scene_->engine->getInAppHeroSouls();

    vg::MenuItemImage* diamonds = addButton(kButton, kButtonPressed, kDiamondTag, vg::Vec2(0.87f, 0.15f));
    vg::Label* caption = captionOn(diamonds, text("StoreLayer_cpp_16"), 20, vg::Vec2(0.6f, 0.5f));
    vg::Sprite* icon = gamestyle::sprite("midDiamond.png");
    // Sets the icon's right edge against the caption's left edge. The caption's scale counts
    // because fitting may have shrunk it: centre 100, width 80 and scale 0.5 put that edge at 80,
    // so an icon 20 wide is centred at 70.
    icon->setPosition(caption->getPositionX() - 0.5f * caption->getContentSize().width * caption->getScaleX() -
                          0.5f * icon->getContentSize().width,
                      caption->getPositionY());
    diamonds->addChild(icon, 1);

    // A little over three cells fit the view, 0.7 / 0.225 being about 3.1, so a fourth row starts
    // out cut off at the right. hiddenInTable deals with presses there.
    cellSize_ = vg::Size(0.225f * W, 0.85f * H);
    table_ = vg::TableView::create(this, vg::Size(0.7f * W, 0.85f * H));
    table_->setDirection(vg::ScrollView::Direction::Horizontal);
    table_->setDelegate(this);
    table_->setPosition(0.03f * W, 0.075f * H);
    getBackground()->addChild(table_, 1);
    table_->reloadData();
    // Also gives the balance label its first number; buildMonthCard leaves it empty.
    UpdateButtonState();
    // The player's in-app orders still open come back as purchase results.
    const std::string account = std::to_string(scene_->engine->getUserId());
    Singleton<PurchaseSupport>::instance()->reNotify(account.c_str(), account.c_str(), "");
}

void StoreLayer::buildMonthCard() {
    const float W = getBackgroundSize().width;
    const float H = getBackgroundSize().height;
    monthFrame_ = gamestyle::sprite("monthFrame.png");
    monthFrame_->setAnchorPoint(vg::Vec2(1, 0));
    monthFrame_->setPosition(0.98f * W, 0.035f * H);
    getBackground()->addChild(monthFrame_, 1);
    const vg::Size frame = monthFrame_->getContentSize();
    const vg::Color4B brown = gamestyle::bodyText();

    vg::Sprite* diamond = gamestyle::sprite("midDiamond.png");
    diamond->setAnchorPoint(vg::Vec2(1, 0.5f));
    diamond->setPosition(0.3f * frame.width, 0.91f * frame.height);
    monthFrame_->addChild(diamond);
    vg::Label* words = gamestyle::label(text("StoreLayer_cpp_38"), 22, brown);
    words->setAnchorPoint(vg::Vec2(0, 0.5f));
    words->setPosition(0.3f * frame.width + 2, 0.91f * frame.height);
    gamestyle::fitLabel(words, 0.68f * frame.width);
    monthFrame_->addChild(words);
    balance_ = gamestyle::label("", 22, brown);
    balance_->setPosition(0.5f * frame.width, 0.855f * frame.height);
    monthFrame_->addChild(balance_);
    monthPicture_ = gamestyle::sprite("monthPic.png");
    monthPicture_->setPosition(0.5f * frame.width, 0.55f * frame.height);
    monthFrame_->addChild(monthPicture_);
    // Two lines of room: the owner's title may be long.
    monthTitle_ = gamestyle::boxedLabel(text("StoreLayer_cpp_21"), 20,
                                        vg::Size(0.95f * frame.width, 0.12f * frame.height), kMonthTitle);
    monthTitle_->setPosition(0.5f * frame.width, 0.73f * frame.height);
    monthTitle_->enableOutline(brown, 1);
    monthFrame_->addChild(monthTitle_);

    // The button hangs on the background, not on the month frame, so its height within the frame
    // is turned into a fraction of the background: a frame 0.8 of H high gives 0.37 * 0.8 = 0.296.
    monthButton_ = addButton(kButton, kButtonPressed, kMonthCardTag, vg::Vec2(0.87f, 0.37f * frame.height / H));
    monthCaption_ = captionOn(monthButton_, text("StoreLayer_cpp_24"), 20, vg::Vec2(0.5f, 0.5f));
    // Comes last because the owner's view rewrites the title, picture, caption and button made
    // above. Without the card it changes nothing and the offer stays.
    updateRewardBtn();
}

int StoreLayer::getRemainTime(std::time_t endTime) {
    const double left = static_cast<double>(endTime) - Engine::makeTimeValue();
    // An end that is past or exactly now gives 0. Otherwise the fraction is cut off, 90.7 seconds
    // becoming 90, and the value is capped at the largest int because converting a larger double
    // would be undefined.
    if (!(left > 0)) return 0;
    return static_cast<int>(std::min(left, 2147483647.0));
}

// Either the scene's flag or a bought item is enough. updateRewardBtn copies a find in the bought
// list into the flag, so later calls need not search the list.
bool StoreLayer::monthCardOwned() const {
    return scene_ && (scene_->monthCardOwned || ownsMonthCardItem(*scene_->engine));
}

// ---- The rows ---------------------------------------------------------------

std::size_t StoreLayer::numberOfCellsInTableView(vg::TableView*) { return rowTags().size(); }

vg::Size StoreLayer::cellSizeForTable(vg::TableView*) { return cellSize_; }

// A recycled cell still holds the row it showed before, so it is emptied and then built afresh for
// the tag at this index. An index past the last row gives null.
vg::TableViewCell* StoreLayer::tableCellAtIndex(vg::TableView* table, std::size_t idx) {
    const std::vector<int> tags = rowTags();
    if (idx >= tags.size()) return nullptr;
    vg::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = vg::TableViewCell::create();
    cell->removeAllChildren();
    buildRow(cell, tags[idx]);
    return cell;
}

// rows_, goldLine_, goldText_ and levelDescription_ are plain pointers into cells. They are
// dropped here so that a later refresh cannot write to a row that has left the table. goldText_ is
// a child of goldLine_, so one test covers both.
void StoreLayer::tableCellWillRecycle(vg::TableView*, vg::TableViewCell* cell) {
    // The nodes of a cell waiting for reuse are no longer the row's.
    for (auto it = rows_.begin(); it != rows_.end();) it = within(it->second, cell) ? rows_.erase(it) : std::next(it);
    if (within(goldLine_, cell)) {
        goldText_ = nullptr;
        goldLine_ = nullptr;
    }
    if (within(levelDescription_, cell)) levelDescription_ = nullptr;
}

// Builds picture, button, price, badge and description for one tag, then sets whether the button
// is on. It runs again each time the row returns to view, so what it shows must come from current
// members and the scene.
void StoreLayer::buildRow(vg::Node* cell, int tag) {
    const int item = itemOf(tag);
    vg::Sprite* background = gamestyle::sprite("store_buy_container.png");
    background->setPosition(0.5f * cellSize_.width, 0.5f * cellSize_.height);
    cell->addChild(background);
    const vg::Size box = background->getContentSize();
    // The picture is numbered by the button tag, not by the item: tag 6 loads store_buy_6.png
    // although it sells item 13.
    vg::Sprite* picture = gamestyle::sprite(vg::formatText("store_buy_%d.png", tag));
    picture->setPosition(0.5f * box.width, 0.7f * box.height);
    background->addChild(picture);

    vg::Menu* menu = vg::Menu::create();
    menu->setPosition(0, 0);
    cell->addChild(menu, 2);
    auto* button = vg::MenuItemImage::create(kButton, kButtonPressed, [this](vg::Ref* sender) { rowPressed(sender); });
    button->setTag(tag);
    // The height is measured in the button's own size: one 60 high has its centre at 51 and leaves
    // 21 free below it.
    button->setPosition(0.5f * cellSize_.width, 0.85f * button->getContentSize().height);
    menu->addItem(button);
    // Must come before the switch, since UpdateResetCDButton and setButton reach the button
    // through rows_.
    rows_[tag] = button;

    DiamondPriceTag::Look look;
    look.colour = kPriceColour;
    look.outlined = true;
    look.heightFraction = 0.92f;
    look.iconHeight = 28.0f;
    // The price tag and the badge are made from the same prices, so they agree on whether the sale
    // is running.
    const DiamondPriceTag::Prices prices = DiamondPriceTag::salePrices(item, saleSeconds_ > 0);
    DiamondPriceTag::attach(button, prices, look);
    captionOn(button, text(tag == kLevelTag ? "StoreLayer_cpp_30" : "StoreLayer_cpp_7"), 20, vg::Vec2(0.5f, 0.4f));
    if (vg::Sprite* badge = DiamondPriceTag::makeBadge(prices)) {
        badge->setAnchorPoint(vg::Vec2(0, 0.5f));
        badge->setPosition(-0.01f * box.width, 0.9f * box.height);
        background->addChild(badge, 1);
    }

    // The box is given as fractions of the row's picture. The label is returned because the level
    // row keeps its own for later changes of text.
    auto describe = [&](const std::string& words, float height, vg::Size fraction) {
        vg::Label* label = gamestyle::boxedLabel(
            words, 18, vg::Size(fraction.width * box.width, fraction.height * box.height), kRowText);
        label->setPosition(0.5f * box.width, height * box.height);
        background->addChild(label, 1);
        return label;
    };
    const vg::Size line(0.95f, 0.15f);
    switch (tag) {
        case kGoldTag:
            describe(text("StoreLayer_cpp_2"), 0.36f, line);
            addGoldLine(background);
            break;
        case kSoulTag:
            describe(vg::formatText(text("StoreLayer_cpp_3"), scene_->soulPurchaseAmount), 0.2f, vg::Size(0.99f, 0.3f));
            break;
        case kGildTag:
            describe(vg::formatText(text("StoreLayer_cpp_4"), BuyGildedLayer::kPurchaseDraws), 0.2f,
                     vg::Size(0.9f, 0.3f));
            break;
        case kResetTag:
            describe(text("StoreLayer_cpp_5"), 0.3f, line);
            UpdateResetCDButton(scene_->specialFuncLayer && scene_->specialFuncLayer->CheckCDResetStatus());
            break;
        case kCardTag: describe(text("StoreLayer_cpp_25"), 0.3f, line); break;
        case kLevelTag:
            // The words depend on owning the month card, which can change while the row is on
            // screen; UpdateButtonState then replaces them.
            levelDescription_ = describe(text(monthCardOwned() ? "StoreLayer_cpp_31" : "StoreLayer_cpp_33"), 0.3f,
                                         vg::Size(0.99f, 0.3f));
            break;
        case kRelicTag: describe(text("StoreLayer_cpp_37"), 0.3f, line); break;
        default: break;
    }
    // The reset row already got its state in the switch, from UpdateResetCDButton, which stores
    // resetAllowed_ as well.
    if (tag != kResetTag) setButton(tag, rowEnabled(tag));
}

// Creates the three parts without placing them. The closing UpdateGoldLabel fills in the amount
// and lays them out, looking up the bracket and the coin by the names given here, so it has to
// follow the last addChild.
void StoreLayer::addGoldLine(vg::Node* background) {
    const vg::Size box = background->getContentSize();
    goldLine_ = vg::Node::create();
    goldLine_->setPosition(0.5f * box.width, 0.24f * box.height);
    background->addChild(goldLine_, 1);
    vg::Label* open = gamestyle::label("(", 18, kGoldBracket);
    open->setName("open");
    goldLine_->addChild(open);
    vg::Sprite* coin = gamestyle::sprite("mini_gold.png");
    coin->setName("coin");
    goldLine_->addChild(coin);
    goldText_ = gamestyle::label("", 18, kGoldBracket);
    goldLine_->addChild(goldText_);
    UpdateGoldLabel(goldAmount_);
}

void StoreLayer::UpdateGoldLabel(const clickerNum& gold) {
    // Kept even when the gold row is not built: rowEnabled judges by it, and addGoldLine shows it
    // when the row comes back.
    goldAmount_ = gold;
    if (!goldText_ || !goldLine_ || !scene_) return;
    goldText_->setString(vg::formatText("%s)", scene_->bigText(gold)));
    // "(", the coin and the amount side by side, centred on the line.
    vg::Node* open = goldLine_->getChildByName("open");
    vg::Node* coin = goldLine_->getChildByName("coin");
    const float a = open->getContentSize().width;
    const float b = coin->getContentSize().width;
    const float c = goldText_->getContentSize().width;
    // x runs along the left edges while each part is placed by its centre. Widths 6, 20 and 54
    // make 80, so x starts at -40 and the centres fall at -37, -24 and 13, ending at 40.
    float x = -0.5f * (a + b + c);
    open->setPosition(x + 0.5f * a, 0);
    x += a;
    coin->setPosition(x + 0.5f * b, 0);
    x += b;
    goldText_->setPosition(x + 0.5f * c, 0);
}

void StoreLayer::setButton(int tag, bool enabled) {
    vg::MenuItemImage* button = rowButton(tag);
    // The month-card button stands outside the table and is never in rows_, so it is taken from
    // its own member.
    if (tag == kMonthCardTag) button = monthButton_;
    if (!button) return;
    button->setEnabled(enabled);
    button->setColor(enabled ? kWhite : kGrey);
    if (vg::Node* caption = button->getChildByName("caption")) caption->setColor(enabled ? kWhite : kGrey);
}

// Uses find, as indexing would add a null entry for a row that is not built.
vg::MenuItemImage* StoreLayer::rowButton(int tag) const {
    const auto found = rows_.find(tag);
    return found == rows_.end() ? nullptr : found->second;
}

bool StoreLayer::waiting(int tag) const {
    const auto found = spends_.find(tag);
    return found != spends_.end() && found->second.waiting();
}

// ---- Refreshes --------------------------------------------------------------

void StoreLayer::UpdateLayer() {
    if (scene_ && balance_) balance_->setString(vg::formatText("%d", scene_->getTotalDiamond()));
}

// The gild, card and relic rows are on whenever the store has its scene; the card row's further
// condition is tested at the press, with a message. The level row needs both the month card and
// the engine's agreement.
bool StoreLayer::rowEnabled(int tag) const {
    if (!scene_) return false;
    switch (tag) {
        case kGoldTag: return bigNumbers::positive(goldAmount_);
        case kSoulTag: return scene_->soulPurchaseAmount != 0;
        case kResetTag: return resetAllowed_;
        case kLevelTag: return monthCardOwned() && scene_->engine->isVisibleAllHeroLevel150();
        default: return true;
    }
}

void StoreLayer::UpdateButtonState() {
    if (!scene_) return;
    UpdateLayer();
    // Only these four rows can change between on and off; the others keep the state buildRow gave
    // them.
    for (int tag : {kGoldTag, kResetTag, kSoulTag, kLevelTag}) setButton(tag, rowEnabled(tag));
    if (levelDescription_)
        levelDescription_->setString(text(monthCardOwned() ? "StoreLayer_cpp_31" : "StoreLayer_cpp_33"));
}

// The countdown comes before the button lookup for two reasons: it must go on while the reset row
// is scrolled away, and a sale ending in this step rebuilds the rows, so the lookup has to find
// the new button.
void StoreLayer::UpdateResetCDButton(bool canReset) {
    updateRemainTime(true);
    if (!rowButton(kResetTag)) return;
    resetAllowed_ = canReset;
    setButton(kResetTag, canReset);
}

void StoreLayer::updateRemainTime(bool tick) {
    if (saleSeconds_ <= 0 || !tick) return;
    // Reaches 0 once: from 2 it goes to 1, then to 0 with the reload, and after that the test
    // above returns at once.
    if (--saleSeconds_ == 0 && table_) {
        // The sale is over: badges and old prices go, the list prices return.
        rows_.clear();
        // All of these point into cells that reloadData replaces. buildRow sets them again for the
        // rows it builds, now with saleSeconds_ at 0.
        goldText_ = nullptr;
        goldLine_ = nullptr;
        levelDescription_ = nullptr;
        table_->reloadData();
        UpdateButtonState();
    }
}

// Can be called at any time and as often as wanted: it does nothing without the card, and for an
// owner it sets the whole view again from the engine's state.
void StoreLayer::updateRewardBtn() {
    if (!scene_ || !monthCardOwned()) return;
    scene_->monthCardOwned = true;
    monthTitle_->setString(text("StoreLayer_cpp_23"));
    gamestyle::setPicture(monthPicture_, "store_rewardDiamond.png");
    monthCaption_->setString(text("PopupLayer_cpp_13"));
    // The earlier words may have left the caption shrunk, so it returns to full size before the
    // new words are fitted.
    monthCaption_->setScale(1.0f);
    gamestyle::fitLabel(monthCaption_, 0.92f * monthButton_->getContentSize().width);
    setButton(kMonthCardTag, true);
    // The button was switched on just above and goes off only if the diamonds are taken, so a
    // later call turns it on again once the engine no longer reports them taken.
    if (scene_->engine->isMonthCardDiamondTaken()) {
        setButton(kMonthCardTag, false);
        monthTitle_->setString(text("Engine_cpp_77"));
    }
}

// Brings the button up to date first, so the spotlight falls on its current caption. The corner
// passed on is the button's own origin in world coordinates.
void StoreLayer::getDiamondGuide() {
    if (!scene_ || !monthButton_) return;
    updateRewardBtn();
    const vg::Vec2 corner = monthButton_->convertToWorldSpace(vg::Vec2(0, 0));
    scene_->openGuide(monthButton_, corner, false);
}

// Returns true only for a refresh it carried out; an unknown number, or a store without its scene,
// gives false. Without a specialFuncLayer the reset counts as not allowed.
bool StoreLayer::takeValues(const PopupRequest& values) {
    if (!scene_) return false;
    switch (values.number) {
        case PopupRequest::kStoreSecond:
            UpdateResetCDButton(scene_->specialFuncLayer && scene_->specialFuncLayer->CheckCDResetStatus());
            break;
        case PopupRequest::kStoreButtons:
            UpdateButtonState();
            updateRewardBtn();
            break;
        case PopupRequest::kStoreMonthCardGuide: getDiamondGuide(); break;
        default: return false;
    }
    return true;
}

// ---- Presses ------------------------------------------------------------------

void StoreLayer::onButton(int tag) {
    if (tag == kDiamondTag) {
        scene_->OpenStroeDiamond();
        return;
    }
    if (tag == kMonthCardTag) monthCardPressed();
}

void StoreLayer::onClose() {
    if (!scene_) return;
    scene_->storeOpen = false;
    if (scene_->hasSavedGame()) scene_->UpdateLeftPanel(true);
}

void StoreLayer::monthCardPressed() {
    // A soul confirmation over the store takes its touches first.
    if (scene_->popupOpen) return;
    // Tested before ownership, so while the diamond store is switched off an owner gets the
    // message too and takes nothing.
    if (!ConfigData::getInstance()->isOpenDiamondStore()) {
        scene_->ShowAlertMessage(text("GamePlayScene_cpp_15"));
        return;
    }
    if (monthCardOwned()) {
        spend(kMonthCardTag);
        return;
    }
    // The 30-yuan offer (ancients and the month card).
    scene_->popups().open(PopupRequest::of(PopupKind::AncientPack));
}

void StoreLayer::rowPressed(vg::Ref* sender) {
    if (!isOpen()) return;
    // The press may close the store and release the last outside reference; this one keeps the
    // object alive until the method returns.
    vg::RefPtr<StoreLayer> keep(this);
    auto* button = static_cast<vg::MenuItemImage*>(sender);
    if (scene_->popupOpen || hiddenInTable(button)) return;
    host().click(false);
    pressRow(button->getTag());
}

bool StoreLayer::hiddenInTable(const vg::MenuItemImage* button) const {
    if (!table_ || !button->getParent()) return false;
    // The button's position is relative to its menu, which scrolls with the cell, so it goes
    // through world space into the table's. With a view 700 wide and a button 160 wide, a centre
    // at 562 ends at 642 and is accepted, while one at 787 ends at 867 and is refused.
    const vg::Vec2 centre = table_->convertToNodeSpace(button->getParent()->convertToWorldSpace(button->getPosition()));
    return centre.x + 0.5f * button->getContentSize().width > table_->getViewSize().width;
}

void StoreLayer::pressRow(int tag) {
    if (!isOpen() || !scene_ || scene_->popupOpen) return;
    auto found = spends_.find(tag);
    // A greyed row sells nothing.
    if (found == spends_.end() || !rowEnabled(tag)) return;
    // Short of the current price, the diamond shop whatever the row says.
    if (!DiamondSpend::affordable(scene_->getTotalDiamond(), found->second.currentPrice())) {
        // No callback is given: this press leads to the diamond shop, so there is no trade for
        // traded to hear about.
        found->second.press();
        return;
    }
    switch (tag) {
        case kSoulTag: {
            // The callback holds a reference, so the store still exists when the soul popup
            // confirms. It may have closed by then, which is why isOpen is asked before spending.
            vg::RefPtr<StoreLayer> store(this);
            BuySoulLayer::open(scene_, [store] {
                if (store->isOpen()) store->spend(kSoulTag);
            });
            return;
        }
        case kCardTag:
            // Refused before the spend, so a full collection costs no diamonds.
            if (scene_->checkAllCardIsFull()) {
                scene_->ShowAlertMessage(text("StoreLayer_cpp_27"));
                return;
            }
            break;
        case kLevelTag: {
            if (scene_->engine->worldAscensions == 0) {
                scene_->ShowAlertMessage(text("StoreLayer_cpp_34"));
                return;
            }
            vg::Array* zones = scene_->engine->getZoneList();
            // A missing list counts as too few zones: 99 is refused, 100 goes on to the prompt.
            if (!zones || static_cast<int>(zones->count()) < kLevelZones) {
                scene_->ShowAlertMessage(text("StoreLayer_cpp_35"));
                return;
            }
            ConfirmDialog::Options options;
            options.message = text("StoreLayer_cpp_32");
            options.confirmCaption = text("PopupLayer_cpp_24");
            options.cancelCaption = text("GameApplication_cpp_5");
            vg::RefPtr<StoreLayer> store(this);
            options.confirmed = [store] { store->BuyLevelUpTo150CallBack(); };
            ConfirmDialog::open(host(), std::move(options));
            return;
        }
        default: break;
    }
    // Gold, gild, reset, relic and card rows trade at once; souls and levels have returned above
    // and reach spend only through their confirmations.
    spend(tag);
}

void StoreLayer::BuyLevelUpTo150CallBack() {
    if (isOpen()) spend(kLevelTag);
}

// The row checks belong to pressRow and are not repeated here; a caller must have made them.
void StoreLayer::spend(int tag) {
    auto found = spends_.find(tag);
    if (found == spends_.end()) return;
    // The spend belongs to this store: its end is heard only while it lives.
    found->second.press([this, tag](DiamondSpend::Outcome outcome) { traded(tag, outcome); });
}

// The month card refreshes after any outcome, the rows only after a confirmed trade.
void StoreLayer::traded(int tag, DiamondSpend::Outcome outcome) {
    if (!scene_) return;
    if (tag == kMonthCardTag) {
        // Taken, or refused as taken today: the model stored the day.
        updateRewardBtn();
        UpdateLayer();
        return;
    }
    if (outcome != DiamondSpend::Outcome::Confirmed) return;
    if (tag == kGoldTag || tag == kLevelTag) UpdateGoldLabel(scene_->engine->getInAppGold(Engine::kInAppGoldSeconds));
    // Turned off at once instead of waiting for the next one-second refresh. UpdateButtonState
    // must follow, since it greys the rows from resetAllowed_ and goldAmount_.
    if (tag == kResetTag) resetAllowed_ = false;
    UpdateButtonState();
}

/*
 * Shows a modal panel in which the player numbers the nine skills for the one-key cast. create
 * attaches it to the scene, and updateSkills copies the scene's skillSequence into editedOrder,
 * the working copy that toggle changes on taps. A long press opens a skill's info popup instead.
 * The edits reach the scene only in storage, which the save button calls directly or through a
 * confirmation; it stores the text, replaces skillSequence, posts "updateOneKey" and closes. The
 * close button drops the edits. parseOrder and formatOrder convert between the vector and its
 * comma-separated text.
 */
#include "battle/SkillQuenceLayer.h"

#include <algorithm>

#include "battle/GameStyle.h"
#include "battle/GamePlay.h"
#include "battle/SkillPopups.h"
#include "battle/SpecialFuncLayer.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/TypeConverter.h"
#include "platform/scene/Director.h"
#include "platform/system/NotificationCenter.h"
#include "platform/base/TextFormat.h"
#include "platform/system/UserDefault.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/Sequence.h"
#include "platform/input/EventDispatcher.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemSprite.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

using gamestyle::sprite;

namespace {

constexpr int kIconTag = 550;
constexpr int kNumberTag = 551;
const vg::Color4B kBrown(61, 26, 0, 255);
const vg::Color3B kTint(120, 120, 120);

vg::MenuItemSprite* button(const std::string& normal, const std::string& pressed, std::function<void()> action) {
    return vg::MenuItemSprite::create(sprite(normal), sprite(pressed), [action](vg::Ref*) { action(); });
}

}  // namespace

std::vector<int> SkillQuenceLayer::parseOrder(const std::string& text) {
    std::vector<int> order;
    for (const std::string& piece : CurrentLanguage::SplitString(text, ",")) {
        // Pieces past the ninth are dropped and missing ones are filled below, so the result has
        // exactly nine entries. Duplicates are kept: "3,x,12,3" gives 3, 0, 0, 3 and five more
        // zeros.
        if (order.size() == kCount) break;
        const int value = TypeConverter::leadingInt(piece);
        order.push_back(value >= 0 && value <= kCount ? value : 0);
    }
    order.resize(kCount, 0);
    return order;
}

std::string SkillQuenceLayer::formatOrder(const std::vector<int>& order) {
    std::string out;
    for (std::size_t i = 0; i < order.size(); ++i) out += (i ? "," : "") + std::to_string(order[i]);
    return out;
}

SkillQuenceLayer* SkillQuenceLayer::create(GamePlay* scene) {
    // A child with kTag means an editor is already open; a second one would edit its own copy, and
    // the later save would win.
    if (!scene || scene->getChildByTag(kTag)) return nullptr;
    auto* layer = new SkillQuenceLayer();
    if (!layer->initWithScene(scene)) {
        layer->release();
        return nullptr;
    }
    return vg::autoreleased(layer);
}

SkillQuenceLayer::~SkillQuenceLayer() {
    // Covers a layer destroyed without closeCallBack, which resets listener_ after removing it.
    // The callbacks capture this and must not outlive it.
    if (listener_) vg::Director::getInstance().getEventDispatcher().removeEventListener(listener_.get());
}

bool SkillQuenceLayer::initWithScene(GamePlay* scene) {
    scene_ = scene;
    const vg::Size visible = scene->visibleSize;
    vg::ColorLayer* dim = vg::ColorLayer::create(vg::Color4B(0, 0, 0, 170));
    dim->setPosition(0, 0);
    addChild(dim);
    orderPanel = sprite("setting_background.png");
    orderPanel->setScale(scene->uiScale);
    orderPanel->setPosition(0.5f * visible.width, 0.5f * visible.height);
    dim->addChild(orderPanel);
    const vg::Size panel = orderPanel->getContentSize();
    vg::Label* title = gamestyle::label(gamestyle::text("SkillQuenceLayer_cpp_2"), 36, kBrown);
    title->setPosition(0.5f * panel.width, 0.87f * panel.height);
    orderPanel->addChild(title);
    vg::Label* subtitle =
        gamestyle::label(vg::formatText("(%s)", gamestyle::text("SkillQuenceLayer_cpp_3")), 28, kBrown);
    subtitle->setPosition(0.5f * panel.width, 0.78f * panel.height);
    orderPanel->addChild(subtitle);

    vg::MenuItemSprite* save =
        button("store_button_container.png", "store_button_click_container.png", [this] { storageBtnCallBack(); });
    save->setPosition(0.5f * panel.width, 0.14f * panel.height);
    vg::Label* saveText =
        gamestyle::label(gamestyle::text("SkillQuenceLayer_cpp_1"), 28, vg::Color4B(255, 255, 255, 255));
    saveText->setPosition(0.5f * save->getContentSize().width, 0.5f * save->getContentSize().height);
    save->addChild(saveText);
    vg::MenuItemSprite* close =
        button("setting_close_button.png", "setting_close_button_click.png", [this] { closeCallBack(); });
    close->setPosition(0.97f * panel.width, 0.96f * panel.height);
    saveButton_ = save;
    closeButton_ = close;
    vg::Menu* menu = vg::Menu::create({save, close});
    menu->setPosition(0, 0);
    orderPanel->addChild(menu, 2);

    updateSkills();
    setTag(kTag);
    // The layer joins the scene before the listener is registered, as the listener's priority
    // follows this node's place in the scene graph.
    scene->addChild(this, 10);
    listener_ = vg::TouchOneByOneListener::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](vg::Touch* touch, vg::Event*) { return onTouchBegan(touch->getLocation()); };
    listener_->onTouchEnded = [this](vg::Touch* touch, vg::Event*) { onTouchEnded(touch->getLocation()); };
    vg::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(), this);
    scheduleUpdate();
    return true;
}

void SkillQuenceLayer::updateSkills() {
    for (auto& old : orderButtons) old->removeFromParent();
    orderButtons.clear();
    // Starting over from the scene's order discards unsaved edits. The resize keeps one entry per
    // frame even when skillSequence has another length.
    editedOrder = scene_->skillSequence;
    editedOrder.resize(kCount, 0);
    const vg::Size panel = orderPanel->getContentSize();
    for (int i = 0; i < kCount; ++i) {
        vg::Sprite* frame = sprite("special_func_lock.png");
        const vg::Size size = frame->getContentSize();
        vg::Sprite* icon = sprite(vg::formatText("skill_%d.png", i + 1));
        icon->setPosition(0.5f * size.width, 0.5f * size.height);
        frame->addChild(icon, 0, kIconTag);
        vg::Label* number = gamestyle::label(vg::formatText("%d", editedOrder[static_cast<std::size_t>(i)]), 46,
                                               vg::Color4B(255, 255, 255, 255));
        number->enableOutline(vg::Color4B(62, 27, 1, 255), 2);
        number->setPosition(0.5f * size.width, 0.5f * size.height);
        frame->addChild(number, 1, kNumberTag);
        if (editedOrder[static_cast<std::size_t>(i)] != 0) {
            icon->setColor(kTint);
        } else {
            number->setVisible(false);
        }
        // Skills 0-4 fill the lower row and 5-8 the upper one: skill 6 gets slot 1 at height 0.6.
        const int slot = i <= 4 ? i : i - 5;
        frame->setPosition(panel.width * 0.17f + size.width * 1.2f * static_cast<float>(slot),
                           panel.height * (i <= 4 ? 0.36f : 0.6f));
        orderPanel->addChild(frame, 1);
        orderButtons.emplace_back(frame);
    }
}

vg::Node* SkillQuenceLayer::orderButton(int skill) const {
    return skill >= 0 && skill < static_cast<int>(orderButtons.size())
               ? orderButtons[static_cast<std::size_t>(skill)].get()
               : nullptr;
}

void SkillQuenceLayer::update(float dt) { elapsed_ += dt; }

int SkillQuenceLayer::calacTouchLocation(vg::Vec2 point) const {
    if (orderButtons.empty()) return -1;
    // The frames' bounding boxes are in the panel's space, and the panel is scaled, so the point
    // is converted first.
    const vg::Vec2 local = orderPanel->convertToNodeSpace(point);
    for (int i = 0; i < static_cast<int>(orderButtons.size()); ++i) {
        if (orderButtons[static_cast<std::size_t>(i)]->getBoundingBox().containsPoint(local)) return i;
    }
    return -1;
}

bool SkillQuenceLayer::onTouchBegan(vg::Vec2 point) {
    touchedButton = calacTouchLocation(point);
    press_.begin(*this, scene_->longPressPending, elapsed_, [this] { longPressButtons(); });
    // The menu's buttons sit under the swallowing listener: let them hear the tap.
    if (saveButton_->getWorldBoundingBox().containsPoint(point) ||
        closeButton_->getWorldBoundingBox().containsPoint(point)) {
        return false;
    }
    return true;
}

void SkillQuenceLayer::onTouchEnded(vg::Vec2 point) {
    // Ending the press comes first so that it is closed even when an open popup makes the tap
    // void.
    const bool tap = press_.end(*this, scene_->longPressPending, elapsed_);
    if (scene_->popupOpen || !tap) return;
    const int i = calacTouchLocation(point);
    if (i == touchedButton && i != -1) toggle(i);
}

void SkillQuenceLayer::toggle(int skill) {
    vg::Node* frame = orderButton(skill);
    if (!frame) return;
    vg::Node* icon = frame->getChildByTag(kIconTag);
    auto* number = dynamic_cast<vg::Label*>(frame->getChildByTag(kNumberTag));
    int& value = editedOrder[static_cast<std::size_t>(skill)];
    // The number's visibility tells whether the skill has a place in the order. Taking it away
    // leaves the other numbers alone, so 1, 2, 3 without its middle is 1, 0, 3, a gap the one-key
    // cast steps over.
    if (number && number->isVisible()) {
        if (icon) icon->setColor(vg::Color3B(255, 255, 255));
        number->setVisible(false);
        value = 0;
        return;
    }
    // Smallest number not in use: with 1 and 3 taken it is 2. This skill's own entry is 0 here, so
    // at most eight numbers are taken and the search stops at 9 or sooner.
    int n = 1;
    while (std::find(editedOrder.begin(), editedOrder.end(), n) != editedOrder.end()) ++n;
    value = n;
    if (number) {
        number->setString(vg::formatText("%d", n));
        number->setVisible(true);
    }
    if (icon) icon->setColor(kTint);
}

void SkillQuenceLayer::longPressButtons() {
    if (!press_.fire(scene_->longPressPending)) return;
    // The popup is for the frame under the first touch, kept in touchedButton; -1 opens nothing.
    if (touchedButton >= 0 && touchedButton < kCount) SpecialFuncLayer::openSkillPopupLayer(*scene_, touchedButton);
}

void SkillQuenceLayer::storageBtnCallBack() {
    // The callback's copy of self keeps the layer alive while the prompt holds it, even if the
    // editor leaves the scene meanwhile.
    vg::RefPtr<SkillQuenceLayer> self(this);
    if (scene_->skillPopups) {
        scene_->skillPopups->confirm(*scene_, "SkillQuenceLayer_cpp_3", "PopupLayer_cpp_24",
                                     [self] { self->storage(); });
    } else {
        storage();
    }
}

void SkillQuenceLayer::storage() {
    // By the time the prompt is confirmed the editor may have left the scene; its order is then
    // not saved.
    if (!getParent()) return;
    vg::UserDefault::getInstance().setStringForKey(kStoreKey, formatOrder(editedOrder));
    // The scene's order must be replaced before the notification, because the bar's updateOneKey
    // reads skillSequence to set its plus sign and tint.
    scene_->skillSequence = editedOrder;
    vg::NotificationCenter::getInstance().postNotification("updateOneKey");
    closeCallBack();
}

void SkillQuenceLayer::closeCallBack() {
    // removeFromParent may drop the last reference to the layer while this method still runs; self
    // holds it until the end.
    vg::RefPtr<SkillQuenceLayer> self(this);
    if (listener_) {
        vg::Director::getInstance().getEventDispatcher().removeEventListener(listener_.get());
        listener_.reset();
    }
    removeFromParent();
}

/*
 * Builds a modal frame over the scene, a dimmer with a background and a button menu, and takes it
 * down again. The dimmer owns a hidden node that holds the popup, so the popup lives as long as
 * its dimmer. openFrame must run before buttons are added, since they need the menu and the
 * background's size. Presses arrive at one handler, which closes the popup itself or passes the
 * tag on to the subclass.
 */
#include "panels/PopupFrame.h"

#include "battle/GameStyle.h"
#include "battle/GamePlay.h"
#include "platform/scene/Director.h"
#include "platform/input/EventDispatcher.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/Sprite.h"

namespace {

constexpr int kCloseTag = 1000;

// The dimmer's hold on its popup.
class PopupKeeper : public vg::Node {
public:
    explicit PopupKeeper(PopupFrame* popup) : popup_(popup) {}
    const char* className() const override { return "PopupKeeper"; }

private:
    vg::RefPtr<PopupFrame> popup_;
};

}  // namespace

PopupFrame::PopupFrame() = default;

// The dimmer is going (it holds us), so it is left alone.
PopupFrame::~PopupFrame() = default;

void PopupFrame::openFrame(GamePlay* scene, Variant variant, const std::string& backgroundFrame, int dimmerAlpha) {
    scene_ = scene;
    visibleSize_ = vg::Director::getInstance().getVisibleSize();
    // The hold is a member, so the scene state lasts until close() releases it or the popup is
    // destroyed.
    if (variant == Variant::SecondLevel) hold_ = scene->holdPopupOpen();
    if (variant == Variant::Gate) hold_ = scene->closeTouchGate();

    dimmer_ = vg::ColorLayer::create(vg::Color4B(0, 0, 0, static_cast<std::uint8_t>(dimmerAlpha)));
    dimmer_->addChild(vg::autoreleased(new PopupKeeper(this)));
    dimmer_->setPosition(0, 0);
    background_ = gamestyle::sprite(backgroundFrame);
    background_->setScale(scene->uiScale);
    backgroundSize_ = background_->getContentSize();
    background_->setPosition(0.5f * visibleSize_.width, 0.5f * visibleSize_.height);
    dimmer_->addChild(background_);
    scene->addChild(dimmer_, 10);

    menu_ = vg::Menu::create();
    menu_->setPosition(0, 0);
    background_->addChild(menu_, 5);

    // Every touch that is not on the popup's own buttons ends at the dimmer.
    auto* listener = vg::TouchOneByOneListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](vg::Touch*, vg::Event*) { return true; };
    vg::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, dimmer_);

    open_ = true;
}

void PopupFrame::addCloseButton(vg::Vec2 at) {
    addButton("setting_close_button.png", "setting_close_button_click.png", kCloseTag, at);
}

vg::MenuItem* PopupFrame::addButton(const std::string& normal, const std::string& pressed, int tag, vg::Vec2 at) {
    vg::MenuItemImage* item = vg::MenuItemImage::create(normal, pressed, [this](vg::Ref* sender) { this->pressed(sender); });
    item->setTag(tag);
    // Fractions of the unscaled background: 0.97 on a picture 600 wide is x = 582. The
    // background's own scale then applies to the menu as its child.
    item->setPosition(at.x * backgroundSize_.width, at.y * backgroundSize_.height);
    menu_->addItem(item);
    return item;
}

void PopupFrame::pressed(vg::Ref* sender) {
    if (!open_) return;
    if (!scene_->soundOff) scene_->services().playEffect(1);
    const int tag = static_cast<vg::Node*>(sender)->getTag();
    if (tag == kCloseTag) {
        close();
        return;
    }
    onButton(tag);
}

void PopupFrame::close() {
    if (!open_) return;
    // Cleared before onClose, so a close() called from there returns at once.
    open_ = false;
    onClose();
    hold_.release();
    // The close runs inside a touch on our own menu: the nodes and the popup
    // go at the end of the frame, not under the dispatcher's feet.
    vg::ColorLayer* dimmer = dimmer_;
    dimmer_ = nullptr;
    if (dimmer) {
        // Removal alone could drop the last reference and destroy the dimmer, its keeper and this
        // popup inside the call; the extra reference is given back by the autorelease pool later.
        dimmer->retain();
        dimmer->autorelease();
        dimmer->removeFromParent();
    }
}

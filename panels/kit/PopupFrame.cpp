/*
 * Opens a popup over a host node, dims what lies behind it, blocks touches and closes it again.
 * openFrame must run before the add functions, since it makes the background and menu they fill.
 * The variant decides who keeps the popup alive: the host as its parent, the mark under the
 * dimmer, or the popup itself through self_. Button presses go through pressed to close or
 * onButton, and close undoes the ownership in the way the variant needs. open_ is the shared
 * switch that stops touches, presses and a second close.
 */
#include "panels/kit/PopupFrame.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "platform/input/EventDispatcher.h"
#include "platform/input/Touch.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/Director.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

namespace {

constexpr const char* kMarkName = "PopupMark";

// The dimmer's mark of its popup: it holds the popup (attached variants) or
// only points at it (removed by destruction, where the popup holds the dimmer).
class PopupMark : public vg::Node {
public:
    // A holding mark adds a reference, so the chain runs from host to dimmer to mark to popup, and
    // removing the dimmer releases the popup. The other kind must not hold, because there the
    // popup already holds the dimmer and a cycle would result.
    PopupMark(PopupFrame* popup, bool holds) : popup_(popup) {
        if (holds) held_ = popup;
    }
    const char* className() const override { return kMarkName; }
    PopupFrame* popup() const { return popup_; }
    // Cuts the way back to the popup, so a mark that outlives it neither returns a dead pointer
    // nor calls letGo on it.
    void forget() {
        popup_ = nullptr;
        held_.reset();
    }
    // The scene is going (or the dimmer is taken away): a popup that holds
    // itself lets go, or it and its nodes would hold each other for ever.
    void cleanup() override {
        vg::Node::cleanup();
        if (popup_ && !held_) popup_->letGo();
    }

private:
    PopupFrame* popup_;
    vg::RefPtr<PopupFrame> held_;
};

// Gives null for a null node, a node with no child of that name, or a child of that name that is
// another type.
PopupMark* markOf(const vg::Node* node) {
    return node ? dynamic_cast<PopupMark*>(node->getChildByName(kMarkName)) : nullptr;
}

// The node goes at the end of the frame, not under the dispatcher's feet
// (a close runs inside a touch on the popup's own menu).
void removeLater(vg::Node* node) {
    if (!node) return;
    // This extra reference keeps the node alive through removeFromParent; autorelease gives it
    // back later.
    node->retain();
    node->autorelease();
    node->removeFromParent();
}

}  // namespace

PopupFrame::~PopupFrame() {
    // The mark must forget the popup before the dimmer is removed: removal can run the mark's
    // cleanup, which would otherwise call letGo on an object already being destroyed.
    if (PopupMark* mark = markOf(heldDimmer_.get())) mark->forget();
    if (heldDimmer_) heldDimmer_->removeFromParent();
}

void PopupFrame::openFrame(const PopupHost& host, const Style& style) {
    host_ = host;
    style_ = style;
    scene_ = host.scene();
    visibleSize_ = vg::Director::getInstance().getVisibleSize();
    // Needs host_, which holdOf asks for the hold, so it comes after the host is stored.
    hold_ = holdOf(style);
    vg::Node* on = host.node();

    const bool transparent = style.variant == Variant::Transparent;
    dimmer_ = gamestyle::dimmer(transparent ? 0 : gamestyle::kDimmerAlpha);
    background_ = style.background.empty() ? vg::Sprite::create() : gamestyle::sprite(style.background);
    background_->setScale(host.uiScale());
    // This is the unscaled size. Children of the background are placed in its own space, so
    // uiScale reaches them through the background and must not be multiplied in again.
    backgroundSize_ = background_->getContentSize();
    background_->setPosition(0.5f * visibleSize_.width, 0.5f * visibleSize_.height);
    dimmer_->addChild(background_);

    menu_ = vg::Menu::create();
    menu_->setPosition(0, 0);
    background_->addChild(menu_, 5);

    // Each case hangs the nodes on the host and puts the listener on the topmost node of the
    // popup: the popup itself when it adds itself, otherwise the dimmer.
    switch (style.variant) {
    case Variant::SelfAdding:
        setContentSize(visibleSize_);
        addChild(dimmer_);
        if (on) on->addChild(this, 10, style.tag);
        listen(this);
        break;
    case Variant::RemovedByDestruction:
        heldDimmer_ = dimmer_;
        // From here the popup keeps itself alive. Only letGo ends that, called from close or from
        // the mark when the dimmer is cleaned up.
        self_ = this;
        dimmer_->addChild(vg::autoreleased(new PopupMark(this, false)), 0, kMarkName);
        if (on) on->addChild(dimmer_, 10, className());
        listen(dimmer_);
        break;
    default:
        dimmer_->addChild(vg::autoreleased(new PopupMark(this, true)), 0, kMarkName);
        if (on) on->addChild(dimmer_, 10, className());
        listen(dimmer_);
        break;
    }
    open_ = true;
    if (style.closeButton) addCloseButton(style.closeAt, style.closeTag);
}

// A hold named in the style wins over the variant; only ByVariant is looked up, so a Transparent
// popup with ByVariant takes the popup-open hold. When neither kind of hold applies, the result is
// an empty one.
ModalGate::Hold PopupFrame::holdOf(const Style& style) const {
    Hold hold = style.hold;
    if (hold == Hold::ByVariant) {
        switch (style.variant) {
        case Variant::SecondLevel:
        case Variant::Transparent: hold = Hold::PopupOpen; break;
        case Variant::Gate: hold = Hold::TouchGate; break;
        default: hold = Hold::Nothing; break;
        }
    }
    if (hold == Hold::TouchGate) return host_.holdTouchGate();
    if (hold == Hold::PopupOpen) return host_.holdPopupOpen();
    return {};
}

void PopupFrame::listen(vg::Node* on) {
    // The popup's menus lie above this node and take their touches first;
    // every other touch ends here.
    auto* listener = vg::TouchOneByOneListener::create();
    listener->setSwallowTouches(true);
    // A closed popup whose nodes wait for their last holder takes no touch.
    listener->onTouchBegan = [this](vg::Touch* touch, vg::Event*) {
        if (open_) touchBegan(touch->getLocation());
        return open_;
    };
    listener->onTouchMoved = [this](vg::Touch* touch, vg::Event*) {
        if (open_) touchMoved(touch->getLocation());
    };
    listener->onTouchEnded = [this](vg::Touch* touch, vg::Event*) {
        if (!open_) return;
        // The handler may close the popup, so a reference is kept until it returns.
        vg::RefPtr<PopupFrame> keep(this);
        touchEnded(touch->getLocation());
    };
    vg::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, on);
}

// For the variants attached by a holding mark this is null once close has run, since close clears
// dimmer_.
vg::Node* PopupFrame::getRoot() const {
    if (style_.variant == Variant::SelfAdding) return const_cast<PopupFrame*>(this);
    return dimmer_;
}

// Turns fractions into background points: (0.5, 0.9) on a 600 x 400 background is (300, 360).
vg::Vec2 PopupFrame::at(float x, float y) const { return vg::Vec2(x * backgroundSize_.width, y * backgroundSize_.height); }

// Looks at the menu's direct children and returns the first menu item with the tag, so a tag used
// twice finds only the earlier one.
vg::MenuItem* PopupFrame::button(int tag) const {
    if (!menu_) return nullptr;
    for (const vg::RefPtr<vg::Node>& child : menu_->getChildren()) {
        if (child->getTag() == tag)
            if (auto* item = dynamic_cast<vg::MenuItem*>(child.get())) return item;
    }
    return nullptr;
}

// A missing button gives (0, 0), which a caller cannot tell from a real position; button(tag)
// tells whether it exists.
vg::Vec2 PopupFrame::buttonPoint(int tag) const {
    vg::MenuItem* item = button(tag);
    if (!item || !item->getParent()) return vg::Vec2(0, 0);
    return item->getParent()->convertToWorldSpace(item->getPosition());
}

vg::MenuItemImage* PopupFrame::addButton(const std::string& normal, const std::string& pressed, int tag,
                                         vg::Vec2 fraction) {
    vg::MenuItemImage* item =
        vg::MenuItemImage::create(normal, pressed, [this](vg::Ref* sender) { this->pressed(sender); });
    item->setTag(tag);
    item->setPosition(at(fraction.x, fraction.y));
    menu_->addItem(item);
    return item;
}

vg::MenuItemImage* PopupFrame::addCaptionButton(const std::string& caption, int tag, vg::Vec2 fraction,
                                                float captionSize) {
    vg::MenuItemImage* item = addButton("store_button_container.png", "store_button_click_container.png", tag, fraction);
    vg::Label* shown = gamestyle::label(caption, captionSize, gamestyle::white());
    const vg::Size size = item->getContentSize();
    shown->setPosition(0.5f * size.width, 0.5f * size.height);
    // Leaves a margin beside the caption: on a button 200 wide the limit is 184.
    gamestyle::fitLabel(shown, 0.92f * size.width);
    item->addChild(shown, 1, "caption");
    return item;
}

void PopupFrame::addCloseButton(vg::Vec2 fraction, int tag) {
    addButton("setting_close_button.png", "setting_close_button_click.png", tag, fraction);
}

vg::Label* PopupFrame::addLabel(const std::string& text, float size, const vg::Color4B& color, vg::Vec2 fraction) {
    vg::Label* made = gamestyle::label(text, size, color);
    made->setPosition(at(fraction.x, fraction.y));
    background_->addChild(made, 2);
    return made;
}

vg::Label* PopupFrame::addBoxedLabel(const std::string& text, float size, vg::Size box, const vg::Color4B& color,
                                     vg::Vec2 fraction, bool leftAligned) {
    // The box comes as fractions too: 0.8 x 0.2 on a 600 x 400 background is 480 x 80 points.
    const vg::Size points(box.width * backgroundSize_.width, box.height * backgroundSize_.height);
    vg::Label* made = gamestyle::boxedLabel(text, size, points, color, leftAligned);
    made->setPosition(at(fraction.x, fraction.y));
    background_->addChild(made, 2);
    return made;
}

void PopupFrame::disableButton(vg::MenuItem* item) {
    if (!item) return;
    item->setEnabled(false);
    item->setColor(vg::Color3B(90, 90, 90));
    // The caption is found by the name addCaptionButton gave it; a plain picture button has none
    // and skips this.
    if (vg::Node* caption = item->getChildByName("caption")) caption->setColor(vg::Color3B(90, 90, 90));
}

void PopupFrame::pressed(vg::Ref* sender) {
    if (!open_) return;
    // Closing, or whatever onButton does, may drop the last other reference while this method
    // still reads its members.
    vg::RefPtr<PopupFrame> keep(this);
    host_.click(style_.clickAlways);
    const int tag = static_cast<vg::Node*>(sender)->getTag();
    // The close tag is handled here and does not reach onButton, unless the style has no close
    // button; then a button with that tag is an ordinary one.
    if (style_.closeButton && tag == style_.closeTag) {
        close();
        return;
    }
    onButton(tag);
}

// Moves the popup's hold on itself to the autorelease pool. Resetting self_ alone could destroy
// the popup at once, in the middle of a close or of the dimmer's cleanup. A second call finds
// self_ empty and does nothing.
void PopupFrame::letGo() {
    if (!self_) return;
    retain();
    autorelease();
    self_.reset();
}

void PopupFrame::whenClosed(std::function<void()> hook) {
    if (hook) closedHooks_.push_back(std::move(hook));
}

void PopupFrame::close() {
    if (!open_) return;
    // Set before any callback, so a close() made from onClose or a hook returns at once.
    open_ = false;
    vg::RefPtr<PopupFrame> keep(this);
    // Nodes that outlive the close (until the frame ends, or while another
    // holder keeps them) press nothing.
    if (menu_) menu_->setEnabled(false);
    onClose();
    hold_.release();
    // The hooks run from a local list after the hold is released. A hook that calls whenClosed
    // adds to the emptied member, so the list being walked does not change; the added hook is not
    // run by this close.
    std::vector<std::function<void()>> hooks = std::move(closedHooks_);
    closedHooks_.clear();
    for (const auto& hook : hooks) hook();

    switch (style_.variant) {
    case Variant::SelfAdding:
        removeLater(this);
        break;
    case Variant::RemovedByDestruction: {
        // Only the popup's own hold goes; the nodes go with the popup.
        letGo();
        break;
    }
    default: {
        // Removing the dimmer takes the mark with it, and with the mark its reference to the
        // popup. dimmer_ is cleared first, so getRoot no longer gives out a node that is on its
        // way out.
        vg::ColorLayer* dimmer = dimmer_;
        dimmer_ = nullptr;
        removeLater(dimmer);
        break;
    }
    }
}

// Checks the host's direct children in both forms, a popup that is itself the child and a dimmer
// whose mark leads to one. Closed popups still waiting for removal are left out. The pointers hold
// no reference, so a caller that closes popups while walking the list must keep them alive itself.
std::vector<PopupFrame*> PopupFrame::openOn(const vg::Node* host) {
    std::vector<PopupFrame*> open;
    if (!host) return open;
    for (const vg::RefPtr<vg::Node>& child : host->getChildren()) {
        PopupFrame* popup = dynamic_cast<PopupFrame*>(child.get());
        if (!popup) {
            if (PopupMark* mark = markOf(child.get())) popup = mark->popup();
        }
        if (popup && popup->isOpen()) open.push_back(popup);
    }
    return open;
}

/*
 * Scrolls a container node by changing its position, which is the content offset, behind a view
 * rectangle that can clip it. A drag moves the container directly; after release, update() carries
 * on with either a timed glide to a target or a slowdown from the last drag velocity, the glide
 * going first. Scrolling steps go through applyOffset(), which also tells the delegate. The limits
 * come from the view size and the container's scaled size, and relocateContainer() brings content
 * back inside them.
 */
#include "platform/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Director.h"
#include "platform/menu/Menu.h"
#include "platform/render/DrawList.h"
#include "platform/scene/DrawContext.h"

namespace vg {

namespace {
// Deceleration, per 1/60 s of game time: the glide keeps this share of its
// speed inside the limits and a smaller one past them (with bounce).
constexpr float kDecelKeep = 0.95f;
constexpr float kDecelKeepOutside = 0.5f;
// Below this speed (points per 1/60 s) the glide ends.
constexpr float kDecelStop = 0.5f;
const std::string kUpdateKey = "vg.scrollview";
}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView(viewSize, container);
    view->autorelease();
    return view;
}

ScrollView::ScrollView(const Size& viewSize, Node* container) {
    setAnchorPoint(Vec2(0, 0));
    setViewSize(viewSize);
    setContainer(container);
    auto* listener = TouchOneByOneListener::create();
    // Touches stay available to menus inside the container; cancelMenusIn() stops their activation
    // once a drag starts.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    listener_ = RefPtr<EventListener>(listener);
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

void ScrollView::setViewSize(const Size& size) {
    viewSize_ = size;
    // The unqualified setContentSize() would resize the container instead of this node.
    Node::setContentSize(size);
}

void ScrollView::setContainer(Node* container) {
    if (container_) removeChild(container_.get(), true);
    container_ = RefPtr<Node>(container ? container : Layer::create());
    // The container's position is then its lower-left corner, which the offset limits rely on.
    container_->setIgnoreAnchorPointForPosition(true);
    container_->setAnchorPoint(Vec2(0, 0));
    container_->setPosition(0, 0);
    if (!container) container_->setContentSize(Size());
    addChild(container_.get());
}

void ScrollView::setContentSize(const Size& size) {
    if (!container_) {
        Node::setContentSize(size);
        return;
    }
    container_->setContentSize(size);
}

const Size& ScrollView::getContentSize() const {
    return container_ ? container_->getContentSize() : Node::getContentSize();
}

void ScrollView::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (!enabled) {
        // Later moves and the end of a drag under way are then ignored.
        dragging_ = false;
        touchMoved_ = false;
        touchId_ = -1;
    }
}

// Lowest offset, which shows the top right end of the content. A 100 x 200 view of 300 x 500
// content gives (-200, -300) here and (0, 0) as the maximum. With content 150 high both y limits
// are 50, which keeps it at the top edge.
Vec2 ScrollView::minContainerOffset() const {
    const Size& content = getContentSize();
    float w = content.width * container_->getScaleX();
    float h = content.height * container_->getScaleY();
    return Vec2(std::min(0.0f, viewSize_.width - w), viewSize_.height - h);
}

Vec2 ScrollView::maxContainerOffset() const {
    const Size& content = getContentSize();
    float h = content.height * container_->getScaleY();
    return Vec2(0, std::max(0.0f, viewSize_.height - h));
}

Vec2 ScrollView::clamp(const Vec2& offset) const {
    Vec2 low = minContainerOffset();
    Vec2 high = maxContainerOffset();
    return Vec2(std::min(high.x, std::max(low.x, offset.x)), std::min(high.y, std::max(low.y, offset.y)));
}

bool ScrollView::isOutOfBounds(const Vec2& offset) const { return clamp(offset) != offset; }

Vec2 ScrollView::axisMask(const Vec2& v) const {
    switch (direction_) {
        case Direction::Horizontal: return Vec2(v.x, 0);
        case Direction::Vertical: return Vec2(0, v.y);
        case Direction::Both: return v;
        case Direction::None: break;
    }
    return Vec2();
}

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

// The container moves first, so that onScrolled() and the delegate read the new offset.
void ScrollView::applyOffset(const Vec2& offset) {
    container_->setPosition(offset);
    onScrolled();
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        startGlide(bounceable_ ? offset : clamp(offset), kSpringDuration);
        return;
    }
    glide_.active = false;
    applyOffset(bounceable_ ? offset : clamp(offset));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    // The test also catches NaN, and keeps zero out of the division in update(). Unlike
    // setContentOffset(), this call does not clamp.
    if (!(seconds > 0)) {
        glide_.active = false;
        applyOffset(offset);
        return;
    }
    startGlide(offset, seconds);
}

// Starts from where the content is now and ends a slowdown, so that the glide alone moves it.
void ScrollView::startGlide(const Vec2& to, float seconds) {
    decelerating_ = false;
    glide_ = Glide{true, getContentOffset(), to, seconds, 0};
}

void ScrollView::stopDeceleration() { decelerating_ = false; }

void ScrollView::stopAnimatedScroll() { glide_.active = false; }

void ScrollView::relocateContainer(bool animated) {
    Vec2 inside = clamp(getContentOffset());
    if (inside == getContentOffset()) return;
    if (animated) startGlide(inside, kSpringDuration);
    else applyOffset(inside);
}

void ScrollView::onEnter() {
    Layer::onEnter();
    schedule([this](float dt) { update(dt); }, 0, kUpdateKey);
}

// A running glide or slowdown is kept and goes on after the next onEnter().
void ScrollView::onExit() {
    unschedule(kUpdateKey);
    dragging_ = false;
    touchId_ = -1;
    Layer::onExit();
}

void ScrollView::update(float dt) {
    if (dt <= 0) return;
    if (glide_.active) {
        glide_.elapsed += dt;
        float f = std::min(1.0f, glide_.elapsed / glide_.duration);
        // Ease out, so the glide lands softly.
        float eased = 1 - (1 - f) * (1 - f);
        // At half time f = 0.5 gives 0.75, so a glide from 0 to 100 is at 75.
        Vec2 at = glide_.from + (glide_.to - glide_.from) * eased;
        if (f >= 1) {
            // Cleared before applyOffset(), so a glide started by the delegate there survives.
            glide_.active = false;
            at = glide_.to;
        }
        applyOffset(at);
        return;
    }
    if (!decelerating_ || dragging_) return;
    // Velocity is per 1/60 s. A step of 1/30 s counts as 2: the content moves twice the velocity,
    // which then keeps 0.95 x 0.95 = 0.9025 of itself.
    float frames = dt * 60.0f;
    Vec2 next = getContentOffset() + velocity_ * frames;
    bool outside = isOutOfBounds(next);
    if (outside && !bounceable_) {
        next = clamp(next);
        decelerating_ = false;
    }
    velocity_ = velocity_ * std::pow(outside ? kDecelKeepOutside : kDecelKeep, frames);
    applyOffset(next);
    // From 10 points per frame inside the limits, the speed falls below 0.5 after 59 frames, about
    // a second.
    if (velocity_.length() < kDecelStop) decelerating_ = false;
    // A slowdown that ends past the limits springs back by a glide.
    if (!decelerating_) relocateContainer(true);
}

Rect ScrollView::getViewRectInWorld() const {
    return getNodeToWorldTransform().apply(Rect(Vec2(), viewSize_));
}

// Meant for direct children of the container, whose boxes are in its coordinates. An offset of (0,
// -300) with a view 200 high shows y from 300 to 500.
bool ScrollView::isNodeVisible(Node* node) const {
    if (!node) return false;
    Vec2 offset = getContentOffset();
    Rect view(-offset.x, -offset.y, viewSize_.width, viewSize_.height);
    Rect box = node->getBoundingBox();
    // Through the container's scale.
    box = Rect(box.origin.x * container_->getScaleX(), box.origin.y * container_->getScaleY(),
               box.size.width * container_->getScaleX(), box.size.height * container_->getScaleY());
    return view.intersectsRect(box);
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    // One touch at a time: a second finger is refused while the first is down.
    if (!touchEnabled_ || !isVisibleInTree() || touchId_ >= 0) return false;
    Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!Rect(Vec2(), viewSize_).containsPoint(local)) return false;
    touchId_ = touch->getID();
    dragging_ = true;
    touchMoved_ = false;
    decelerating_ = false;
    glide_.active = false;
    velocity_ = Vec2();
    touchStart_ = local;
    lastTouch_ = local;
    dragStartOffset_ = getContentOffset();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (!dragging_ || touch->getID() != touchId_) return;
    // Taken in the view's space, which stays still while the container moves.
    Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!touchMoved_) {
        // Only movement along the scroll direction counts, so a small or sideways one leaves a
        // menu press alone.
        if (axisMask(local - touchStart_).length() < kMoveThreshold) return;
        touchMoved_ = true;
        cancelMenusIn(container_.get());
    }
    velocity_ = axisMask(local - lastTouch_);
    lastTouch_ = local;
    // Measured from the start of the drag, not added up step by step: from offset -100, a finger
    // 30 higher gives -70.
    Vec2 target = dragStartOffset_ + axisMask(local - touchStart_);
    if (!bounceable_) target = clamp(target);
    if (target != getContentOffset()) applyOffset(target);
}

void ScrollView::cancelMenusIn(Node* node) {
    if (auto* menu = dynamic_cast<Menu*>(node)) menu->cancelActivation();
    for (const auto& child : node->getChildren()) cancelMenusIn(child.get());
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
    if (touch->getID() != touchId_) return;
    touchId_ = -1;
    // Read before dragging_ is cleared. A tap that stopped content past the limits leaves this
    // false and goes to relocateContainer().
    bool moved = dragging_ && touchMoved_;
    dragging_ = false;
    // Past the limits or flung: the next frames glide and spring back.
    if (moved && (velocity_.length() >= kDecelStop || isOutOfBounds(getContentOffset()))) decelerating_ = true;
    else relocateContainer(true);
}

// A cancelled drag ends like a released one, so content does not stay past the limits.
void ScrollView::onTouchCancelled(Touch* touch, Event* event) { onTouchEnded(touch, event); }

void ScrollView::visit(DrawContext& context, const AffineTransform& parentWorld, std::uint8_t parentOpacity,
                       const Color3B& parentColor) {
    if (!isVisible()) return;
    if (!clipping_) {
        Layer::visit(context, parentWorld, parentOpacity, parentColor);
        return;
    }
    const AffineTransform world = parentWorld * getNodeToParentTransform();
    context.list().emplace<DrawClipBegin>();
    auto& stencil = context.list().emplace<DrawFill>();
    stencil.local = Rect(Vec2(), viewSize_);
    stencil.world = world;
    stencil.color = Color4B(255, 255, 255, 255);
    context.list().emplace<DrawClipContent>();
    // Layer::visit() takes the parent's transform, as in the unclipped path; world is for the
    // stencil alone.
    Layer::visit(context, parentWorld, parentOpacity, parentColor);
    context.list().emplace<DrawClipEnd>();
}

}  // namespace vg

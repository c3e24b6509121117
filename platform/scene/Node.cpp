/*
 * Keeps the scene tree: parent links, draw order, transforms, entering and leaving, and the link
 * to the director's timers, actions and event listeners. A parent holds counted references to its
 * children, while a child has a plain pointer back that is cleared on removal or when the parent
 * dies. Setters mark the local transform dirty and it is rebuilt when next asked for. The running
 * flag is set by onEnter() and cleared by onExit(); timers and actions started outside that span
 * are registered paused until onEnter() resumes them. Drawing goes down the tree through visit().
 */
#include "platform/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Director.h"
#include "platform/actions/Action.h"
#include "platform/actions/ActionManager.h"
#include "platform/input/EventDispatcher.h"
#include "platform/scene/Scene.h"

namespace vg {

// Shared by all nodes and counted up on each insertion, it settles the order of siblings with
// equal z.
std::uint64_t Node::arrivalCounter_ = 0;

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
// scheduleUpdate() shares the node's key space with schedule(), so this key must not be used for
// another timer.
const std::string kUpdateKey = "vg.update";

}  // namespace

Node* Node::create() {
    auto* node = new Node();
    node->autorelease();
    return node;
}

Node::Node() = default;

// The managers are given this node as a plain pointer, so its actions, timers and listeners must
// be withdrawn before the memory goes.
Node::~Node() {
    // Children outlive us only through their own references; they lose their parent.
    for (auto& child : children_) child->parent_ = nullptr;
    Director& director = Director::getInstance();
    director.getActionManager().removeAllActionsFromTarget(this);
    director.getScheduler().unscheduleAllForTarget(this);
    director.getEventDispatcher().removeEventListenersForTarget(this);
}

void Node::setPosition(const Vec2& position) {
    position_ = position;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    // Through the virtual getter: a label lays its text out first.
    const Size& size = getContentSize();
    return Vec2(anchor_.x * size.width, anchor_.y * size.height);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

// The size takes part in the transform because the anchor is a fraction of it.
void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    transformDirty_ = true;
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    transformDirty_ = true;
}

void Node::setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
void Node::setScaleY(float scaleY) { setScale(scaleX_, scaleY); }

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

// The z part is the same value setRotation() sets, so whichever is called last wins.
void Node::setRotation3D(const Vec3& degrees) {
    rotationX_ = degrees.x;
    rotationY_ = degrees.y;
    rotation_ = degrees.z;
    transformDirty_ = true;
}

AffineTransform Node::getNodeToParentTransform() const {
    if (!transformDirty_) return localTransform_;
    // A turn about the y axis seen head on shrinks x by its cosine (about x: y).
    const float sx = scaleX_ * (rotationY_ != 0 ? std::cos(rotationY_ * kDegToRad) : 1.0f);
    const float sy = scaleY_ * (rotationX_ != 0 ? std::cos(rotationX_ * kDegToRad) : 1.0f);
    float cr = 1, sr = 0;
    if (rotation_ != 0) {
        cr = std::cos(rotation_ * kDegToRad);
        sr = std::sin(rotation_ * kDegToRad);
    }
    const Vec2 anchor = getAnchorPointInPoints();
    // Clockwise rotation in a y-up space.
    AffineTransform t;
    // At 90 degrees a and d are 0, b is -1 and c is 1, so the point (1, 0) goes to (0, -1): right
    // turns to down.
    t.a = cr * sx;
    t.b = -sr * sx;
    t.c = sr * sy;
    t.d = cr * sy;
    Vec2 origin = position_;
    // For a 100 x 50 node at (200, 100) with a centred anchor, the unturned corner lies at (150,
    // 75); with the anchor ignored it lies at (200, 100). Scaling and turning stay about the
    // anchor either way.
    if (ignoreAnchor_) origin += anchor;
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    localTransform_ = t;
    // Cleared last, because asking for the anchor above can lay out a label, whose new content
    // size sets the flag again.
    transformDirty_ = false;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so a point passes through the nearest parent first
    // and the root last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

// In the parent's space, and covering the turned and scaled content rectangle without the
// children.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(Vec2(), getContentSize()));
}

Rect Node::getWorldBoundingBox() const { return getNodeToWorldTransform().apply(Rect(Vec2(), getContentSize())); }

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

std::uint8_t Node::getDisplayedOpacity() const {
    unsigned value = opacity_;
    for (const Node* p = parent_; p; p = p->parent_) {
        // A parent that does not cascade ends the walk, so the ancestors above it have no effect
        // either. Otherwise values multiply: 128 under a parent of 128 gives 64.
        if (!p->cascadeOpacity_) break;
        value = value * p->opacity_ / 255;
    }
    return static_cast<std::uint8_t>(value);
}

Color3B Node::getDisplayedColor() const {
    unsigned r = color_.r, g = color_.g, b = color_.b;
    for (const Node* p = parent_; p; p = p->parent_) {
        if (!p->cascadeColor_) break;
        r = r * p->color_.r / 255;
        g = g * p->color_.g / 255;
        b = b * p->color_.b / 255;
    }
    return Color3B(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
}

// --- tree ----------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(Node* child, int localZOrder) { insertChild(child, localZOrder); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // Set before the insertion, since a running parent calls the child's onEnter() there and the
    // tag should already be in place.
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->name_ = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    // A node has one parent; adding it twice or to itself is a caller's slip we ignore.
    if (!child || child->parent_ || child == this) return;
    children_.emplace_back(child);
    child->parent_ = this;
    child->localZ_ = localZOrder;
    child->orderOfArrival_ = ++arrivalCounter_;
    childrenSorted_ = false;
    Director::getInstance().getEventDispatcher().noteSubtreeMoved(child);
    // A child joining a running parent catches up at once. Under a parent not yet running it waits
    // for that parent's own onEnter().
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Looks at direct children alone. With duplicate tags the first in the present list order is
// returned, and sorting can change that order.
Node* Node::getChildByTag(int tag) const {
    for (const auto& child : children_) {
        if (child->tag_ == tag) return child.get();
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
    }
    return nullptr;
}

// The index must be valid on entry. The parent link is cut last, so onExit() and cleanup() can
// still reach the parent.
void Node::detachChild(std::size_t index, bool cleanup) {
    // Kept alive through onExit and clean-up; released at the end of this call.
    RefPtr<Node> child = children_[index];
    if (child->running_) child->onExit();
    // Without clean-up the timers and actions stay registered, paused by onExit(), and go on if
    // the node is added again.
    if (cleanup) child->cleanup();
    // onExit may have changed the children; find it again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }

void Node::removeChildByName(const std::string& name, bool cleanup) { removeChild(getChildByName(name), cleanup); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<RefPtr<Node>> children;
    // The list is emptied first, so callbacks that add or remove children cannot disturb the loop.
    // A child added meanwhile goes into the fresh list and stays.
    children.swap(children_);
    for (auto& child : children) {
        if (child->running_) child->onExit();
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::setLocalZOrder(int z) {
    if (localZ_ == z) return;
    localZ_ = z;
    // The parent is just flagged; sorting waits for its next visit, so many changes cost one sort.
    if (parent_) parent_->childrenSorted_ = false;
    Director::getInstance().getEventDispatcher().noteSubtreeMoved(this);
}

void Node::sortAllChildren() {
    if (childrenSorted_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        // Lower z comes first, then earlier arrival: children added with z 0, -1, 0 end up as the
        // second, the first, the third.
        if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenSorted_ = true;
}

// The topmost ancestor if it is a Scene, otherwise null, as for a branch not attached to one.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::onEnter() {
    // Set before resume() and the children, so that children added or timers started from their
    // callbacks see a running node.
    running_ = true;
    resume();
    // Children added by a child's onEnter are entered by addChild itself.
    const std::vector<RefPtr<Node>> children = children_;
    for (auto& child : children) {
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    const std::vector<RefPtr<Node>> children = children_;
    for (auto& child : children) {
        // The parent check skips a child that an earlier callback removed; the copied list keeps
        // it alive meanwhile.
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

// Children leave before their parent, which is the reverse of entering; the node still counts as
// running while they do.
void Node::onExit() {
    const std::vector<RefPtr<Node>> children = children_;
    for (auto& child : children) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
    pause();
    running_ = false;
}

// Goes through the whole subtree, so a branch added again later starts without its former timers,
// actions and listeners.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    Director::getInstance().getEventDispatcher().removeEventListenersForTarget(this);
    const std::vector<RefPtr<Node>> children = children_;
    for (auto& child : children) child->cleanup();
}

// --- timers --------------------------------------------------------------

void Node::schedule(TimerCallback callback, float interval, const std::string& key) {
    Director::getInstance().getScheduler().schedule(std::move(callback), this, interval, key, !running_);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    Scheduler& scheduler = Director::getInstance().getScheduler();
    scheduler.scheduleOnce(std::move(callback), this, delay, key);
    // scheduleOnce() is given no paused flag, so the node's timers are paused as a whole;
    // onEnter() resumes them.
    if (!running_) scheduler.pauseTarget(this);
}

void Node::unschedule(const std::string& key) { Director::getInstance().getScheduler().unschedule(key, this); }

void Node::unscheduleAllCallbacks() { Director::getInstance().getScheduler().unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance().getScheduler().isScheduled(key, this);
}

void Node::scheduleUpdate() {
    // The callback holds a plain pointer to this node; it stays valid because the destructor
    // withdraws the timer.
    schedule([this](float dt) { update(dt); }, 0, kUpdateKey);
}

void Node::unscheduleUpdate() { unschedule(kUpdateKey); }

// --- actions -------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::getInstance().getActionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAction(Action* action) {
    // An action running on another node is left alone.
    if (action && action->getTarget() == this) Director::getInstance().getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) { Director::getInstance().getActionManager().removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) {
    Director::getInstance().getActionManager().removeAllActionsByTag(tag, this);
}

void Node::stopAllActions() { Director::getInstance().getActionManager().removeAllActionsFromTarget(this); }

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance().getActionManager().getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

// Affects this node's own actions, timers and listeners; children go on. A later onEnter() undoes
// it through resume().
void Node::pause() {
    Director& director = Director::getInstance();
    director.getActionManager().pauseTarget(this);
    director.getScheduler().pauseTarget(this);
    director.getEventDispatcher().pauseEventListenersForTarget(this);
}

void Node::resume() {
    Director& director = Director::getInstance();
    director.getActionManager().resumeTarget(this);
    director.getScheduler().resumeTarget(this);
    director.getEventDispatcher().resumeEventListenersForTarget(this);
}

// --- drawing -------------------------------------------------------------

void Node::visit(DrawContext& context, const AffineTransform& parentWorld, std::uint8_t parentOpacity,
                 const Color3B& parentColor) {
    // Invisibility cuts off the whole branch, whatever the children's own flags say.
    if (!visible_) return;
    const AffineTransform world = parentWorld * getNodeToParentTransform();
    const std::uint8_t opacity = static_cast<std::uint8_t>(unsigned(opacity_) * parentOpacity / 255);
    const Color3B color(static_cast<std::uint8_t>(unsigned(color_.r) * parentColor.r / 255),
                        static_cast<std::uint8_t>(unsigned(color_.g) * parentColor.g / 255),
                        static_cast<std::uint8_t>(unsigned(color_.b) * parentColor.b / 255));
    visitChildrenAround(context, world, opacity, color);
}

void Node::visitChildrenAround(DrawContext& context, const AffineTransform& world, std::uint8_t opacity,
                               const Color3B& color) {
    if (children_.empty()) {
        draw(context, world, opacity, color);
        return;
    }
    // The loop below stops at the first child with z of 0 or more, so the list must be in order
    // before it runs.
    sortAllChildren();
    const std::uint8_t passOpacity = childOpacity(opacity);
    const Color3B passColor = childColor(color);
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i)
        children_[i]->visit(context, world, passOpacity, passColor);
    // The node draws between its children: those with negative z lie behind it, the others in
    // front.
    draw(context, world, opacity, color);
    for (; i < children_.size(); ++i) children_[i]->visit(context, world, passOpacity, passColor);
}

// A plain node has no picture of its own; subclasses override this and leave the order of children
// to visitChildrenAround().
void Node::draw(DrawContext&, const AffineTransform&, std::uint8_t, const Color3B&) {}

}  // namespace vg

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"
#include "platform/math/AffineTransform.h"
#include "platform/math/Color3B.h"
#include "platform/math/Rect.h"
#include "platform/math/Size.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

namespace vg {

class Action;
class DrawContext;
class Scene;

// The element of the scene tree. A node has a position in its parent's
// space, an anchor point (a fraction of its content size that the position,
// scale and rotation refer to), scale, rotation (degrees clockwise; the
// turn about the y axis shrinks x by its cosine, as a card flip seen head
// on), opacity and colour (passed on to children when cascading is on),
// visibility, a local z-order (ties keep the order children were added in),
// a tag, a name and a content size.
//
// Ownership: a parent holds its children (RefPtr); create() factories hand
// back autoreleased objects that live to the end of the frame unless added
// or retained. Removing a child with clean-up stops its actions, timers and
// touch/key listeners (and those of its whole subtree).
//
// Timers and actions of a node run only while it is in the running scene
// (between onEnter and onExit) and the director is not paused.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    Node();
    ~Node() override;
    const char* className() const override { return "vg::Node"; }

    // --- geometry -------------------------------------------------------
    void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    // Fractions of the content size: (0, 0) bottom-left, (0.5, 0.5) centre.
    void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    // When set, the position places the bottom-left corner whatever the
    // anchor (scenes and layers); the anchor still centres scale and rotation.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return contentSize_; }

    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    // The x scale (the game reads a uniform scale through this).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees clockwise.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    // Turns about the x and y axes (z is the plain rotation).
    void setRotation3D(const Vec3& degrees);
    Vec3 getRotation3D() const { return Vec3(rotationX_, rotationY_, rotation_); }

    // Mirrors what the node draws (sprites, labels); children are not mirrored.
    virtual void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    virtual void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedY() const { return flippedY_; }

    // Parent space <- node space.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rectangle (0, 0, content size) mapped into the parent's
    // space: the box around it under scale, anchor and rotation.
    Rect getBoundingBox() const;
    // The same in world (design) points.
    Rect getWorldBoundingBox() const;

    // --- appearance -----------------------------------------------------
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // Visible and every ancestor visible.
    bool isVisibleInTree() const;

    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t getOpacity() const { return opacity_; }
    // Own opacity times the cascading ancestors' (what is drawn).
    std::uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- identity -------------------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // --- tree -----------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getParent() const { return parent_; }
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    // First child with the tag or name, or null.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Removing stops the child's (subtree's) actions, timers and listeners
    // unless cleanup is false (the node is to be added elsewhere).
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    // Ties in z are drawn in this order (when the node was added).
    std::uint64_t getOrderOfArrival() const { return orderOfArrival_; }
    // Children ordered for drawing: by local z-order, ties in arrival order.
    void sortAllChildren();

    // The scene this node is in (walking up), or null.
    Scene* getScene() const;
    // Between onEnter and onExit: in the running scene.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    // After a fade into this node's scene has ended (at once without a fade).
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    // Stops actions, timers and listeners of this node and its subtree.
    virtual void cleanup();

    // --- timers ---------------------------------------------------------
    using TimerCallback = std::function<void(float dt)>;
    // Every `interval` seconds of game time (0 = every frame). Scheduling a
    // key again replaces that timer; it never doubles.
    void schedule(TimerCallback callback, float interval, const std::string& key);
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }

    // --- actions --------------------------------------------------------
    // Starts the action on this node and returns it (null for null).
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Stops and starts this node's actions, timers and listeners without
    // leaving the tree.
    void pause();
    void resume();

    // --- drawing --------------------------------------------------------
    // Appends what this node and its visible subtree draw to the context.
    virtual void visit(DrawContext& context, const AffineTransform& parentWorld, std::uint8_t parentOpacity,
                       const Color3B& parentColor);
    // What this node itself draws, in its own space (nothing for a plain node).
    virtual void draw(DrawContext& context, const AffineTransform& world, std::uint8_t opacity,
                      const Color3B& color);

    // What the scene dump shows for this node: its text (labels) and the
    // picture it draws (the frame name or file of sprites).
    virtual std::string getDumpText() const { return {}; }
    virtual std::string getDumpFrame() const { return {}; }

protected:
    // For subclasses: the opacity and colour their children inherit.
    std::uint8_t childOpacity(std::uint8_t displayed) const { return cascadeOpacity_ ? displayed : 255; }
    Color3B childColor(const Color3B& displayed) const { return cascadeColor_ ? displayed : Color3B::white(); }
    // Visits children below z 0, draws self, then the rest.
    void visitChildrenAround(DrawContext& context, const AffineTransform& world, std::uint8_t opacity,
                             const Color3B& color);
    void markTransformDirty() { transformDirty_ = true; }

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(std::size_t index, bool cleanup);

    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    bool childrenSorted_ = true;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    float rotationX_ = 0;
    float rotationY_ = 0;
    bool ignoreAnchor_ = false;
    bool flippedX_ = false;
    bool flippedY_ = false;
    mutable AffineTransform localTransform_;
    mutable bool transformDirty_ = true;

    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    bool cascadeColor_ = false;

    int tag_ = kInvalidTag;
    std::string name_;
    int localZ_ = 0;
    std::uint64_t orderOfArrival_ = 0;
    bool running_ = false;

    static std::uint64_t arrivalCounter_;
};

}  // namespace vg

#pragma once

#include "platform/base/RefPtr.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/scene/Layer.h"
#include "platform/widgets/ScrollViewDelegate.h"

namespace vg {

// A window of `viewSize` onto a larger content node (the container) that a
// finger drags. The view's position places its bottom-left corner. The
// content offset is the container's position in the view: (0, 0) shows the
// content's bottom-left corner; a vertical list's top shows at the minimum
// offset. Content smaller than the view hangs from the view's top-left.
//
// Without bounce the offset stays between the minimum and maximum offsets.
// With bounce a drag may pass them; after the touch ends the content
// decelerates and then springs back, animated, so the offset read at touch
// end is still the dragged one. The view claims touches inside its
// rectangle only (while visible and touch-enabled) and never swallows, so
// buttons in its cells still hear them. A finger that moves less than
// kMoveThreshold is a tap, not a drag; once it is a drag, the menus in the
// content (which see the touch first and must not swallow it) are told to
// cancel their activation. Main thread only.
class ScrollView : public Layer {
public:
    enum class Direction { None, Horizontal, Vertical, Both };
    static constexpr float kMoveThreshold = 8.0f;     // points
    static constexpr float kSpringDuration = 0.15f;   // seconds of the spring-back

    // A new empty container is made when none is given.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    ScrollView(const Size& viewSize, Node* container);
    const char* className() const override { return "vg::ScrollView"; }

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return viewSize_; }
    // The content's (container's) size.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const override;
    Node* getContainer() const { return container_.get(); }
    // Replaces the container (the old one leaves with clean-up).
    void setContainer(Node* container);

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Drawing is cut to the view (on by default).
    void setClippingToBounds(bool clipping) { clipping_ = clipping; }
    bool isClippingToBounds() const { return clipping_; }

    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    // Animated: a spring-length glide. Without bounce the target is clamped.
    void setContentOffset(const Vec2& offset, bool animated = false);
    // A linear glide over `seconds` (at once for 0 or less).
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    bool isDragging() const { return dragging_; }
    // The held touch moved past the threshold.
    bool isTouchMoved() const { return touchMoved_; }
    bool isDecelerating() const { return decelerating_; }
    bool isAnimating() const { return glide_.active; }
    // Ends the glide after a drag where it is (no spring-back).
    void stopDeceleration();
    // Ends a glide started by setContentOffset.
    void stopAnimatedScroll();

    // The node's bounding box (in the container) meets the view.
    bool isNodeVisible(Node* node) const;
    // The view's rectangle in world points.
    Rect getViewRectInWorld() const;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(DrawContext& context, const AffineTransform& parentWorld, std::uint8_t parentOpacity,
               const Color3B& parentColor) override;

    // Touch handling; subclasses extend it (the table view picks cells).
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

protected:
    // Every offset change ends here: moves the container, then tells the
    // subclass and the delegate.
    void applyOffset(const Vec2& offset);
    // After every offset change, before the delegate hears of it.
    virtual void onScrolled() {}
    Vec2 clamp(const Vec2& offset) const;
    bool isOutOfBounds(const Vec2& offset) const;
    // Moves back inside the limits (animated: a spring glide).
    void relocateContainer(bool animated);

private:
    struct Glide {
        bool active = false;
        Vec2 from, to;
        float duration = 0, elapsed = 0;
    };
    void startGlide(const Vec2& to, float seconds);
    // A drag is no tap: buttons in the content must not fire when it ends.
    static void cancelMenusIn(Node* node);
    Vec2 axisMask(const Vec2& v) const;

    Size viewSize_;
    RefPtr<Node> container_;
    // Held as its base: the touch listener's release(id) hides Ref::release.
    RefPtr<EventListener> listener_;
    Direction direction_ = Direction::Both;
    bool bounceable_ = true;
    bool touchEnabled_ = true;
    bool clipping_ = true;
    ScrollViewDelegate* delegate_ = nullptr;

    int touchId_ = -1;
    bool dragging_ = false;
    bool touchMoved_ = false;
    Vec2 touchStart_;       // in this node's space
    Vec2 lastTouch_;
    Vec2 dragStartOffset_;
    Vec2 velocity_;         // points per 1/60 s
    bool decelerating_ = false;
    Glide glide_;
};

}  // namespace vg

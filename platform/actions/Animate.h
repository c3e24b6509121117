#pragma once

#include "platform/base/RefPtr.h"
#include "platform/actions/ActionInterval.h"
#include "platform/scene/Animation.h"

namespace vg {

// Plays a frame animation on a sprite (other nodes are left alone). Ends on
// the last frame, or on the frame the sprite had when the animation asks to
// restore it.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    explicit Animate(Animation* animation);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The same frames backwards, as a new action.
    Animate* reverse() const;
    Animation* getAnimation() const { return animation_.get(); }

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> original_;
    int shown_ = -1;
};

}  // namespace vg

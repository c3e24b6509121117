#pragma once

#include "platform/base/Ref.h"

namespace vg {

class Node;

// Something that changes a node over time. Run it with Node::runAction; the
// director's ActionManager steps it every frame with the frame's dt until it
// is done, stopped, or its node is cleaned up. Time starts when the action
// is run: the first step adds the next frame's whole dt, so an action of
// duration d ends in the frame where d seconds have passed, and leftover
// time inside that frame flows on to what follows it in a sequence.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    const char* className() const override { return "vg::Action"; }

    virtual void startWithTarget(Node* target) { target_ = target; }
    // Stopping drops the target; composites check it after each part, so a
    // callback that stops its own action (or removes its node) ends it there.
    virtual void stop() { target_ = nullptr; }
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Sets the state at a fraction of the duration (0 start, 1 end).
    virtual void update(float t) { (void)t; }
    virtual bool isDone() const { return true; }

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;
    Node* target_ = nullptr;

private:
    int tag_ = kInvalidTag;
};

}  // namespace vg

#pragma once

#include "platform/base/Ref.h"

namespace vg {

class Node;

// A registered receiver of input. Attached to a node (scene-graph priority:
// it hears input only while the node is in the running scene, in reverse
// draw order) or given a fixed priority. Hidden nodes' listeners still hear
// input; a disabled listener hears nothing. Owned by the EventDispatcher
// once added; removed with its node's clean-up.
class EventListener : public Ref {
public:
    enum class Kind { TouchOneByOne, TouchAllAtOnce, Keyboard, Acceleration };

    Kind getKind() const { return kind_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Dispatcher bookkeeping.
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }
    bool isPaused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    void attach(Node* node, int fixedPriority) {
        node_ = node;
        fixedPriority_ = fixedPriority;
        registered_ = true;
    }
    void detach() {
        node_ = nullptr;
        registered_ = false;
    }

protected:
    explicit EventListener(Kind kind) : kind_(kind) {}

private:
    Kind kind_;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
};

}  // namespace vg

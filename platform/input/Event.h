#pragma once

namespace vg {

class Node;

// Handed to listener callbacks with the input: the node the listener is
// attached to (null for fixed-priority listeners).
class Event {
public:
    explicit Event(Node* currentTarget = nullptr) : currentTarget_(currentTarget) {}
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* target) { currentTarget_ = target; }
    // No listener after this one sees the event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    Node* currentTarget_;
    bool stopped_ = false;
};

}  // namespace vg

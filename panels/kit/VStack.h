#pragma once

namespace vg {
class Node;
class ScrollView;
}  // namespace vg

// Stacks nodes bottom-up in a container: each node goes with the bottom
// left corner of its box (whatever its anchor and scale) at (x, height),
// then the height grows by the node's height and the gap. The height is
// what a scroll view's content needs.
class VStack {
public:
    VStack(vg::Node* container, float x, float gap) : container_(container), x_(x), gap_(gap) {}

    // Adds the node (null adds nothing) and returns it.
    vg::Node* add(vg::Node* node, int zOrder = 0);
    // The same with a gap of its own above this node.
    vg::Node* add(vg::Node* node, float gap, int zOrder = 0);
    // Raises the height without a node.
    void skip(float extra) { height_ += extra; }
    float height() const { return height_; }

    // Gives the scroll view a content of width x the height and scrolls
    // it to show the top of the stack.
    void fitScrollView(vg::ScrollView* view, float width) const;

private:
    vg::Node* container_;
    float x_;
    float gap_;
    float height_ = 0;
};

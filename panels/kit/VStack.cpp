/*
 * Measures each node's box once at the target point to place it, and keeps the running height that
 * later sizes the scroll view.
 */
#include "panels/kit/VStack.h"

#include "platform/scene/Node.h"
#include "platform/widgets/ScrollView.h"

vg::Node* VStack::add(vg::Node* node, int zOrder) { return add(node, gap_, zOrder); }

vg::Node* VStack::add(vg::Node* node, float gap, int zOrder) {
    if (!node) return nullptr;
    node->setPosition(x_, height_);
    const vg::Rect box = node->getBoundingBox();
    // The box origin minus the trial position is the node's own offset, subtracted here: with x_
    // 10 and an origin of -10, the node goes to 30.
    node->setPosition(2 * x_ - box.origin.x, 2 * height_ - box.origin.y);
    if (container_) container_->addChild(node, zOrder);
    height_ += box.size.height + gap;
    return node;
}

void VStack::fitScrollView(vg::ScrollView* view, float width) const {
    if (!view) return;
    view->setContentSize(vg::Size(width, height_));
    view->setContentOffset(vg::Vec2(0, view->getViewSize().height - height_));
}

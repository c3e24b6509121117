/*
 * Clips by bracketing commands in the draw list: a begin marker, the stencil's drawing, a content
 * marker, the node's own drawing, then an end marker. Since the stencil is not a child, this class
 * passes enter, exit and cleanup on to it by hand.
 */
#include "platform/scene/ClippingNode.h"

#include "platform/scene/Autoreleased.h"
#include "platform/scene/DrawContext.h"

namespace vg {

ClippingNode* ClippingNode::create() { return autoreleased(new ClippingNode()); }

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* node = create();
    node->setStencil(stencil);
    return node;
}

void ClippingNode::setStencil(Node* stencil) {
    // The old stencil must exit before its reference is dropped. The new one enters here only if
    // this node is already running; otherwise onEnter does it later.
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    stencil_ = RefPtr<Node>(stencil);
    if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(DrawContext& context, const AffineTransform& parentWorld, std::uint8_t parentOpacity,
                         const Color3B& parentColor) {
    if (!isVisible()) return;
    if (!stencil_) {
        Node::visit(context, parentWorld, parentOpacity, parentColor);
        return;
    }
    const AffineTransform world = parentWorld * getNodeToParentTransform();
    auto& begin = context.list().emplace<DrawClipBegin>();
    begin.inverted = inverted_;
    begin.alphaThreshold = alphaThreshold_;
    // Full opacity and white keep this node's fade and tint out of the stencil's drawing.
    stencil_->visit(context, world, 255, Color3B::white());
    context.list().emplace<DrawClipContent>();
    Node::visit(context, parentWorld, parentOpacity, parentColor);
    context.list().emplace<DrawClipEnd>();
}

}  // namespace vg

#pragma once

#include "platform/base/RefPtr.h"
#include "platform/scene/Node.h"

namespace vg {

// Draws its children only where its stencil node draws (or, inverted, only
// where it does not). The alpha threshold picks which stencil pixels count:
// those with alpha above it (1 = the stencil's whole drawn rectangles).
// The stencil is positioned in the clipping node's space; it is not a child,
// so it never hears input.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    const char* className() const override { return "vg::ClippingNode"; }

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(DrawContext& context, const AffineTransform& parentWorld, std::uint8_t parentOpacity,
               const Color3B& parentColor) override;

private:
    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1;
};

}  // namespace vg

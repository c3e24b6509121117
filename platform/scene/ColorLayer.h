#pragma once

#include "platform/math/Color4B.h"
#include "platform/scene/Layer.h"

namespace vg {

// A layer filled with one colour (dimmers: black at alpha 170). The alpha
// is the layer's opacity; children keep their own opacity.
class ColorLayer : public Layer {
public:
    // Full design size when width/height are left out.
    static ColorLayer* create(const Color4B& color);
    static ColorLayer* create(const Color4B& color, float width, float height);
    explicit ColorLayer(const Color4B& color);
    const char* className() const override { return "vg::ColorLayer"; }

    void draw(DrawContext& context, const AffineTransform& world, std::uint8_t opacity,
              const Color3B& color) override;
};

}  // namespace vg

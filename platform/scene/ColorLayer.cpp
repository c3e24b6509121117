/*
 * Draws one filled rectangle the size of the layer. The constructor splits the given colour into
 * the node's colour and opacity, and draw joins the values passed to it into one fill.
 */
#include "platform/scene/ColorLayer.h"

#include "platform/scene/DrawContext.h"

namespace vg {

ColorLayer* ColorLayer::create(const Color4B& color) {
    auto* layer = new ColorLayer(color);
    layer->autorelease();
    return layer;
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    ColorLayer* layer = create(color);
    layer->setContentSize(Size(width, height));
    return layer;
}

ColorLayer::ColorLayer(const Color4B& color) {
    setColor(color.rgb());
    setOpacity(color.a);
}

void ColorLayer::draw(DrawContext& context, const AffineTransform& world, std::uint8_t opacity, const Color3B& color) {
    // A fully transparent layer adds no command to the list.
    if (opacity == 0) return;
    auto& fill = context.list().emplace<DrawFill>();
    fill.local = Rect(Vec2(), getContentSize());
    fill.world = world;
    fill.color = Color4B(color, opacity);
}

}  // namespace vg

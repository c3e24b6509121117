/*
 * Shows a percentage of a sprite by cropping its texture, with the sprite held as a source of
 * texture, rectangle, colour and opacity and not added as a child. The setters clamp and store
 * their values, and draw reads them afresh each time, so they may be called in any order. Drawing
 * appends one cropped quad for a bar, or a triangle fan built by drawRadial.
 */
#include "platform/scene/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Autoreleased.h"
#include "platform/scene/DrawContext.h"

namespace vg {

ProgressBar* ProgressBar::create(Sprite* sprite) { return autoreleased(new ProgressBar(sprite)); }

ProgressBar::ProgressBar(Sprite* sprite) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
}

// The size is copied here, so a later resize of the sprite reaches the bar only through another
// call. Null is accepted; draw then returns early.
void ProgressBar::setSprite(Sprite* sprite) {
    sprite_ = RefPtr<Sprite>(sprite);
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressBar::setMidpoint(const Vec2& midpoint) {
    midpoint_ = Vec2(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

void ProgressBar::setBarChangeRate(const Vec2& rate) {
    rate_ = Vec2(std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f));
}

void ProgressBar::setPercentage(float percentage) {
    // NaN counts as empty.
    percentage_ = std::isnan(percentage) ? 0.0f : std::clamp(percentage, 0.0f, 100.0f);
}

// An axis with rate 1 follows the percentage and one with rate 0 stays full. Rate (1, 0), midpoint
// (0, 0.5) and 25 percent give origin (0, 0), width 0.25 and height 1.
Rect ProgressBar::getShownFraction() const {
    const float alpha = percentage_ / 100.0f;
    const float w = (1 - rate_.x) + rate_.x * alpha;
    const float h = (1 - rate_.y) + rate_.y * alpha;
    // The midpoint stays put: the shown part grows around it.
    return Rect(midpoint_.x * (1 - w), midpoint_.y * (1 - h), w, h);
}

void ProgressBar::draw(DrawContext& context, const AffineTransform& world, std::uint8_t opacity, const Color3B& color) {
    // The percentage test matters for a bar with rate (0, 0), which would otherwise show in full
    // at zero.
    if (!sprite_ || !sprite_->getTexture() || opacity == 0 || percentage_ <= 0) return;
    const Color3B spriteColor = sprite_->getColor();
    const Color4B tint(Color3B(static_cast<std::uint8_t>(unsigned(color.r) * spriteColor.r / 255),
                               static_cast<std::uint8_t>(unsigned(color.g) * spriteColor.g / 255),
                               static_cast<std::uint8_t>(unsigned(color.b) * spriteColor.b / 255)),
                       static_cast<std::uint8_t>(unsigned(opacity) * sprite_->getOpacity() / 255));
    if (type_ == Type::Radial) {
        drawRadial(context, world, tint);
        return;
    }
    const Size size = getContentSize();
    const Rect part = getShownFraction();
    // Both rectangles are cut by the same fractions, so the picture is cropped and not squeezed.
    const Rect src = sprite_->getTextureRect();
    auto& quad = context.list().emplace<DrawQuad>();
    quad.texture = RefPtr<Texture2D>(sprite_->getTexture());
    quad.local = Rect(part.origin.x * size.width, part.origin.y * size.height, part.size.width * size.width,
                      part.size.height * size.height);
    // Texture rows run down while node y runs up.
    quad.source = Rect(src.getMinX() + part.origin.x * src.size.width,
                       src.getMinY() + (1 - part.getMaxY()) * src.size.height, part.size.width * src.size.width,
                       part.size.height * src.size.height);
    quad.world = world;
    quad.color = tint;
}

void ProgressBar::drawRadial(DrawContext& context, const AffineTransform& world, const Color4B& tint) {
    const Size size = getContentSize();
    const Rect src = sprite_->getTextureRect();
    Texture2D* texture = sprite_->getTexture();
    // At least 1, since vertexAt divides by it.
    const float texW = std::max(1.0f, texture->getPixelsWide());
    const float texH = std::max(1.0f, texture->getPixelsHigh());
    auto vertexAt = [&](float fx, float fy) {
        DrawVertex v;
        v.position = world.apply(Vec2(fx * size.width, fy * size.height));
        v.u = (src.getMinX() + fx * src.size.width) / texW;
        v.v = (src.getMinY() + (1 - fy) * src.size.height) / texH;
        v.color = tint;
        return v;
    };
    auto& tris = context.list().emplace<DrawTriangles>();
    tris.texture = RefPtr<Texture2D>(texture);
    // Vertex 0 is the hub that every triangle shares.
    tris.vertices.push_back(vertexAt(midpoint_.x, midpoint_.y));
    // A fan of rays from the midpoint to the box's edge, clockwise from straight up.
    constexpr int kSegments = 48;
    const float sweep = percentage_ / 100.0f * 2 * 3.14159265f * (reverse_ ? -1 : 1);
    for (int i = 0; i <= kSegments; ++i) {
        const float angle = sweep * static_cast<float>(i) / kSegments;
        // Sine for x and cosine for y put angle 0 straight up; a negative sweep turns
        // anticlockwise.
        const float dx = std::sin(angle), dy = std::cos(angle);
        // Distance along the ray to the unit box's border.
        float t = 1e9f;
        // The nearest border wins. Near-zero components are skipped to avoid huge quotients, and
        // sine and cosine are never both that small. From the centre at 45 degrees, t is about
        // 0.707, reaching corner (1, 1).
        if (dx > 1e-6f) t = std::min(t, (1 - midpoint_.x) / dx);
        if (dx < -1e-6f) t = std::min(t, -midpoint_.x / dx);
        if (dy > 1e-6f) t = std::min(t, (1 - midpoint_.y) / dy);
        if (dy < -1e-6f) t = std::min(t, -midpoint_.y / dy);
        tris.vertices.push_back(vertexAt(midpoint_.x + dx * t, midpoint_.y + dy * t));
        // The first ray has no predecessor; the second yields indices 0, 1, 2.
        if (i > 0) {
            const auto n = static_cast<std::uint32_t>(tris.vertices.size());
            tris.indices.insert(tris.indices.end(), {0u, n - 2, n - 1});
        }
    }
}

}  // namespace vg

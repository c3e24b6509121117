/*
 * Records where the node has been and draws the path as a textured ribbon. While the node is
 * running, update() ages the stored points, drops the expired ones and adds the current position;
 * visit() then builds triangles from what is left. Points are kept oldest first and in world
 * space.
 */
#include "platform/scene/MotionStreak.h"

#include <cmath>

#include "platform/render/TextureCache.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/DrawContext.h"

namespace vg {

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& textureFile) {
    Texture2D* texture = textureFile.empty() ? nullptr : TextureCache::getInstance().addImage(textureFile);
    return autoreleased(new MotionStreak(fade, minSeg, stroke, color, texture));
}

// visit() divides by the fade time, so zero or less is replaced by a small positive value.
MotionStreak::MotionStreak(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture)
    : fade_(fade > 0 ? fade : 0.01f), minSeg_(minSeg), stroke_(stroke), texture_(texture) {
    setColor(color);
}

void MotionStreak::reset() { points_.clear(); }

void MotionStreak::onEnter() {
    // The base call comes first because it sets the running flag; scheduleUpdate() before it would
    // register the timer paused.
    Node::onEnter();
    scheduleUpdate();
}

void MotionStreak::update(float dt) {
    for (auto& p : points_) p.age += dt;
    while (!points_.empty() && points_.front().age >= fade_) points_.pop_front();
    // The position is in the parent's space, so it is the parent that converts it to world space.
    const Vec2 head = getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
    // With an empty list the head is stored whatever the distance, so a streak at rest still holds
    // a point.
    if (points_.empty() || points_.back().world.distance(head) >= minSeg_) points_.push_back(Point{head, 0});
}

void MotionStreak::visit(DrawContext& context, const AffineTransform& parentWorld, std::uint8_t parentOpacity,
                         const Color3B& parentColor) {
    // A ribbon needs two points; this also keeps n - 1 below from being zero.
    if (!isVisible() || points_.size() < 2) return;
    const std::uint8_t opacity = static_cast<std::uint8_t>(unsigned(getOpacity()) * parentOpacity / 255);
    const Color3B& c = getColor();
    const Color3B color(static_cast<std::uint8_t>(unsigned(c.r) * parentColor.r / 255),
                        static_cast<std::uint8_t>(unsigned(c.g) * parentColor.g / 255),
                        static_cast<std::uint8_t>(unsigned(c.b) * parentColor.b / 255));
    auto& tris = context.list().emplace<DrawTriangles>();
    tris.texture = texture_;
    const float half = stroke_ / 2;
    const std::size_t n = points_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The direction runs from the previous point to the next, which smooths the bends; at the
        // two ends the point itself stands in for the missing neighbour.
        const Vec2 a = points_[i > 0 ? i - 1 : 0].world;
        const Vec2 b = points_[i + 1 < n ? i + 1 : n - 1].world;
        Vec2 dir = b - a;
        const float len = dir.length();
        // Coinciding neighbours have no direction, so x is used rather than dividing by zero.
        dir = len > 0 ? dir * (1 / len) : Vec2(1, 0);
        const Vec2 normal(-dir.y, dir.x);
        // Life falls from 1 to 0 over the fade time: at age 0.25 of 0.5 it is 0.5, and an opacity
        // of 255 becomes 128.
        const float life = 1 - points_[i].age / fade_;
        const Color4B tint(color, static_cast<std::uint8_t>(std::lround(opacity * std::max(0.0f, life))));
        const float u = static_cast<float>(i) / static_cast<float>(n - 1);
        tris.vertices.push_back(DrawVertex{points_[i].world + normal * half, u, 0, tint});
        tris.vertices.push_back(DrawVertex{points_[i].world - normal * half, u, 1, tint});
        if (i > 0) {
            // Point i owns vertices 2i and 2i + 1. For i = 1, k is 2 and the two triangles 0 1 2
            // and 1 3 2 join it to point 0.
            const auto k = static_cast<std::uint32_t>(2 * i);
            tris.indices.insert(tris.indices.end(), {k - 2, k - 1, k, k - 1, k + 1, k});
        }
    }
    (void)parentWorld;
}

}  // namespace vg

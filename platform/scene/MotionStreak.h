#pragma once

#include <deque>
#include <string>

#include "platform/base/RefPtr.h"
#include "platform/math/Color3B.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Node.h"

namespace vg {

// A trail behind a moving point (the swipe trail): move the streak with
// setPosition and it leaves a ribbon `stroke` points wide that fades out
// over `fade` seconds; points closer than `minSeg` to the last are skipped.
// The ribbon lives in world space, so moving the streak never drags it.
class MotionStreak : public Node {
public:
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, const std::string& textureFile);
    MotionStreak(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);
    const char* className() const override { return "vg::MotionStreak"; }

    void reset();
    std::size_t getPointCount() const { return points_.size(); }

    void onEnter() override;
    void update(float dt) override;
    void visit(DrawContext& context, const AffineTransform& parentWorld, std::uint8_t parentOpacity,
               const Color3B& parentColor) override;

private:
    struct Point {
        Vec2 world;
        float age;
    };
    float fade_;
    float minSeg_;
    float stroke_;
    RefPtr<Texture2D> texture_;
    std::deque<Point> points_;
    AffineTransform parentWorld_;
};

}  // namespace vg

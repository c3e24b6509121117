#pragma once

#include "platform/base/RefPtr.h"
#include "platform/math/Color4B.h"
#include "platform/math/Vec2.h"
#include "platform/scene/Node.h"
#include "platform/scene/Sprite.h"

namespace vg {

// Shows part of a sprite by a percentage (0..100, clamped): a bar that
// grows from its midpoint along the axes its change rate picks ((1, 0):
// along x only), or a radial sweep clockwise from twelve o'clock around the
// midpoint. The game reads the percentage back (the monster's life). Its
// content size is the sprite's; anchor at the centre.
class ProgressBar : public Node {
public:
    enum class Type { Bar, Radial };

    static ProgressBar* create(Sprite* sprite);
    explicit ProgressBar(Sprite* sprite);
    const char* className() const override { return "vg::ProgressBar"; }

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // Where the bar grows from, as fractions of the size.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return rate_; }
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    Sprite* getSprite() const { return sprite_.get(); }
    void setSprite(Sprite* sprite);

    // The part shown, as fractions of the size (bar type).
    Rect getShownFraction() const;

    void draw(DrawContext& context, const AffineTransform& world, std::uint8_t opacity,
              const Color3B& color) override;
    std::string getDumpFrame() const override { return sprite_ ? sprite_->getShownName() : std::string(); }

private:
    void drawRadial(DrawContext& context, const AffineTransform& world, const Color4B& tint);

    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percentage_ = 0;
    bool reverse_ = false;
};

}  // namespace vg

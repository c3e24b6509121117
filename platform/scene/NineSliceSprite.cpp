/*
 * Draws a picture as a 3 x 3 grid in which the corners keep their size and the rest stretches to
 * the content size. The factories end in setSpriteFrame(), which fixes the source rectangle, the
 * cap insets and a starting size. draw() works out four column and four row edges, both in the
 * texture and on screen, and emits 16 shared vertices and 9 quads. A sprite without a frame or
 * texture stays valid and draws nothing.
 */
#include "platform/scene/NineSliceSprite.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/DrawContext.h"
#include "platform/scene/SpriteFrameCache.h"

namespace vg {

NineSliceSprite* NineSliceSprite::create(const std::string& file, const Rect& capInsets) {
    // The empty rectangle stands for the whole file and is replaced by the texture's size in
    // setSpriteFrame().
    return createWithSpriteFrame(SpriteFrame::create(file, Rect()), capInsets);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    // A missing frame is logged and still yields a sprite, an empty one, so callers get a node to
    // place.
    if (!frame) Log::print("NineSliceSprite: no sprite frame \"%s\"", frameName.c_str());
    return createWithSpriteFrame(frame, capInsets);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    auto* sprite = autoreleased(new NineSliceSprite());
    if (frame) sprite->setSpriteFrame(frame, capInsets);
    return sprite;
}

NineSliceSprite::NineSliceSprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

void NineSliceSprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    // Null leaves the present frame, insets and size as they are.
    if (!frame) return;
    Rect rect = frame->getRect();
    // A frame made from a whole file has an empty rectangle until now.
    if (rect.size.empty() && frame->getTexture()) {
        rect = Rect(Vec2(), frame->getTexture()->getContentSizeInPixels());
        frame = SpriteFrame::createWithTexture(frame->getTexture(), rect);
    }
    frame_ = RefPtr<SpriteFrame>(frame);
    const Size size = rect.size;
    // Empty insets take the middle third: a 90 x 60 picture gets a stretching part of 30 x 20 that
    // starts at (30, 20).
    insets_ = capInsets.size.empty() ? Rect(size.width / 3, size.height / 3, size.width / 3, size.height / 3) : capInsets;
    // This overwrites any earlier preferred size, so set that after the frame.
    setContentSize(size);
}

void NineSliceSprite::draw(DrawContext& context, const AffineTransform& world, std::uint8_t opacity,
                           const Color3B& color) {
    if (!frame_ || !frame_->getTexture() || opacity == 0) return;
    Texture2D* texture = frame_->getTexture();
    const Rect src = frame_->getRect();
    const Size out = getContentSize();
    // Texture coordinates are divided by these, so a zero size is raised to 1.
    const float texW = std::max(1.0f, texture->getPixelsWide());
    const float texH = std::max(1.0f, texture->getPixelsHigh());
    // Column and row edges in the source (pixels, y down) and on screen (points, y up).
    const float left = std::clamp(insets_.getMinX(), 0.0f, src.size.width);
    // The right cap gets at most what the left one leaves, so oversized insets cannot make the
    // columns overlap. The bottom cap is limited by the top one likewise.
    const float right = std::clamp(src.size.width - insets_.getMaxX(), 0.0f, src.size.width - left);
    const float top = std::clamp(insets_.getMinY(), 0.0f, src.size.height);
    const float bottom = std::clamp(src.size.height - insets_.getMaxY(), 0.0f, src.size.height - top);
    // Corners shrink together when the target is smaller than both caps.
    const float sx = (left + right) > out.width && (left + right) > 0 ? out.width / (left + right) : 1.0f;
    const float sy = (top + bottom) > out.height && (top + bottom) > 0 ? out.height / (top + bottom) : 1.0f;
    const float su[4] = {src.getMinX(), src.getMinX() + left, src.getMaxX() - right, src.getMaxX()};
    const float sv[4] = {src.getMinY(), src.getMinY() + top, src.getMaxY() - bottom, src.getMaxY()};
    const float dx[4] = {0, left * sx, out.width - right * sx, out.width};
    const float dy[4] = {out.height, out.height - top * sy, bottom * sy, 0};  // top row first

    auto& tris = context.list().emplace<DrawTriangles>();
    tris.texture = RefPtr<Texture2D>(texture);
    tris.vertices.reserve(16);
    tris.indices.reserve(54);
    const Color4B tint(color, opacity);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            DrawVertex v;
            // Vertices are transformed here, so the list receives world positions.
            v.position = world.apply(Vec2(dx[col], dy[row]));
            v.u = su[col] / texW;
            v.v = sv[row] / texH;
            v.color = tint;
            tris.vertices.push_back(v);
        }
    }
    for (std::uint32_t row = 0; row < 3; ++row) {
        for (std::uint32_t col = 0; col < 3; ++col) {
            // The cell's top-left vertex in the row-by-row grid; i + 4 is the one below it. Cell
            // row 1, col 1 starts at 5 and uses 5, 6, 9 and 10.
            const std::uint32_t i = row * 4 + col;
            tris.indices.insert(tris.indices.end(), {i, i + 1, i + 4, i + 1, i + 5, i + 4});
        }
    }
}

}  // namespace vg

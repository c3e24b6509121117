/*
 * Keeps a texture, a rectangle in it and the content size in step, and turns them into one
 * textured quad per draw. The factories start from an empty sprite and go through the setters, so
 * a failed load still gives a sprite. Setting a texture or a rectangle drops the held frame, and
 * getSpriteFrame() builds a new one on demand.
 */
#include "platform/scene/Sprite.h"

#include "platform/base/Log.h"
#include "platform/render/TextureCache.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/DrawContext.h"
#include "platform/scene/SpriteFrameCache.h"

namespace vg {

Sprite* Sprite::create() { return autoreleased(new Sprite()); }

Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = create();
    sprite->setTexture(file);
    return sprite;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Sprite* sprite = create();
    sprite->setTexture(file);
    // Has to follow setTexture(), which resets the rectangle to the whole picture. With no texture
    // it is skipped, so the size stays 0.
    if (sprite->getTexture()) sprite->setTextureRect(rect);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Sprite* sprite = create();
    sprite->setSpriteFrame(frameName);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = create();
    sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* sprite = create();
    sprite->setTexture(texture);
    return sprite;
}

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

void Sprite::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return;  // the cache logged it; the sprite keeps what it showed
    setTexture(texture);
}

void Sprite::setTexture(Texture2D* texture) {
    texture_ = RefPtr<Texture2D>(texture);
    frame_.reset();
    shownName_ = texture ? texture->getKey() : std::string();
    rect_ = texture ? Rect(Vec2(), texture->getContentSizeInPixels()) : Rect();
    setContentSize(rect_.size);
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    // shownName_ is kept, so a frame built later for this part still carries the file or frame
    // name.
    frame_.reset();
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame_ = RefPtr<SpriteFrame>(frame);
    texture_ = RefPtr<Texture2D>(frame->getTexture());
    rect_ = frame->getRect();
    shownName_ = frame->getName();
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        Log::print("Sprite: no sprite frame \"%s\"", frameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() {
    // The new frame is stored, so repeated calls return the same object until a setter changes it;
    // an empty sprite gives null.
    if (!frame_ && texture_) {
        frame_ = makeRef<SpriteFrame>(texture_.get(), rect_);
        frame_->setName(shownName_);
    }
    return frame_.get();
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    // Compares what is shown, not the pointer: two frames with the same texture and rectangle
    // match even if their names differ.
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_;
}

void Sprite::draw(DrawContext& context, const AffineTransform& world, std::uint8_t opacity, const Color3B& color) {
    if (!texture_ || opacity == 0 || rect_.size.empty()) return;
    auto& quad = context.list().emplace<DrawQuad>();
    quad.texture = texture_;
    quad.source = rect_;
    // The quad covers the content size, so changing that size after the setter stretches the
    // source rectangle.
    quad.local = Rect(Vec2(), getContentSize());
    quad.world = world;
    quad.color = Color4B(color, opacity);
    quad.flipX = isFlippedX();
    quad.flipY = isFlippedY();
}

}  // namespace vg

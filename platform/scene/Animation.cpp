/*
 * Builds the frame list of an animation. Whether a frame comes as a pointer, a cache name or a
 * picture file, it ends in addSpriteFrame, which drops null, so a missing picture shortens the run
 * instead of leaving a gap.
 */
#include "platform/scene/Animation.h"

#include "platform/render/TextureCache.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/SpriteFrameCache.h"

namespace vg {

Animation* Animation::create() { return autoreleased(new Animation()); }

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    Animation* animation = create();
    for (auto* frame : frames) animation->addSpriteFrame(frame);
    // The setter turns a negative or NaN delay into 0.
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) frames_.emplace_back(frame);
}

void Animation::addSpriteFrameWithName(const std::string& frameName) {
    addSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(frameName));
}

void Animation::addSpriteFrameWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return;
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(Vec2(), texture->getContentSizeInPixels()));
    addSpriteFrame(frame);
}

}  // namespace vg

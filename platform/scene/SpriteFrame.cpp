/*
 * Builds reference-counted frames from a picture file or a loaded texture; both factories give
 * null when there is no texture.
 */
#include "platform/scene/SpriteFrame.h"

#include "platform/render/TextureCache.h"
#include "platform/scene/Autoreleased.h"

namespace vg {

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return nullptr;
    SpriteFrame* frame = createWithTexture(texture, rect);
    frame->setName(file);
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) return nullptr;
    return autoreleased(new SpriteFrame(texture, rect));
}

SpriteFrame::SpriteFrame(Texture2D* texture, const Rect& rect) : texture_(texture), rect_(rect) {
    // The texture's key is only a starting name: create() replaces it with the file, and a sheet
    // with its frame name.
    if (texture) name_ = texture->getKey();
}

}  // namespace vg

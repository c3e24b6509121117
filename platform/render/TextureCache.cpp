/*
 * Keeps one shared map of textures by name. addImage fills it on demand: it resolves the name to a
 * path, asks the director's backend for the size and stores the texture, while names that fail go
 * into a set that limits logging. The map's references are what the removal methods give up.
 */
#include "platform/render/TextureCache.h"

#include <vector>

#include "platform/scene/Director.h"
#include "platform/system/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/backend/Backend.h"

namespace vg {

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second.get();
    const std::string path = FileUtils::getInstance().fullPathForFilename(name);
    std::optional<Size> size;
    if (!path.empty()) size = Director::getInstance().getBackend().readPictureSize(path);
    if (!size) {
        // insert reports true only for a new name, so the failure is logged once, yet a later call
        // still looks for the picture again.
        if (reportedMissing_.insert(name).second) Log::print("TextureCache: no readable picture \"%s\"", name.c_str());
        return nullptr;
    }
    auto texture = makeRef<Texture2D>(name, path, *size);
    textures_[name] = texture;
    return texture.get();
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (key.empty() || !texture) return;
    textures_[key] = RefPtr<Texture2D>(texture);
    // Forgets an earlier failure, so a new one after this texture is removed is logged again.
    reportedMissing_.erase(key);
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key) { textures_.erase(key); }

void TextureCache::removeTexture(Texture2D* texture) {
    // The scan goes on after a match, because addTexture can put one texture under several keys.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    reportedMissing_.clear();
}

}  // namespace vg

#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/base/RefPtr.h"
#include "platform/render/Texture2D.h"

namespace vg {

// Shared textures by picture name ("hit_1.png"), found through the file
// search paths. A texture is read once (its size from the backend) and kept
// until removed; sprites and frames hold their own references, so removing
// a texture in use only drops the cache's. A missing or unreadable picture
// gives null (logged once per name), never a crash. Main thread only.
//
// Other loaders (the asynchronous one) put finished textures in with
// addTexture(); they are then shared like any other.
class TextureCache {
public:
    static TextureCache& getInstance();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture for the picture, read on first use; null when missing.
    Texture2D* addImage(const std::string& name);
    // Registers a texture under a key (replacing any other there).
    void addTexture(const std::string& key, Texture2D* texture);
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    // Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t getTextureCount() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    std::unordered_set<std::string> reportedMissing_;
};

}  // namespace vg

/*
 * Keeps textures by name: on a miss get() finds the file, decodes it and passes the surface to
 * store(), which add() uses too. Failures are stored as well, as slots without a texture. Pointers
 * handed out stay owned by the cache, so replacing or removing a name ends them.
 */
#include "platform/backend/sdl/SdlTextureCache.h"

#include <SDL_image.h>

#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace vg {

SdlTextureCache::Entry SdlTextureCache::get(const std::string& name) {
    auto found = textures_.find(name);
    if (found == textures_.end()) {
        const std::string path = FileUtils::getInstance().fullPathForFilename(name);
        SdlSurfacePtr surface(path.empty() ? nullptr : IMG_Load(path.c_str()));
        if (!surface) {
            Log::print("Textures: cannot load %s%s%s", name.c_str(), path.empty() ? " (not found)" : ": ",
                       path.empty() ? "" : IMG_GetError());
            textures_[name] = Slot{};  // logged once
        } else {
            store(name, surface.get());
        }
        // Both branches leave a slot under the name, even when store() fails, so this look-up
        // cannot miss.
        found = textures_.find(name);
    }
    return Entry{found->second.texture.get(), found->second.width, found->second.height};
}

bool SdlTextureCache::add(const std::string& name, SDL_Surface* surface) {
    if (surface == nullptr) return false;
    return store(name, surface);
}

bool SdlTextureCache::store(const std::string& name, SDL_Surface* surface) {
    Slot slot;
    slot.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface));
    if (!slot.texture) {
        Log::print("Textures: cannot make a texture of %s: %s", name.c_str(), SDL_GetError());
        // A failed upload also replaces a good picture stored under this name earlier.
        textures_[name] = Slot{};
        return false;
    }
    SDL_SetTextureBlendMode(slot.texture.get(), SDL_BLENDMODE_BLEND);
    slot.width = surface->w;
    slot.height = surface->h;
    textures_[name] = std::move(slot);
    return true;
}

}  // namespace vg

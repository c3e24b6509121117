#pragma once

#include <string>
#include <unordered_map>

#include "platform/backend/sdl/SdlHandles.h"

namespace vg {

// The renderer's textures by picture name (PNG or JPEG through SDL2_image,
// found through the search paths), loaded on first use and kept until
// removed. A missing or broken picture gives no texture and is logged once.
class SdlTextureCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    explicit SdlTextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

    // The texture for a picture name; texture null when it cannot be had.
    Entry get(const std::string& name);
    // Adds a picture made in memory under a name (replacing any before).
    bool add(const std::string& name, SDL_Surface* surface);
    void remove(const std::string& name) { textures_.erase(name); }
    void clear() { textures_.clear(); }
    size_t size() const { return textures_.size(); }

private:
    struct Slot {
        SdlTexturePtr texture;
        int width = 0;
        int height = 0;
    };
    bool store(const std::string& name, SDL_Surface* surface);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Slot> textures_;
};

}  // namespace vg

#include "platform/backend/sdl/SdlTextCache.h"

#include "platform/Log.h"
#include "platform/backend/sdl/TtfFontCache.h"

namespace vg {

const SdlTextCache::Line* SdlTextCache::line(const std::string& font, int size, int outline,
                                              const std::string& text) {
    if (text.empty()) return nullptr;
    Key key{font, size, outline > 0 ? outline : 0, text};
    auto found = lines_.find(key);
    if (found == lines_.end()) {
        Slot slot;
        TTF_Font* face = fonts_.font(font, size);
        if (face != nullptr) {
            slot.fill = render(face, text, slot.line.width, slot.line.height);
            if (slot.fill && outline > 0) {
                TTF_Font* grown = fonts_.font(font, size, outline);
                if (grown != nullptr) slot.outline = render(grown, text, slot.line.width, slot.line.height);
                if (slot.outline) slot.line.outlineWidth = outline;
            }
        }
        slot.line.fill = slot.fill.get();
        slot.line.outline = slot.outline.get();
        // A failure is kept as an empty slot so it is not retried every frame.
        found = lines_.emplace(std::move(key), std::move(slot)).first;
    }
    found->second.lastUsed = frame_;
    return found->second.line.fill != nullptr ? &found->second.line : nullptr;
}

void SdlTextCache::endFrame(int framesKept) {
    ++frame_;
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (frame_ - it->second.lastUsed > static_cast<uint64_t>(framesKept)) {
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
}

SdlTexturePtr SdlTextCache::render(TTF_Font* font, const std::string& text, int& width, int& height) {
    SdlSurfacePtr surface(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!surface) {
        Log::print("Text: cannot render a line: %s", TTF_GetError());
        return nullptr;
    }
    SdlTexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    width = surface->w;
    height = surface->h;
    return texture;
}

}  // namespace vg

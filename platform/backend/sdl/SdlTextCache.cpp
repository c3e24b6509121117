/*
 * Renders a line of text into textures on the first request and hands out the same ones
 * afterwards. A miss opens the font, renders the fill and, if asked, a second texture from an
 * outlined font. Each request stamps the line with the current frame number; endFrame() moves that
 * number on and drops lines whose stamp is too old. A returned pointer therefore holds only until
 * its line is erased.
 */
#include "platform/backend/sdl/SdlTextCache.h"

#include "platform/base/Log.h"
#include "platform/backend/sdl/TtfFontCache.h"

namespace vg {

namespace {

Uint32 packed(SDL_Color c) { return (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b; }

}  // namespace

const SdlTextCache::Line* SdlTextCache::line(const std::string& font, int size, const std::string& text,
                                              SDL_Color fill, int outline, SDL_Color outlineColor) {
    if (text.empty()) return nullptr;
    fill.a = 255;
    outlineColor.a = 255;
    outline = outline > 0 ? outline : 0;
    // Without an outline its colour is left out of the key, so requests that differ only in that
    // colour share one line.
    Key key{font, size, outline, text, packed(fill), outline > 0 ? packed(outlineColor) : 0};
    auto found = lines_.find(key);
    if (found == lines_.end()) {
        Slot slot;
        TTF_Font* face = fonts_.font(font, size);
        if (face != nullptr) {
            slot.fill = render(face, text, fill, slot.line.width, slot.line.height);
            if (slot.fill && outline > 0) {
                TTF_Font* grown = fonts_.font(font, size, outline);
                // The outlined render overwrites width and height with its own size; render() sets
                // them only on success, so a failed outline leaves the fill's size.
                if (grown != nullptr) slot.outline = render(grown, text, outlineColor, slot.line.width, slot.line.height);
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
        // With framesKept 120, a line last used in frame 5 goes when frame_ reaches 126, as 126 -
        // 5 = 121 is over the limit.
        if (frame_ - it->second.lastUsed > static_cast<uint64_t>(framesKept)) {
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
}

SdlTexturePtr SdlTextCache::render(TTF_Font* font, const std::string& text, SDL_Color color, int& width,
                                   int& height) {
    SdlSurfacePtr surface(TTF_RenderUTF8_Blended(font, text.c_str(), color));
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

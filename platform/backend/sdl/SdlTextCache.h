#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "platform/backend/sdl/SdlHandles.h"

namespace vg {

class TtfFontCache;

// Lines of text rendered once into textures in their colours (a software
// renderer copies unmodulated pixels much faster), with the outline as a
// second texture. A line not drawn for a while is let go.
class SdlTextCache {
public:
    struct Line {
        SDL_Texture* fill = nullptr;     // glyphs in the text colour
        SDL_Texture* outline = nullptr;  // glyphs grown by the outline in its colour; null without outline
        int width = 0;                   // of the outline texture when there is one
        int height = 0;
        int outlineWidth = 0;            // where the fill sits inside the outline texture
    };

    SdlTextCache(SDL_Renderer* renderer, TtfFontCache& fonts) : renderer_(renderer), fonts_(fonts) {}

    // The rendered line, or null for empty text or when no font opens.
    // Colours are opaque; opacity is applied when drawing.
    const Line* line(const std::string& font, int size, const std::string& text, SDL_Color fill, int outline = 0,
                     SDL_Color outlineColor = SDL_Color{0, 0, 0, 255});
    // Ends a frame: lines unused for framesKept frames are freed.
    void endFrame(int framesKept = 120);
    size_t size() const { return lines_.size(); }
    void clear() { lines_.clear(); }

private:
    struct Slot {
        SdlTexturePtr fill;
        SdlTexturePtr outline;
        Line line;
        uint64_t lastUsed = 0;
    };
    using Key = std::tuple<std::string, int, int, std::string, Uint32, Uint32>;
    SdlTexturePtr render(TTF_Font* font, const std::string& text, SDL_Color color, int& width, int& height);

    SDL_Renderer* renderer_;
    TtfFontCache& fonts_;
    std::map<Key, Slot> lines_;
    uint64_t frame_ = 0;
};

}  // namespace vg

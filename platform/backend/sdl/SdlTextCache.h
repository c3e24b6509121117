#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "platform/backend/sdl/SdlHandles.h"

namespace vg {

class TtfFontCache;

// Lines of text rendered once into white textures (the colour is applied
// when drawing, so a colour change costs nothing), with the outline as a
// second texture. A line not drawn for a while is let go.
class SdlTextCache {
public:
    struct Line {
        SDL_Texture* fill = nullptr;     // glyphs, white
        SDL_Texture* outline = nullptr;  // glyphs grown by the outline, white; null without outline
        int width = 0;                   // of the outline texture when there is one
        int height = 0;
        int outlineWidth = 0;            // where the fill sits inside the outline texture
    };

    SdlTextCache(SDL_Renderer* renderer, TtfFontCache& fonts) : renderer_(renderer), fonts_(fonts) {}

    // The rendered line, or null for empty text or when no font opens.
    const Line* line(const std::string& font, int size, int outline, const std::string& text);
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
    using Key = std::tuple<std::string, int, int, std::string>;
    SdlTexturePtr render(TTF_Font* font, const std::string& text, int& width, int& height);

    SDL_Renderer* renderer_;
    TtfFontCache& fonts_;
    std::map<Key, Slot> lines_;
    uint64_t frame_ = 0;
};

}  // namespace vg

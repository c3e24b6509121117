#pragma once

#include <map>
#include <string>
#include <tuple>

#include "platform/backend/sdl/FontMap.h"
#include "platform/backend/sdl/SdlHandles.h"

namespace vg {

// Open SDL2_ttf fonts by game font name, pixel size and outline width, so a
// font file is opened once per size. Needs an open SdlSession.
class TtfFontCache {
public:
    explicit TtfFontCache(FontMap map) : map_(std::move(map)) {}

    // The font, or null when neither the name nor the system font opens
    // (logged once per name). Sizes below 1 are taken as 1; the outline is
    // in pixels, 0 for none.
    TTF_Font* font(const std::string& name, int size, int outline = 0);

    const FontMap& fontMap() const { return map_; }
    // Closes every font (before the session ends).
    void clear() { fonts_.clear(); }

private:
    using Key = std::tuple<std::string, int, int>;
    FontMap map_;
    std::map<Key, TtfFontPtr> fonts_;
};

}  // namespace vg

/*
 * Opens a font the first time a name, size and outline are asked for and returns the kept one
 * after that, trying the system font when a named file fails to open.
 */
#include "platform/backend/sdl/TtfFontCache.h"

#include <algorithm>

#include "platform/base/Log.h"

namespace vg {

namespace {

TtfFontPtr openFace(const FontMap::Face& face, int size) {
    if (face.path.empty()) return nullptr;
    return TtfFontPtr(TTF_OpenFontIndex(face.path.c_str(), size, face.index));
}

}  // namespace

TTF_Font* TtfFontCache::font(const std::string& name, int size, int outline) {
    // Clamped before the key is built, so sizes 0 and 1 find the same entry.
    size = std::max(size, 1);
    outline = std::max(outline, 0);
    Key key{name, size, outline};
    const auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second.get();

    const FontMap::Face face = map_.resolve(name);
    TtfFontPtr opened = openFace(face, size);
    if (!opened && !name.empty() && !face.path.empty()) {
        Log::print("Fonts: cannot open %s (%s), using the system font", name.c_str(), TTF_GetError());
        opened = openFace(map_.resolve(""), size);
    }
    if (!opened) {
        Log::print("Fonts: no font for %s", name.c_str());
    } else {
        TTF_SetFontHinting(opened.get(), TTF_HINTING_LIGHT);
        TTF_SetFontKerning(opened.get(), 1);
        // The outline is a setting of the opened font itself, which is why it is part of the key:
        // plain and outlined text need separate fonts.
        if (outline > 0) TTF_SetFontOutline(opened.get(), outline);
    }
    // A failure is kept too, so it is logged once, not every frame.
    return fonts_.emplace(std::move(key), std::move(opened)).first->second.get();
}

}  // namespace vg

#pragma once

#include <string>
#include <string_view>

namespace vg {

// Measures text for layout. The window backend measures real glyphs; the
// headless backend uses fixed per-character widths so layouts are the same
// on every machine. Labels, text fields and the game read widths through
// this only. Font names are the game's ("W12_0.ttc", "arial.ttf") or a
// system font name; an unknown font falls back to the default face.
class FontMetrics {
public:
    virtual ~FontMetrics();

    // Advance width in points of a UTF-8 run with no line breaks. Invalid
    // UTF-8 bytes count as one replacement character each.
    virtual float measureWidth(const std::string& fontName, float fontSize, std::string_view utf8) = 0;
    // Default distance in points between the tops of consecutive lines.
    virtual float lineHeight(const std::string& fontName, float fontSize) = 0;

protected:
    FontMetrics() = default;
    FontMetrics(const FontMetrics&) = default;
    FontMetrics& operator=(const FontMetrics&) = default;
};

}  // namespace vg

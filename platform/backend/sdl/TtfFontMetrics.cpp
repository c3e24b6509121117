/*
 * Measures text with the fonts of the shared cache, after rounding the size to whole pixels and
 * replacing bytes that SDL2_ttf would read differently; without a font, widths are 0 and line
 * heights are estimated.
 */
#include "platform/backend/sdl/TtfFontMetrics.h"

#include <cmath>

#include "platform/backend/sdl/TtfFontCache.h"
#include "platform/text/Utf8.h"

namespace vg {

int TtfFontMetrics::pixelSize(float fontSize) {
    if (!(fontSize >= 1)) return 1;  // also NaN
    if (fontSize > 1000) return 1000;
    // Halves round away from zero, so 12.5 becomes 13.
    return static_cast<int>(std::lround(fontSize));
}

std::string TtfFontMetrics::wellFormed(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const char32_t c = Utf8::next(utf8, pos);
        // A U+FFFD that the text really contains takes three bytes, so a replacement covering one
        // byte marks a malformed one.
        if (c == Utf8::kReplacement && pos - start == 1) {
            out += "\xEF\xBF\xBD";
        } else if (c == 0) {
            // A NUL byte would end the text for SDL2_ttf.
            out += "\xEF\xBF\xBD";
        } else {
            out.append(utf8.substr(start, pos - start));
        }
    }
    return out;
}

float TtfFontMetrics::measureWidth(const std::string& fontName, float fontSize, std::string_view utf8) {
    if (utf8.empty()) return 0;
    TTF_Font* font = fonts_.font(fontName, pixelSize(fontSize));
    if (font == nullptr) return 0;
    int width = 0;
    int height = 0;
    if (TTF_SizeUTF8(font, wellFormed(utf8).c_str(), &width, &height) != 0) return 0;
    return static_cast<float>(width);
}

float TtfFontMetrics::lineHeight(const std::string& fontName, float fontSize) {
    TTF_Font* font = fonts_.font(fontName, pixelSize(fontSize));
    // Without a font the height is estimated from the size: 20 gives 24.
    if (font == nullptr) return fontSize * 1.2f;
    return static_cast<float>(TTF_FontLineSkip(font));
}

}  // namespace vg

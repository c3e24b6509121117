/*
 * Filters text down to displayable characters within length and line limits, and maps four codes
 * to colours.
 */
#include "battle/PlayerText.h"

#include "platform/text/Utf8.h"

namespace {

bool isControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }

}  // namespace

std::string PlayerText::clean(std::string_view text, std::size_t maxChars, std::size_t maxLineFeeds) {
    std::string shown;
    std::size_t chars = 0, lineFeeds = 0;
    for (std::size_t pos = 0; pos < text.size() && chars < maxChars;) {
        const std::size_t start = pos;
        const char32_t c = vg::Utf8::next(text, pos);
        // Broken bytes decode to the replacement character and are dropped; one really written in
        // the text is kept.
        const bool replacement = c == vg::Utf8::kReplacement && text.substr(start, pos - start) != "\xEF\xBF\xBD";
        if (replacement) continue;
        if (c == U'\n') {
            // With one line feed allowed, "a\nb\nc" keeps the first and turns the second into a
            // space.
            shown += ++lineFeeds <= maxLineFeeds ? '\n' : ' ';
        } else if (isControl(c)) {
            continue;
        } else {
            shown.append(text.substr(start, pos - start));
        }
        // Dropped characters don't use up maxChars.
        ++chars;
    }
    return shown;
}

// An unknown code leaves the colour untouched.
bool PlayerText::colourOf(int code, vg::Color4B& colour) {
    switch (code) {
        case 10: colour = vg::Color4B(5, 5, 5, 255); return true;
        case 11: colour = vg::Color4B(255, 0, 18, 255); return true;
        case 12: colour = vg::Color4B(24, 31, 207, 255); return true;
        case 13: colour = vg::Color4B(230, 110, 23, 255); return true;
        default: return false;
    }
}

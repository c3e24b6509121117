/*
 * Sums fixed per-character widths over Utf8::next, so a malformed byte, decoded as U+FFFD, counts
 * 1.0.
 */
#include "platform/text/HeadlessFontMetrics.h"

#include "platform/text/Utf8.h"

namespace vg {

float HeadlessFontMetrics::measureWidth(const std::string&, float fontSize, std::string_view utf8) {
    float units = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = Utf8::next(utf8, pos);
        units += c < 0x80 ? 0.5f : 1.0f;
    }
    // One ASCII and one CJK character at size 20 give 1.5 x 20 = 30.
    return units * fontSize;
}

float HeadlessFontMetrics::lineHeight(const std::string&, float fontSize) { return 1.2f * fontSize; }

}  // namespace vg

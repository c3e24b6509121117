/*
 * Filters a text character by character into a new string, copying well-formed bytes unchanged and
 * stopping once maxChars characters are kept.
 */
#include "panels/kit/PlayerText.h"

#include "panels/kit/TextLimit.h"
#include "platform/text/Utf8.h"

std::string PlayerText::shown(std::string_view text, std::size_t maxChars) {
    std::string kept;
    std::size_t chars = 0;
    for (std::size_t pos = 0; pos < text.size() && chars < maxChars;) {
        const std::size_t start = pos;
        const char32_t c = vg::Utf8::next(text, pos);
        // Dropped characters do not count towards the limit: "a", a line break and "bc" with
        // maxChars 2 give "ab".
        if (c == U'\n' || TextLimit::isControl(c)) continue;
        // A malformed byte decodes as the replacement but is not one itself.
        const bool replaced = c == vg::Utf8::kReplacement && text.substr(start, pos - start) != "\xEF\xBF\xBD";
        if (replaced) {
            kept += "\xEF\xBF\xBD";
        } else {
            kept.append(text.substr(start, pos - start));
        }
        ++chars;
    }
    return kept;
}

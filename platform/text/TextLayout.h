#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/FontMetrics.h"

namespace vg {

// One line of laid-out text.
struct TextLine {
    std::string text;
    float width = 0;
};

// Line breaking on top of any FontMetrics, so the window and the headless
// runs break text the same way for the same widths. Lines break at "\n" and,
// with a wrap width above 0, before the character that would pass it: after
// the last space on the line (the spaces at the break are dropped), else
// between two CJK characters, else (one word longer than the line) between
// any two characters. A character is never cut.
class TextLayout {
public:
    static std::vector<TextLine> wrap(FontMetrics& metrics, const std::string& font, float size, std::string_view text,
                                      float wrapWidth);
    // CJK ideographs, kana, hangul and full-width forms: a line may break before or after them.
    static bool isBreakableWide(char32_t c);
};

}  // namespace vg

#pragma once

#include <string>
#include <string_view>

#include "platform/text/FontMetrics.h"

namespace vg {

class TtfFontCache;

// Real glyph metrics through SDL2_ttf: the width a line takes when drawn by
// the window backend at that size (sizes rounded to whole pixels).
class TtfFontMetrics : public FontMetrics {
public:
    explicit TtfFontMetrics(TtfFontCache& fonts) : fonts_(fonts) {}

    float measureWidth(const std::string& fontName, float fontSize, std::string_view utf8) override;
    float lineHeight(const std::string& fontName, float fontSize) override;

    // The text with every malformed byte replaced by U+FFFD, as measured
    // and drawn (SDL2_ttf would decode broken bytes its own way).
    static std::string wellFormed(std::string_view utf8);
    static int pixelSize(float fontSize);

private:
    TtfFontCache& fonts_;
};

}  // namespace vg

#pragma once

#include "platform/text/FontMetrics.h"

namespace vg {

// Fixed metrics for runs without a window: an ASCII character is 0.5 x the
// font size wide, any other character 1.0 x, a line 1.2 x; the font name is
// ignored. Tests and tools get the same layout on every machine.
class HeadlessFontMetrics : public FontMetrics {
public:
    float measureWidth(const std::string& fontName, float fontSize, std::string_view utf8) override;
    float lineHeight(const std::string& fontName, float fontSize) override;
};

}  // namespace vg

/*
 * Turns colour text such as "255,128,0" into a tint. Parsing is strict about what counts as a
 * number but lenient about range, and only the outer functions replace a failed parse with the
 * fallback, so callers of parse can tell bad text from white.
 */
#include "panels/kit/RarityColor.h"

#include <cctype>
#include <vector>

#include "model/RelicItemHandle.h"
#include "model/base/CurrentLanguage.h"

namespace {

// A whole decimal number with an optional sign and surrounding spaces,
// clamped to 0-255; none for anything else ("12px", "", "1.5").
std::optional<std::uint8_t> channel(const std::string& part) {
    std::size_t at = part.find_first_not_of(" \t");
    const std::size_t end = part.find_last_not_of(" \t");
    if (at == std::string::npos) return std::nullopt;
    bool negative = false;
    if (part[at] == '+' || part[at] == '-') negative = part[at++] == '-';
    // A lone sign ends here: for "-" the index has moved past the last character.
    if (at > end) return std::nullopt;
    int value = 0;
    for (; at <= end; ++at) {
        const unsigned char c = static_cast<unsigned char>(part[at]);
        if (!std::isdigit(c)) return std::nullopt;
        // Saturates long before overflow: anything above 255 is 255.
        if (value <= 255) value = value * 10 + (c - '0');
    }
    // Checked after the digits, so "-7" gives 0 while "-x" still gives none.
    if (negative) return std::uint8_t{0};
    return static_cast<std::uint8_t>(value > 255 ? 255 : value);
}

}  // namespace

std::optional<vg::Color3B> RarityColor::parse(const std::string& text) {
    const std::vector<std::string> parts = CurrentLanguage::SplitString(text, ",");
    // Parts after the third are ignored.
    if (parts.size() < 3) return std::nullopt;
    const auto r = channel(parts[0]);
    const auto g = channel(parts[1]);
    const auto b = channel(parts[2]);
    if (!r || !g || !b) return std::nullopt;
    return vg::Color3B(*r, *g, *b);
}

vg::Color3B RarityColor::of(const std::string& text) { return parse(text).value_or(kFallback); }

vg::Color3B RarityColor::ofRarity(int rarity) {
    return of(RelicItemHandle::getInstance()->getRelicItemTypeColor(rarity));
}

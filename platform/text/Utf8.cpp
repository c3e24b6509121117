/*
 * Decodes UTF-8 strictly in next(), on which the other helpers build, so they agree on where
 * characters start. A bad sequence uses up one byte, and decoding resumes at the byte after it.
 */
#include "platform/text/Utf8.h"

namespace vg {

// pos must be below text.size(), because the lead byte is read unchecked.
char32_t Utf8::next(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    std::size_t extra = 0;
    char32_t cp = 0;
    // Smallest value this length may encode: C0 80 yields 0, below 0x80, and is refused.
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    if (pos + extra >= text.size()) {
        ++pos;
        return kReplacement;
    }
    for (std::size_t i = 1; i <= extra; ++i) {
        const unsigned char c = byte(pos + i);
        if ((c & 0xC0) != 0x80) {
            // Moving by one byte keeps a valid character that follows a broken lead.
            ++pos;
            return kReplacement;
        }
        // E4 B8 AD runs 0x4, 0x138, 0x4E2D.
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are malformed.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += extra + 1;
    return cp;
}

std::size_t Utf8::charLength(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    next(text, end);
    return end - pos;
}

std::size_t Utf8::length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) next(text, pos);
    return count;
}

// Scans from the front, so the boundary is one that next() finds.
std::size_t Utf8::lastCharStart(std::string_view text) {
    std::size_t pos = 0;
    std::size_t last = 0;
    while (pos < text.size()) {
        last = pos;
        next(text, pos);
    }
    return last;
}

}  // namespace vg

/*
 * Validates and converts text without keeping any state. The UTF-8 checks walk a string by the
 * length sequenceAt() returns and treat 0 as a malformed byte, which each caller refuses or
 * replaces. The number readers accept ASCII digits only, and toInt() narrows what toInteger() has
 * already ranged.
 */
#include "server/TextCheck.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

// `at` must lie inside the text. The lead byte gives the length and top bits, and each following
// byte adds six more: e2 82 ac starts as 0x02, becomes 0x82, then 0x20ac, with length 3.
std::size_t TextCheck::sequenceAt(const std::string& text, std::size_t at, std::uint32_t& code) {
    const auto byte = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    if (byte < 0x80) {
        length = 1;
        code = byte;
    } else if ((byte & 0xe0) == 0xc0) {
        length = 2;
        code = byte & 0x1f;
    } else if ((byte & 0xf0) == 0xe0) {
        length = 3;
        code = byte & 0x0f;
    } else if ((byte & 0xf8) == 0xf0) {
        length = 4;
        code = byte & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xc0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3f);
    }
    // Over-long forms, surrogates and values past Unicode are refused.
    static const std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // kSmallest holds the lowest code point that needs each length: c0 af decodes to 0x2f, below
    // 0x80, so it is refused.
    if (code < kSmallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    return length;
}

std::optional<int> TextCheck::countCharacters(const std::string& text, int maxLineFeeds) {
    int characters = 0;
    int lineFeeds = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Tested before the control range below, which would otherwise refuse every line feed.
        if (byte == '\n') {
            if (++lineFeeds > maxLineFeeds) return std::nullopt;
            ++i;
            continue;
        }
        if (byte < 0x20 || byte == 0x7f) return std::nullopt;
        std::uint32_t code = 0;
        const std::size_t length = sequenceAt(text, i, code);
        if (length == 0) return std::nullopt;
        // These arrive as two bytes, c2 80 to c2 9f, so the single-byte test above does not see
        // them.
        if (code >= 0x80 && code < 0xa0) return std::nullopt;  // C1 controls
        ++characters;
        i += length;
    }
    return characters;
}

bool TextCheck::isUtf8(const std::string& text) {
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Saves are mostly ASCII: eight such bytes at a time.
        while (i + 8 <= text.size()) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + i, sizeof word);
            // The mask picks the top bit of all eight bytes, so byte order does not matter. A hit
            // leaves the block to the slower path, which steps up to the non-ASCII byte.
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i >= text.size()) break;
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = sequenceAt(text, i, code);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string TextCheck::repairedUtf8(const std::string& text) {
    static const char kReplacement[] = "\xef\xbf\xbd";
    std::string out;
    out.reserve(text.size());
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = sequenceAt(text, i, code);
        if (length == 0) {
            out += kReplacement;
            // Only one byte is skipped, so valid text right after a bad byte survives: e2 41
            // becomes U+FFFD and 'A'.
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

std::optional<std::int64_t> TextCheck::toInteger(const std::string& text, std::int64_t low, std::int64_t high) {
    // Twenty characters are enough for the longest 64-bit value, -9223372036854775808.
    if (text.empty() || text.size() > 20) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c == '-' && i == 0 && text.size() > 1))) return std::nullopt;
    }
    // strtoll reports overflow through errno but does not clear it on success. Twenty nines pass
    // the checks above and are refused here.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0 || value < low || value > high) return std::nullopt;
    return value;
}

bool TextCheck::toInt(const std::string& text, int low, int high, int& out) {
    const auto value = toInteger(text, low, high);
    if (value) out = static_cast<int>(*value);
    return value.has_value();
}

std::int64_t TextCheck::leadingNumber(const std::string& text) {
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // Past 10^14 further digits are ignored, so the result stays at or below 10^15 + 9 and
        // cannot overflow.
        if (value > 100000000000000LL) break;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string TextCheck::printable(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Escaping the backslash too keeps the output unambiguous: a real one becomes \x5c, while
        // a line feed becomes \x0a.
        if (byte < 0x20 || byte > 0x7e || c == '\\') {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

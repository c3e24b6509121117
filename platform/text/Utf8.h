#pragma once

#include <cstddef>
#include <string_view>

namespace vg {

// Walking UTF-8 text one character at a time, so text is never cut inside a
// character. A malformed byte is taken as one character on its own.
class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    // Decodes the character starting at `pos` and advances `pos` past it
    // (by at least one byte). Returns kReplacement for a malformed sequence.
    static char32_t next(std::string_view text, std::size_t& pos);
    // Byte length of the character starting at `pos` (1 for a malformed byte).
    static std::size_t charLength(std::string_view text, std::size_t pos);
    // Number of characters.
    static std::size_t length(std::string_view text);
    // Byte offset where the last character starts; 0 for empty text.
    static std::size_t lastCharStart(std::string_view text);
};

}  // namespace vg

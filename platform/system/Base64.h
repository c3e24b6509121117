#pragma once

#include <string>

namespace vg {

// Base64 with the standard alphabet and '=' padding (save texts, check keys).
class Base64 {
public:
    // One line, no line breaks.
    static std::string encode(const std::string& data);
    // Strict: CR and LF are skipped; any other character outside the
    // alphabet, a length that is not a multiple of 4 or a misplaced '='
    // makes it return false with `out` empty. Never fails on size alone.
    static bool decode(const std::string& text, std::string& out);
};

}  // namespace vg

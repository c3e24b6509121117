#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Checks of the texts and numbers that arrive in requests.
class TextCheck {
public:
    // Valid UTF-8 with no control characters other than the line feeds
    // allowed (`maxLineFeeds`); returns its character count without the
    // line feeds, or nothing when the text is not acceptable.
    static std::optional<int> countCharacters(const std::string& text, int maxLineFeeds);
    // A whole decimal integer (optional leading '-') within [low, high].
    static std::optional<std::int64_t> toInteger(const std::string& text, std::int64_t low, std::int64_t high);
    // The leading decimal digits of a text, 0 when there are none (how the
    // client reads numbers that travel as text).
    static std::int64_t leadingNumber(const std::string& text);
};

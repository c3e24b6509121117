#pragma once

#include <cstddef>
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
    // Valid UTF-8, any characters (control characters included).
    static bool isUtf8(const std::string& text);
    // The text with each byte that is not part of a valid UTF-8 sequence
    // written as U+FFFD; valid text comes back unchanged.
    static std::string repairedUtf8(const std::string& text);
    // A whole decimal integer (optional leading '-') within [low, high].
    static std::optional<std::int64_t> toInteger(const std::string& text, std::int64_t low, std::int64_t high);
    // The same into an int; `out` is left alone when the text is refused.
    static bool toInt(const std::string& text, int low, int high, int& out);
    // The leading decimal digits of a text, 0 when there are none (how the
    // client reads numbers that travel as text).
    static std::int64_t leadingNumber(const std::string& text);

    // The text as it may go into a log line: control bytes, bytes above
    // 0x7e and the backslash written as "\\xNN", so no byte of a request
    // can move a terminal's cursor or forge a line.
    static std::string printable(const std::string& text);

private:
    // The length of the UTF-8 sequence at `at` and its code point in
    // `code`; 0 when the bytes there are not a valid sequence.
    static std::size_t sequenceAt(const std::string& text, std::size_t at, std::uint32_t& code);
};

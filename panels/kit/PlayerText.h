#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text that other players or the server wrote (nicknames, ranks, groups),
// made fit to show on one line: control characters and line breaks go,
// malformed bytes become U+FFFD and the text is cut after `maxChars`
// characters, so an oversized reply cannot make a huge label. It is always
// shown as it is, never used as a format or a file name.
class PlayerText {
public:
    static constexpr std::size_t kMaxChars = 32;

    static std::string shown(std::string_view text, std::size_t maxChars = kMaxChars);
};

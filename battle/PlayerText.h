#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/math/Color4B.h"

// Texts other players wrote (nicknames, messages, barrages) as the screens
// show them: plain text, never a format or a file name, without control
// characters or malformed bytes, cut to a length on character boundaries;
// and the colour codes players pick for them.
class PlayerText {
public:
    // `text` without control characters and malformed bytes, at most
    // `maxChars` characters; line feeds beyond `maxLineFeeds` become spaces.
    static std::string clean(std::string_view text, std::size_t maxChars, std::size_t maxLineFeeds = 0);
    // The colour of a player's colour code 10 to 13; false for any other.
    static bool colourOf(int code, vg::Color4B& colour);
};

// Players' texts as the screens show them, and their colour codes.
#include <gtest/gtest.h>

#include <string>

#include "battle/PlayerText.h"

namespace {

// Both limits count characters, not bytes: three Chinese characters of three bytes each plus "a"
// make four characters in ten bytes.
TEST(PlayerTextTest, TextsLoseControlsAndMalformedBytesAndAreCutOnCharacters) {
    const std::string han = "\xe4\xb8\xad";
    struct Case {
        std::string text;
        std::size_t maxChars;
        std::size_t maxLineFeeds;
        std::string shown;
    };
    // A line feed beyond the allowed number becomes a space, while other controls vanish without
    // one. In the malformed case 0xC3 announces a second byte that "(" can't be, so 0xC3 is
    // dropped and "(" stays.
    const Case cases[] = {
        {"plain", 20, 0, "plain"},
        {"%s%n%d", 20, 0, "%s%n%d"},  // a format stays text
        {std::string("a\x01"
                     "b\x7f"
                     "c\t\r",
                     6) +
             "\xc2\x85" + "d",
         20, 0, "abcd"},
        {"bad\xff\xc3(byte", 20, 0, "bad(byte"},
        {"keep \xef\xbf\xbd", 20, 0, "keep \xef\xbf\xbd"},  // a real U+FFFD stays
        {"one\ntwo\nthree", 20, 1, "one\ntwo three"},
        {"one\ntwo", 20, 0, "one two"},
        {han + han + han + "ab", 4, 0, han + han + han + "a"},
        {std::string(1000, 'x'), 31, 1, std::string(31, 'x')},
        {"", 5, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PlayerText::clean(c.text, c.maxChars, c.maxLineFeeds), c.shown) << c.text;
}

// Codes 10 to 13 are known; 9 and 14 are tested as their direct neighbours.
TEST(PlayerTextTest, FourColourCodesHaveColoursAndOthersNone) {
    struct Case {
        int code;
        bool known;
        vg::Color4B colour;
    };
    const Case cases[] = {{10, true, {5, 5, 5, 255}},
                          {11, true, {255, 0, 18, 255}},
                          {12, true, {24, 31, 207, 255}},
                          {13, true, {230, 110, 23, 255}},
                          {9, false, {}},
                          {14, false, {}},
                          {-1, false, {}}};
    for (const Case& c : cases) {
        // A value found in no case, so that a write for an unknown code would show. The caller's
        // colour has to survive then.
        vg::Color4B colour(1, 2, 3, 4);
        EXPECT_EQ(PlayerText::colourOf(c.code, colour), c.known) << c.code;
        EXPECT_EQ(colour, c.known ? c.colour : vg::Color4B(1, 2, 3, 4)) << c.code;
    }
}

}  // namespace

// Texts of other players made fit for one line of a label.
#include <gtest/gtest.h>

#include <string>

#include "panels/kit/PlayerText.h"

namespace {

TEST(PlayerTextTest, ControlCharactersGoMalformedBytesAreReplacedAndLongTextsAreCut) {
    const std::string han = "\xe4\xb8\xad";
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"Hero", "Hero"},
        {"a\nb\r\tc\x7f"
         "d",
         "abcd"},
        {"%s%n%d", "%s%n%d"},
        {"x\xc2\x85y", "xy"},  // C1 control
        {"ok\xff"
         "ok",
         "ok\xEF\xBF\xBDok"},              // a malformed byte
        {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},  // a real replacement character stays
        {han + han, han + han},
        {std::string(40, 'W'), std::string(32, 'W')},
        {std::string(40, '\x01'), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PlayerText::shown(c.text), c.shown) << c.text;
    EXPECT_EQ(PlayerText::shown(han + han + han, 2), han + han);
}

}  // namespace

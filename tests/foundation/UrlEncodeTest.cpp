/*
 * Checks with one table that urlEncode turns a space into a plus and escapes byte by byte in
 * uppercase hex.
 */
#include <gtest/gtest.h>

#include <string>

#include "services/bridge/UrlEncode.h"

TEST(UrlEncode, KeepsUnreservedAndEscapesEverythingElse) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The explicit length 3 keeps the embedded NUL in the string.
    const Case cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a+b"},
        {"a&b=c", "a%26b%3Dc"},
        {"\xE4", "%E4"},
        {"\xE4\xB8\xAD", "%E4%B8%AD"},
        {"/?#+%", "%2F%3F%23%2B%25"},
        {std::string("a\0b", 3), "a%00b"},
        {"\x7F\x01", "%7F%01"},
    };
    for (const Case& c : cases) EXPECT_EQ(urlEncode(c.in), c.out) << c.in;
}

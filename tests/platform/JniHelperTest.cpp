/*
 * Checks the string conversions between UTF-8 and UTF-16, including malformed input, and the
 * behaviour when no Java virtual machine is set. It calls static functions of JniHelper and needs
 * no Java at all.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/system/sdk/JniHelper.h"

using vg::JniHelper;

TEST(JniHelper, Utf8AndUtf16ConvertBothWays) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // The last row passes the length 3 explicitly, because a plain literal would end at the
    // embedded zero.
    const Case cases[] = {
        {"", u""},
        {"plain ascii", u"plain ascii"},
        {"\xC3\xA4\xE4\xB8\xAD", u"\u00E4\u4E2D"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},  // outside the basic plane: a surrogate pair
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JniHelper::utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(JniHelper::utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(JniHelper, MalformedInputBecomesReplacementCharacters) {
    EXPECT_EQ(JniHelper::utf8ToUtf16("a\xE4z"), u"a\uFFFDz");          // cut short
    EXPECT_EQ(JniHelper::utf8ToUtf16("\xC0\xAF"), u"\uFFFD");           // overlong
    EXPECT_EQ(JniHelper::utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");       // encoded surrogate
    // Neither byte can start a sequence, so each gets its own replacement. In the other cases a
    // whole broken sequence collapses into one.
    EXPECT_EQ(JniHelper::utf8ToUtf16("\xFF\x80"), u"\uFFFD\uFFFD");     // no lead byte
    EXPECT_EQ(JniHelper::utf8ToUtf16("\xF0\x9F\x98"), u"\uFFFD");       // truncated at the end
    EXPECT_EQ(JniHelper::utf16ToUtf8(std::u16string(1, u'\xD800') + u"x"), "\xEF\xBF\xBDx");  // lone surrogate
}

TEST(JniHelper, WithoutAVirtualMachineThereIsNoEnvironment) {
    JniHelper::setJavaVM(nullptr);
    EXPECT_EQ(JniHelper::getEnv(), nullptr);
    EXPECT_EQ(JniHelper::jstringToString(nullptr, nullptr), "");
}

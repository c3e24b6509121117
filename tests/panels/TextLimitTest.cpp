/*
 * Checks the text limit on plain strings, with no scene or keyboard. A limit is given the text in
 * the field and the chunk to add, and answers with the part that joins and a verdict; a table runs
 * through cuts and refusals in bytes and in characters. Further tests cover the character filter,
 * which is asked before the limit, and the helpers that measure a text, take its leading part or
 * fit a whole text. Throughout, a cut falls between characters and not inside one.
 */
#include <gtest/gtest.h>

#include <string>

#include "panels/kit/TextLimit.h"

namespace {

using Unit = TextLimit::Unit;
using Overflow = TextLimit::Overflow;
using Verdict = TextLimit::Verdict;

const std::string kHan = "\xe5\x90\x8d";  // one Chinese character, 3 bytes

// Repeats `piece` n times; with n of 0 or less the result is empty.
std::string times(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

// Each row: a limit, the text in the field, the chunk typed, what joins and the verdict.
struct LimitCase {
    // Also becomes the last part of the test's name, so it has to be unique in the table and made
    // of letters and digits.
    const char* name;
    std::size_t max;
    Unit unit;
    Overflow overflow;
    std::string current;
    std::string chunk;
    // The part of the chunk that is added, not the whole text afterwards.
    std::string joins;
    Verdict verdict;
};

// gtest finds this overload through the type's namespace and prints the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class LimitTable : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LimitTable, TheChunkIsCutOrRefusedOnWholeCharacters) {
    const LimitCase& c = GetParam();
    const TextLimit::Insertion got = TextLimit(c.max, c.unit, c.overflow).insert(c.current, c.chunk);
    EXPECT_EQ(got.text, c.joins);
    EXPECT_EQ(got.verdict, c.verdict);
    // Reaching the limit covers both ways of losing text, the cut and the refusal; an accepted
    // chunk that fills the field exactly does not count.
    EXPECT_EQ(got.reachedLimit(), c.verdict == Verdict::Cut || c.verdict == Verdict::Refused);
}

// "ab" and four Chinese characters are 14 bytes; three of them fit, giving 11, and the twelfth
// byte stays free because the next character needs three. Cut turns into Refused when nothing
// fits, as with 11 bytes used and a 3-byte character. Under Refuse, 8 + 3 characters of 10 lose
// the whole chunk. A text already over the limit is left alone and takes nothing more, and a line
// feed joins even a full field because it counts no character.
INSTANTIATE_TEST_SUITE_P(
    Cases, LimitTable,
    ::testing::Values(LimitCase{"FifteenAsciiCutToTwelveBytes", 12, Unit::Bytes, Overflow::Cut, "", "abcdefghijklmno",
                                "abcdefghijkl", Verdict::Cut},
                      LimitCase{"FourChineseFitTwelveBytes", 12, Unit::Bytes, Overflow::Cut, "", times(kHan, 4),
                                times(kHan, 4), Verdict::Accepted},
                      LimitCase{"AbAndFourChineseKeepThree", 12, Unit::Bytes, Overflow::Cut, "", "ab" + times(kHan, 4),
                                "ab" + times(kHan, 3), Verdict::Cut},
                      LimitCase{"OneByteLeftTakesNoChinese", 12, Unit::Bytes, Overflow::Cut, "abcdefghijk", kHan, "",
                                Verdict::Refused},
                      LimitCase{"TwentyAsciiChunkKeepsTwelve", 12, Unit::Bytes, Overflow::Cut, "", times("x", 20),
                                times("x", 12), Verdict::Cut},
                      LimitCase{"ChineseCountOneCharacterEach", 16, Unit::Characters, Overflow::Cut, "",
                                times(kHan, 20), times(kHan, 16), Verdict::Cut},
                      LimitCase{"ExactlyAtTheLimitIsAccepted", 16, Unit::Characters, Overflow::Cut, "abcdefghijklmno",
                                "p", "p", Verdict::Accepted},
                      LimitCase{"FullFieldTakesNothing", 16, Unit::Characters, Overflow::Cut, times("a", 16), "b", "",
                                Verdict::Refused},
                      LimitCase{"LongerSetTextTakesNothing", 4, Unit::Characters, Overflow::Cut, "abcdef", "g", "",
                                Verdict::Refused},
                      LimitCase{"EleventhOfTenRefused", 10, Unit::Characters, Overflow::Refuse, times("a", 10), "b", "",
                                Verdict::Refused},
                      LimitCase{"ThreeWhenEightTypedRefusedWhole", 10, Unit::Characters, Overflow::Refuse,
                                times("a", 8), "bcd", "", Verdict::Refused},
                      LimitCase{"TwoWhenEightTypedAccepted", 10, Unit::Characters, Overflow::Refuse, times("a", 8),
                                kHan + "b", kHan + "b", Verdict::Accepted},
                      LimitCase{"LineFeedCountsNoCharacter", 2, Unit::Characters, Overflow::Refuse, "ab", "\n", "\n",
                                Verdict::Accepted},
                      LimitCase{"EmptyChunk", 2, Unit::Characters, Overflow::Refuse, "ab", "", "", Verdict::Accepted},
                      LimitCase{"NoLimit", TextLimit::kNoLimit, Unit::Bytes, Overflow::Refuse, times("a", 500),
                                times(kHan, 100), times(kHan, 100), Verdict::Accepted}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLimit, ControlCharactersAndFilteredOnesRefuseTheWholeChunk) {
    const TextLimit plain(16, Unit::Characters);
    // A tab, a delete, a control character written in two bytes, and a zero byte inside the text.
    // The last string is given its length of 4, since otherwise it would end at the zero byte and
    // be a harmless "ab".
    for (const std::string& chunk :
         {std::string("a\tb"), std::string("a\x7f"), std::string("\xc2\x85"), std::string("ab\0c", 4)}) {
        const TextLimit::Insertion got = plain.insert("", chunk);
        EXPECT_EQ(got.verdict, Verdict::Filtered) << chunk;
        EXPECT_EQ(got.text, "");
        EXPECT_FALSE(got.reachedLimit());
    }
    // Works on a copy, because refuseControl changes the limit it is called on and `plain` is
    // const.
    EXPECT_EQ(TextLimit(plain).refuseControl(false).insert("", "a\tb").text, "a\tb");

    TextLimit ascii(16, Unit::Characters);
    ascii.allowOnly([](char32_t c) { return c < 0x80; });
    // The two good letters in front are dropped too: one refused character is enough to keep out
    // the whole chunk.
    EXPECT_EQ(ascii.insert("", "ab" + kHan).verdict, Verdict::Filtered);
    EXPECT_EQ(ascii.insert("", "ab!9").text, "ab!9");
    // The filter is asked before the limit: a full field still tells of the refused character.
    EXPECT_EQ(ascii.insert(times("a", 16), kHan).verdict, Verdict::Filtered);
}

// Each row: a text, its bytes and characters.
TEST(TextLimit, MeasureCountsCharactersWithoutLineFeeds) {
    // The line feed counts as a byte but not as a character. A byte that is not valid UTF-8 counts
    // as one character, so "\xff" and "a" make two. Their literal is split in two because the hex
    // escape would otherwise take the "a" as another digit.
    const struct {
        std::string text;
        std::size_t bytes;
        std::size_t characters;
    } cases[] = {{"", 0, 0},
                 {times(kHan, 2), 6, 2},
                 {"ab\n", 3, 2},
                 {"\xff"
                  "a",
                  2, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(TextLimit::measure(c.text, Unit::Bytes), c.bytes) << c.text;
        EXPECT_EQ(TextLimit::measure(c.text, Unit::Characters), c.characters) << c.text;
    }
}

TEST(TextLimit, LeadingPartEndsOnACharacterBoundary) {
    // The composer's line break: 20 Chinese characters (60 bytes) break after 18.
    EXPECT_EQ(TextLimit::leading(times(kHan, 20), 54, Unit::Bytes), times(kHan, 18));
    // A text shorter than the limit comes back whole.
    EXPECT_EQ(TextLimit::leading(times("a", 40), 54, Unit::Bytes), times("a", 40));
    // "a" takes one of the three bytes, and the two left are too few for the next character, so
    // the part ends early.
    EXPECT_EQ(TextLimit::leading("a" + times(kHan, 2), 3, Unit::Bytes), "a");
    EXPECT_EQ(TextLimit::leading("abc", 0, Unit::Characters), "");
}

TEST(TextLimit, FitCutsASetTextLikeATypedOne) {
    const TextLimit nickname(12, Unit::Bytes);
    EXPECT_EQ(nickname.fit("abcdefghijklmno"), "abcdefghijkl");
    EXPECT_EQ(nickname.fit(times(kHan, 4)), times(kHan, 4));
    // 2 + 4 * 3 = 14 bytes are over 12, so the last character goes as a whole and 11 bytes stay.
    EXPECT_EQ(nickname.fit("ab" + times(kHan, 4)), "ab" + times(kHan, 3));
    // A limit made without arguments cuts nothing.
    EXPECT_EQ(TextLimit().fit("anything at all"), "anything at all");
}

}  // namespace

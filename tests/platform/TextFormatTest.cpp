/*
 * Checks printf-style formatting against the C library. Table rows pair a format and its arguments
 * with the text expected, and a parameterized test runs each row through TextFormat. Rows for
 * valid conversions get their expected text from vsnprintf, so they follow the platform's own
 * output, while rows for bad formats, mismatched arguments and dropped flags spell it out. A
 * second table covers formatExactly, which either formats matching arguments or reports false and
 * hands the format back unchanged. Separate tests cover the variadic wrapper and the list of
 * argument kinds.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "platform/base/TextFormat.h"

using vg::FormatArg;
using vg::TextFormat;

namespace {

// The reference: the C library itself, with a literal format the compiler checks.
__attribute__((format(printf, 1, 2))) std::string c(const char* format, ...) {
    // Must hold the longest reference text: "%1000d" needs 1000 characters and "%.300f" of 1e300
    // needs 602 (301 digits, the point, 300 decimals). vsnprintf returns the full length even when
    // it cuts the text short, so a new row has to stay below 4096.
    char buffer[4096];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // Building from the returned length keeps a zero character inside the text, where building
    // from the pointer alone would stop at it.
    return n < 0 ? std::string("<vsnprintf failed>") : std::string(buffer, static_cast<std::size_t>(n));
}

// One row of the table. FormatArg lets a single row mix integers, floating-point numbers and text.
struct FormatCase {
    // Only the pointer is kept, so a row's format must outlive the table, as string literals do.
    const char* format;
    std::vector<FormatArg> args;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FormatCase. Without it a failing row would be shown as raw bytes instead of its format.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << '"' << c.format << '"';
}

class TextFormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TextFormatTable, Formats) {
    // This local name hides the function c() inside the body; the expected text was already
    // computed when the row was built.
    const FormatCase& c = GetParam();
    EXPECT_EQ(TextFormat::format(c.format, c.args), c.expected);
}

// Valid conversions print exactly what snprintf prints for the matching C type.
INSTANTIATE_TEST_SUITE_P(MatchesSnprintf, TextFormatTable, ::testing::Values(
    FormatCase{"%d", {42}, c("%d", 42)},
    FormatCase{"[%5d]", {-42}, c("[%5d]", -42)},
    FormatCase{"[%-5d]", {7}, c("[%-5d]", 7)},
    FormatCase{"%+d % d", {7, 7}, c("%+d % d", 7, 7)},
    FormatCase{"%05d", {-42}, c("%05d", -42)},
    FormatCase{"%.3d", {5}, c("%.3d", 5)},
    FormatCase{"%i", {123}, c("%i", 123)},
    FormatCase{"%ld", {1234567890123LL}, c("%lld", 1234567890123LL)},
    FormatCase{"%lld", {LLONG_MIN}, c("%lld", LLONG_MIN)},
    FormatCase{"%zu", {std::size_t{12345}}, c("%zu", std::size_t{12345})},
    FormatCase{"%u", {-1}, c("%u", static_cast<unsigned int>(-1))},
    FormatCase{"%llu", {-1LL}, c("%llu", ULLONG_MAX)},
    FormatCase{"%u", {4000000000u}, c("%u", 4000000000u)},
    FormatCase{"%x %#X %#o", {255, 255, 8}, c("%x %#X %#o", 255, 255, 8)},
    FormatCase{"%08x", {48879}, c("%08x", 48879)},
    FormatCase{"%x", {-1}, c("%x", 0xffffffffu)},
    FormatCase{"%llx", {-1LL}, c("%llx", ULLONG_MAX)},
    FormatCase{"%c%c", {'O', 'k'}, c("%c%c", 'O', 'k')},
    FormatCase{"[%-3c]", {'z'}, c("[%-3c]", 'z')},
    FormatCase{"%f", {3.14159}, c("%f", 3.14159)},
    FormatCase{"%.2f", {2.675}, c("%.2f", 2.675)},
    FormatCase{"[%10.3f]", {-1.5}, c("[%10.3f]", -1.5)},
    FormatCase{"%F %f", {HUGE_VAL, -HUGE_VAL}, c("%F %f", HUGE_VAL, -HUGE_VAL)},
    FormatCase{"%e %E", {12345.678, 0.000123}, c("%e %E", 12345.678, 0.000123)},
    FormatCase{"%g %G %#g", {0.0001, 1e20, 1.0}, c("%g %G %#g", 0.0001, 1e20, 1.0)},
    FormatCase{"%+.1e", {9.96}, c("%+.1e", 9.96)},
    FormatCase{"%f", {3}, c("%f", 3.0)},
    FormatCase{"%.1f", {2.5f}, c("%.1f", 2.5)},
    FormatCase{"%s", {"hero"}, c("%s", "hero")},
    FormatCase{"[%10s][%-10s]", {"ab", "ab"}, c("[%10s][%-10s]", "ab", "ab")},
    FormatCase{"%.2s", {std::string("abcdef")}, c("%.2s", "abcdef")},
    FormatCase{"%5.1f%%", {99.44}, c("%5.1f%%", 99.44)},
    FormatCase{"Lv %d: %s", {3, "Gold"}, c("Lv %d: %s", 3, "Gold")},
    FormatCase{"%1000d", {1}, c("%1000d", 1)},
    FormatCase{"%.300f", {1e300}, c("%.300f", 1e300)}));

// Length modifiers never narrow: the value prints whole.
INSTANTIATE_TEST_SUITE_P(LengthModifiersIgnored, TextFormatTable, ::testing::Values(
    FormatCase{"%hd", {70000}, "70000"},
    FormatCase{"%hhd", {300}, "300"},
    FormatCase{"%ld", {5}, "5"},
    FormatCase{"%lf", {0.5}, c("%f", 0.5)},
    FormatCase{"%ls", {"x"}, "x"}));

// A floating-point number for an integer conversion truncates toward zero
// and saturates.
INSTANTIATE_TEST_SUITE_P(DoubleForInteger, TextFormatTable, ::testing::Values(
    FormatCase{"%d", {3.99}, "3"},
    FormatCase{"%d", {-3.99}, "-3"},
    FormatCase{"%d", {1e300}, c("%lld", LLONG_MAX)},
    FormatCase{"%d", {-HUGE_VAL}, c("%lld", LLONG_MIN)},
    FormatCase{"%d", {std::nan("")}, "0"},
    FormatCase{"%x", {-1.0}, "ffffffff"}));

// A conversion that can't be carried out prints "<?>" and the text around it stays. An argument of
// the wrong kind is still used up: "%d|%d" with "text" and 2 gives "<?>|2". A refused conversion
// uses none: "%n%d" with 7 gives "<?>7", and in "%*d %d" the 5 goes to the second conversion.
// Surplus arguments are ignored. Width 99999 and precision 5000 are refused, though 1000 and 300
// pass in the first table.
INSTANTIATE_TEST_SUITE_P(Placeholders, TextFormatTable, ::testing::Values(
    FormatCase{"%d", {}, "<?>"},
    FormatCase{"%d %d", {1}, "1 <?>"},
    FormatCase{"%d|%d", {"text", 2}, "<?>|2"},
    FormatCase{"%s", {5}, "<?>"},
    FormatCase{"%s", {1.5}, "<?>"},
    FormatCase{"%f", {"1.5"}, "<?>"},
    FormatCase{"%c", {2.0}, "<?>"},
    FormatCase{"%s", {static_cast<const char*>(nullptr)}, "<?>"},
    FormatCase{"%n%d", {7}, "<?>7"},
    FormatCase{"%*d %d", {5}, "<?> 5"},
    FormatCase{"%.*f", {2, 1.5}, "<?>"},
    FormatCase{"%q%d", {1}, "<?>1"},
    FormatCase{"%5%", {}, "<?>"},
    FormatCase{"%99999d", {1}, "<?>"},
    FormatCase{"%.5000f", {1.0}, "<?>"},
    FormatCase{"abc%", {}, "abc<?>"},
    FormatCase{"%-5", {1}, "<?>"},
    FormatCase{"50%\xc3\xa9", {}, "50<?>\xc3\xa9"},
    FormatCase{"%d", {1, 2, "extra"}, "1"},
    FormatCase{"100%%", {}, "100%"}));

// Flags with no defined meaning for a conversion are dropped.
INSTANTIATE_TEST_SUITE_P(DroppedFlags, TextFormatTable, ::testing::Values(
    FormatCase{"%#d", {5}, "5"},
    FormatCase{"[%05s]", {"ab"}, "[   ab]"},
    FormatCase{"%.3c", {'x'}, "x"},
    FormatCase{"%+u % x", {5, 10}, "5 a"},
    FormatCase{"[%+5s]", {"ab"}, "[   ab]"}));

}  // namespace

TEST(TextFormat, VariadicWrapperTakesAnyMix) {
    const std::string name = "Ann";
    EXPECT_EQ(vg::formatText("%s has %d gold (%.1f%%)", name, 5, 12.5), "Ann has 5 gold (12.5%)");
    EXPECT_EQ(vg::formatText("no arguments"), "no arguments");
    // The bool prints as 1 and the unsigned char as the number 200, not as a character, so the two
    // run together as "1200".
    EXPECT_EQ(vg::formatText("%d%d", true, static_cast<unsigned char>(200)), "1200");
}

TEST(TextFormat, ZeroCharacterIsKeptLikeSnprintf) {
    // The explicit length of 3 matters: made from the literal alone, the expected string would end
    // at the zero character and hold just "a".
    EXPECT_EQ(vg::formatText("a%cb", 0), std::string("a\0b", 3));
}

namespace {

// One row for formatExactly: fits is the result it should return, shown the text it should leave
// in its output argument.
struct ExactCase {
    const char* format;
    std::vector<FormatArg> args;
    bool fits;
    std::string shown;
};

void PrintTo(const ExactCase& c, std::ostream* os) {
    *os << '"' << c.format << '"';
}

class TextFormatExactly : public ::testing::TestWithParam<ExactCase> {};

// Stricter than format(), which prints an integer for "%f" and truncates 3.99 for "%d": here
// either mix gives false, and so does a missing or surplus argument. In "% hero souls" the space
// is a flag, h a length modifier and e a floating-point conversion, so the integer 1 doesn't fit.
// 2.25 lies exactly between two tenths and rounds to the even one, 2.2.
TEST_P(TextFormatExactly, FormatsOnlyWhatTheFormatTakes) {
    const ExactCase& c = GetParam();
    // No row expects this text, so a call that leaves the output argument untouched fails the
    // comparison.
    std::string shown = "stale";
    EXPECT_EQ(TextFormat::formatExactly(c.format, c.args, shown), c.fits);
    EXPECT_EQ(shown, c.shown);
}

// A mismatch leaves the format as it is: no placeholder, no conversion.
INSTANTIATE_TEST_SUITE_P(Kinds, TextFormatExactly, ::testing::Values(
    ExactCase{"+%d%% damage", {7}, true, "+7% damage"},
    ExactCase{"+%.1f%% chance", {2.25}, true, "+2.2% chance"},
    ExactCase{"%s and %d", {"a", 2}, true, "a and 2"},
    ExactCase{"no values", {}, true, "no values"},
    ExactCase{"+%.1f%% chance", {2}, false, "+%.1f%% chance"},
    ExactCase{"+%d%% damage", {2.5}, false, "+%d%% damage"},
    ExactCase{"%s", {3}, false, "%s"},
    ExactCase{"%d and %d", {1}, false, "%d and %d"},
    ExactCase{"%d", {1, 2}, false, "%d"},
    ExactCase{"% hero souls", {1}, false, "% hero souls"},
    ExactCase{"%n", {1}, false, "%n"},
    ExactCase{"ends in %", {}, false, "ends in %"}));

}  // namespace

TEST(TextFormat, ArgumentKindsFollowTheConversions) {
    std::vector<FormatArg::Kind> kinds;
    // "%%" takes no argument and adds no entry, while %x and %c both count as integers, so this
    // format yields four kinds.
    ASSERT_TRUE(TextFormat::argumentKinds("%5.2f%% %s %x %c %%", kinds));
    EXPECT_EQ(kinds, (std::vector<FormatArg::Kind>{FormatArg::Kind::Double, FormatArg::Kind::Text,
                                                   FormatArg::Kind::Integer, FormatArg::Kind::Integer}));
    // A width taken from an argument is refused here as well, matching the placeholder that
    // format() prints for it.
    EXPECT_FALSE(TextFormat::argumentKinds("%*d", kinds));
}

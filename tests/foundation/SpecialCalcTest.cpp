/*
 * Pins SpecialCalc to written-out results for numbers held as a double mantissa and an int32 power
 * of ten. Conversions and normalising bring the mantissa into [1, 10), while arithmetic
 * renormalises by a single step, so some expected results are deliberately not in normal form.
 * Most tests build a table of cases and pass each result to a shared check, which compares the
 * exponent exactly and the mantissa closely. Non-finite input counts as zero when it is converted,
 * compared or written as text, and exponents past the int32 range saturate at the top and become
 * zero at the bottom. Text is tested both as storage, which must read back, and as display, which
 * drops digits.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "model/base/SpecialCalc.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/String.h"

namespace {

using SC = SpecialCalc;

constexpr int32_t kMaxExp = std::numeric_limits<int32_t>::max();
constexpr int32_t kMinExp = std::numeric_limits<int32_t>::min();
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Stores the parts as given, without normalising, so that tests can pass in forms such as 250e3 or
// an infinite mantissa.
clickerNum num(double m, int32_t e) { return clickerNum{m, e}; }

// EXPECT_DOUBLE_EQ accepts a few units in the last place and treats 0.0 and -0.0 as equal. Where
// the exact bits matter, the tests use EXPECT_EQ on the mantissa instead.
void expectNum(const clickerNum& actual, double mantissa, int32_t exponent, const std::string& what) {
    EXPECT_DOUBLE_EQ(actual.mantissa, mantissa) << what;
    EXPECT_EQ(actual.exponent, exponent) << what;
}

// The tolerance is relative to the expected mantissa. The exponents must still be the same, so
// 9.99999e4 does not pass for 1e5, however near the two values are.
void expectNear(const clickerNum& actual, const clickerNum& expected, double relative, const std::string& what) {
    EXPECT_EQ(actual.exponent, expected.exponent) << what;
    EXPECT_NEAR(actual.mantissa, expected.mantissa, std::fabs(expected.mantissa) * relative) << what;
}

std::string zeros(std::size_t count) { return std::string(count, '0'); }

}  // namespace

TEST(SpecialCalc, ConvertsDoublesToNormalForm) {
    struct Case { double in; double mantissa; int32_t exponent; };
    const Case cases[] = {
        {0.0, 0.0, 0},
        {-0.0, 0.0, 0},
        {-250.0, -2.5, 2},
        {0.05, 5.0, -2},
        {7.0, 7.0, 0},
        {1.5e20, 1.5, 20},
        {-0.00123, -1.23, -3},
        // Outside the domain: no hang, zero.
        {kInf, 0.0, 0},
        {-kInf, 0.0, 0},
        {kNaN, 0.0, 0},
    };
    for (const Case& c : cases) {
        expectNum(SC::toClickerNum(c.in), c.mantissa, c.exponent, std::to_string(c.in));
    }
    // The literal suffixes choose the argument type, so that int, long and long long are each
    // converted once.
    expectNum(SC::toClickerNum(12345), 1.2345, 4, "int");
    expectNum(SC::toClickerNum(-7L), -7.0, 0, "long");
    expectNum(SC::toClickerNum(1234567890123LL), 1.234567890123, 12, "long long");
}

// Walks the longest distances a double allows, 308 places down and 324 up, where a scaling loop
// could lose digits or fail to end.
TEST(SpecialCalc, ConversionLoopsEndAtTheEdgesOfTheDoubleRange) {
    const clickerNum biggest = SC::toClickerNum(DBL_MAX);
    EXPECT_EQ(biggest.exponent, 308);
    EXPECT_NEAR(biggest.mantissa, 1.7976931348623157, 1e-12);

    // The smallest positive double is about 4.9407e-324; the tolerance covers the expected value
    // being written to three digits only.
    const clickerNum tiniest = SC::toClickerNum(std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(tiniest.exponent, -324);
    EXPECT_NEAR(tiniest.mantissa, 4.94, 0.01);

    // The negative sign shows that scaling goes by magnitude: a test on the signed value would
    // take every negative number for one below 1.
    expectNum(SC::toClickerNum(-DBL_MIN), -2.2250738585072014, -308, "-DBL_MIN");
}

// At the limits the mantissa is still normalised: 50 at the top exponent becomes 5.0 and the
// exponent, which would be one too high, stays at the top. At the bottom 0.5 would need an
// exponent one lower than int32 has, so the result is zero.
TEST(SpecialCalc, NormalisesOnlyFiniteMantissasAndSaturatesTheExponent) {
    struct Case { clickerNum in; double mantissa; int32_t exponent; };
    const Case cases[] = {
        {num(0.0, 17), 0.0, 0},
        {num(250.0, 3), 2.5, 5},
        {num(0.025, -3), 2.5, -5},
        {num(kInf, 3), 0.0, 0},
        {num(-kInf, 3), 0.0, 0},
        {num(kNaN, -3), 0.0, 0},
        {num(50.0, kMaxExp), 5.0, kMaxExp},
        {num(0.5, kMinExp), 0.0, 0},
    };
    for (const Case& c : cases) {
        expectNum(SC::normalizeClickerNum(c.in), c.mantissa, c.exponent,
                  std::to_string(c.in.mantissa) + "e" + std::to_string(c.in.exponent));
    }
}

// One step is enough for normal operands in most cases: 9e3 + 2e3 is 11e3, then 1.1e4. Close
// subtraction needs more: 1e5 - 9.99e4 leaves 0.001e5, and the single step makes it 0.01e4, the
// right value in an unnormalised form. Code that reads a mantissa after arithmetic can't assume it
// is at least 1.
TEST(SpecialCalc, ArithmeticTakesOneRenormalisingStepAndZeroesTheExponentOfZero) {
    // The operations run while the table is being built; the loop below only checks the finished
    // results, and the text names the case that failed.
    struct Case { const char* what; clickerNum result; double mantissa; int32_t exponent; };
    const Case cases[] = {
        {"9e3 + 2e3 steps up", SC::addTwoNum(num(9, 3), num(2, 3)), 1.1, 4},
        {"1e5 - 9.99e4 one step only", SC::subTwoNum(num(1, 5), num(9.99, 4)), (1.0 - 9.99 / 10.0) * 10.0, 4},
        {"5e3 - 5e3", SC::subTwoNum(num(5, 3), num(5, 3)), 0.0, 0},
        {"1e400 + 1", SC::addTwoNum(num(1, 400), num(1, 0)), 1.0, 400},
        {"1 + 1e-400", SC::addTwoNum(num(1, 0), num(1, -400)), 1.0, 0},
        {"1 + 2.5e2 (smaller first)", SC::addTwoNum(num(1, 0), num(2.5, 2)), 2.51, 2},
        {"difference of 2^32 - 1", SC::addTwoNum(num(1, kMaxExp), num(1, kMinExp)), 1.0, kMaxExp},
        {"2e3 * 6e4", SC::multTwoNum(num(2, 3), num(6, 4)), 1.2, 8},
        {"50 * 50 one step only", SC::multTwoNum(num(50, 0), num(50, 0)), 250.0, 1},
        {"1e-3 (unnormalised) * 1", SC::multTwoNum(num(0.001, 5), num(1, 0)), 0.01, 4},
        {"0 * 5e10", SC::multTwoNum(num(0, 0), num(5, 10)), 0.0, 0},
        {"1 / 4 steps down", SC::divTwoNum(num(1, 0), num(4, 0)), 2.5, -1},
        {"9e9 / 3e3", SC::divTwoNum(num(9, 9), num(3, 3)), 3.0, 6},
        {"0 / 7e3", SC::divTwoNum(num(0, 0), num(7, 3)), 0.0, 0},
        // Mixed forms convert the double and keep the order.
        {"100 - 2.5e1", SC::subTwoNum(100.0, num(2.5, 1)), 7.5, 1},
        {"2.5e1 - 100", SC::subTwoNum(num(2.5, 1), 100.0), -7.5, 1},
        {"5 + 5", SC::addTwoNum(5.0, num(5, 0)), 1.0, 1},
        {"3e5 + 5", SC::addTwoNum(num(3, 5), 5.0), 3.00005, 5},
        {"2 * 3e5", SC::multTwoNum(2.0, num(3, 5)), 6.0, 5},
        {"3e5 * 0.5", SC::multTwoNum(num(3, 5), 0.5), 1.5, 5},
        {"1 / 4e0", SC::divTwoNum(1.0, num(4, 0)), 2.5, -1},
        {"1e0 / 4", SC::divTwoNum(num(1, 0), 4.0), 2.5, -1},
        // Exponents beyond int32 saturate high and vanish low.
        {"5e MAX * 5e1", SC::multTwoNum(num(5, kMaxExp), num(5, 1)), 2.5, kMaxExp},
        {"1e MAX / 1e-1", SC::divTwoNum(num(1, kMaxExp), num(1, -1)), 1.0, kMaxExp},
        {"1e MIN * 1e-1", SC::multTwoNum(num(1, kMinExp), num(1, -1)), 0.0, 0},
        {"1e MIN / 1e1", SC::divTwoNum(num(1, kMinExp), num(1, 1)), 0.0, 0},
        {"9.9e MAX + 9.9e MAX", SC::addTwoNum(num(9.9, kMaxExp), num(9.9, kMaxExp)), 1.98, kMaxExp},
        {"1e MIN - 1e MAX", SC::subTwoNum(num(1, kMinExp), num(1, kMaxExp)), -1.0, kMaxExp},
    };
    for (const Case& c : cases) {
        expectNum(c.result, c.mantissa, c.exponent, c.what);
    }
}

// Uses exact equality, since a table entry off by one bit would make sums drift from those of pow.
// The differences run to 420, past the point near 308 where pow gives infinity and the smaller
// operand vanishes.
TEST(SpecialCalc, AdditionScalesWithTheSameDoublesAsPow) {
    // The powers of ten come from a table; it must agree bit for bit.
    for (int diff = 0; diff <= 420; ++diff) {
        // These operands keep the sum between 1 and 10 for every difference, 8.0235 at 0 and near
        // 1.2345 later, so no renormalising step adds a rounding of its own.
        const double expectedHigh = 1.2345 + 6.789 / std::pow(10.0, diff);
        const clickerNum high = SC::addTwoNum(num(1.2345, 500), num(6.789, 500 - diff));
        EXPECT_EQ(high.mantissa, expectedHigh) << diff;
        // Now the first operand has the smaller exponent, which covers the other direction of
        // aligning. The result stays between -6.789 and -5.5545, again without a step.
        const double expectedLow = 1.2345 / std::pow(10.0, diff) - 6.789;
        const clickerNum low = SC::subTwoNum(num(1.2345, -100 - diff), num(6.789, -100));
        EXPECT_EQ(low.mantissa, expectedLow) << diff;
    }
    // The range runs over both ends of a double, so the results must also agree where they become
    // 0 at the bottom and infinity at the top.
    for (int k = -420; k <= 420; ++k) {
        EXPECT_EQ(SC::toDouble(num(1.5, k)), 1.5 * std::pow(10.0, k)) << k;
    }
}

// Division doesn't turn a zero divisor into zero itself: the infinite mantissa stays in the
// result, and comparing and writing text are what read it as zero.
TEST(SpecialCalc, DivisionByZeroLeavesANonFiniteMantissaThatReadsAsZero) {
    const clickerNum broken = SC::divTwoNum(num(1, 0), num(0, 0));
    EXPECT_TRUE(std::isinf(broken.mantissa));
    EXPECT_EQ(SC::compareTwoNum(broken, num(0, 0)), 0);
    EXPECT_EQ(SC::toStdString(broken), "0");
    // Zero by zero gives NaN instead of infinity and is written the same way.
    EXPECT_EQ(SC::toStdString(SC::divTwoNum(num(0, 0), num(0, 0))), "0");
}

// Zero needs care because its exponent is 0: by exponents alone it would rank above 0.005, which
// is 5e-3. Among negative numbers the larger exponent is the smaller value.
TEST(SpecialCalc, Compares) {
    struct Case { clickerNum x; clickerNum y; int expected; };
    const Case cases[] = {
        {num(2, 5), num(9, 4), 1},
        {num(-2, 5), num(9, 4), -1},
        {num(9, 4), num(2, 5), -1},
        {num(9, 4), num(-2, 5), 1},
        {num(0, 0), SC::toClickerNum(0.005), -1},
        {num(0, 0), num(-5, 0), 1},
        {num(0, 0), SC::toClickerNum(-0.005), 1},  // zero is above every negative number
        {SC::toClickerNum(-0.005), num(0, 0), -1},
        {num(3.5, 7), num(3.5, 7), 0},
        {num(3.5, 7), num(3.6, 7), -1},
        {num(0.01, 4), num(1, 2), 0},  // normalised before comparing
        {num(1, kMaxExp), num(9.9, 400), 1},
        {num(kNaN, 0), num(0, 0), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SC::compareTwoNum(c.x, c.y), c.expected)
            << c.x.mantissa << "e" << c.x.exponent << " vs " << c.y.mantissa << "e" << c.y.exponent;
    }
    // The forms taking a plain double convert it first, so 1000.0 equals 1e3 exactly.
    EXPECT_EQ(SC::compareTwoNum(num(1, 3), 999.0), 1);
    EXPECT_EQ(SC::compareTwoNum(1000.0, num(1, 3)), 0);
}

// Rounding goes towards positive or negative infinity, not towards or away from zero: -2.5 becomes
// -2 by ceiling and -3 by floor. The large values, such as 1.2345e15, are already whole and must
// come back with their mantissa untouched.
TEST(SpecialCalc, RoundsUpAndDown) {
    struct Case { clickerNum result; double mantissa; int32_t exponent; };
    const Case cases[] = {
        {SC::ceilNum(SC::toClickerNum(2.1)), 3.0, 0},
        {SC::floorNum(SC::toClickerNum(2.9)), 2.0, 0},
        {SC::ceilNum(num(1.23456789, 20)), 1.23456789, 20},
        {SC::floorNum(num(1.23456789, 20)), 1.23456789, 20},
        {SC::ceilNum(SC::toClickerNum(-2.5)), -2.0, 0},
        {SC::floorNum(SC::toClickerNum(-2.5)), -3.0, 0},
        {SC::floorNum(SC::toClickerNum(0.5)), 0.0, 0},
        {SC::ceilNum(SC::toClickerNum(0.2)), 1.0, 0},
        {SC::ceilNum(num(1.2345, 15)), 1.2345, 15},
        // A whole number a hair off as a double stays that number.
        {SC::floorNum(num(4.652, 3)), 4.652, 3},
        {SC::ceilNum(num(4.652, 3)), 4.652, 3},
        {SC::floorNum(SC::toClickerNum("4652")), 4.652, 3},
    };
    for (const Case& c : cases) {
        expectNum(c.result, c.mantissa, c.exponent, std::to_string(c.mantissa));
    }
}

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3. Values too large for the type stop
// at its limit, where a bare cast from double would be undefined, and NaN gives 0.
TEST(SpecialCalc, ToIntegersRoundHalfAwayAndSaturate) {
    EXPECT_EQ(SC::toInt(SC::toClickerNum(2.5)), 3);
    EXPECT_EQ(SC::toInt(SC::toClickerNum(-2.5)), -3);
    EXPECT_EQ(SC::toInt(num(1.2344, 3)), 1234);
    EXPECT_EQ(SC::toInt(num(1, 20)), INT_MAX);
    EXPECT_EQ(SC::toInt(num(-1, 20)), INT_MIN);
    EXPECT_EQ(SC::toInt(num(1, 400)), INT_MAX);
    EXPECT_EQ(SC::toInt(num(kNaN, 0)), 0);
    EXPECT_EQ(SC::toInt(SC::toClickerNum(-2147483648.0)), INT_MIN);
    // The limit for long is the 32-bit one, even on platforms where long has 64 bits.
    EXPECT_EQ(SC::toLong(num(1, 20)), 2147483647L);
    EXPECT_EQ(SC::toLong(num(-1.5, 1)), -15L);
    EXPECT_EQ(SC::toLongLong(SC::toClickerNum(1234567890123.0)), 1234567890123LL);
    EXPECT_EQ(SC::toLongLong(num(1, 30)), LLONG_MAX);
    EXPECT_EQ(SC::toLongLong(num(-1, 30)), LLONG_MIN);
    EXPECT_EQ(SC::toLongLong(num(kNaN, 3)), 0LL);
    // A zero mantissa has to win over its exponent: 0 times an overflowing 10^400 would be NaN.
    EXPECT_EQ(SC::toDouble(num(0, 400)), 0.0);
    // Unlike the integer forms, the double form overflows to infinity and does not stop at the
    // largest finite value.
    EXPECT_EQ(SC::toDouble(num(1, 400)), kInf);
}

// Storage text is plain decimal without an exponent. It holds 15 significant digits, so
// 123456789012345678 is written as 123456789012346000. Below one, 0.0012345678912 comes out with
// eight, and 0.00001 is already written as 0. The unnormalised difference 0.01e4 must still be
// written as 100.
TEST(SpecialCalc, WritesTheStorageText) {
    struct Case { clickerNum in; std::string expected; };
    const Case cases[] = {
        {num(1, 100), "1" + zeros(100)},
        {SC::toClickerNum(1e100), "1" + zeros(100)},
        {num(1.5, 20), "15" + zeros(19)},
        {SC::toClickerNum(123.45), "123.45"},
        {SC::toClickerNum(12.345678901234), "12.345678901234"},
        {SC::toClickerNum(-123.0), "-123"},
        {SC::toClickerNum(-12.345), "-12.345"},
        {SC::toClickerNum(-1.5), "-1.5"},
        {SC::toClickerNum(7.0), "7"},
        {SC::toClickerNum(0.5), "0.5"},
        {SC::toClickerNum(0.0012345678912), "0.0012345679"},
        {SC::toClickerNum(0.0001), "0.0001"},
        {SC::toClickerNum(0.00001), "0"},
        {num(0, 0), "0"},
        {SC::toClickerNum(123456789012345678.0), "123456789012346000"},
        {SC::subTwoNum(num(1, 5), num(9.99, 4)), "100"},
        // 15 digits that round up to 10 carry into the next place.
        {num(std::nextafter(10.0, 0.0), 2), "1000"},
        {num(-std::nextafter(10.0, 0.0), 0), "-10"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SC::toStdString(c.in), c.expected) << c.in.mantissa << "e" << c.in.exponent;
    }
}

// Written in full, this number would take over two billion digits. The text stops at
// kMaxTextExponent zeros' worth of places, so reading it back gives the capped exponent and not
// the original one.
TEST(SpecialCalc, StorageTextOfAHugeExponentIsCapped) {
    const std::string text = SC::toStdString(num(1.5, kMaxExp));
    ASSERT_EQ(text.size(), static_cast<std::size_t>(SC::kMaxTextExponent) + 1);
    EXPECT_EQ(text.substr(0, 3), "150");
    expectNum(SC::toClickerNum(text), 1.5, SC::kMaxTextExponent, "read back");
}

TEST(SpecialCalc, ParsesTheStorageText) {
    struct Case { std::string in; double mantissa; int32_t exponent; };
    const Case cases[] = {
        {"000123", 1.23, 2},
        {"-123", -1.23, 2},
        {"0", 0.0, 0},
        {"", 0.0, 0},
        {"000", 0.0, 0},
        {"-", 0.0, 0},
        {"0.5", 5.0, -1},
        {"123.45", 1.2345, 2},
        {"-12.345", -1.2345, 1},
        {"1" + zeros(100), 1.0, 100},
        {"1234567890123456789012345", 1.2345678901234568, 24},
        {"1,000", 1.0, 3},
        {"999999999999999999", 1.0, 18},
    };
    for (const Case& c : cases) {
        expectNum(SC::toClickerNum(c.in), c.mantissa, c.exponent, "\"" + c.in + "\"");
    }
    // Digits past the 18th position carry no value.
    EXPECT_EQ(SC::toClickerNum("1234567890123456789999999").mantissa,
              SC::toClickerNum("1234567890123456780000000").mantissa);
    // The cast selects the form that takes an engine string; a null pointer there reads as zero.
    expectNum(SC::toClickerNum(static_cast<const vg::String*>(nullptr)), 0.0, 0, "null");
}

// Rounding to 15 digits moves a number by at most 5e-15 of its size, which is why 1e-14 is enough
// as tolerance.
TEST(SpecialCalc, StorageTextRoundTrips) {
    const double mantissas[] = {1.0, 1.5, 2.718281828459045, 9.87654321012345, -3.14159265358979, -7.5};
    for (double m : mantissas) {
        // Tries each exponent up to 400 and then every 97th, as the texts grow to thousands of
        // digits.
        for (int32_t e = 0; e <= 5000; e += (e < 400 ? 1 : 97)) {
            const clickerNum in = num(m, e);
            expectNear(SC::toClickerNum(SC::toStdString(in)), in, 1e-14, std::to_string(m) + "e" + std::to_string(e));
        }
        // Small numbers keep eight digits.
        for (int32_t e = -4; e < 0; ++e) {
            const clickerNum in = num(m, e);
            // Half a unit in the eighth digit is at most 5e-8 of the number, hence the wider
            // tolerance.
            expectNear(SC::toClickerNum(SC::toStdString(in)), in, 1e-7, std::to_string(m) + "e" + std::to_string(e));
        }
    }
}

// Below 1e5 the whole number is shown, so 0.5 is rounded to 1. From 1e5 on the mantissa has up to
// three decimals with trailing zeros dropped: 1e5, but 1.235e5 for 123456.
TEST(SpecialCalc, ExponentDisplay) {
    struct Case { clickerNum in; const char* expected; };
    const Case cases[] = {
        {SC::toClickerNum(99999.0), "99999"},
        {SC::toClickerNum(100000.0), "1e5"},
        {SC::toClickerNum(123456.0), "1.235e5"},
        {SC::toClickerNum(0.5), "1"},
        {SC::toClickerNum(-250.0), "-250"},
        {num(1, 400), "1e400"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SC::toExpStdString(c.in), c.expected);
    }
    // The life form changes over later, showing eight digits in full and nine with an exponent,
    // and then keeps two decimals.
    EXPECT_EQ(SC::toExpStdStringForLife(SC::toClickerNum(12345678.0)), "12345678");
    EXPECT_EQ(SC::toExpStdStringForLife(SC::toClickerNum(123456789.0)), "1.23e8");
    EXPECT_EQ(SC::toExpStdString(std::string("123456")), "1.235e5");
}

// From six digits on, a unit replaces groups of three places so that three to five digits remain:
// 123456 gives 123 K, 12345678 gives 12,346 K, and one digit more moves on to 123 M. The last
// unit, *, ends at 15,000 * for 1.5e67; 1.5e68 has no unit left and falls back to the exponent
// form.
TEST(SpecialCalc, AbbreviatedDisplay) {
    struct Case { clickerNum in; const char* expected; };
    const Case cases[] = {
        {SC::toClickerNum(999.0), "999"},
        {SC::toClickerNum(1000.0), "1,000"},
        {SC::toClickerNum(12345.0), "12,345"},
        {SC::toClickerNum(123456.0), "123 K"},
        {SC::toClickerNum(1234567.0), "1,235 K"},
        {SC::toClickerNum(12345678.0), "12,346 K"},
        {SC::toClickerNum(123456789.0), "123 M"},
        {SC::toClickerNum(1.5e9), "1,500 M"},
        {num(1.5, 12), "1,500 B"},
        {num(1.5, 64), "15,000 &"},
        {num(1.5, 65), "150 *"},
        {num(1.5, 67), "15,000 *"},
        {num(1.5, 68), "1.5e68"},
        {num(1.23456, 500), "1.235e500"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SC::toAbbrevStdString(c.in), c.expected) << c.in.mantissa << "e" << c.in.exponent;
    }
    EXPECT_EQ(SC::toAbbrevStdString(std::string("123456789")), "123 M");
}

// The engine strings belong to the autorelease pool and not to the caller, so the pool is cleared
// only after the last of them has been read.
TEST(SpecialCalc, TextFormsUseAutoreleasedEngineStrings) {
    auto& pool = vg::AutoreleasePool::getInstance();
    vg::String* stored = SC::toString(SC::toClickerNum(-123.0));
    EXPECT_EQ(stored->getString(), "-123");
    EXPECT_TRUE(pool.contains(stored));
    expectNum(SC::toClickerNum(stored), -1.23, 2, "read back");
    EXPECT_EQ(SC::toAbbrevString(vg::String::create("123456789"))->getString(), "123 M");
    EXPECT_EQ(SC::toExpString(vg::String::create("123456"))->getString(), "1.235e5");
    EXPECT_EQ(SC::toExpString(SC::toClickerNum(99999.0))->getString(), "99999");
    EXPECT_EQ(SC::toExpStringForLife(SC::toClickerNum(123456789.0))->getString(), "1.23e8");
    EXPECT_EQ(SC::toAbbrevString(SC::toClickerNum(1.5e9))->getString(), "1,500 M");
    pool.clear();
}

// The result lies far above the largest double, so pow itself could not give it. The logarithm of
// 1.07 to base 10 is about 0.029384, times 20000 about 587.68, hence the exponent 587.
TEST(SpecialCalc, PowerFromARealExponent) {
    const clickerNum grown = SC::fromPowToClickerNum(1.07, 20000);
    EXPECT_EQ(grown.exponent, 587);
    EXPECT_GE(grown.mantissa, 1.0);
    EXPECT_LT(grown.mantissa, 10.0);

    // A negative base gives zero here even for a whole power, and so does any non-finite argument.
    // Powers that drive the exponent out of int32 saturate or vanish as in arithmetic.
    struct Case { double base; double power; double mantissa; int32_t exponent; };
    const Case cases[] = {
        {0.0, 5, 0.0, 0},
        {10.0, 3, 1.0, 3},
        {0.5, 3, 0.125, 0},  // below one the mantissa is left below one
        {-2.0, 3, 0.0, 0},
        {kNaN, 2, 0.0, 0},
        {2.0, kInf, 0.0, 0},
        {10.0, 1e12, 1.0, kMaxExp},
        {10.0, -1e12, 0.0, 0},
    };
    for (const Case& c : cases) {
        expectNum(SC::fromPowToClickerNum(c.base, c.power), c.mantissa, c.exponent,
                  std::to_string(c.base) + "^" + std::to_string(c.power));
    }
}

// Checks the integer power against the real-exponent form, and against pow where the result still
// fits in a double; there the mantissa must be identical.
TEST(SpecialCalc, IntegerPower) {
    expectNear(SC::powTwoNum(1.07, 20000), SC::fromPowToClickerNum(1.07, 20000), 1e-9, "1.07^20000");
    EXPECT_EQ(SC::powTwoNum(1.07, 100).mantissa, SC::toClickerNum(std::pow(1.07, 100)).mantissa);
    expectNum(SC::powTwoNum(1.07, 0), 1.0, 0, "1.07^0");
    // An error in the base is multiplied by the power: a relative 1.1e-16 times two billion is
    // about 2e-7, so 1e-6 is as close as the two can be expected to agree.
    expectNear(SC::powTwoNum(1.001, 2000000000), SC::fromPowToClickerNum(1.001, 2000000000), 1e-6, "1.001^2e9");
    expectNear(SC::powTwoNum(1.0001, INT_MAX), SC::fromPowToClickerNum(1.0001, INT_MAX), 1e-6, "1.0001^max");
    // The base is already at the end of the double range, so even its square overflows unless the
    // exponent is carried apart: the result is about 5.8e924.
    expectNear(SC::powTwoNum(DBL_MAX, 3), SC::fromPowToClickerNum(DBL_MAX, 3), 1e-9, "max^3");
}

// Differs from the real-exponent form in two ways: 0.5^3 comes back normalised as 1.25e-1, and a
// negative base works, with the sign following the parity of the power. 0^0 is 1, while 0^-1 is 0
// and not infinity.
TEST(SpecialCalc, IntegerPowerOfBasesUpToOne) {
    struct Case { double base; int power; double mantissa; int32_t exponent; };
    const Case cases[] = {
        {1.0, 1000000000, 1.0, 0},
        {0.5, 3, 1.25, -1},
        {0.0, 5, 0.0, 0},
        {0.0, 0, 1.0, 0},
        {0.0, -1, 0.0, 0},
        {-2.0, 3, -8.0, 0},
        {-2.0, 4, 1.6, 1},
        {kInf, 2, 0.0, 0},
        {kNaN, 2, 0.0, 0},
    };
    for (const Case& c : cases) {
        const clickerNum r = SC::powTwoNum(c.base, c.power);
        EXPECT_NEAR(r.mantissa, c.mantissa, 1e-12) << c.base << "^" << c.power;
        EXPECT_EQ(r.exponent, c.exponent) << c.base << "^" << c.power;
    }
    // Normalised before the check because the real-exponent form leaves the mantissa below one,
    // and the exponents have to match exactly.
    expectNear(SC::powTwoNum(0.5, 2000), SC::normalizeClickerNum(SC::fromPowToClickerNum(0.5, 2000)), 1e-12, "0.5^2000");
}

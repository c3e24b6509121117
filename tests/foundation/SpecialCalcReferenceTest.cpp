// The arithmetic's fast paths give the very doubles of the straightforward
// implementation below (normalise fully before comparing, align exponents
// branch by branch), on random values of every shape: normal and
// unnormalised mantissas, zeros, both signs, exponents near and far apart,
// near the int32 limits, and non-finite mantissas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "model/base/SpecialCalc.h"

namespace {

namespace reference {

double powerOfTen(int64_t k) {
    if (k > 400) return std::numeric_limits<double>::infinity();
    if (k < -400) return 0.0;
    static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (k >= 0 && k <= 22) return kExact[k];
    return std::pow(10.0, static_cast<double>(k));
}

// Takes the exponent as int64 so that the sum or difference of two int32 exponents arrives without
// overflow. Too high keeps the mantissa and saturates: 2.5 with 2147483649 gives 2.5 with
// 2147483647. Too low gives plain zero.
clickerNum fit(double m, int64_t e) {
    if (e > std::numeric_limits<int32_t>::max()) return {m, std::numeric_limits<int32_t>::max()};
    if (e < std::numeric_limits<int32_t>::min()) return {0.0, 0};
    return {m, static_cast<int32_t>(e)};
}

// Moves the mantissa by one place at most, so 2500e0 ends as 250e1 and stays unnormalised. NaN
// fails both comparisons and passes through unchanged, and infinity stays infinite with its
// exponent one higher.
clickerNum stepOnce(double s, int64_t e) {
    const double a = std::fabs(s);
    if (a >= 10.0) {
        s /= 10.0;
        ++e;
    } else if (a < 1.0) {
        // Multiplying by ten would never lift a zero to one, so it leaves here with exponent 0;
        // the sign of the zero is kept.
        if (s == 0.0) return {s, 0};
        s *= 10.0;
        --e;
    }
    return fit(s, e);
}

// Loops until the mantissa lies in [1, 10), where stepOnce stops after one place: 250e3 becomes
// 2.5e5.
clickerNum normalize(clickerNum n) {
    double m = n.mantissa;
    if (m == 0.0) return {m, 0};
    // This has to come before the loops: infinity divided by ten is still infinity, so the first
    // loop would not end.
    if (!std::isfinite(m)) return {0.0, 0};
    int64_t e = n.exponent;
    while (std::fabs(m) >= 10.0) {
        m /= 10.0;
        ++e;
    }
    while (std::fabs(m) < 1.0) {
        m *= 10.0;
        --e;
    }
    return fit(m, e);
}

// Brings the operand with the smaller exponent to the larger one. For 1e0 + 2.5e2 the difference
// is 2, so the sum is 1 / 100 + 2.5 = 2.51 with exponent 2. Past a difference of 400 the divisor
// is infinite and a finite smaller operand adds nothing.
clickerNum add(clickerNum x, clickerNum y) {
    if (x.exponent == y.exponent) return stepOnce(x.mantissa + y.mantissa, x.exponent);
    if (x.exponent > y.exponent) {
        // Widened first, because the distance between the int32 limits is 2^32 - 1.
        const int64_t diff = static_cast<int64_t>(x.exponent) - y.exponent;
        return stepOnce(x.mantissa + y.mantissa / powerOfTen(diff), x.exponent);
    }
    const int64_t diff = static_cast<int64_t>(y.exponent) - x.exponent;
    return stepOnce(x.mantissa / powerOfTen(diff) + y.mantissa, y.exponent);
}

clickerNum mult(clickerNum x, clickerNum y) {
    return stepOnce(x.mantissa * y.mantissa, static_cast<int64_t>(x.exponent) + y.exponent);
}

// A zero divisor is not caught: the infinity or NaN it yields goes through stepOnce into the
// result.
clickerNum div(clickerNum x, clickerNum y) {
    return stepOnce(x.mantissa / y.mantissa, static_cast<int64_t>(x.exponent) - y.exponent);
}

int compare(clickerNum x, clickerNum y) {
    x = normalize(x);
    y = normalize(y);
    // Zero has exponent 0, which says nothing about its size against 5e-3, so signs alone decide
    // when either side is zero.
    if (x.mantissa == 0.0 || y.mantissa == 0.0) {
        const double a = x.mantissa == 0.0 ? 0.0 : (x.mantissa > 0.0 ? 1.0 : -1.0);
        const double b = y.mantissa == 0.0 ? 0.0 : (y.mantissa > 0.0 ? 1.0 : -1.0);
        return a == b ? 0 : (a > b ? 1 : -1);
    }
    if (x.exponent == y.exponent) {
        if (x.mantissa == y.mantissa) return 0;
        return x.mantissa > y.mantissa ? 1 : -1;
    }
    // With both normalised, the larger exponent means the larger magnitude, and the sign of that
    // operand settles the order: -2e5 against 9e4 gives -1.
    if (x.exponent > y.exponent) return x.mantissa > 0.0 ? 1 : -1;
    return y.mantissa > 0.0 ? -1 : 1;
}

}  // namespace reference

// The same double bit for bit (NaNs alike), and the same exponent.
::testing::AssertionResult same(clickerNum expected, clickerNum actual) {
    const bool bothNaN = std::isnan(expected.mantissa) && std::isnan(actual.mantissa);
    // Comparing the bytes tells 0.0 from -0.0, which == would not.
    if ((bothNaN || std::memcmp(&expected.mantissa, &actual.mantissa, sizeof(double)) == 0) &&
        expected.exponent == actual.exponent) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "expected " << expected.mantissa << "e" << expected.exponent << ", got "
                                         << actual.mantissa << "e" << actual.exponent;
}

// Seeded source of operands. Each draw advances the one generator, so adding or reordering draws
// changes every later case.
class Values {
public:
    explicit Values(unsigned seed) : random_(seed) {}

    clickerNum next() {
        // Shapes 0 to 6 are the special mantissas; the other 13 of 20 keep the ordinary value from
        // [1, 10).
        const int shape = pick(0, 19);
        double m = std::uniform_real_distribution<double>(1.0, 10.0)(random_);
        if (shape == 0) m = 0.0;
        if (shape == 1) m = std::uniform_real_distribution<double>(0.0, 1.0)(random_);   // below normal
        if (shape == 2) m = std::uniform_real_distribution<double>(10.0, 1e6)(random_);  // above normal
        if (shape == 3) m = std::numeric_limits<double>::infinity();
        if (shape == 4) m = std::numeric_limits<double>::quiet_NaN();
        if (shape == 5) m = 9.999999999999998;
        if (shape == 6) m = 1.0;
        if (pick(0, 1) == 1) m = -m;
        int32_t e;
        const int range = pick(0, 9);
        if (range == 0) {
            // Within three of a limit, so that products and quotients often run past it and reach
            // the saturating branches.
            e = pick(0, 1) ? std::numeric_limits<int32_t>::max() - pick(0, 3)
                           : std::numeric_limits<int32_t>::min() + pick(0, 3);
        } else if (range == 1) {
            // Wide enough for differences on both sides of the cut at 400.
            e = pick(-500, 500);
        } else {
            e = pick(-5, 30);
        }
        return {m, e};
    }
    // Near a previous value, so exponents often meet or differ by a little.
    clickerNum near(clickerNum n) {
        // One time in four the mantissa is exactly negated, so that a sum can cancel to zero when
        // the exponent shift is also zero. The shift is added in int64 and clamped, as it could
        // otherwise overflow near the limits.
        return {pick(0, 3) == 0 ? -n.mantissa : n.mantissa * std::uniform_real_distribution<double>(0.5, 2)(random_),
                static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(n.exponent) + pick(-25, 25),
                                                         std::numeric_limits<int32_t>::min(),
                                                         std::numeric_limits<int32_t>::max()))};
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::mt19937 random_;
};

TEST(SpecialCalcReferenceTest, EveryOperationGivesTheStraightforwardResult) {
    Values values(2024);
    for (int i = 0; i < 200000; ++i) {
        const clickerNum x = values.next();
        const clickerNum y = i % 2 == 0 ? values.next() : values.near(x);
        ASSERT_TRUE(same(reference::add(x, y), SpecialCalc::addTwoNum(x, y))) << "add, case " << i;
        // The reference has no subtraction of its own: x - y is x plus y with its mantissa
        // negated.
        ASSERT_TRUE(same(reference::add(x, {-y.mantissa, y.exponent}), SpecialCalc::subTwoNum(x, y)))
            << "sub, case " << i;
        ASSERT_TRUE(same(reference::mult(x, y), SpecialCalc::multTwoNum(x, y))) << "mult, case " << i;
        if (y.mantissa != 0.0) {
            ASSERT_TRUE(same(reference::div(x, y), SpecialCalc::divTwoNum(x, y))) << "div, case " << i;
        }
        ASSERT_EQ(reference::compare(x, y), SpecialCalc::compareTwoNum(x, y)) << "compare, case " << i;
        // Random pairs are seldom equal, so comparing x with itself covers the answer 0,
        // non-finite mantissas included.
        ASSERT_EQ(reference::compare(x, x), SpecialCalc::compareTwoNum(x, x)) << "compare, case " << i;
        ASSERT_TRUE(same(reference::normalize(x), SpecialCalc::normalizeClickerNum(x))) << "normalize, case " << i;
    }
}

// The game's own loop shape (growth, accumulation, a rising bar) stays on
// the reference's numbers step for step.
TEST(SpecialCalcReferenceTest, AGrowthLoopFollowsTheReference) {
    // Every result feeds the next step, so a single differing bit would be carried on and show up
    // in a later comparison.
    clickerNum a{1.0, 3}, b{}, c{1.0, 6};
    clickerNum ra = a, rb = b, rc = c;
    for (int i = 0; i < 300000; ++i) {
        a = SpecialCalc::multTwoNum(a, SpecialCalc::toClickerNum(1.0001));
        ra = reference::mult(ra, reference::normalize({1.0001, 0}));
        b = SpecialCalc::addTwoNum(b, a);
        rb = reference::add(rb, ra);
        const int order = SpecialCalc::compareTwoNum(b, c);
        // Checked before the branch, because the one order decides for both sides whether the bar
        // is passed.
        ASSERT_EQ(reference::compare(rb, rc), order) << "step " << i;
        if (order > 0) {
            b = SpecialCalc::subTwoNum(b, c);
            rb = reference::add(rb, {-rc.mantissa, rc.exponent});
            c = SpecialCalc::multTwoNum(c, SpecialCalc::toClickerNum(1.07));
            rc = reference::mult(rc, reference::normalize({1.07, 0}));
        }
        ASSERT_TRUE(same(rb, b)) << "step " << i;
    }
    // Shows that the branch above really ran: from 1e6 the bar needs 35 raises of 7% to reach 1e7.
    EXPECT_GT(c.exponent, 6);
}

}  // namespace

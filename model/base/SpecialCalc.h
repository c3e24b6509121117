#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "model/base/clickerNum.h"

namespace vg {
class String;
}

// Stateless calculator for clickerNum: conversions, arithmetic, comparison,
// rounding, the storage text and the display texts. Any instance serves any
// caller; every operation is static so an instance is only a handle.
//
// Domain limits (values in the game stay far inside them):
// - A non-finite double (or mantissa) converts and normalises to zero.
// - Exponents are kept in int32: a result above INT32_MAX keeps its mantissa
//   with exponent INT32_MAX; a result below INT32_MIN becomes zero.
// - Dividing by zero gives a non-finite mantissa, which every later
//   conversion, comparison and storage text treats as zero.
class SpecialCalc {
public:
    // Largest exponent the storage text writes out digit by digit; a larger
    // one is written as if it were this (about 1 MB of text).
    static constexpr int32_t kMaxTextExponent = 1000000;

    SpecialCalc() = default;
    ~SpecialCalc() = default;

    static SpecialCalc& getInstance();

    // Conversions in.
    static clickerNum toClickerNum(double d);
    static clickerNum toClickerNum(int i) { return toClickerNum(static_cast<double>(i)); }
    static clickerNum toClickerNum(long i) { return toClickerNum(static_cast<double>(i)); }
    static clickerNum toClickerNum(long long i) { return toClickerNum(static_cast<double>(i)); }
    // Storage text; an empty or missing text reads as zero.
    static clickerNum toClickerNum(const std::string& text);
    static clickerNum toClickerNum(const vg::String* text);

    // base^power through a real logarithm, never leaving the double range.
    static clickerNum fromPowToClickerNum(double base, double power);
    // base^power by repeated multiplication.
    static clickerNum powTwoNum(double base, int power);

    static clickerNum normalizeClickerNum(clickerNum n);

    // Conversions out.
    static double toDouble(clickerNum n);
    // Rounded half away from zero, saturated to the type's range (NaN gives 0).
    static int toInt(clickerNum n);
    // Saturated to 32 bits like toInt, whatever the width of long.
    static long toLong(clickerNum n);
    static long long toLongLong(clickerNum n);

    // Arithmetic: each result is brought back towards normal form by one step.
    static clickerNum addTwoNum(clickerNum x, clickerNum y);
    static clickerNum addTwoNum(clickerNum x, double y) { return addTwoNum(x, toClickerNum(y)); }
    static clickerNum addTwoNum(double x, clickerNum y) { return addTwoNum(toClickerNum(x), y); }
    static clickerNum subTwoNum(clickerNum x, clickerNum y);
    static clickerNum subTwoNum(clickerNum x, double y) { return subTwoNum(x, toClickerNum(y)); }
    static clickerNum subTwoNum(double x, clickerNum y) { return subTwoNum(toClickerNum(x), y); }
    static clickerNum multTwoNum(clickerNum x, clickerNum y);
    static clickerNum multTwoNum(clickerNum x, double y) { return multTwoNum(x, toClickerNum(y)); }
    static clickerNum multTwoNum(double x, clickerNum y) { return multTwoNum(toClickerNum(x), y); }
    // The divisor must not be zero.
    static clickerNum divTwoNum(clickerNum x, clickerNum y);
    static clickerNum divTwoNum(clickerNum x, double y) { return divTwoNum(x, toClickerNum(y)); }
    static clickerNum divTwoNum(double x, clickerNum y) { return divTwoNum(toClickerNum(x), y); }

    // -1, 0 or 1 as x <, =, > y.
    static int compareTwoNum(clickerNum x, clickerNum y);
    static int compareTwoNum(clickerNum x, double y) { return compareTwoNum(x, toClickerNum(y)); }
    static int compareTwoNum(double x, clickerNum y) { return compareTwoNum(toClickerNum(x), y); }

    static clickerNum ceilNum(clickerNum n);
    static clickerNum floorNum(clickerNum n);

    // Storage text: plain decimal digits, at most 15 significant.
    static vg::String* toString(clickerNum n);
    static std::string toStdString(clickerNum n);

    // Display texts: exponent form from exponent 5 ("%.4ge%d").
    static vg::String* toExpString(clickerNum n);
    static vg::String* toExpString(const vg::String* text);
    static std::string toExpStdString(clickerNum n);
    static std::string toExpStdString(const std::string& text);
    // Monster life: exponent form from exponent 8 ("%.3ge%d").
    static vg::String* toExpStringForLife(clickerNum n);
    static std::string toExpStdStringForLife(clickerNum n);
    // Suffix letters K, M, B, ... up to exponent 67, then the exponent form.
    static vg::String* toAbbrevString(clickerNum n);
    static vg::String* toAbbrevString(const vg::String* text);
    static std::string toAbbrevStdString(clickerNum n);
    static std::string toAbbrevStdString(const std::string& text);

private:
    // pow(10, k) as a double, from a table of the very same values.
    static double powerOfTen(int64_t k);
    static double powerOfTenFromTable(int64_t k);
    static clickerNum roundWhole(clickerNum n, double (*direction)(double));
    // Fits a 64-bit exponent into the stored int32 (see the limits above).
    static clickerNum fit(double m, int64_t e);
    // The single renormalising step and the zero rule of the arithmetic.
    static clickerNum stepOnce(double s, int64_t e);
    // 1 <= |m| < 10.
    static bool isNormal(double m);
    static clickerNum normalizeSlow(clickerNum n);
    static clickerNum stepSlow(double s, int64_t e);
    static int compareSlow(clickerNum x, clickerNum y);
};

// The arithmetic is on every hot path of the game loop, so it lives here
// where callers can inline it. Each operation tests for the common case (a
// mantissa already in normal form, an exponent that fits) with as few
// branches as it can and leaves the rest to the general code; both give the
// very same doubles.

inline double SpecialCalc::powerOfTen(int64_t k) {
    // 10^0 .. 10^22 are exact doubles, so these literals equal pow(10, k).
    static constexpr double kExact[] = {
        1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // One unsigned compare covers both ends.
    if (static_cast<uint64_t>(k) <= 22) {
        return kExact[k];
    }
    return powerOfTenFromTable(k);
}

inline clickerNum SpecialCalc::fit(double m, int64_t e) {
    if (static_cast<int64_t>(static_cast<int32_t>(e)) == e) {
        return {m, static_cast<int32_t>(e)};
    }
    if (e > 0) {
        return {m, std::numeric_limits<int32_t>::max()};
    }
    return {0.0, 0};
}

inline bool SpecialCalc::isNormal(double m) {
    // Non-negative doubles order as their bit patterns, so one unsigned
    // compare tests 1 <= |m| < 10 (NaN lies above the range, -0 below it).
    constexpr uint64_t kOne = 0x3FF0000000000000u;  // 1.0
    constexpr uint64_t kTen = 0x4024000000000000u;  // 10.0
    uint64_t bits;
    std::memcpy(&bits, &m, sizeof bits);
    bits &= 0x7FFFFFFFFFFFFFFFu;
    return bits - kOne < kTen - kOne;
}

inline clickerNum SpecialCalc::stepOnce(double s, int64_t e) {
    // Both tests at once: one branch on the common path.
    if (isNormal(s) & (static_cast<int64_t>(static_cast<int32_t>(e)) == e)) {
        return {s, static_cast<int32_t>(e)};
    }
    return stepSlow(s, e);
}

inline clickerNum SpecialCalc::normalizeClickerNum(clickerNum n) {
    if (isNormal(n.mantissa)) {
        return n;
    }
    return normalizeSlow(n);
}

inline clickerNum SpecialCalc::toClickerNum(double d) {
    if (d == 0.0 || !std::isfinite(d)) {
        return {0.0, 0};
    }
    return normalizeClickerNum({d, 0});
}

inline double SpecialCalc::toDouble(clickerNum n) {
    if (n.mantissa == 0.0) {
        return n.mantissa;  // a zero with a stray exponent is still zero
    }
    return n.mantissa * powerOfTen(n.exponent);
}

inline clickerNum SpecialCalc::addTwoNum(clickerNum x, clickerNum y) {
    // The larger exponent leads; the other mantissa is scaled down to it
    // (by 10^0 = 1, exactly itself, when the exponents are equal). a + b and
    // b + a are the same double.
    const int64_t diff = static_cast<int64_t>(x.exponent) - y.exponent;
    const bool xLeads = diff >= 0;
    const double lead = xLeads ? x.mantissa : y.mantissa;
    const double other = xLeads ? y.mantissa : x.mantissa;
    const int32_t exponent = xLeads ? x.exponent : y.exponent;
    const double sum = lead + other / powerOfTen(xLeads ? diff : -diff);
    // The leading exponent is an int32 already.
    if (isNormal(sum)) {
        return {sum, exponent};
    }
    return stepSlow(sum, exponent);
}

inline clickerNum SpecialCalc::subTwoNum(clickerNum x, clickerNum y) {
    // a - b and a + (-b) are the same double, so subtraction is addition.
    return addTwoNum(x, clickerNum{-y.mantissa, y.exponent});
}

inline clickerNum SpecialCalc::multTwoNum(clickerNum x, clickerNum y) {
    return stepOnce(x.mantissa * y.mantissa, static_cast<int64_t>(x.exponent) + y.exponent);
}

inline clickerNum SpecialCalc::divTwoNum(clickerNum x, clickerNum y) {
    return stepOnce(x.mantissa / y.mantissa, static_cast<int64_t>(x.exponent) - y.exponent);
}

inline int SpecialCalc::compareTwoNum(clickerNum x, clickerNum y) {
    if (static_cast<int>(isNormal(x.mantissa)) & static_cast<int>(isNormal(y.mantissa))) {
        // Both non-zero and normalised already.
        if (x.exponent == y.exponent) {
            return (x.mantissa > y.mantissa) - (x.mantissa < y.mantissa);
        }
        if (x.exponent > y.exponent) {
            return x.mantissa > 0.0 ? 1 : -1;
        }
        return y.mantissa > 0.0 ? -1 : 1;
    }
    return compareSlow(x, y);
}

#include "model/base/SpecialCalc.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/base/String.h"

namespace {

// Beyond this reach pow(10, k) is already infinite or zero.
constexpr int kPowerTableReach = 400;

// The natural logarithm of the largest double.
constexpr double kLogMaxDouble = 709.782712893384;

// powTwoNum multiplies at most this often; beyond, the closed form answers
// (only bases within about 1e-4 of 1 with huge powers get there).
constexpr int64_t kMaxPowSteps = int64_t{1} << 20;

constexpr char kAbbrevLetters[] = "KMBTqQsSONdUD!@#$%^&*";
constexpr int kLastAbbrevIndex = sizeof(kAbbrevLetters) - 2;

template <class Int>
Int saturatingRound(double value) {
    const double r = std::round(value);
    if (std::isnan(r)) {
        return 0;
    }
    // Both bounds are powers of two, hence exact doubles.
    constexpr double kUpper = -static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double kLower = static_cast<double>(std::numeric_limits<Int>::min());
    if (r >= kUpper) {
        return std::numeric_limits<Int>::max();
    }
    if (r < kLower) {
        return std::numeric_limits<Int>::min();
    }
    return static_cast<Int>(r);
}

std::string formatted(const char* format, double mantissa, int exponent) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), format, mantissa, exponent);
    return buffer;
}

std::string withThousands(int v) {
    char buffer[32];
    if (v > 999) {
        std::snprintf(buffer, sizeof(buffer), "%d,%03d", v / 1000, v % 1000);
    } else {
        std::snprintf(buffer, sizeof(buffer), "%d", v);
    }
    return buffer;
}

}  // namespace

SpecialCalc& SpecialCalc::getInstance() {
    static SpecialCalc instance;
    return instance;
}

double SpecialCalc::powerOfTenFromTable(int64_t k) {
    static const auto table = [] {
        std::array<double, 2 * kPowerTableReach + 1> t{};
        for (int i = 0; i < static_cast<int>(t.size()); ++i) {
            t[i] = std::pow(10.0, static_cast<double>(i - kPowerTableReach));
        }
        return t;
    }();
    if (k > kPowerTableReach) {
        return std::numeric_limits<double>::infinity();
    }
    if (k < -kPowerTableReach) {
        return 0.0;
    }
    return table[static_cast<std::size_t>(k + kPowerTableReach)];
}

clickerNum SpecialCalc::normalizeSlow(clickerNum n) {
    double m = n.mantissa;
    if (m == 0.0) {
        return {m, 0};
    }
    if (!std::isfinite(m)) {
        return {0.0, 0};
    }
    // Finite and non-zero: each loop ends within ~650 steps, subnormals too.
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

clickerNum SpecialCalc::stepSlow(double s, int64_t e) {
    const double a = std::fabs(s);
    if (a >= 10.0) {
        s /= 10.0;
        ++e;
    } else if (a < 1.0) {
        if (s == 0.0) {
            return {s, 0};
        }
        s *= 10.0;
        --e;
    }
    return fit(s, e);
}

int SpecialCalc::compareSlow(clickerNum x, clickerNum y) {
    x = normalizeClickerNum(x);
    y = normalizeClickerNum(y);
    // Zero orders by the other side's sign alone; its exponent 0 would
    // otherwise put it below small negative numbers.
    if (x.mantissa == 0.0 || y.mantissa == 0.0) {
        const double a = x.mantissa == 0.0 ? 0.0 : (x.mantissa > 0.0 ? 1.0 : -1.0);
        const double b = y.mantissa == 0.0 ? 0.0 : (y.mantissa > 0.0 ? 1.0 : -1.0);
        return a == b ? 0 : (a > b ? 1 : -1);
    }
    if (x.exponent == y.exponent) {
        if (x.mantissa == y.mantissa) {
            return 0;
        }
        return x.mantissa > y.mantissa ? 1 : -1;
    }
    if (x.exponent > y.exponent) {
        return x.mantissa > 0.0 ? 1 : -1;
    }
    return y.mantissa > 0.0 ? -1 : 1;
}

clickerNum SpecialCalc::toClickerNum(const std::string& text) {
    // Digits are read as d0.d1d2...; the exponent counts the integer-part
    // positions after the first.
    double value = 0.0;
    int64_t count = 0;
    bool integerPart = true;
    bool negative = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const auto pos = static_cast<int64_t>(i);
        if (ch == '-') {
            negative = true;
            if (integerPart && pos >= 1) {
                ++count;
            }
        } else if (ch == '.') {
            integerPart = false;
        } else if (ch >= '0' && ch <= '9') {
            if (pos < 18) {
                const int64_t place = integerPart ? -pos : -(pos - 1);
                value += (ch - '0') * powerOfTen(place);
            }
            if (integerPart && pos >= 1) {
                ++count;
            }
        }
    }
    // Normalising also gives zero its exponent 0 ("000") and carries a
    // mantissa that rounded up to 10 ("999999999999999999").
    return normalizeClickerNum(fit(negative ? -value : value, count));
}

clickerNum SpecialCalc::toClickerNum(const vg::String* text) {
    return text ? toClickerNum(text->getString()) : clickerNum{};
}

clickerNum SpecialCalc::fromPowToClickerNum(double base, double power) {
    if (base == 0.0 || !std::isfinite(base) || !std::isfinite(power)) {
        return {};
    }
    const double t = power * std::log10(base);
    if (std::isnan(t)) {
        return {};  // negative base
    }
    const double whole = std::trunc(t);
    if (whole > std::numeric_limits<int32_t>::max()) {
        return {std::isinf(t) ? 1.0 : std::pow(10.0, t - whole), std::numeric_limits<int32_t>::max()};
    }
    if (whole < std::numeric_limits<int32_t>::min()) {
        return {};
    }
    const auto exponent = static_cast<int32_t>(whole);
    return {std::pow(10.0, t - exponent), exponent};
}

clickerNum SpecialCalc::powTwoNum(double base, int power) {
    if (!std::isfinite(base)) {
        return {};
    }
    if (base < 0.0) {
        clickerNum r = powTwoNum(-base, power);
        if (power % 2 != 0) {
            r.mantissa = -r.mantissa;
        }
        return r;
    }
    if (base == 0.0) {
        return toClickerNum(std::pow(0.0, power));  // 0, or 1 for power 0
    }
    if (base == 1.0) {
        return {1.0, 0};
    }
    if (base < 1.0) {
        return normalizeClickerNum(fromPowToClickerNum(base, power));
    }
    const double limit = std::ceil(kLogMaxDouble / std::log(base));
    if (power < limit) {
        return toClickerNum(std::pow(base, power));
    }
    // Here limit <= power, so it fits an int.
    const int chunkPower = static_cast<int>(limit) - 1;
    if (chunkPower < 1) {
        return normalizeClickerNum(fromPowToClickerNum(base, power));
    }
    const int q = power / chunkPower;
    const int r = power % chunkPower;
    if (static_cast<int64_t>(q) + r > kMaxPowSteps) {
        return normalizeClickerNum(fromPowToClickerNum(base, power));
    }
    const clickerNum chunk = toClickerNum(std::pow(base, chunkPower));
    clickerNum result{1.0, 0};
    for (int i = 0; i < q; ++i) {
        result = multTwoNum(result, chunk);
    }
    for (int i = 0; i < r; ++i) {
        result = multTwoNum(result, base);
    }
    return result;
}

int SpecialCalc::toInt(clickerNum n) {
    return saturatingRound<int32_t>(toDouble(n));
}

long SpecialCalc::toLong(clickerNum n) {
    return saturatingRound<int32_t>(toDouble(n));
}

long long SpecialCalc::toLongLong(clickerNum n) {
    return saturatingRound<int64_t>(toDouble(n));
}

// A whole number held as mantissa x 10^e (a storage text read back, say) can
// sit an ulp below or above itself as a double, and floor or ceil would then
// be off by one; values within the 15 digits the storage text keeps count as
// that whole number.
clickerNum SpecialCalc::roundWhole(clickerNum n, double (*direction)(double)) {
    if (n.exponent > 15) {
        return n;  // already whole at double precision
    }
    const double value = toDouble(n);
    const double nearest = std::round(value);
    if (std::fabs(value - nearest) <= std::fabs(value) * 1e-14) {
        return toClickerNum(nearest);
    }
    return toClickerNum(direction(value));
}

clickerNum SpecialCalc::ceilNum(clickerNum n) {
    return roundWhole(n, [](double v) { return std::ceil(v); });
}

clickerNum SpecialCalc::floorNum(clickerNum n) {
    return roundWhole(n, [](double v) { return std::floor(v); });
}

std::string SpecialCalc::toStdString(clickerNum n) {
    n = normalizeClickerNum(n);
    double m = n.mantissa;
    int64_t e = n.exponent;
    char buffer[64];
    if (e < 0) {
        if (e < -4) {
            return "0";
        }
        std::snprintf(buffer, sizeof(buffer), "%.8g", m * powerOfTen(e));
        return buffer;
    }
    if (m == 0.0) {
        return "0";
    }
    // "%.15g"; to_chars with a precision writes exactly what printf would,
    // at a fraction of its cost (every hero's texts go through here).
    std::size_t length;
    if (std::isfinite(m)) {
        length = static_cast<std::size_t>(
            std::to_chars(buffer, buffer + sizeof(buffer), m, std::chars_format::general, 15).ptr - buffer);
    } else {
        length = static_cast<std::size_t>(std::snprintf(buffer, sizeof(buffer), "%.15g", m));
    }
    const char* digits = buffer;
    if ((length == 2 && std::memcmp(digits, "10", 2) == 0) || (length == 3 && std::memcmp(digits, "-10", 3) == 0)) {
        // Rounding to 15 digits carried into a new place: that is one more
        // power of ten, not one more digit.
        --length;
        ++e;
    }
    e = std::min<int64_t>(e, kMaxTextExponent);

    const int64_t lead = m < 0.0 ? 1 : 0;
    const char* point = static_cast<const char*>(std::memchr(digits, '.', length));
    const bool hasPoint = point != nullptr;
    const auto count = static_cast<int64_t>(length);
    const int64_t total = std::max<int64_t>(e + 1 + lead + (hasPoint ? 1 : 0), count);
    const int64_t pointAfter = e == 0 ? lead : e + 1 + lead;

    std::string out;
    out.reserve(static_cast<std::size_t>(total) + 1);
    if (!hasPoint || pointAfter >= total - 1) {
        // No point inside the text: the digits without theirs, then zeros.
        if (hasPoint) {
            out.append(digits, point);
            out.append(point + 1, digits + length);
        } else {
            out.append(digits, length);
        }
        out.append(static_cast<std::size_t>(total - count), '0');
        return out;
    }
    for (int64_t i = 0; i < total; ++i) {
        if (i < count) {
            if (digits[i] != '.') {
                out += digits[i];
            }
        } else {
            out += '0';
        }
        if (i == pointAfter && i != total - 1) {
            out += '.';
        }
    }
    return out;
}

std::string SpecialCalc::toExpStdString(clickerNum n) {
    if (n.exponent < 5) {
        return std::to_string(toInt(n));
    }
    return formatted("%.4ge%d", n.mantissa, n.exponent);
}

std::string SpecialCalc::toExpStdString(const std::string& text) {
    return toExpStdString(toClickerNum(text));
}

std::string SpecialCalc::toExpStdStringForLife(clickerNum n) {
    if (n.exponent < 8) {
        return std::to_string(toInt(n));
    }
    return formatted("%.3ge%d", n.mantissa, n.exponent);
}

std::string SpecialCalc::toAbbrevStdString(clickerNum n) {
    if (n.exponent < 5) {
        return withThousands(toInt(n));
    }
    const int index = (n.exponent - 5) / 3;
    if (index > kLastAbbrevIndex) {
        return toExpStdString(n);
    }
    // Three to five leading digits, then the letter for the rest.
    const int shown = n.exponent - 3 * index - 3;
    const int v = toInt(clickerNum{n.mantissa, shown});
    return withThousands(v) + ' ' + kAbbrevLetters[index];
}

std::string SpecialCalc::toAbbrevStdString(const std::string& text) {
    return toAbbrevStdString(toClickerNum(text));
}

vg::String* SpecialCalc::toString(clickerNum n) {
    return vg::String::create(toStdString(n));
}

vg::String* SpecialCalc::toExpString(clickerNum n) {
    return vg::String::create(toExpStdString(n));
}

vg::String* SpecialCalc::toExpString(const vg::String* text) {
    return toExpString(toClickerNum(text));
}

vg::String* SpecialCalc::toExpStringForLife(clickerNum n) {
    return vg::String::create(toExpStdStringForLife(n));
}

vg::String* SpecialCalc::toAbbrevString(clickerNum n) {
    return vg::String::create(toAbbrevStdString(n));
}

vg::String* SpecialCalc::toAbbrevString(const vg::String* text) {
    return toAbbrevString(toClickerNum(text));
}

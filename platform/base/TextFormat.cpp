/*
 * Expands printf-like formats from typed arguments without passing the caller's format to the C
 * library. format() copies literal text and has parseDirective() read each directive into a
 * Directive; appendConversion() then checks the argument's kind, and cFormat() rebuilds a
 * one-conversion spec that appendC() runs through snprintf. Directives that are refused, cut off
 * or without a fitting argument come out as the placeholder. argumentKinds() walks a format with
 * the same parser, which lets formatExactly() compare kinds before it formats.
 */
#include "platform/base/TextFormat.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace vg {

const char* const TextFormat::kPlaceholder = "<?>";

namespace {

// Keeps every single snprintf call small and bounded.
constexpr int kMaxField = 1024;

// A width or precision of -1 means not given, which differs from 0: "%.0f" prints no decimals,
// "%f" prints six.
struct Directive {
    bool minus = false;
    bool plus = false;
    bool space = false;
    bool hash = false;
    bool zero = false;
    int width = -1;
    int precision = -1;
    char conversion = 0;
};

// Unlike std::isdigit, this is defined for negative char values, which UTF-8 bytes can be.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a run of digits; false when the value exceeds kMaxField.
bool readNumber(const std::string& text, std::size_t& pos, int& value) {
    // An empty run leaves 0 and succeeds, so "%.f" means precision 0, as in C.
    value = 0;
    bool fits = true;
    while (pos < text.size() && isDigit(text[pos])) {
        // Accumulation stops once the limit is passed, so a long run cannot overflow int, yet its
        // digits are still consumed: "99999" stops growing at 9999 and returns false.
        if (fits) {
            value = value * 10 + (text[pos] - '0');
            fits = value <= kMaxField;
        }
        ++pos;
    }
    return fits;
}

// The modifier is read and dropped, because the stored argument already fixes the C type and
// cFormat() adds the matching modifier itself.
void skipLengthModifier(const std::string& text, std::size_t& pos) {
    if (pos >= text.size()) {
        return;
    }
    const char c = text[pos];
    if (c == 'h' || c == 'l') {
        ++pos;
        if (pos < text.size() && text[pos] == c) {
            ++pos;
        }
    } else if (c == 'z' || c == 'j' || c == 't' || c == 'L') {
        ++pos;
    }
}

// Builds the one-conversion C format from the validated directive, keeping
// only the flags in `allowed` and the given C length modifier.
std::string cFormat(const Directive& d, const char* allowed, bool withPrecision, const char* length) {
    std::string spec = "%";
    // Flags outside the allowed set are dropped because C leaves some pairs undefined, such as '#'
    // with 'd' or '0' with 's'.
    const std::string allow = allowed;
    auto flag = [&](bool on, char c) {
        if (on && allow.find(c) != std::string::npos) {
            spec.push_back(c);
        }
    };
    flag(d.minus, '-');
    flag(d.plus, '+');
    flag(d.space, ' ');
    flag(d.hash, '#');
    flag(d.zero, '0');
    if (d.width >= 0) {
        spec += std::to_string(d.width);
    }
    if (withPrecision && d.precision >= 0) {
        spec.push_back('.');
        spec += std::to_string(d.precision);
    }
    spec += length;
    spec.push_back(d.conversion);
    return spec;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// T must be exactly the type the spec names, since snprintf cannot check a variadic argument: long
// long or unsigned long long with "ll", int for 'c', double, or const char*.
template <typename T>
void appendC(std::string& out, const std::string& spec, T value) {
    char buffer[256];
    const int length = std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
    if (length < 0) {
        out += TextFormat::kPlaceholder;
        return;
    }
    // snprintf returns the full length without the NUL, so 255 fits this buffer while 256 was cut
    // short and needs the second pass.
    if (static_cast<std::size_t>(length) < sizeof buffer) {
        out.append(buffer, static_cast<std::size_t>(length));
        return;
    }
    std::string big(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(&big[0], big.size(), spec.c_str(), value);
    out.append(big.data(), static_cast<std::size_t>(length));
}
#pragma GCC diagnostic pop

long long truncateSaturated(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // 2^63 is exact as a double; anything at or beyond it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    // Both limits are tested before the cast, which is undefined for values out of range; 1e19
    // gives the maximum.
    if (value >= kLimit) {
        return std::numeric_limits<long long>::max();
    }
    if (value <= -kLimit) {
        return std::numeric_limits<long long>::min();
    }
    return static_cast<long long>(value);  // truncates toward zero
}

// The integer an argument gives an integer conversion; false when it has none.
bool integerOf(const FormatArg* arg, bool acceptDouble, long long& value, bool& wide) {
    if (!arg) {
        return false;
    }
    if (arg->kind() == FormatArg::Kind::Integer) {
        value = arg->integer();
        wide = arg->wide();
        return true;
    }
    if (acceptDouble && arg->kind() == FormatArg::Kind::Double) {
        value = truncateSaturated(arg->number());
        // A double has no integer width of its own, so the int range decides: -1.0 stays narrow
        // and "%u" prints 4294967295, while -3e9 counts as wide and prints as 64-bit.
        wide = value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max();
        return true;
    }
    return false;
}

// Each case returns once it has written something; a break means the argument is absent or of the
// wrong kind and falls through to the placeholder.
void appendConversion(std::string& out, const Directive& d, const FormatArg* arg) {
    long long integer = 0;
    bool wide = false;
    switch (d.conversion) {
        case 'd':
        case 'i':
            if (!integerOf(arg, true, integer, wide)) {
                break;
            }
            appendC(out, cFormat(d, "-+ 0", true, "ll"), integer);
            return;
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            if (!integerOf(arg, true, integer, wide)) {
                break;
            }
            // A negative value of int width reads as unsigned int, as the
            // C argument would.
            const unsigned long long bits = (integer < 0 && !wide)
                ? static_cast<unsigned long long>(static_cast<unsigned int>(integer))
                : static_cast<unsigned long long>(integer);
            appendC(out, cFormat(d, d.conversion == 'u' ? "-0" : "-#0", true, "ll"), bits);
            return;
        }
        case 'c':
            if (!integerOf(arg, false, integer, wide)) {
                break;
            }
            // Only the low byte is kept, so 321 prints 'A' (65). A value of 0 appends a real NUL
            // byte, because appendC() copies by length.
            appendC(out, cFormat(d, "-", false, ""), static_cast<int>(static_cast<unsigned char>(integer)));
            return;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            double number = 0.0;
            if (arg && arg->kind() == FormatArg::Kind::Double) {
                number = arg->number();
            } else if (arg && arg->kind() == FormatArg::Kind::Integer) {
                number = static_cast<double>(arg->integer());
            } else {
                break;
            }
            appendC(out, cFormat(d, "-+ #0", true, ""), number);
            return;
        }
        case 's':
            // Numbers are not turned into text here, and a null char pointer arrives as Missing,
            // so both give the placeholder.
            if (!arg || arg->kind() != FormatArg::Kind::Text) {
                break;
            }
            appendC(out, cFormat(d, "-", true, ""), arg->text().c_str());
            return;
        default:
            break;
    }
    out += TextFormat::kPlaceholder;
}

// Letters not listed, such as 'n', 'p' and 'a', make the parser refuse the directive.
bool isConversion(char c) {
    switch (c) {
        case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'c':
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 's':
            return true;
        default:
            return false;
    }
}

// Expects a letter isConversion() accepted; the default then covers 'c' and the integer
// conversions.
FormatArg::Kind kindOf(char conversion) {
    switch (conversion) {
        case 's':
            return FormatArg::Kind::Text;
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
            return FormatArg::Kind::Double;
        default:
            return FormatArg::Kind::Integer;
    }
}

// Refused lets the caller carry on after the directive; Unfinished means the format ended inside
// it.
enum class Parsed { Percent, Conversion, Refused, Unfinished };

// Reads the directive that starts just past a '%' and moves past it.
Parsed parseDirective(const std::string& format, std::size_t& pos, Directive& d) {
    // Only a '%' directly after the first is an escape; "%5%" reads a width and is then refused.
    if (pos < format.size() && format[pos] == '%') {
        ++pos;
        return Parsed::Percent;
    }
    bool refused = false;
    // Zeros are taken as flags before the width is read, so "%05d" gives the zero flag and width
    // 5.
    for (; pos < format.size(); ++pos) {
        const char c = format[pos];
        if (c == '-') d.minus = true;
        else if (c == '+') d.plus = true;
        else if (c == ' ') d.space = true;
        else if (c == '#') d.hash = true;
        else if (c == '0') d.zero = true;
        else break;
    }
    if (pos < format.size() && format[pos] == '*') {
        // A '*' would take its width from an argument, which is not supported. Parsing still goes
        // on, so "%*d" is consumed whole and leaves one placeholder.
        refused = true;
        ++pos;
    } else if (pos < format.size() && isDigit(format[pos])) {
        refused |= !readNumber(format, pos, d.width);
    }
    if (pos < format.size() && format[pos] == '.') {
        ++pos;
        if (pos < format.size() && format[pos] == '*') {
            refused = true;
            ++pos;
        } else {
            refused |= !readNumber(format, pos, d.precision);
        }
    }
    skipLengthModifier(format, pos);

    // This test must precede the read of the conversion letter, and it wins over an earlier
    // refusal.
    if (pos >= format.size()) {
        return Parsed::Unfinished;
    }
    d.conversion = format[pos];
    if (refused || !isConversion(d.conversion)) {
        // Swallow the offending character only when it is plain ASCII,
        // so a multi-byte letter after a stray '%' stays whole.
        const unsigned char c = static_cast<unsigned char>(d.conversion);
        // "%y" swallows the 'y', while in "%5 x" the space stays and the output is "<?> x".
        if (c > 0x20 && c < 0x7f) {
            ++pos;
        }
        return Parsed::Refused;
    }
    ++pos;
    return Parsed::Conversion;
}

}  // namespace

std::string TextFormat::format(const std::string& format, std::initializer_list<FormatArg> args) {
    return TextFormat::format(format, args.begin(), args.size());
}

std::string TextFormat::format(const std::string& format, const std::vector<FormatArg>& args) {
    return TextFormat::format(format, args.data(), args.size());
}

std::string TextFormat::format(const std::string& format, const FormatArg* args, std::size_t count) {
    std::string out;
    out.reserve(format.size() + 16);
    std::size_t next = 0;
    std::size_t pos = 0;
    while (pos < format.size()) {
        const std::size_t percent = format.find('%', pos);
        if (percent == std::string::npos) {
            out.append(format, pos, std::string::npos);
            break;
        }
        out.append(format, pos, percent - pos);
        pos = percent + 1;
        Directive d;
        const Parsed parsed = parseDirective(format, pos, d);
        if (parsed == Parsed::Percent) {
            out.push_back('%');
            continue;
        }
        if (parsed != Parsed::Conversion) {
            // No argument is used up here, so the next valid directive gets the one this might
            // have been meant for.
            out += kPlaceholder;
            if (parsed == Parsed::Unfinished) break;
            continue;
        }
        // The argument is used up even when its kind does not fit, which keeps later ones aligned:
        // "%d %s" with the texts "a" and "b" gives "<?> b". Once arguments run out, null yields
        // the placeholder; surplus arguments are ignored.
        appendConversion(out, d, next < count ? &args[next] : nullptr);
        if (next < count) {
            ++next;
        }
    }
    return out;
}

bool TextFormat::argumentKinds(const std::string& format, std::vector<FormatArg::Kind>& kinds) {
    kinds.clear();
    std::size_t pos = 0;
    while ((pos = format.find('%', pos)) != std::string::npos) {
        ++pos;
        Directive d;
        switch (parseDirective(format, pos, d)) {
            case Parsed::Percent:
                break;
            case Parsed::Conversion:
                kinds.push_back(kindOf(d.conversion));
                break;
            default:
                // On failure, kinds still holds the entries read before the bad directive.
                return false;
        }
    }
    return true;
}

bool TextFormat::formatExactly(const std::string& format, const std::vector<FormatArg>& args, std::string& out) {
    std::vector<FormatArg::Kind> kinds;
    bool fits = argumentKinds(format, kinds) && kinds.size() == args.size();
    // Kinds must be equal, which is stricter than format(): an integer for "%f" fails here
    // although format() would convert it.
    for (std::size_t i = 0; fits && i < kinds.size(); ++i) fits = args[i].kind() == kinds[i];
    // On a mismatch the caller gets the raw format with its directives unexpanded, not
    // placeholders.
    out = fits ? TextFormat::format(format, args) : format;
    return fits;
}

}  // namespace vg

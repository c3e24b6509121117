#pragma once

#include <string>
#include <type_traits>
#include <utility>

namespace vg {

// One argument of a checked format: an integer, a floating-point number or a
// text. Implicit on purpose so that call sites read like printf.
class FormatArg {
public:
    enum class Kind { Integer, Double, Text, Missing };

    // Any integer type (char and bool included). Unsigned 64-bit values keep
    // their bit pattern, as printf would see them.
    template <typename T, std::enable_if_t<std::is_integral<T>::value, int> = 0>
    FormatArg(T value)  // NOLINT(google-explicit-constructor)
        : kind_(Kind::Integer),
          integer_(static_cast<long long>(value)),
          wide_(sizeof(T) > sizeof(int)) {}

    template <typename T, std::enable_if_t<std::is_floating_point<T>::value, int> = 0>
    FormatArg(T value)  // NOLINT(google-explicit-constructor)
        : kind_(Kind::Double), double_(static_cast<double>(value)) {}

    FormatArg(std::string text)  // NOLINT(google-explicit-constructor)
        : kind_(Kind::Text), text_(std::move(text)) {}

    // A null pointer is kept as a missing argument, shown as the placeholder.
    FormatArg(const char* text)  // NOLINT(google-explicit-constructor)
        : kind_(text ? Kind::Text : Kind::Missing), text_(text ? text : "") {}

    Kind kind() const { return kind_; }
    long long integer() const { return integer_; }
    // True when the value came from a type wider than int: a negative one
    // then prints as 64-bit for %u %x %X %o, a narrower one as unsigned int
    // (what the C argument promotion would give).
    bool wide() const { return wide_; }
    double number() const { return double_; }
    const std::string& text() const { return text_; }

private:
    Kind kind_;
    long long integer_ = 0;
    bool wide_ = false;
    double double_ = 0.0;
    std::string text_;
};

}  // namespace vg

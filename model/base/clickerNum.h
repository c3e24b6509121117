#pragma once

#include <cstdint>

// A number that outgrows a double: mantissa × 10^exponent.
// Normal form is 1 <= |mantissa| < 10, or mantissa 0 with exponent 0.
// Plain value type, copied by value; SpecialCalc does the arithmetic.
struct clickerNum {
    double mantissa = 0.0;  // carries the sign
    int32_t exponent = 0;   // power of ten
};

/*
 * Holds three colour bytes that can be built and compared at compile time. Equality needs all
 * channels to match exactly.
 */
#pragma once

#include <cstdint>

namespace vg {

// An opaque 8-bit RGB colour (node colours, label colours).
struct Color3B {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;

    // Gives white through the member defaults, not black as zeroed memory would.
    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

}  // namespace vg

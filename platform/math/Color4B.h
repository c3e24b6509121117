/*
 * Extends the RGB colour with an opacity byte, converting both ways: a constructor adds the alpha
 * and rgb() drops it.
 */
#pragma once

#include <cstdint>

#include "platform/math/Color3B.h"

namespace vg {

// An 8-bit RGBA colour; a is the opacity (255 opaque), not premultiplied.
struct Color4B {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(const Color3B& c, std::uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    // Alpha counts too, so two fully transparent colours with different RGB are unequal.
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
    constexpr Color3B rgb() const { return {r, g, b}; }
};

}  // namespace vg

#pragma once

#include <cstdint>
#include <functional>

namespace vg {

// The game's one random source: a Mersenne Twister seeded from the system's
// entropy, replaceable by a fixed sequence in tests. Thread-safe.
class Random {
public:
    static std::uint32_t next32();
    // next32() % n; n == 0 counts as 1, so the result is then always 0.
    static std::uint32_t below(std::uint32_t n);
    // An empty function goes back to the real generator.
    static void setSourceForTesting(std::function<std::uint32_t()> source);
};

}  // namespace vg

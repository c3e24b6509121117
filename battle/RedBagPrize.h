#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vg {
class Array;
}

// What the red bag holds: the prize of one roll in [0, 100000000) and the
// heroes of a random gild draw.
class RedBagPrize {
public:
    enum class Kind { Gold, Cards, Gilds, Souls, Diamonds };
    // amount: hours of income (gold), cards, gilds; 0 for souls and
    // diamonds, whose numbers come from the model.
    struct Prize {
        Kind kind;
        int amount;
        std::string textKey;  // empty for diamonds: written once confirmed
    };
    static constexpr std::uint32_t kRollRange = 100000000;
    // The red bag's diamond trade item.
    static constexpr int kDiamondItem = 80;

    static Prize forRoll(std::uint32_t roll);
    // n hero ids drawn from the gild list, never its first entry; nothing
    // for n < 1 or a list of fewer than two entries.
    static std::vector<int> gildTargets(const vg::Array* gildList, int n);
};

#pragma once

#include <optional>
#include <string>

#include "platform/math/Color3B.h"

// The tint of a relic rarity. The data give it as the text "r,g,b"; a text
// with fewer than three numbers leaves the tinted node as it was, which for
// sprites and labels is white (a white tint changes nothing).
class RarityColor {
public:
    static constexpr vg::Color3B kFallback = vg::Color3B::white();

    // The first three comma-separated parts as 0-255 (each clamped); none
    // when fewer than three parts are whole decimal numbers.
    static std::optional<vg::Color3B> parse(const std::string& text);
    // The parsed colour, else the fallback.
    static vg::Color3B of(const std::string& text);
    // The colour of a rarity of the relic data (fallback for an unknown one).
    static vg::Color3B ofRarity(int rarity);
};

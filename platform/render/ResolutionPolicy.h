#pragma once

namespace vg {

// How the design area (960 x 640) is fitted into the real window.
enum class ResolutionPolicy {
    // One scale, the window fully covered; part of the design area may be cut
    // off, which is what the visible size and origin tell the game.
    NoBorder,
    // One scale, the whole design area shown; bars where the ratios differ.
    ShowAll,
    // Width and height scaled on their own; nothing cut, shapes stretched.
    ExactFit,
};

}  // namespace vg

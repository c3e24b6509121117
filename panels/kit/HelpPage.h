#pragma once

#include <array>
#include <string>
#include <vector>

#include "panels/kit/SheetLease.h"
#include "platform/math/Size.h"
#include "platform/math/Vec2.h"

namespace vg {
class Label;
class Node;
class Sprite;
}  // namespace vg

// The content of a help page: four pictures in two rows and two columns
// and one text over the "helpDesc.png" strip, built into a popup's
// background; the text wraps with as much room on its right as on its
// left. The page leases its sheets for as long as it lives, so the popup
// that keeps it frees them when it goes.
class HelpPage {
public:
    struct Layout {
        // Leased before the pictures are made.
        std::vector<std::string> sheets;
        // Top left, top right, bottom left, bottom right.
        std::array<std::string, 4> pictures;
        std::string textKey;
        float textSize = 20;
        // The text's height as a fraction of the background's.
        float textY = 0.17f;
        // 0 keeps the label's own line height.
        float lineHeight = 0;
    };
    static constexpr const char* kStrip = "helpDesc.png";
    static constexpr float kTopRow = 0.8f;
    static constexpr float kBottomRow = 0.46f;
    static constexpr float kStripY = 0.17f;
    // The text starts this far right of the first picture's left edge.
    static constexpr float kTextIndent = 20;

    // The four help pages of the game.
    static Layout ancients();
    static Layout heroes();
    static Layout relics();
    static Layout cards();

    // Where picture 0-3 goes (its left middle point) on a background of
    // that unscaled size, w being the first picture's width: the free
    // width W - 2 w is split 2/5 margin, 1/5 gap, 2/5 margin.
    static vg::Vec2 picturePosition(int index, float firstWidth, const vg::Size& size);

    HelpPage() = default;
    // Leases the sheets and adds the pictures, the strip and the text to the
    // background (size: its unscaled content size). A null background
    // builds nothing but still holds the sheets.
    HelpPage(const Layout& layout, vg::Node* background, const vg::Size& size);

    // The nodes made, owned by the background (null when nothing was built).
    vg::Sprite* picture(int index) const;
    vg::Sprite* strip() const { return strip_; }
    vg::Label* text() const { return text_; }
    const std::vector<SheetLease>& leases() const { return leases_; }

private:
    std::vector<SheetLease> leases_;
    std::array<vg::Sprite*, 4> pictures_{};
    vg::Sprite* strip_ = nullptr;
    vg::Label* text_ = nullptr;
};

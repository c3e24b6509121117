#pragma once

#include <string>

#include "platform/math/Color4B.h"
#include "platform/math/Vec2.h"

namespace vg {
class Label;
class Node;
}  // namespace vg

// A short message over a node (a scene, a page) that fades out by itself
// and is then removed. One at a time per node: a new one replaces the last.
class Toast {
public:
    static constexpr int kTag = 0x70A57;
    struct Style {
        float fontSize = 36;
        vg::Color4B color{0, 251, 100, 255};
        bool outline = true;  // black, 1 point
        // Fractions of the visible size (the node spans the visible area).
        vg::Vec2 at{0.5f, 0.7f};
        float fadeSeconds = 0.8f;
        int zOrder = 10;
    };

    // Scaled as the screens' texts are (uiScale).
    static vg::Label* show(vg::Node* parent, const std::string& text, const Style& style);
    static vg::Label* show(vg::Node* parent, const std::string& text) { return show(parent, text, Style()); }
    // The toast on that node, null when none (or it has gone).
    static vg::Label* current(const vg::Node* parent);
};

#pragma once

#include <string>
#include <vector>

#include "platform/math/Color4B.h"
#include "platform/math/Size.h"

namespace vg {
class Node;
}

// Runs of text in their own colours, flowed word by word into lines of a
// given width, each line centred; the lines stand centred in the box's
// height. A word wider than the box gets a line of its own.
class RichTextBox {
public:
    struct Run {
        std::string text;
        vg::Color4B colour;
    };

    // A node of the box's size holding the word labels (the caller adds it).
    static vg::Node* create(const std::vector<Run>& runs, float fontSize, const vg::Size& box);
};

#pragma once

#include "platform/scene/Node.h"

namespace vg {

// A full-screen container (screens, popups). Its position places its
// bottom-left corner; it scales and turns about its centre.
class Layer : public Node {
public:
    static Layer* create();
    Layer();
    const char* className() const override { return "vg::Layer"; }
};

}  // namespace vg

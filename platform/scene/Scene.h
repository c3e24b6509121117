#pragma once

#include "platform/scene/Node.h"

namespace vg {

// The root of a tree the director runs. Its content size is the design size.
class Scene : public Node {
public:
    static Scene* create();
    Scene();
    const char* className() const override { return "vg::Scene"; }
};

}  // namespace vg

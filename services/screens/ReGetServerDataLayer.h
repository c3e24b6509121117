#pragma once

#include "platform/scene/Layer.h"

class ReGetServerDataHost;

// The retry box of a failed saved-game download; it adds itself to the
// battle scene at z-order 10 and claims every touch.
class ReGetServerDataLayer : public vg::Layer {
public:
    // host is also the node the box is added to.
    static ReGetServerDataLayer* create(ReGetServerDataHost* host, vg::Node* scene);
    const char* className() const override { return "ReGetServerDataLayer"; }

    void regetDataformServer();

private:
    bool init(ReGetServerDataHost* host, vg::Node* scene);
    ReGetServerDataHost* gamePlay_ = nullptr;  // the scene holding this box
};

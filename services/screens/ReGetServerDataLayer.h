#pragma once

#include "panels/kit/PopupFrame.h"

class ReGetServerDataHost;

// The retry box of a failed saved-game download; it adds itself to the
// battle scene at z-order 10 and claims every touch.
class ReGetServerDataLayer : public PopupFrame {
public:
    static constexpr int kRetryTag = 1;

    // host is also the node the box is added to.
    static ReGetServerDataLayer* create(ReGetServerDataHost* host, vg::Node* scene);

    void regetDataformServer();

private:
    ReGetServerDataLayer() = default;
    void build(ReGetServerDataHost* host, vg::Node* scene);
    void onButton(int tag) override;

    ReGetServerDataHost* gamePlay_ = nullptr;  // the scene holding this box
};

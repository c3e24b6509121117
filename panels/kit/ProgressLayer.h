#pragma once

#include "platform/base/RefPtr.h"
#include "platform/math/Size.h"
#include "platform/scene/Layer.h"

namespace vg {
class ColorLayer;
}

// The busy indicator: a dimmer with the turning "loading_bar" animation put
// on another layer, claiming every touch. It is never added itself: its
// creator keeps it (a RefPtr) until removeProgressBar().
class ProgressLayer : public vg::Layer {
public:
    static constexpr int kDimmerZOrder = 10;

    static ProgressLayer* create();
    const char* className() const override { return "ProgressLayer"; }

    // Builds the busy screen on parent; kind is only kept.
    bool initWithSuperScene(vg::Node* parent, int kind);
    // Takes the dimmer off the parent (its actions stop). The creator then
    // drops its reference.
    void removeProgressBar();

    vg::ColorLayer* getDimmer() const { return dimmer_.get(); }
    int getKind() const { return kind_; }

private:
    vg::Size visibleSize_;
    vg::RefPtr<vg::ColorLayer> dimmer_;
    vg::Node* parentLayer_ = nullptr;  // holds the dimmer; not owned
    int kind_ = 0;
};

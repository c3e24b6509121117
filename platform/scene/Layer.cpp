/*
 * Builds a node that takes the director's design size once, at construction, so the design
 * resolution has to be set first.
 */
#include "platform/scene/Layer.h"

#include "platform/scene/Director.h"

namespace vg {

Layer* Layer::create() {
    auto* layer = new Layer();
    layer->autorelease();
    return layer;
}

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance().getWinSize());
}

}  // namespace vg

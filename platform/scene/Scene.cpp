/*
 * Reads the window size once, at construction, so a scene does not follow later changes by itself.
 */
#include "platform/scene/Scene.h"

#include "platform/scene/Director.h"

namespace vg {

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->autorelease();
    return scene;
}

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance().getWinSize());
}

}  // namespace vg

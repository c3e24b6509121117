#pragma once

#include <vector>

#include "platform/Director.h"
#include "platform/MainThreadQueue.h"
#include "platform/RefPtr.h"
#include "platform/input/InputEvent.h"
#include "platform/scene/Scene.h"

namespace testsupport {

// A fresh scene run by the director for one test, with frame steps and
// finger input; the scene goes when the fixture does.
class RunningScene {
public:
    RunningScene() : scene_(vg::Scene::create()) {
        auto& director = vg::Director::getInstance();
        director.clearScenes();
        director.resume();
        director.runWithScene(scene_.get());
    }
    ~RunningScene() {
        vg::Director::getInstance().clearScenes();
        vg::MainThreadQueue::getInstance().runPending();
    }
    RunningScene(const RunningScene&) = delete;
    RunningScene& operator=(const RunningScene&) = delete;

    vg::Scene* scene() const { return scene_.get(); }
    void step(double dt = 1.0 / 60.0, int frames = 1) {
        for (int i = 0; i < frames; ++i) vg::Director::getInstance().stepFrame(dt);
    }
    void down(vg::Vec2 p, int id = 0) { touch(vg::InputEventType::TouchBegan, p, id); }
    void move(vg::Vec2 p, int id = 0) { touch(vg::InputEventType::TouchMoved, p, id); }
    void up(vg::Vec2 p, int id = 0) { touch(vg::InputEventType::TouchEnded, p, id); }
    // A finger from a to b in `steps` moves, one frame each, then lifted.
    void drag(vg::Vec2 a, vg::Vec2 b, int steps = 10, bool lift = true) {
        down(a);
        for (int i = 1; i <= steps; ++i) {
            float f = static_cast<float>(i) / steps;
            move(a + (b - a) * f);
            step();
        }
        if (lift) up(b);
    }
    void tap(vg::Vec2 p) {
        down(p);
        up(p);
    }

private:
    static void touch(vg::InputEventType type, vg::Vec2 p, int id) {
        vg::Director::getInstance().getEventDispatcher().dispatchTouch(type, id, p);
    }
    vg::RefPtr<vg::Scene> scene_;
};

}  // namespace testsupport

/*
 * Feeds a test's input to the engine and moves time on in explicit frames. Each input event goes
 * through send(), which runs a frame for it, so tap() takes two frames and swipe() takes steps +
 * 2. Only step() and advance() let time pass. The director is shared by the whole process, so the
 * destructor has to undo what a test may have changed there.
 */
#include "platform/backend/headless/HeadlessDriver.h"

#include <algorithm>

#include "platform/base/AutoreleasePool.h"
#include "platform/scene/Director.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

namespace vg {

HeadlessDriver::HeadlessDriver(Size frameSize) : backend_(std::make_shared<HeadlessBackend>(frameSize)) {
    Director::getInstance().setBackend(backend_);
}

HeadlessDriver::~HeadlessDriver() {
    Director& director = Director::getInstance();
    // Scenes go while this backend is still installed; the autorelease pool is emptied last, so
    // that it also drops what the steps in between put there.
    director.clearScenes();
    director.getEventDispatcher().removeAllEventListeners();
    director.getEventDispatcher().setTextInputHandler(nullptr);
    director.getEventDispatcher().setTextDeleteHandler(nullptr);
    director.getEventDispatcher().setEnabled(true);
    director.resume();
    director.startAnimation();
    director.setTextInputActive(false);
    director.setAccelerometerEnabled(false);
    director.setBackend(nullptr);
    director.setClock(nullptr);
    director.resetEnded();
    AutoreleasePool::getInstance().clear();
}

void HeadlessDriver::step(double dt) { Director::getInstance().stepFrame(dt); }

void HeadlessDriver::advance(double seconds, double frameDt) {
    // A zero or negative frame time would never use up the seconds, and the loop would not end.
    if (frameDt <= 0) frameDt = 1.0 / 60.0;
    double left = seconds;
    // Whole frames while they fit (with a hair of slack for rounding), then the rest.
    while (left > 1e-9) {
        // 0.05 s in frames of 0.02 runs 0.02, 0.02 and 0.01.
        const double dt = left + 1e-9 >= frameDt ? frameDt : left;
        step(dt);
        left -= dt;
    }
}

void HeadlessDriver::send(InputEvent event) {
    backend_->queueEvent(std::move(event));
    step(0);
}

void HeadlessDriver::touchBegan(int id, Vec2 point) { send(InputEvent::touch(InputEventType::TouchBegan, id, point)); }
void HeadlessDriver::touchMoved(int id, Vec2 point) { send(InputEvent::touch(InputEventType::TouchMoved, id, point)); }
void HeadlessDriver::touchEnded(int id, Vec2 point) { send(InputEvent::touch(InputEventType::TouchEnded, id, point)); }
void HeadlessDriver::touchCancelled(int id, Vec2 point) {
    send(InputEvent::touch(InputEventType::TouchCancelled, id, point));
}

void HeadlessDriver::tap(Vec2 point) {
    touchBegan(0, point);
    touchEnded(0, point);
}

void HeadlessDriver::tap(const Node* node) {
    if (!node) return;
    const Rect box = node->getWorldBoundingBox();
    // The centre is worked out once, so both touches land on one point even if the node moves on
    // the first.
    tap(Vec2(box.getMidX(), box.getMidY()));
}

void HeadlessDriver::swipe(Vec2 from, Vec2 to, int steps) {
    steps = std::max(1, steps);
    touchBegan(0, from);
    for (int i = 1; i <= steps; ++i) {
        // Starting at 1 skips the point already touched and ends exactly on `to`: four steps give
        // 0.25, 0.5, 0.75 and 1.
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        touchMoved(0, from + (to - from) * f);
    }
    touchEnded(0, to);
}

void HeadlessDriver::keyPressed(KeyCode key) { send(InputEvent::keyEvent(InputEventType::KeyPressed, key)); }
void HeadlessDriver::keyReleased(KeyCode key) { send(InputEvent::keyEvent(InputEventType::KeyReleased, key)); }
void HeadlessDriver::typeText(const std::string& chunk) { send(InputEvent::textInput(chunk)); }

void HeadlessDriver::accelerate(double x, double y, double z) {
    // Samples are stamped a sixtieth of a second apart, so their times keep rising although the
    // frames that carry them have a dt of 0.
    accelTime_ += 1.0 / 60.0;
    send(InputEvent::acceleration(x, y, z, accelTime_));
}

void HeadlessDriver::enterBackground() { send(InputEvent::simple(InputEventType::EnterBackground)); }
void HeadlessDriver::enterForeground() { send(InputEvent::simple(InputEventType::EnterForeground)); }
void HeadlessDriver::quit() { send(InputEvent::simple(InputEventType::Quit)); }

// Without a running scene the dump is empty.
SceneDump HeadlessDriver::dump() const { return SceneDump::of(Director::getInstance().getRunningScene()); }

}  // namespace vg

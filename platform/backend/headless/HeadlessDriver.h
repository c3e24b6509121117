#pragma once

#include <memory>
#include <string>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/headless/SceneDump.h"
#include "platform/input/KeyCode.h"
#include "platform/math/Vec2.h"

namespace vg {

class Node;

// Drives the engine without a window, for tests and tools. Making one puts
// a fresh HeadlessBackend on the director; destroying it leaves the running
// scene, resumes and restarts the loop and puts the default backend back, so
// every test starts clean. Input helpers queue the events and run one frame
// of dt 0, so their effects are there when they return.
class HeadlessDriver {
public:
    explicit HeadlessDriver(Size frameSize = Size(960, 640));
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    HeadlessBackend& backend() { return *backend_; }

    // One frame of dt seconds.
    void step(double dt = 1.0 / 60.0);
    // Frames of frameDt (the last one shorter) until `seconds` have passed.
    void advance(double seconds, double frameDt = 1.0 / 60.0);

    void touchBegan(int id, Vec2 point);
    void touchMoved(int id, Vec2 point);
    void touchEnded(int id, Vec2 point);
    void touchCancelled(int id, Vec2 point);
    // Touch 0 down and up at the point (or the centre of the node's world box).
    void tap(Vec2 point);
    void tap(const Node* node);
    // Touch 0 down at `from`, `steps` moves ending at `to`, up at `to`.
    void swipe(Vec2 from, Vec2 to, int steps = 10);

    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
    void typeText(const std::string& chunk);
    void accelerate(double x, double y, double z = 0);
    void enterBackground();
    void enterForeground();
    void quit();

    // The running scene now.
    SceneDump dump() const;

private:
    void send(InputEvent event);

    std::shared_ptr<HeadlessBackend> backend_;
    double accelTime_ = 0;
};

}  // namespace vg

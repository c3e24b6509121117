#pragma once

#include "platform/scene/Layer.h"

// The quit confirmation of the back key. While it is open the director is
// paused (the game's actions and timers stop); cancelling resumes it.
class ExitGameLayer : public vg::Layer {
public:
    static ExitGameLayer* create(float scale);
    const char* className() const override { return "ExitGameLayer"; }

    void exitGame();
    void closeLayer();

private:
    bool init(float scale);
};

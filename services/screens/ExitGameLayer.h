#pragma once

#include "panels/kit/PopupFrame.h"

// The quit confirmation of the back key. While it is open the director is
// paused (the game's actions and timers stop); cancelling resumes it. The
// caller adds it to its scene.
class ExitGameLayer : public PopupFrame {
public:
    static constexpr int kExitTag = 1;
    static constexpr int kCancelTag = 2;

    static ExitGameLayer* create(float scale);

    void exitGame();
    void closeLayer();

private:
    ExitGameLayer() = default;
    void build(float scale);
    void onButton(int tag) override;
    void onClose() override;
};

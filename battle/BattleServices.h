#pragma once

#include <functional>
#include <string>

namespace vg {
class Node;
}

// What the battle scene needs from the application above it: sounds and
// music, the shared overlays and the program's exits. The application
// implements it; a scene without one (tests) gets the silent default.
class BattleServices {
public:
    virtual ~BattleServices() = default;

    // Numbered effects (1 click, 2 hit, 3 achievement, 4 skill, 5 zone
    // change, 6 gold, 7 hero level-up, 8 new zone).
    virtual void playEffect(int /*effect*/) {}
    virtual void playDieEffect(int /*sound*/) {}
    virtual void playBackgroundMusic(int /*id*/) {}
    virtual void playBossMusic(int /*id*/) {}
    virtual void pauseBackgroundMusic() {}

    // The busy overlay over the scene; hiding when none shows does nothing.
    virtual void showBusy(vg::Node* /*scene*/) {}
    virtual void hideBusy() {}
    // The retry box after a failed first download; `retry` asks again.
    virtual void openRetry(vg::Node* /*scene*/, float /*uiScale*/, std::function<void()> /*retry*/) {}
    // The exit dialog on the scene at z-order 10 under the given tag.
    virtual void openExitDialog(vg::Node* /*scene*/, float /*uiScale*/, int /*tag*/) {}
    // Ends the program (the SDK could not).
    virtual void endProgram() {}
    // Back to the splash scene, without a transition.
    virtual void goToSplash() {}
};

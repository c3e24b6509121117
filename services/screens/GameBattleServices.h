#pragma once

#include "battle/BattleServices.h"
#include <memory>
#include <vector>

#include "platform/base/RefPtr.h"

class GamePlay;
class ProgressLayer;
namespace vg {
class Scene;
}

// The application's side of the battle scene: the sounds, the busy
// overlay, the retry box, the exit dialog and the ways out of the game.
class GameBattleServices : public BattleServices {
public:
    // The battle scene wired to the application, the panels and the real
    // game server (the loading screen's next scene).
    static vg::Scene* battleScene();

    void playEffect(int effect) override;
    void playDieEffect(int sound) override;
    void playBackgroundMusic(int id) override;
    void playBossMusic(int id) override;
    void pauseBackgroundMusic() override;
    void showBusy(vg::Node* scene) override;
    void hideBusy() override;
    void openRetry(vg::Node* scene, float uiScale, std::function<void()> retry) override;
    void openExitDialog(vg::Node* scene, float uiScale, int tag) override;
    void endProgram() override;
    void goToSplash() override;

private:
    vg::RefPtr<ProgressLayer> busy_;
    std::vector<std::shared_ptr<class ReGetServerDataHost>> retryHosts_;
};

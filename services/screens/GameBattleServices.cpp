/*
 * Passes the battle scene's requests on to the application: sounds go to SoundEffects, ways out to
 * the director, and dialogs to their own layers. battleScene gives each new scene its own
 * instance, along with the panels and popups. The instance keeps the busy overlay it is showing
 * and the hosts of the retry boxes it has opened.
 */
#include "services/screens/GameBattleServices.h"

#include <memory>

#include "battle/GamePlay.h"
#include "panels/GamePanels.h"
#include "panels/GamePopups.h"
#include "platform/scene/Director.h"
#include "services/screens/ExitGameLayer.h"
#include "services/screens/GameSkillPopups.h"
#include "services/screens/GameSoundEffects.h"
#include "panels/kit/ProgressLayer.h"
#include "services/screens/ReGetServerDataHost.h"
#include "services/screens/ReGetServerDataLayer.h"
#include "services/screens/SoundEffects.h"
#include "services/screens/StartMenu.h"

namespace {

// The retry box's view of the battle scene.
class RetryHost : public ReGetServerDataHost {
public:
    // The services are held by reference and the scene by bare pointer, so a host must not be used
    // after either is gone. The services own the hosts, which keeps the reference valid for a
    // host's whole life.
    RetryHost(GameBattleServices& services, vg::Node* scene, float uiScale, std::function<void()> retry)
        : services_(services), scene_(scene), uiScale_(uiScale), retry_(std::move(retry)) {}
    float getUiScale() const override { return uiScale_; }
    void CreateProgressLayer() override { services_.showBusy(scene_); }
    void regetSavedGame() override {
        if (retry_) retry_();
    }

private:
    GameBattleServices& services_;
    vg::Node* scene_;
    float uiScale_;
    std::function<void()> retry_;
};

}  // namespace

vg::Scene* GameBattleServices::battleScene() {
    GamePlay::Wiring wiring;
    wiring.services = std::make_shared<GameBattleServices>();
    wiring.panels = std::make_shared<GamePanels>();
    wiring.popups = std::make_shared<GamePopups>();
    wiring.skillPopups = std::make_shared<GameSkillPopups>();
    return GamePlay::scene(std::move(wiring));
}

void GameBattleServices::playEffect(int effect) {
    // The number is checked before the cast, so only 0 up to kEffectCount - 1 becomes an effect;
    // others are ignored without a sound.
    if (effect < 0 || effect >= SoundEffects::kEffectCount) return;
    SoundEffects::getInstance()->PlaySoundEffect(static_cast<GameSoundEffects>(effect), false);
}

void GameBattleServices::playDieEffect(int sound) { SoundEffects::getInstance()->PlayDieEffect(sound); }
void GameBattleServices::playBackgroundMusic(int id) { SoundEffects::getInstance()->PlaySoundBackground(id); }
void GameBattleServices::playBossMusic(int id) { SoundEffects::getInstance()->PlaySoundBossMusic(id); }
void GameBattleServices::pauseBackgroundMusic() { SoundEffects::getInstance()->PauseSoundBackground(); }

void GameBattleServices::showBusy(vg::Node* scene) {
    // An overlay still showing is removed first, so there is at most one, and busy_ refers to the
    // one that hideBusy has to take away.
    hideBusy();
    busy_ = ProgressLayer::create();
    busy_->initWithSuperScene(scene, 2);
}

void GameBattleServices::hideBusy() {
    if (!busy_) return;
    busy_->removeProgressBar();
    busy_.reset();
}

void GameBattleServices::openRetry(vg::Node* scene, float uiScale, std::function<void()> retry) {
    // The box keeps its host for as long as it shows; the host lives with the scene.
    auto host = std::make_shared<RetryHost>(*this, scene, uiScale, std::move(retry));
    // The layer is given a bare pointer, so this list is what owns the host. Entries stay until
    // the services are destroyed, one for each box opened.
    retryHosts_.push_back(host);
    ReGetServerDataLayer::create(host.get(), scene);
}

void GameBattleServices::openExitDialog(vg::Node* scene, float uiScale, int tag) {
    ExitGameLayer* dialog = ExitGameLayer::create(uiScale);
    if (!dialog) return;
    dialog->setTag(tag);
    scene->addChild(dialog, 10);
}

void GameBattleServices::endProgram() { vg::Director::getInstance().end(); }

void GameBattleServices::goToSplash() { vg::Director::getInstance().replaceScene(StartMenu::createScene()); }

#pragma once

#include <string>

#include "model/IGamePlay.h"
#include "platform/RefPtr.h"
#include "platform/scene/Layer.h"
#include "services/screens/ReGetServerDataHost.h"

class Engine;
class ProgressLayer;
namespace vg {
class Label;
class Scene;
}  // namespace vg

// A minimal battle scene until the real one lands: it makes the run's model,
// waits for the saved game and shows the zone, gold and DPS. A failed
// download offers the retry box.
class BattleStandIn : public vg::Layer, public IGamePlay, public ReGetServerDataHost {
public:
    static vg::Scene* scene();
    static BattleStandIn* create();
    ~BattleStandIn() override;
    const char* className() const override { return "BattleStandIn"; }

    Engine* getEngine() const { return engine_.get(); }
    bool hasSavedGame() const { return loaded_; }
    // The three texts shown.
    std::string zoneText() const;
    std::string goldText() const;
    std::string dpsText() const;

    void onExit() override;

    // ReGetServerDataHost.
    float getUiScale() const override;
    void CreateProgressLayer() override;
    void regetSavedGame() override;

    // IGamePlay: the model's calls; what this scene does not show is skipped.
    void debugTimeStart(const std::string&) override {}
    void debugTimeStop(const std::string&) override {}
    void ShowAlertMessage(const std::string& text) override;
    void UpdateGameInfosFromEngineData() override;
    void UpdateLeftPanel(bool) override {}
    void playHeroMultipeLevelEffect(const std::string&, int) override {}
    void checkDiamondReminderLayer(int, int) override {}
    void ShowDropRelicItem(bool, bool) override {}
    bool checkAllCardIsFull() override { return false; }
    void ResetComboClick() override { comboCount_ = 0; }
    int PopUpServerNotice() override { return 0; }
    void GetOfflineGold(clickerNum, int) override {}
    void DownloadedAllServerInfos(int state) override;
    void RemoveProgressLayer() override;
    int getComboCount() const override { return comboCount_; }
    void setComboCount(int count) override { comboCount_ = count; }
    int getCurrentZone() const override;
    bool isIntroMonsterPending() const override { return false; }
    bool isRedBagDue() const override { return false; }
    void setRedBagDue(bool) override {}
    void setRedBagReady(bool) override {}
    clickerNum getClickDamage() const override;
    void setChangedHeroIndex(int) override {}

private:
    BattleStandIn() = default;
    bool init();
    void refresh();

    vg::RefPtr<Engine> engine_;
    vg::RefPtr<ProgressLayer> progressLayer_;
    vg::Label* zoneLabel_ = nullptr;
    vg::Label* goldLabel_ = nullptr;
    vg::Label* dpsLabel_ = nullptr;
    vg::Label* alertLabel_ = nullptr;
    int comboCount_ = 0;
    bool loaded_ = false;
};

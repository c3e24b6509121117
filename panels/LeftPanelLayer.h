#pragma once

#include <vector>

#include "battle/ILeftPanel.h"
#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"
#include "platform/math/Size.h"
#include "platform/scene/Node.h"

class GamePlay;
class PanelAchievementLayer;
class PanelAncientLayer;
class PanelHeroLayer;
class PanelRecordLayer;
class PanelRelicItemLayer;
class TaskLayer;
namespace vg {
class Label;
class Menu;
class MenuItemImage;
class Sprite;
}  // namespace vg

// The tabbed panel at the scene's left edge: it shows one page at a time
// and records which in the scene's openPanelIndex. The hero, achievements,
// statistics, relic items, ancients and tasks pages are real.
class LeftPanelLayer : public vg::Ref, public ILeftPanel {
public:
    static constexpr int kTabCount = 5;

    LeftPanelLayer();
    ~LeftPanelLayer() override;
    const char* className() const override { return "LeftPanelLayer"; }

    bool initWithSuperScene(GamePlay* scene);
    void menuButtonsCallback(int tag);
    void HeroButtonCallBack();
    void openAncientLAyer() override;
    void addAchieveRewardPrompt(bool show);

    // ILeftPanel.
    void updateDpsLabel() override;
    void updateDamageLabel() override;
    void updateAllData() override;
    void checkGuide() override;
    vg::Vec2 getPanelBtnPos(int tag) const override;
    vg::Vec2 getReferencePoint() const override;
    vg::MenuItemImage* tabButton(int tag) const override { return getTab(tag); }
    vg::MenuItemImage* summonButton() const override;
    void updateAncientData() override;
    void checkIsOpenAncient() override;
    void updateAchievements() override;
    void updateRecordPanel() override;
    void updateRelicItemLayer() override;
    void updateTaskLayer() override;
    void taskServerDealCallBack() override;
    // The ancients page's respec button (shown only while an ancient is owned).
    vg::MenuItemImage* respecButton() const;

    PanelHeroLayer* getHeroPanel() const { return heroPanel_.get(); }
    PanelAncientLayer* getAncientPanel() const { return ancientPanel_.get(); }
    PanelAchievementLayer* getAchievementPanel() const { return achievementPanel_.get(); }
    // The statistics page (only while the relic equipment is off).
    PanelRecordLayer* getRecordPanel() const { return recordPanel_.get(); }
    // The relic items page (only while the relic equipment is on).
    PanelRelicItemLayer* getRelicPanel() const { return relicPanel_.get(); }
    // The tasks page (only while the task feature is on).
    TaskLayer* getTaskPanel() const { return taskPanel_.get(); }
    vg::Node* getContainer() const { return container_.get(); }
    const std::vector<vg::MenuItemImage*>& getTabs() const { return tabs_; }
    vg::MenuItemImage* getTab(int tag) const;
    // The page shown for that openPanelIndex (null: none built).
    vg::Node* getPage(int panelIndex) const;

private:
    // The page number a tab sets.
    int pageOfTab(int tag) const;
    void showPage(int panelIndex);
    void selectTab(int tag);

    GamePlay* scene_ = nullptr;
    vg::RefPtr<vg::Node> container_;
    vg::RefPtr<PanelHeroLayer> heroPanel_;
    vg::RefPtr<PanelAncientLayer> ancientPanel_;
    vg::RefPtr<PanelAchievementLayer> achievementPanel_;
    vg::RefPtr<PanelRecordLayer> recordPanel_;
    vg::RefPtr<PanelRelicItemLayer> relicPanel_;
    vg::RefPtr<TaskLayer> taskPanel_;
    std::vector<vg::MenuItemImage*> tabs_;
    vg::Menu* tabMenu_ = nullptr;
    vg::Sprite* rewardBadge_ = nullptr;
    vg::Size panelSize_;
    int tabNumbers_[kTabCount] = {1, 2, 3, 4, 5};
};

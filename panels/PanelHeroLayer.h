#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "panels/kit/ListPanel.h"
#include "panels/kit/TapTracker.h"
#include "platform/base/RefPtr.h"
#include "platform/math/Vec2.h"

class GamePlay;
class LevelUpLayer;
class LevelupPopLayer;
namespace vg {
class Label;
class Sprite;
}  // namespace vg

// The heroes page of the left panel: one row per hero with its level-up
// button, its upgrades and its picture, under a header with the party's
// DPS and click damage. The list panel's tracker drives the buttons: a
// press counts only when the finger comes back up within 10 points of where
// it went down (either way) on the same item, and a level-up button only at
// full opacity.
class PanelHeroLayer : public ListPanel {
public:
    static constexpr std::uint8_t kDisabledOpacity = TapTracker::kDisabledOpacity;
    static constexpr float kTapSlop = TapTracker::kTapSlop;
    // The tracker's item kinds.
    enum ItemKind : std::size_t { kLevelButtons, kUpgradeButtons, kHeroIcons };

    PanelHeroLayer();
    ~PanelHeroLayer() override;
    const char* className() const override { return "PanelHeroLayer"; }

    bool initWithSuperScene(GamePlay* scene, vg::Node* parent);

    void updateDpsLabel();
    void updateDamageLabel();
    void updateAllData();
    void updateNewHero();
    void setTableViewUp();
    void checkGuide();
    // One tutorial check: the step advances and a guide opens on the hero's
    // level-up button, or (step 3) on its next upgrade.
    void checkHeroCell(int heroIndex, int step, int goldNeeded);
    // The guide's target pressed through its hole: what a tap on it does.
    void pressFromGuide(ItemKind kind, int tag);
    vg::Sprite* getHeroBtnTag(int heroId) const;
    vg::Sprite* getSkillBtnTag(int upgradeIndex) const;

    // Whether a press at `begin` that lifts at `end` is a tap.
    static bool isTap(vg::Vec2 begin, vg::Vec2 end) { return TapTracker::isTap(begin, end); }

    vg::Label* getDpsLabel() const { return dpsLabel_; }
    vg::Label* getDamageLabel() const { return damageLabel_; }
    const std::vector<vg::RefPtr<vg::Node>>& levelButtons() const { return tracker().items(kLevelButtons); }
    const std::vector<vg::RefPtr<vg::Node>>& upgradeButtons() const { return tracker().items(kUpgradeButtons); }
    const std::vector<vg::RefPtr<vg::Node>>& heroIcons() const { return tracker().items(kHeroIcons); }
    LevelupPopLayer* getLevelupPop() const { return levelupPop_.get(); }
    void clearLevelupPop();
    bool isNewHeroPending() const { return newHeroPending_; }

protected:
    std::size_t rowCount() const override;
    void buildRow(vg::TableViewCell* cell, std::size_t idx) override;
    bool acceptsTouches() const override;
    // The header's gilded-heroes button: the gilded heroes popup.
    void popupGildedLayer();
    void onTaps(const TapTracker::Taps& taps, vg::Vec2 world) override;

private:
    vg::Sprite* createUpgradeButton(int index, const std::string& picture, bool owned, bool enabled);
    void buyLevel(int heroId);
    void openUpgradeInfo(int upgradeIndex);
    void openLevelupPop(int heroId);
    void spotlight(ItemKind kind, int tag);

    float cellHeight_ = 0;
    vg::Label* dpsLabel_ = nullptr;
    vg::Label* damageLabel_ = nullptr;
    float rowHeight_ = 0;
    bool newHeroPending_ = false;
    vg::RefPtr<LevelUpLayer> levelUpEffect_;
    vg::RefPtr<LevelupPopLayer> levelupPop_;
};

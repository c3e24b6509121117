#pragma once

#include <vector>

#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"
#include "platform/math/Size.h"
#include "platform/math/Vec2.h"
#include "platform/scene/Layer.h"
#include "platform/widgets/TableViewDataSource.h"
#include "platform/widgets/TableViewDelegate.h"

class GamePlay;
class LevelUpLayer;
class LevelupPopLayer;
namespace vg {
class Event;
class Label;
class Layer;
class Node;
class Sprite;
class TableView;
class Touch;
class TouchOneByOneListener;
}  // namespace vg

// The heroes page of the left panel: one row per hero with its level-up
// button, its upgrades and its picture, under a header with the party's
// DPS and click damage. Its own touch handler drives the buttons: a press
// counts only when the finger comes back up within 10 points of where it
// went down (either way) on the same item, and only at full opacity.
class PanelHeroLayer : public vg::Ref, public vg::TableViewDataSource, public vg::TableViewDelegate {
public:
    static constexpr std::uint8_t kDisabledOpacity = 250;
    static constexpr float kTapSlop = 10.0f;

    PanelHeroLayer();
    ~PanelHeroLayer() override;
    const char* className() const override { return "PanelHeroLayer"; }

    bool initWithSuperScene(GamePlay* scene, vg::Node* parent);
    void showLayer(bool show);

    std::size_t numberOfCellsInTableView(vg::TableView* table) override;
    vg::Size cellSizeForTable(vg::TableView* table) override;
    vg::TableViewCell* tableCellAtIndex(vg::TableView* table, std::size_t idx) override;
    void tableCellTouched(vg::TableView*, vg::TableViewCell*) override {}

    bool onTouchBegan(vg::Touch* touch, vg::Event* event);
    void onTouchEnded(vg::Touch* touch, vg::Event* event);

    void updateDpsLabel();
    void updateDamageLabel();
    void updateAllData();
    void updateNewHero();
    void setTableViewUp();
    void checkGuide();
    void checkHeroCell(int heroIndex, int step, int goldNeeded);
    vg::Sprite* getHeroBtnTag(int heroId) const;
    vg::Sprite* getSkillBtnTag(int upgradeIndex) const;

    // Whether a press at `begin` that lifts at `end` is a tap.
    static bool isTap(vg::Vec2 begin, vg::Vec2 end);

    vg::Layer* getContainer() const { return container_.get(); }
    vg::TableView* getTable() const { return table_; }
    vg::Label* getDpsLabel() const { return dpsLabel_; }
    vg::Label* getDamageLabel() const { return damageLabel_; }
    const std::vector<vg::RefPtr<vg::Sprite>>& levelButtons() const { return levelButtons_; }
    const std::vector<vg::RefPtr<vg::Sprite>>& upgradeButtons() const { return upgradeButtons_; }
    const std::vector<vg::RefPtr<vg::Sprite>>& heroIcons() const { return heroIcons_; }
    LevelupPopLayer* getLevelupPop() const { return levelupPop_.get(); }
    void clearLevelupPop();
    bool isNewHeroPending() const { return newHeroPending_; }

private:
    vg::Sprite* createUpgradeButton(int index, const std::string& picture, bool owned, bool enabled);
    static void keep(std::vector<vg::RefPtr<vg::Sprite>>& list, vg::Sprite* item);
    static vg::Sprite* find(const std::vector<vg::RefPtr<vg::Sprite>>& list, int tag);
    // The item of the list under the world point, or null.
    static vg::Sprite* under(const std::vector<vg::RefPtr<vg::Sprite>>& list, vg::Vec2 world, bool fullOpacity);
    void buyLevel(int heroId);
    void reloadKeepingOffset();

    GamePlay* scene_ = nullptr;
    vg::RefPtr<vg::Layer> container_;
    vg::TableView* table_ = nullptr;
    vg::Size panelSize_;
    float cellHeight_ = 0;
    vg::Sprite* activeBar_ = nullptr;
    vg::Label* dpsLabel_ = nullptr;
    vg::Label* damageLabel_ = nullptr;
    std::vector<vg::RefPtr<vg::Sprite>> levelButtons_, upgradeButtons_, heroIcons_;
    vg::RefPtr<vg::TouchOneByOneListener> listener_;
    vg::Vec2 touchBegin_;
    int pressedUpgradeTag_ = -1, pressedLevelTag_ = -1, pressedIconTag_ = -1;
    float rowHeight_ = 0;
    bool newHeroPending_ = false;
    vg::RefPtr<LevelUpLayer> levelUpEffect_;
    vg::RefPtr<LevelupPopLayer> levelupPop_;
};

#pragma once

#include <vector>

#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"
#include "platform/math/Size.h"
#include "platform/widgets/TableViewDataSource.h"
#include "platform/widgets/TableViewDelegate.h"

class GamePlay;
namespace vg {
class Action;
class Layer;
class Sprite;
class TableView;
}  // namespace vg

// The zones strip: one cell per zone reached, the current one highlighted
// with an arrow, the newest one bouncing a mark until the player goes there.
// Steps go by zone number, so a zone whose cell was never built still
// changes; only cells that exist are redrawn.
class LevelLayer : public vg::Ref, public vg::TableViewDataSource, public vg::TableViewDelegate {
public:
    LevelLayer() = default;
    ~LevelLayer() override;
    const char* className() const override { return "LevelLayer"; }

    bool initWithSuperScene(GamePlay* scene);
    void detach();

    std::size_t numberOfCellsInTableView(vg::TableView* table) override;
    vg::Size cellSizeForTable(vg::TableView* table) override;
    vg::TableViewCell* tableCellAtIndex(vg::TableView* table, std::size_t idx) override;
    void tableCellTouched(vg::TableView* table, vg::TableViewCell* cell) override;

    void GoToNextLevel();
    void GoToPrevLevel();
    void GoToLastLevel();
    void addNewLevel(int zoneCount);
    void moveUpEndCallBack();
    void moveDownEndCallBack();

    vg::TableView* getTable() const { return table_; }
    vg::Sprite* getBackground() const { return background_; }
    vg::Sprite* cellOf(int zone) const;
    vg::Sprite* getZoneArrow() const { return zoneArrow_.get(); }
    vg::Sprite* getNewZoneMark() const { return newZoneMark_.get(); }
    bool isNewZonePending() const { return newZonePending_; }
    // The current zone's whole cell shows in the strip (after any scroll ends).
    bool isCurrentZoneInView() const;

private:
    // Moves the selection to `target` and shows it on the scene.
    void selectZone(int target);
    void placeArrow(vg::Sprite* cell);
    void removeNewZoneMark();
    // Scrolls the least distance that shows the current zone's cell.
    void scrollToCurrent(bool animated);

    GamePlay* scene_ = nullptr;
    vg::Size visibleSize_;
    vg::Layer* container_ = nullptr;
    vg::Sprite* background_ = nullptr;
    vg::Size tableSize_;
    vg::TableView* table_ = nullptr;
    int cellHeight_ = 0;
    std::vector<vg::RefPtr<vg::Sprite>> zoneCells_;
    // Held: a reused cell drops its pictures with them.
    vg::RefPtr<vg::Sprite> zoneArrow_;
    vg::RefPtr<vg::Sprite> newZoneMark_;
    vg::RefPtr<vg::Action> markAction_;
    bool newZonePending_ = false;
};

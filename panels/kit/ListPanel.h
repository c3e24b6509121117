#pragma once

#include <cstddef>

#include "panels/kit/TapTracker.h"
#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"
#include "platform/math/Rect.h"
#include "platform/math/Size.h"
#include "platform/math/Vec2.h"
#include "platform/widgets/TableViewDataSource.h"
#include "platform/widgets/TableViewDelegate.h"

class GamePlay;
namespace vg {
class Layer;
class Node;
class Sprite;
class TableView;
class TableViewCell;
class Touch;
class TouchOneByOneListener;
}  // namespace vg

// The frame of a left-panel list page: its container, the panel background
// (lower-left at the origin, scaled by the scene's uiScale), the active bar
// under the page's tab, an optional header board and a vertical table
// filled top-down whose rows the page builds. Its touch listener (not
// swallowing while hidden) presses and taps the items the row builder filed
// in tracker(), and only while the scene's touch gate is open and the left
// panel shows this page. Positions are fractions of the background's
// unscaled size W x H (getPanelSize()).
class ListPanel : public vg::Ref, public vg::TableViewDataSource, public vg::TableViewDelegate {
public:
    struct Layout {
        // The page's openPanelIndex.
        int panelIndex = 0;
        // The x of the page's tab, as a fraction of W.
        float activeBarX = 0.14f;
        bool headerBoard = true;
        vg::Vec2 boardAt{0.5f, 0.885f};
        // Origin and size as fractions of W and H; no table when its height is 0.
        vg::Rect table{0, 0.06f, 1, 0.72f};
        // A row's height as a fraction of H (rows are W wide).
        float rowHeight = 0.24f;
        // Taps also need the finger to stay within TapTracker::kTapSlop.
        bool distanceTest = true;
    };

    ~ListPanel() override;

    // Shows or hides the page: visible, swallowing its touches and marking
    // its tab, or none of these.
    void showLayer(bool show);
    // A whole reload that keeps the scroll position (the item lists emptied;
    // a list no longer than the view shows its top).
    void reloadKeepingOffset();
    // A whole reload showing the first rows (the item lists emptied).
    void reloadRows();
    // Builds that row again (when it is built).
    void updateRow(std::size_t idx);
    // Whether the page acts on touches now.
    bool isListening() const;

    std::size_t numberOfCellsInTableView(vg::TableView* table) final;
    vg::Size cellSizeForTable(vg::TableView* table) override;
    vg::TableViewCell* tableCellAtIndex(vg::TableView* table, std::size_t idx) final;
    void tableCellTouched(vg::TableView*, vg::TableViewCell*) override {}

    vg::Layer* getContainer() const { return container_.get(); }
    vg::Sprite* getBackground() const { return background_; }
    vg::Sprite* getActiveBar() const { return activeBar_; }
    vg::Sprite* getHeaderBoard() const { return board_; }
    vg::TableView* getTable() const { return table_; }
    vg::TouchOneByOneListener* getListener() const { return listener_.get(); }
    const vg::Size& getPanelSize() const { return panelSize_; }
    int getPanelIndex() const { return layout_.panelIndex; }
    TapTracker& tracker() { return tracker_; }
    const TapTracker& tracker() const { return tracker_; }

protected:
    ListPanel() = default;
    // Builds the frame and adds the container to parent at z-order 10. The
    // table stays empty until the page calls reloadRows().
    bool initPanel(GamePlay* scene, vg::Node* parent, const Layout& layout);
    GamePlay* scene() const { return scene_; }
    const Layout& layout() const { return layout_; }

    virtual std::size_t rowCount() const = 0;
    // Fills the emptied cell of row idx and files its items in tracker().
    virtual void buildRow(vg::TableViewCell* cell, std::size_t idx) = 0;
    // A condition of the page's own besides the gate and the page index.
    virtual bool acceptsTouches() const { return true; }
    // Whether a touch beginning there is the page's (default: on the table).
    virtual bool pressesAt(vg::Vec2 world) const;
    // After the tracker took the press.
    virtual void onPressed(vg::Vec2 world) { (void)world; }
    // A touch end while the page listens, with what the tracker saw.
    virtual void onTaps(const TapTracker::Taps& taps, vg::Vec2 world) {
        (void)taps;
        (void)world;
    }
    // The followed finger moved (whether or not the page listens now).
    virtual void onMoved(vg::Vec2 world) { (void)world; }
    // The followed finger is done: lifted (after onTaps), cancelled, or the
    // page was hidden under it.
    virtual void onReleased() {}
    // At the end of showLayer.
    virtual void onShown(bool show) { (void)show; }

private:
    bool onTouchBegan(vg::Touch* touch);
    void onTouchEnded(vg::Touch* touch);

    GamePlay* scene_ = nullptr;
    Layout layout_;
    vg::RefPtr<vg::Layer> container_;
    vg::Sprite* background_ = nullptr;
    vg::Sprite* activeBar_ = nullptr;
    vg::Sprite* board_ = nullptr;
    vg::TableView* table_ = nullptr;
    vg::Size panelSize_;
    vg::RefPtr<vg::TouchOneByOneListener> listener_;
    static constexpr int kNoTouch = -1;
    // The finger the page follows.
    int heldTouch_ = kNoTouch;
    TapTracker tracker_;
};

#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "battle/DiamondSpend.h"
#include "panels/kit/ConfirmDialog.h"
#include "panels/kit/ListPanel.h"
#include "panels/kit/SheetLease.h"

class TaskPrefabUI;
namespace vg {
class Dictionary;
class Label;
class MenuItemImage;
class ScrollView;
}  // namespace vg

// The tasks page of the left panel: the hired mercenaries, one row each,
// first hired on top, in a scroll view under the header board with its hire
// button. The page stays locked (a text over an empty page) until more than
// kUnlockZones zones are open; the rows are there all the same, hidden, and
// their tasks go on. Hiring is the diamond trade of item 94 at
// the price StoreItemHandle gives it; the mercenary and its row come only
// when the server confirms it (serverDealCallBack). A row's buttons count
// as taps only when the finger stays on them, the page listens and the
// point is inside the list.
class TaskLayer : public ListPanel {
public:
    enum ItemKind : std::size_t { kActionButtons, kDismissButtons };
    static constexpr int kPanelIndex = 5;
    static constexpr int kUnlockZones = 150;
    static constexpr int kMaxMercenaries = 5;
    static constexpr int kHireItem = 94;
    // Rows stand this far apart (besides their height).
    static constexpr float kRowGap = 15;

    TaskLayer();
    ~TaskLayer() override;
    const char* className() const override { return "TaskLayer"; }

    bool initWithSuperScene(GamePlay* scene, vg::Node* parent);
    // The lock or the rows (built once, at the first call).
    void updateTaskLayer();
    void initTaskUI();
    // A row at the bottom for a record of the model.
    void addOneMercenaryUI(vg::Dictionary* record);
    // Drops the row from the list; the rows above it move down.
    void deleteOneMercenaryUI(TaskPrefabUI* row);
    // The hire was confirmed: one more mercenary and its row (none past the limit).
    void serverDealCallBack();
    void updateScrollView();

    // The hire box's confirmation: the diamond shop when short, else one
    // trade at a time; nothing with the party full (an alert says so).
    void hireMercenary();
    // The hire price now (StoreItemHandle's current price of item 94).
    int hirePrice() const;
    bool isHiring() const { return hireSpend_ && hireSpend_->waiting(); }

    // The look of the dismiss and hire questions.
    static ConfirmDialog::Options boxOptions(PopupKind kind, std::string message);

    bool isUnlocked() const;
    bool rowsBuilt() const { return rowsBuilt_; }
    float listHeight() const { return listHeight_; }
    float rowPitch() const;
    const std::vector<vg::RefPtr<TaskPrefabUI>>& rows() const { return rows_; }
    TaskPrefabUI* rowWithId(int id) const;
    vg::Label* getLockLabel() const { return lockLabel_; }
    vg::MenuItemImage* getHireButton() const { return hireButton_; }
    vg::ScrollView* getList() const { return list_; }
    // The row's buttons for the tap tracker (a rebuilt row files them again).
    void fileButtons(TaskPrefabUI* row);

protected:
    std::size_t rowCount() const override { return 0; }
    void buildRow(vg::TableViewCell*, std::size_t) override {}
    bool pressesAt(vg::Vec2 world) const override;
    void onTaps(const TapTracker::Taps& taps, vg::Vec2 world) override;

private:
    void hireButtonCallback();
    void taskButtonCallback(TaskPrefabUI* row);
    void dismissButtonCallback(TaskPrefabUI* row);
    TaskPrefabUI* makeRow(vg::Dictionary* record);
    void forgetButtons(TaskPrefabUI* row);

    SheetLease portraits_;
    std::unique_ptr<DiamondSpend> hireSpend_;
    vg::Label* lockLabel_ = nullptr;
    vg::MenuItemImage* hireButton_ = nullptr;
    vg::ScrollView* list_ = nullptr;
    bool rowsBuilt_ = false;
    float listHeight_ = 0;
    std::vector<vg::RefPtr<TaskPrefabUI>> rows_;
};

#pragma once

#include <cstddef>
#include <string>

#include "panels/kit/PopupFrame.h"
#include "platform/widgets/TableView.h"

class RankingRow;
namespace vg {
class Array;
class Label;
class MenuItemImage;
}  // namespace vg

// The zone ranking the model kept from the last ranking reply: the general
// list ("result", the player's own row pinned under it) and the players
// next to the player ("resultme"), one tab each, and the countdown to the
// daily settlement at local midnight, which the scene's one-second tick
// advances (PopupRequest::of(PopupKind::Ranking) through update). Below
// zone 50 the list stays empty and the tabs refuse. Server texts are shown
// as plain one-line text; a country that is not a code of the country list
// shows the U.N. flag.
class RankingLayer : public PopupFrame, public vg::TableViewDataSource, public vg::TableViewDelegate {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kResultTab = 86556232;
    static constexpr int kAroundTab = 86556233;
    static constexpr int kCaptionTag = 100;
    // The tabs and the list work from this highest zone on.
    static constexpr int kListedFromZone = 50;
    static constexpr float kRowHeight = 50;

    static RankingLayer* open(GamePlay* scene);

    // Whole seconds from `now` (seconds since the epoch) to the next local midnight.
    static int secondsToMidnight(double now);
    // The same from the wall clock.
    static int getSettlementTime();
    // One step of the countdown: an ended countdown is measured again (the
    // label keeps its text this step); else a tick takes a second off, and
    // the label shows hours, minutes and seconds.
    void updateSettlement(bool tick);
    int getSettlementSeconds() const { return settlementSeconds_; }

    // A tab's button; false (and the scene's alert) below zone 50.
    bool changeTab(int tag);
    int getCurrentTab() const { return currentTab_; }
    vg::TableView* getList() const { return list_; }
    vg::Node* getOwnRow() const { return ownRow_; }
    vg::Label* getGroupLabel() const { return group_; }
    vg::Label* getCountdown() const { return countdown_; }
    vg::Label* getLockedNote() const { return locked_; }

    // The one-second tick (a request of this kind).
    bool takeValues(const PopupRequest& values) override;

    std::size_t numberOfCellsInTableView(vg::TableView* table) override;
    vg::Size cellSizeForTable(vg::TableView* table) override;
    vg::TableViewCell* tableCellAtIndex(vg::TableView* table, std::size_t idx) override;
    void tableCellTouched(vg::TableView*, vg::TableViewCell*) override {}

private:
    RankingLayer() = default;
    void build();
    void addTab(int tag, const std::string& normal, const std::string& caption, float x);
    void initRankingList();
    void buildOwnRow();
    void updateRankGroup();
    void updateRank();
    void buildRow(vg::Node* cell, const RankingRow& row);
    void onButton(int tag) override;
    bool listed() const;
    vg::Array* shownList() const;

    vg::TableView* list_ = nullptr;
    vg::Node* ownRow_ = nullptr;
    vg::Label* group_ = nullptr;
    vg::Label* countdown_ = nullptr;
    vg::Label* locked_ = nullptr;
    vg::Size rowSize_;
    int currentTab_ = kResultTab;
    int settlementSeconds_ = 0;
};

#pragma once

#include <ctime>
#include <map>
#include <vector>

#include "battle/DiamondSpend.h"
#include "model/base/clickerNum.h"
#include "panels/kit/PopupFrame.h"
#include "platform/widgets/TableViewDataSource.h"
#include "platform/widgets/TableViewDelegate.h"

namespace vg {
class Label;
class MenuItemImage;
class Sprite;
class TableView;
class TableViewCell;
}  // namespace vg

// The store where diamonds buy gold, hero souls, gilds, a cool-down reset,
// a card pack, all heroes to level 150 and relic items, in a row that
// scrolls sideways; beside it the balance, the month card and the way to
// the diamond shop. Each item is one DiamondSpend: short of its current
// price the diamond shop opens, else one trade at a time, applied by the
// model only once the server confirms it. It sets the scene's storeOpen
// while open; the scene's one-second tick moves its sale countdown and its
// reset button.
class StoreLayer : public PopupFrame, public vg::TableViewDataSource, public vg::TableViewDelegate {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kMonthCardTag = 1;
    static constexpr int kDiamondTag = 9;
    // Row buttons, by the item they sell.
    static constexpr int kGoldTag = 2;
    static constexpr int kSoulTag = 3;
    static constexpr int kGildTag = 4;
    static constexpr int kResetTag = 5;
    static constexpr int kCardTag = 6;
    static constexpr int kLevelTag = 7;
    static constexpr int kRelicTag = 8;
    // The month card's daily diamonds.
    static constexpr int kMonthCardItem = 62;
    // The level-150 item needs an ascension and this many zones in the run.
    static constexpr int kLevelZones = 100;

    static StoreLayer* open(GamePlay* scene);

    // The row tags shown, by the card and equipment features.
    static std::vector<int> rowTags();
    // The item a row button sells; 0 for another tag.
    static int itemOf(int tag);

    // The balance label.
    void UpdateLayer();
    // Balance, gold, reset, souls and level-150 buttons from the model.
    void UpdateButtonState();
    void UpdateGoldLabel(const clickerNum& gold);
    // One step of the sale countdown, then the reset button.
    void UpdateResetCDButton(bool canReset);
    void updateRemainTime(bool tick);
    // The month card's owner view.
    void updateRewardBtn();
    // The tutorial spotlight on the month-card button.
    void getDiamondGuide();
    // Seconds from now to the end, never below 0.
    static int getRemainTime(std::time_t endTime);
    // The scene's refreshes (PopupRequest::storeRefresh).
    bool takeValues(const PopupRequest& values) override;

    bool monthCardOwned() const;
    bool resetAllowed() const { return resetAllowed_; }
    int saleSeconds() const { return saleSeconds_; }
    const clickerNum& goldAmount() const { return goldAmount_; }
    // The row's button as last built; null when the row is not built.
    vg::MenuItemImage* rowButton(int tag) const;
    // The item's trade was sent and has not ended.
    bool waiting(int tag) const;
    vg::TableView* getTable() const { return table_; }
    vg::Label* getBalanceLabel() const { return balance_; }
    vg::Label* getMonthTitle() const { return monthTitle_; }
    vg::MenuItemImage* getMonthButton() const { return monthButton_; }
    vg::Label* getLevelDescription() const { return levelDescription_; }
    vg::Label* getGoldLine() const { return goldText_; }

    // Whether the row's button may be pressed now.
    bool rowEnabled(int tag) const;
    // A row button's press (what its tap runs; nothing while it is greyed).
    void pressRow(int tag);
    // The level-150 prompt's confirm.
    void BuyLevelUpTo150CallBack();

    // The table's source and delegate.
    std::size_t numberOfCellsInTableView(vg::TableView* table) override;
    vg::Size cellSizeForTable(vg::TableView* table) override;
    vg::TableViewCell* tableCellAtIndex(vg::TableView* table, std::size_t idx) override;
    void tableCellTouched(vg::TableView*, vg::TableViewCell*) override {}
    void tableCellWillRecycle(vg::TableView* table, vg::TableViewCell* cell) override;

private:
    StoreLayer() = default;
    void build(GamePlay* scene);
    void buildMonthCard();
    void buildRow(vg::Node* cell, int tag);
    void addGoldLine(vg::Node* background);
    void onButton(int tag) override;
    void onClose() override;
    void rowPressed(vg::Ref* sender);
    void monthCardPressed();
    // The trade of a row's item, with the store's refresh at its end.
    void spend(int tag);
    void traded(int tag, DiamondSpend::Outcome outcome);
    void setButton(int tag, bool enabled);
    // The row's button reaches past the visible part of the table.
    bool hiddenInTable(const vg::MenuItemImage* button) const;

    std::map<int, DiamondSpend> spends_;
    std::map<int, vg::MenuItemImage*> rows_;
    vg::TableView* table_ = nullptr;
    vg::Size cellSize_;
    vg::Label* balance_ = nullptr;
    vg::Sprite* monthFrame_ = nullptr;
    vg::Sprite* monthPicture_ = nullptr;
    vg::Label* monthTitle_ = nullptr;
    vg::MenuItemImage* monthButton_ = nullptr;
    vg::Label* monthCaption_ = nullptr;
    vg::Label* levelDescription_ = nullptr;
    vg::Label* goldText_ = nullptr;
    vg::Node* goldLine_ = nullptr;
    clickerNum goldAmount_;
    bool resetAllowed_ = false;
    int saleSeconds_ = 0;
};

#pragma once

#include <vector>

#include "panels/kit/PopupFrame.h"
#include "platform/widgets/TableView.h"

// The monster-card book: every card of the model's card table, eight to a
// page (two rows of four), with the copies owned (at most 15) and up to
// five stars; the player turns pages by swiping, a swipe of at least a
// tenth of the page width turning one page. Its help page opens by itself
// the first time the book opens.
class MonsterCardLayer : public PopupFrame, public vg::TableViewDataSource, public vg::TableViewDelegate {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kHelpTag = 1;
    static constexpr int kCardsPerPage = 8;
    static constexpr int kFullCopies = 15;
    static constexpr const char* kExplainedKey = "isOpenCardExplain";

    static vg::RefPtr<MonsterCardLayer> create();
    bool initWithSuperScene(GamePlay* scene);
    static MonsterCardLayer* open(GamePlay* scene);

    static int pageCount(int cards);
    static int cardsOnLastPage(int cards);
    // Stars of a card owned that many times (capped at 15): 1, 3, 6, 10, 15 give 1-5.
    static int stars(int copies);
    // The page a swipe that began on `from` comes to rest on: one page on
    // or back for a swipe of at least 0.1 of the width, else the same page.
    static int restingPage(int from, float swipe, float width, int pages);

    void setPageVisble(int page);
    // The page shown from the list's content offset.
    void updatePageImage(float offsetX);

    vg::TableView* getList() const { return list_; }
    int getPages() const { return pages_; }
    // The page whose highlight shows.
    int getShownPage() const { return shownPage_; }

    std::size_t numberOfCellsInTableView(vg::TableView* table) override;
    vg::Size cellSizeForTable(vg::TableView* table) override;
    vg::TableViewCell* tableCellAtIndex(vg::TableView* table, std::size_t idx) override;
    void tableCellTouched(vg::TableView*, vg::TableViewCell*) override {}
    void scrollViewDidScroll(vg::ScrollView* view) override;

private:
    MonsterCardLayer() = default;
    void onButton(int tag) override;
    // Its help page over it; once seen, it no longer opens by itself.
    void openHelp();
    // Its help page goes with it.
    void onClose() override;
    void touchBegan(vg::Vec2 point) override;
    void touchEnded(vg::Vec2 point) override;
    void buildPage(vg::Node* cell, int page);
    // A card record that is not there or holds copies out of range: logged
    // once for the book.
    void badRecord(int index, const char* what);

    vg::TableView* list_ = nullptr;
    vg::Size pageSize_;
    int cards_ = 0;
    int pages_ = 0;
    int shownPage_ = 0;
    int swipeFromPage_ = 0;
    std::vector<vg::Sprite*> highlights_;
    float swipeStartX_ = 0;
    bool swiping_ = false;
    bool badRecordLogged_ = false;
};

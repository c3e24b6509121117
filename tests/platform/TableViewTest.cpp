/*
 * Checks that a table keeps cells only for the rows in view, recycles them while scrolling, and
 * tells taps from drags. Rows serves as both data source and delegate and counts what the table
 * asks of it, so the tests can tell a new cell from a reused one. Tests move the content offset or
 * send touches through the headless driver, then compare the live cells with the rows that should
 * show. Changes to the row count, direction or fill order are followed by reloadData before the
 * layout is checked.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/menu/Menu.h"
#include "platform/menu/MenuItem.h"
#include "platform/widgets/TableView.h"
#include "tests/platform/SceneFixture.h"

namespace {

using vg::TableView;
using vg::TableViewCell;
using vg::Vec2;

struct Rows : vg::TableViewDataSource, vg::TableViewDelegate {
    // Tests change these two freely; the table learns of it at the next reload.
    std::size_t count = 500;
    vg::Size cell{200, 50};
    int created = 0, reused = 0, asked = 0;
    std::vector<std::size_t> touched;
    std::size_t recycled = 0;
    bool reloadOnTouch = false;

    std::size_t numberOfCellsInTableView(TableView*) override { return count; }
    vg::Size cellSizeForTable(TableView*) override { return cell; }
    TableViewCell* tableCellAtIndex(TableView* table, std::size_t idx) override {
        ++asked;
        // Null means there is no cell to reuse, and only then is a new one made. The table assigns
        // the index after this method returns.
        TableViewCell* c = table->dequeueCell();
        if (c) {
            ++reused;
            EXPECT_EQ(c->getIdx(), TableViewCell::kInvalidIndex) << "a recycled cell comes back reset";
        } else {
            ++created;
            c = TableViewCell::create();
        }
        // Records which row the cell was filled for, so a test can spot a reused cell that still
        // carries its former row.
        c->setTag(static_cast<int>(idx));
        return c;
    }
    void tableCellTouched(TableView* table, TableViewCell* c) override {
        // The index is read before the reload, which may recycle this very cell and reset its
        // index.
        touched.push_back(c->getIdx());
        if (reloadOnTouch) table->reloadData();
    }
    void tableCellWillRecycle(TableView*, TableViewCell*) override { ++recycled; }
};

std::set<std::size_t> live(const TableView& table, std::size_t upTo) {
    std::set<std::size_t> out;
    // upTo may exceed the row count; the lookup gives null for such rows, so they stay out of the
    // set.
    for (std::size_t i = 0; i < upTo; ++i) {
        if (table.cellAtIndex(i)) out.insert(i);
    }
    return out;
}

// A 200 x 300 table at (100, 100): six 50-point rows show at a time.
class TableViewTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        table = vg::RefPtr<TableView>(TableView::create(&rows, vg::Size(200, 300)));
        table->setDelegate(&rows);
        table->setPosition(100, 100);
        scene_->addChild(table.get());
        // Builds the first six cells, so every test starts with rows 0 to 5 live and rows.created
        // at 6.
        table->reloadData();
    }
    Rows rows;
    vg::RefPtr<TableView> table;
};

TEST_F(TableViewTest, BuildsOnlyVisibleCellsTopDownAndReusesThemWhenScrolled) {
    // 500 rows x 50 points = 25000.
    EXPECT_EQ(table->getContentSize(), vg::Size(200, 25000));
    // The y axis points up and row 0 lies at the top of the content, so showing it takes an offset
    // of 300 - 25000 = -24700. Its own origin is 25000 - 50 = 24950.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -24700)) << "first rows at the top";
    EXPECT_EQ(live(*table, 500), (std::set<std::size_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 24950));
    EXPECT_EQ(rows.created, 6);

    table->setContentOffset(Vec2(0, -24700 + 100));  // two rows further down
    EXPECT_EQ(live(*table, 500), (std::set<std::size_t>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(rows.created, 6) << "rows 6 and 7 reuse the cells of rows 0 and 1";
    EXPECT_EQ(rows.reused, 2);
    EXPECT_EQ(rows.recycled, 2u);
    EXPECT_EQ(table->cellAtIndex(7)->getTag(), 7);

    table->setContentOffset(Vec2(0, -24700 + 125));  // half rows at both ends
    // 125 points are 2.5 rows, so the view spans from the middle of row 2 to the middle of row 8
    // and seven cells are live.
    EXPECT_EQ(live(*table, 500), (std::set<std::size_t>{2, 3, 4, 5, 6, 7, 8}));

    table->setContentOffset(Vec2(0, 0));  // the end
    // Offset 0 shows the bottom of the content, which in top-down order holds the last six rows.
    EXPECT_EQ(live(*table, 500), (std::set<std::size_t>{494, 495, 496, 497, 498, 499}));
    EXPECT_EQ(table->getLiveCellCount(), 6u);
    // Seven cells were live at most, so a jump over hundreds of rows must be served from recycled
    // cells, not by building the rows in between.
    EXPECT_LE(rows.created, 8);

    table->reloadData();
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -24700)) << "reload returns to the first rows";
    EXPECT_EQ(live(*table, 500), (std::set<std::size_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(TableViewTest, OtherFillOrdersAndShortLists) {
    struct Case {
        TableView::Direction direction;
        TableView::VerticalFillOrder order;
        std::size_t count;
        Vec2 offset, cell1;
        std::set<std::size_t> live;
    };
    // In the horizontal case one 200-point cell fills the view, so only cell 0 is live. With three
    // rows the content (150) is shorter than the view (300), yet the rows still hang from the top:
    // row 0 at 250, row 1 at 200, offset 0.
    const Case cases[] = {
        {TableView::Direction::Vertical, TableView::VerticalFillOrder::BottomUp, 500, {0, 0}, {0, 50}, {0, 1, 2, 3, 4, 5}},
        {TableView::Direction::Horizontal, TableView::VerticalFillOrder::TopDown, 500, {0, 0}, {200, 0}, {0}},
        {TableView::Direction::Vertical, TableView::VerticalFillOrder::TopDown, 3, {0, 0}, {0, 200}, {0, 1, 2}},
        {TableView::Direction::Vertical, TableView::VerticalFillOrder::TopDown, 0, {0, 0}, {0, 0}, {}},
    };
    for (const auto& c : cases) {
        rows.count = c.count;
        table->setDirection(c.direction);
        table->setVerticalFillOrder(c.order);
        table->reloadData();
        EXPECT_EQ(table->getContentOffset(), c.offset);
        EXPECT_EQ(live(*table, 500), c.live);
        if (c.count > 1) {
            // Cell 1 may be out of view and so not exist; then its computed place is compared
            // instead.
            EXPECT_EQ(table->cellAtIndex(1) ? table->cellAtIndex(1)->getPosition() : table->offsetFromIndex(1), c.cell1);
        }
    }
    // Horizontal: 200-point-wide cells, a 200-wide view: one column at a time.
    rows.count = 10;
    table->setDirection(TableView::Direction::Horizontal);
    table->reloadData();
    // Scrolling right makes the x offset negative: 400 / 200 puts column 2 in view.
    table->setContentOffset(Vec2(-400, 0));
    EXPECT_EQ(live(*table, 10), (std::set<std::size_t>{2}));
}

TEST_F(TableViewTest, TapTouchesTheCellButADragDoesNot) {
    // Row 0 covers y 350..400 on screen, row 1 300..350.
    driver_.tap({200, 375});
    driver_.tap({200, 330});
    EXPECT_EQ(rows.touched, (std::vector<std::size_t>{0, 1}));

    driver_.touchBegan(0, {200, 330});
    driver_.touchMoved(0, {200, 330 + vg::ScrollView::kMoveThreshold - 2});
    driver_.touchEnded(0, {200, 330 + vg::ScrollView::kMoveThreshold - 2});
    EXPECT_EQ(rows.touched.size(), 3u) << "below the move threshold it is still a tap";

    rows.touched.clear();
    // 100 points in five moves is well over the threshold, so the release touches no cell although
    // it ends over a row.
    driver_.swipe({200, 330}, {200, 430}, 5);
    EXPECT_TRUE(rows.touched.empty());
    driver_.advance(2.0);

    driver_.tap({200, 90});  // below the view: not the table's
    EXPECT_TRUE(rows.touched.empty());
}

TEST_F(TableViewTest, UpdatingOneCellAndReloadingFromATapAreSafe) {
    int before = rows.asked;
    table->updateCellAtIndex(2);
    EXPECT_EQ(rows.asked, before + 1);
    EXPECT_EQ(table->cellAtIndex(2)->getTag(), 2);
    // Neither call may ask the data source: row 400 exists but has no live cell, and 9999 is past
    // the end.
    table->updateCellAtIndex(400);  // not in view: built when it scrolls in
    table->updateCellAtIndex(9999);
    EXPECT_EQ(rows.asked, before + 1);
    EXPECT_EQ(table->cellAtIndex(400), nullptr);

    rows.reloadOnTouch = true;
    // The table still holds cells for the old count. The tap reloads it from inside its own touch
    // callback, and afterwards only the four remaining rows may be live.
    rows.count = 4;
    driver_.tap({200, 375});
    EXPECT_EQ(rows.touched, std::vector<std::size_t>{0});
    EXPECT_EQ(live(*table, 500), (std::set<std::size_t>{0, 1, 2, 3}));
}

// Buy buttons in the rows: a menu per cell that lets touches through.
struct ButtonRows : Rows {
    std::vector<std::size_t> pressed;
    TableViewCell* tableCellAtIndex(TableView* table, std::size_t idx) override {
        TableViewCell* cell = Rows::tableCellAtIndex(table, idx);
        // A reused cell still has the menu of its former row, whose callback would report that
        // row's index.
        cell->removeAllChildren();
        auto* item = vg::MenuItem::create([this, idx](vg::Ref*) { pressed.push_back(idx); });
        item->setContentSize(vg::Size(60, 40));
        auto* menu = vg::Menu::create({item});
        // A swallowed touch would not reach the table, which could then neither report the tap nor
        // scroll from a drag begun on a button.
        menu->getTouchListener()->setSwallowTouches(false);
        menu->setPosition(150, 25);
        cell->addChild(menu);
        return cell;
    }
};

class TableViewButtons : public SceneFixture {};

TEST_F(TableViewButtons, AButtonInACellFiresOnATapButNotAtTheEndOfADrag) {
    ButtonRows rows;
    vg::RefPtr<TableView> table(TableView::create(&rows, vg::Size(200, 300)));
    table->setDelegate(&rows);
    table->setPosition(100, 100);
    scene_->addChild(table.get());
    table->reloadData();
    driver_.step();
    // Row 1's button is centred at (100 + 150, 300 + 25).
    driver_.tap({250, 325});
    EXPECT_EQ(rows.pressed, std::vector<std::size_t>{1});
    EXPECT_EQ(rows.touched, std::vector<std::size_t>{1}) << "the table hears the tap too";

    Vec2 before = table->getContentOffset();
    // The button is 40 points high and spans y 305 to 345, so a release at 340 is still over it.
    // The distance moved, not the end point, has to cancel the press.
    driver_.swipe({250, 325}, {250, 340}, 3);  // ends over the same button
    EXPECT_EQ(rows.pressed.size(), 1u) << "a drag is no press";
    EXPECT_NE(table->getContentOffset(), before) << "the drag scrolled the table";
}

}  // namespace

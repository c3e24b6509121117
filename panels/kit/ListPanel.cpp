/*
 * Builds the frame of a list page and turns touches on it into presses and taps. initPanel must
 * succeed first: it creates the nodes, makes the panel the table's data source and delegate, and
 * registers one touch listener. The table then asks the panel for rows, which buildRow fills,
 * while the listener passes a single finger through tracker_ to the virtual hooks. heldTouch_ ties
 * the steps of one touch together; lift, cancel or hide, whichever comes first, clears it and
 * leads to one onReleased.
 */
#include "panels/kit/ListPanel.h"

#include <algorithm>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "platform/input/EventDispatcher.h"
#include "platform/input/Touch.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/scene/Director.h"
#include "platform/scene/Layer.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TableViewCell.h"

namespace {
// Rows longer than the view by less than this still fit in it.
constexpr float kFitTolerance = 0.5f;
}  // namespace

// The table and the listener can be held elsewhere and outlive the panel, yet both point back to
// it, so these links are cut before the container leaves its parent. The null checks cover a panel
// whose initPanel failed or was not called.
ListPanel::~ListPanel() {
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
    if (listener_) vg::Director::getInstance().getEventDispatcher().removeEventListener(listener_.get());
    if (container_) container_->removeFromParent();
}

bool ListPanel::initPanel(GamePlay* scene, vg::Node* parent, const Layout& layout) {
    if (!scene || !parent) return false;
    scene_ = scene;
    layout_ = layout;
    container_ = vg::Layer::create();
    container_->setPosition(0, 0);

    background_ = gamestyle::sprite("lp_background.png");
    panelSize_ = background_->getContentSize();
    // With the anchor at the lower left, scaling by uiScale grows the panel up and to the right
    // from the origin. The children are placed in unscaled points and scale along with it.
    background_->setAnchorPoint(vg::Vec2(0, 0));
    background_->setScale(scene->uiScale);
    container_->addChild(background_);
    const float W = panelSize_.width;
    const float H = panelSize_.height;
    activeBar_ = gamestyle::sprite("lp_active_bar.png");
    activeBar_->setPosition(layout.activeBarX * W, 0.996f * H);
    background_->addChild(activeBar_, 2);
    if (layout.headerBoard) {
        board_ = gamestyle::sprite("hero_top_board.png");
        board_->setPosition(layout.boardAt.x * W, layout.boardAt.y * H);
        background_->addChild(board_, 1);
    }
    if (layout.table.size.height > 0) {
        table_ = vg::TableView::create(this, vg::Size(layout.table.size.width * W, layout.table.size.height * H));
        table_->setDirection(vg::ScrollView::Direction::Vertical);
        table_->setVerticalFillOrder(vg::TableView::VerticalFillOrder::TopDown);
        table_->setDelegate(this);
        table_->setPosition(layout.table.origin.x * W, layout.table.origin.y * H);
        background_->addChild(table_, 1);
    }

    parent->addChild(container_.get(), 10);
    listener_ = vg::TouchOneByOneListener::create();
    // Touches pass through until showLayer(true) turns swallowing on.
    listener_->setSwallowTouches(false);
    listener_->onTouchBegan = [this](vg::Touch* touch, vg::Event*) { return onTouchBegan(touch); };
    listener_->onTouchMoved = [this](vg::Touch* touch, vg::Event*) {
        if (touch->getID() == heldTouch_) onMoved(touch->getLocation());
    };
    listener_->onTouchEnded = [this](vg::Touch* touch, vg::Event*) { onTouchEnded(touch); };
    listener_->onTouchCancelled = [this](vg::Touch* touch, vg::Event*) {
        if (touch->getID() != heldTouch_) return;
        // Cleared before the hook runs, as in the other endings, so a showLayer(false) made inside
        // onReleased finds no held touch and does not report the release twice.
        heldTouch_ = kNoTouch;
        tracker_.cancel();
        onReleased();
    };
    vg::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(),
                                                                                            container_.get());
    return true;
}

void ListPanel::showLayer(bool show) {
    if (!container_) return;
    container_->setVisible(show);
    listener_->setSwallowTouches(show);
    activeBar_->setVisible(show);
    // Hiding under a finger ends the press here. The lift that follows no longer matches
    // heldTouch_ and is ignored, so it cannot tap an item of a hidden page.
    if (!show && heldTouch_ != kNoTouch) {
        tracker_.cancel();
        heldTouch_ = kNoTouch;
        onReleased();
    }
    onShown(show);
}

bool ListPanel::isListening() const {
    return scene_ && scene_->touchListener && scene_->touchListener->isEnabled() &&
           scene_->openPanelIndex == layout_.panelIndex && acceptsTouches();
}

bool ListPanel::pressesAt(vg::Vec2 world) const {
    return table_ && table_->isVisibleInTree() && table_->getViewRectInWorld().containsPoint(world);
}

// Returning false leaves the touch unclaimed, so its later moves and end do not come to this
// listener. A claimed touch has its id stored before the tracker and the page's hook see it.
bool ListPanel::onTouchBegan(vg::Touch* touch) {
    const vg::Vec2 world = touch->getLocation();
    // One finger at a time.
    if (heldTouch_ != kNoTouch || !isListening() || !pressesAt(world)) return false;
    heldTouch_ = touch->getID();
    tracker_.press(world);
    onPressed(world);
    return true;
}

void ListPanel::onTouchEnded(vg::Touch* touch) {
    if (touch->getID() != heldTouch_) return;
    heldTouch_ = kNoTouch;
    const vg::Vec2 world = touch->getLocation();
    // The tracker is released even when the page no longer listens, so that no press stays behind
    // in it; only the taps are dropped then. onReleased follows in both cases.
    const TapTracker::Taps taps = tracker_.release(world, layout_.distanceTest);
    if (isListening()) onTaps(taps, world);
    onReleased();
}

std::size_t ListPanel::numberOfCellsInTableView(vg::TableView*) { return rowCount(); }

vg::Size ListPanel::cellSizeForTable(vg::TableView*) {
    // With H at 1000 and the default fraction of 0.24 a row is 240 high, so the default table
    // height of 720 shows three rows.
    return vg::Size(panelSize_.width, layout_.rowHeight * panelSize_.height);
}

vg::TableViewCell* ListPanel::tableCellAtIndex(vg::TableView* table, std::size_t idx) {
    vg::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = vg::TableViewCell::create();
    // A recycled cell still carries the children of the row it showed before; they must go, or the
    // new row would be drawn over them.
    cell->removeAllChildren();
    buildRow(cell, idx);
    return cell;
}

void ListPanel::reloadRows() {
    // Emptied before the reload, since buildRow files the items of the rebuilt rows during it;
    // clearing afterwards would lose them.
    tracker_.clearItems();
    if (table_) table_->reloadData();
}

void ListPanel::reloadKeepingOffset() {
    if (!table_) {
        tracker_.clearItems();
        return;
    }
    // Read before the reload, which goes back to the first rows.
    const vg::Vec2 offset = table_->getContentOffset();
    reloadRows();
    float length = 0;
    for (std::size_t idx = 0; idx < table_->getNumberOfCells(); ++idx)
        length += tableCellSizeForIndex(table_, idx).height;
    // Three rows of 240 exactly fill a view of 720, and rounding may push the sum slightly above
    // it. Such a list stays at the top, where the reload left it.
    if (length <= table_->getViewSize().height + kFitTolerance) return;
    const vg::Vec2 low = table_->minContainerOffset();
    const vg::Vec2 high = table_->maxContainerOffset();
    // The list may have become shorter, so the old offset is clamped to the new limits: with
    // limits of -240 and 0, a saved -480 becomes -240.
    auto within = [](float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); };
    table_->setContentOffset(vg::Vec2(within(offset.x, low.x, high.x), within(offset.y, low.y, high.y)));
}

void ListPanel::updateRow(std::size_t idx) {
    if (table_ && idx < table_->getNumberOfCells()) table_->updateCellAtIndex(idx);
}

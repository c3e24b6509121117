/*
 * Keeps running edge lengths for all cells but live nodes only for those in view. reloadData()
 * measures every cell into edges_ and sets the first offset; from then on offset changes arrive in
 * onScrolled(), where layoutCells() finds the visible range by binary search, recycles the cells
 * outside it and builds the missing ones from the data source. Recycled cells move from live_ to
 * free_, where dequeueCell() takes them. The touch handlers share touchedIdx_, which a drag, touch
 * end, cancel or reload clears.
 */
#include "platform/widgets/TableView.h"

#include <algorithm>

namespace vg {

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    auto* table = new TableView(dataSource, viewSize);
    table->autorelease();
    return table;
}

TableView::TableView(TableViewDataSource* dataSource, const Size& viewSize)
    : ScrollView(viewSize, nullptr), dataSource_(dataSource) {
    setDirection(Direction::Vertical);
}

// Hides the base setter, which is not virtual: called through a ScrollView pointer, only the
// scroll delegate would change.
void TableView::setDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

// Cell positions and the starting offset both depend on the order, so a change needs a full
// reload.
void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (fillOrder_ == order) return;
    fillOrder_ = order;
    reloadData();
}

void TableView::measure() {
    count_ = dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0;
    edges_.assign(count_ + 1, 0);
    for (std::size_t i = 0; i < count_; ++i) {
        Size size = dataSource_->tableCellSizeForIndex(this, i);
        // A negative length counts as 0, so edges_ never decreases, which the binary searches rely
        // on. Lengths 50 and 30 give edges 0, 50, 80.
        float length = std::max(0.0f, isVertical() ? size.height : size.width);
        edges_[i + 1] = edges_[i] + length;
    }
    const Size& view = getViewSize();
    float total = edges_.back();
    setContentSize(isVertical() ? Size(view.width, std::max(total, view.height))
                                : Size(std::max(total, view.width), view.height));
}

// Live cells are recycled before count_ and edges_ change. Glides are stopped so that they cannot
// carry the list away from its first cells, and applyOffset() then builds the visible cells
// through onScrolled().
void TableView::reloadData() {
    while (!live_.empty()) recycle(live_.begin()->first);
    touchedIdx_ = TableViewCell::kInvalidIndex;
    measure();
    stopDeceleration();
    stopAnimatedScroll();
    Vec2 first;
    if (isVertical()) first = Vec2(0, fillOrder_ == VerticalFillOrder::TopDown ? minContainerOffset().y : 0.0f);
    applyOffset(first);
}

TableViewCell* TableView::dequeueCell() {
    if (free_.empty()) return nullptr;
    RefPtr<TableViewCell> cell = free_.back();
    free_.pop_back();
    // Handed over autoreleased, as a new cell would be.
    cell->retain();
    cell->autorelease();
    return cell.get();
}

TableViewCell* TableView::cellAtIndex(std::size_t idx) const {
    auto it = live_.find(idx);
    return it == live_.end() ? nullptr : it->second.get();
}

// Gives the cell's bottom-left corner, so top-down order needs the far edge: in content 200 high,
// cells of 50 and 30 sit at y 150 and 120.
Vec2 TableView::offsetFromIndex(std::size_t idx) const {
    if (idx >= count_) return Vec2();
    if (!isVertical()) return Vec2(edges_[idx], 0);
    if (fillOrder_ == VerticalFillOrder::BottomUp) return Vec2(0, edges_[idx]);
    return Vec2(0, getContentSize().height - edges_[idx + 1]);
}

bool TableView::visibleRange(std::size_t& first, std::size_t& last) const {
    if (count_ == 0) return false;
    Vec2 offset = getContentOffset();
    const Size& view = getViewSize();
    float start, end;
    if (!isVertical()) {
        start = -offset.x;
        end = start + view.width;
    } else if (fillOrder_ == VerticalFillOrder::BottomUp) {
        start = -offset.y;
        end = start + view.height;
    } else {
        // Measured from the content's top.
        float height = getContentSize().height;
        // With content 500 high, a view of 200 and offset -270, the view spans 30 to 230 from the
        // top; cells of 50 then give the range 0 to 4.
        start = height + offset.y - view.height;
        end = height + offset.y;
    }
    // Cell i covers [edges_[i], edges_[i + 1]).
    auto firstIt = std::upper_bound(edges_.begin(), edges_.end(), start);
    auto lastIt = std::lower_bound(edges_.begin(), edges_.end(), end);
    // Signed, because a bounce can put start below 0 and make f -1. The clamps bring both ends
    // back to real cells, and a view wholly outside them leaves f > l.
    long f = static_cast<long>(firstIt - edges_.begin()) - 1;
    long l = static_cast<long>(lastIt - edges_.begin()) - 1;
    f = std::max(0L, f);
    l = std::min(static_cast<long>(count_) - 1, l);
    if (f > l) return false;
    first = static_cast<std::size_t>(f);
    last = static_cast<std::size_t>(l);
    return true;
}

std::size_t TableView::indexAtWorldPoint(const Vec2& world) const {
    Vec2 local = getContainer()->convertToNodeSpace(world);
    float along;
    if (!isVertical()) along = local.x;
    else if (fillOrder_ == VerticalFillOrder::BottomUp) along = local.y;
    else along = getContentSize().height - local.y;
    // The content may be longer than its cells, so a point past the last edge hits none.
    if (count_ == 0 || along < 0 || along >= edges_.back()) return TableViewCell::kInvalidIndex;
    auto it = std::upper_bound(edges_.begin(), edges_.end(), along);
    return static_cast<std::size_t>(it - edges_.begin()) - 1;
}

void TableView::recycle(std::size_t idx) {
    auto it = live_.find(idx);
    if (it == live_.end()) return;
    RefPtr<TableViewCell> cell = it->second;
    live_.erase(it);
    // The delegate hears of it while the cell still has its index and parent; both are gone after
    // the next two calls.
    if (tableDelegate_) tableDelegate_->tableCellWillRecycle(this, cell.get());
    cell->removeFromParentAndCleanup(true);
    cell->reset();
    free_.push_back(cell);
}

void TableView::build(std::size_t idx) {
    if (!dataSource_ || live_.count(idx)) return;
    RefPtr<TableViewCell> cell(dataSource_->tableCellAtIndex(this, idx));
    if (!cell) return;
    // The source may have reloaded or built this cell meanwhile.
    if (idx >= count_ || live_.count(idx)) return;
    cell->setIdx(idx);
    cell->setPosition(offsetFromIndex(idx));
    if (cell->getParent() != getContainer()) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        getContainer()->addChild(cell.get());
    }
    live_[idx] = cell;
}

void TableView::layoutCells() {
    // Building calls the data source, which may scroll the table; the nested call returns at once
    // rather than change live_ under the outer one.
    if (laying_) return;
    laying_ = true;
    std::size_t first = 0, last = 0;
    bool any = visibleRange(first, last);
    // Collected first, since recycle() erases from live_ and would invalidate the loop's iterator.
    std::vector<std::size_t> gone;
    for (const auto& entry : live_) {
        if (!any || entry.first < first || entry.first > last) gone.push_back(entry.first);
    }
    for (std::size_t idx : gone) recycle(idx);
    if (any) {
        for (std::size_t idx = first; idx <= last; ++idx) build(idx);
    }
    laying_ = false;
}

void TableView::onScrolled() { layoutCells(); }

void TableView::updateCellAtIndex(std::size_t idx) {
    if (idx >= count_) return;
    // The old cell goes to free_ first, so dequeueCell() can hand the same one back. Its size is
    // not asked again; a new length needs reloadData().
    recycle(idx);
    std::size_t first = 0, last = 0;
    if (visibleRange(first, last) && idx >= first && idx <= last) build(idx);
}

bool TableView::onTouchBegan(Touch* touch, Event* event) {
    if (!ScrollView::onTouchBegan(touch, event)) return false;
    touchedIdx_ = indexAtWorldPoint(touch->getLocation());
    if (touchedIdx_ != TableViewCell::kInvalidIndex) {
        if (TableViewCell* cell = cellAtIndex(touchedIdx_)) {
            if (tableDelegate_) tableDelegate_->tableCellHighlight(this, cell);
        } else {
            touchedIdx_ = TableViewCell::kInvalidIndex;
        }
    }
    return true;
}

void TableView::onTouchMoved(Touch* touch, Event* event) {
    ScrollView::onTouchMoved(touch, event);
    if (touchedIdx_ != TableViewCell::kInvalidIndex && isTouchMoved()) {
        std::size_t idx = touchedIdx_;
        // Cleared before the delegate is called, so the touch unhighlights once and a drag cannot
        // end as a tap.
        touchedIdx_ = TableViewCell::kInvalidIndex;
        if (TableViewCell* cell = cellAtIndex(idx)) {
            if (tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell);
        }
    }
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    std::size_t idx = touchedIdx_;
    touchedIdx_ = TableViewCell::kInvalidIndex;
    // Decided before the base handles the end, which may change the moved flag or the offset under
    // the finger.
    bool tap = idx != TableViewCell::kInvalidIndex && !isTouchMoved() &&
               indexAtWorldPoint(touch->getLocation()) == idx;
    ScrollView::onTouchEnded(touch, event);
    RefPtr<TableViewCell> cell(cellAtIndex(idx));
    if (!cell || !tableDelegate_) return;
    // Kept alive: the handler may reload the table.
    tableDelegate_->tableCellUnhighlight(this, cell.get());
    if (tap) tableDelegate_->tableCellTouched(this, cell.get());
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
    std::size_t idx = touchedIdx_;
    touchedIdx_ = TableViewCell::kInvalidIndex;
    ScrollView::onTouchCancelled(touch, event);
    if (TableViewCell* cell = cellAtIndex(idx)) {
        if (tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell);
    }
}

}  // namespace vg

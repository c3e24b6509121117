#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "platform/widgets/ScrollView.h"
#include "platform/widgets/TableViewCell.h"
#include "platform/widgets/TableViewDataSource.h"
#include "platform/widgets/TableViewDelegate.h"

namespace vg {

// A scroll view of cells in one column (vertical, filled top-down or
// bottom-up) or one row (horizontal). Only the cells that meet the view are
// built; a cell that scrolls out waits for reuse (dequeueCell). reloadData()
// asks the data source again and shows the first cells. The content is at
// least as long as the view, so a short top-down list starts at the top.
// The data source and delegate are not owned (the screen holding the table
// is usually both).
class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TopDown, BottomUp };

    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    TableView(TableViewDataSource* dataSource, const Size& viewSize);
    const char* className() const override { return "vg::TableView"; }

    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    // Also the scroll delegate.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return tableDelegate_; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

    void reloadData();
    // A cell waiting for reuse, or null.
    TableViewCell* dequeueCell();
    // The live (built) cell at the index, or null.
    TableViewCell* cellAtIndex(std::size_t idx) const;
    // Builds that cell again (when it is in view).
    void updateCellAtIndex(std::size_t idx);
    std::size_t getNumberOfCells() const { return count_; }
    std::size_t getLiveCellCount() const { return live_.size(); }
    // Where cell idx sits in the container.
    Vec2 offsetFromIndex(std::size_t idx) const;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    void onScrolled() override;

private:
    bool isVertical() const { return getDirection() != Direction::Horizontal; }
    // The index range meeting the view; false when there is none.
    bool visibleRange(std::size_t& first, std::size_t& last) const;
    // The cell index under a world point, or kInvalidIndex.
    std::size_t indexAtWorldPoint(const Vec2& world) const;
    void recycle(std::size_t idx);
    void build(std::size_t idx);
    void layoutCells();
    void measure();

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::TopDown;
    std::size_t count_ = 0;
    std::vector<float> edges_;  // count_ + 1 running lengths along the axis
    std::map<std::size_t, RefPtr<TableViewCell>> live_;
    std::vector<RefPtr<TableViewCell>> free_;
    std::size_t touchedIdx_ = TableViewCell::kInvalidIndex;
    bool laying_ = false;
};

}  // namespace vg

#pragma once

#include <cstddef>

#include "platform/math/Size.h"

namespace vg {

class TableView;
class TableViewCell;

// What a table view shows: how many cells, their size, and each cell when it
// comes into view (take one from dequeueCell() first, else create one).
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual std::size_t numberOfCellsInTableView(TableView* table) = 0;
    // Every cell's size, unless tableCellSizeForIndex says otherwise.
    virtual Size cellSizeForTable(TableView* table) { (void)table; return Size(); }
    virtual Size tableCellSizeForIndex(TableView* table, std::size_t idx) {
        (void)idx;
        return cellSizeForTable(table);
    }
    // Null leaves the place empty.
    virtual TableViewCell* tableCellAtIndex(TableView* table, std::size_t idx) = 0;
};

}  // namespace vg

#pragma once

#include "platform/widgets/ScrollViewDelegate.h"

namespace vg {

class TableView;
class TableViewCell;

// Taps on cells. A touch counts as a tap only when it moved less than the
// scroll view's move threshold and ended over the cell it began on.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) { (void)table; (void)cell; }
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) { (void)table; (void)cell; }
    // Just before the cell leaves the view to wait for reuse.
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) { (void)table; (void)cell; }
};

}  // namespace vg

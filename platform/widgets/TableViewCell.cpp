/*
 * Makes cells autoreleased, so a caller must retain or parent one to keep it.
 */
#include "platform/widgets/TableViewCell.h"

namespace vg {

TableViewCell* TableViewCell::create() {
    auto* cell = new TableViewCell();
    cell->autorelease();
    return cell;
}

}  // namespace vg

#pragma once

#include <cstddef>

#include "platform/scene/Node.h"

namespace vg {

// One row (or column) of a table view. The table sets its index and
// position; the data source fills it. Reused: a cell that scrolls out is
// kept for dequeueCell() instead of being destroyed.
class TableViewCell : public Node {
public:
    static constexpr std::size_t kInvalidIndex = static_cast<std::size_t>(-1);
    static TableViewCell* create();
    const char* className() const override { return "vg::TableViewCell"; }

    std::size_t getIdx() const { return idx_; }
    void setIdx(std::size_t idx) { idx_ = idx; }
    // Back to the unused state (the table calls it when recycling).
    virtual void reset() { idx_ = kInvalidIndex; }

private:
    std::size_t idx_ = kInvalidIndex;
};

}  // namespace vg

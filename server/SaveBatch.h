#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Which of the waiting saves go into the next transaction. The oldest always
// goes; then the others, smallest first, as long as the batch stays within
// its bounds of bytes and count. Small saves therefore ride in the next
// batch however many big ones wait, and the oldest waiting save starts every
// batch, so none waits for ever. A save never passes an older one of its own
// account, so an account's saves are stored in the order they came.
class SaveBatch {
public:
    struct Waiting {
        std::size_t bytes = 0;
        std::int64_t accountId = 0;
    };

    // Two saves near the cap, or one and the small saves beside it
    // (measured in docs/SERVER.md).
    static constexpr std::size_t kDefaultMaxBytes = 4u << 20;
    static constexpr std::size_t kDefaultMaxCount = 1024;

    SaveBatch(std::size_t maxBytes, std::size_t maxCount) : maxBytes_(maxBytes), maxCount_(maxCount) {}

    // The indexes, ascending, of the saves of `waiting` (oldest first) that
    // the next batch takes.
    std::vector<std::size_t> pick(const std::vector<Waiting>& waiting) const;

private:
    std::size_t maxBytes_;
    std::size_t maxCount_;
};

#pragma once

#include <cstddef>
#include <vector>

// Which of the waiting saves go into the next transaction. The oldest always
// goes; after it, in arrival order, each save that keeps the batch within
// its bounds of bytes and count. A save that would pass the byte bound waits
// for a later batch while smaller ones behind it go, so small saves are never
// held behind a run of big ones, and the oldest waiting save always starts
// the next batch, so none waits for ever.
class SaveBatch {
public:
    // About 3 ms of writing on this machine: a small save waits for at most
    // the batch being written and its own.
    static constexpr std::size_t kDefaultMaxBytes = 4u << 20;
    static constexpr std::size_t kDefaultMaxCount = 1024;

    SaveBatch(std::size_t maxBytes, std::size_t maxCount) : maxBytes_(maxBytes), maxCount_(maxCount) {}

    // The indexes, ascending, of the saves of `sizes` (bytes each, oldest
    // first) that the next batch takes.
    std::vector<std::size_t> pick(const std::vector<std::size_t>& sizes) const;

private:
    std::size_t maxBytes_;
    std::size_t maxCount_;
};

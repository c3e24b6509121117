#include "server/SaveBatch.h"

std::vector<std::size_t> SaveBatch::pick(const std::vector<std::size_t>& sizes) const {
    std::vector<std::size_t> taken;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < sizes.size() && taken.size() < maxCount_; ++i) {
        if (!taken.empty() && sizes[i] > maxBytes_ - bytes) continue;
        taken.push_back(i);
        bytes += sizes[i];
        if (bytes >= maxBytes_) break;
    }
    return taken;
}

#include "platform/system/Random.h"

#include <memory>
#include <mutex>
#include <random>

namespace vg {

namespace {

struct RandomState {
    std::mutex mutex;
    std::mt19937 engine{std::random_device{}()};
    // Shared, not copied per call: a source that keeps its state inside
    // itself (a seeded generator) moves on from one draw to the next.
    std::shared_ptr<std::function<std::uint32_t()>> source;
};

RandomState& state() {
    static RandomState instance;
    return instance;
}

}  // namespace

std::uint32_t Random::next32() {
    RandomState& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (s.source) {
        // Called unlocked, so a test source may itself use Random.
        const std::shared_ptr<std::function<std::uint32_t()>> source = s.source;
        lock.unlock();
        return (*source)();
    }
    return static_cast<std::uint32_t>(s.engine());
}

std::uint32_t Random::below(std::uint32_t n) { return next32() % (n == 0 ? 1u : n); }

void Random::setSourceForTesting(std::function<std::uint32_t()> source) {
    RandomState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.source = source ? std::make_shared<std::function<std::uint32_t()>>(std::move(source)) : nullptr;
}

}  // namespace vg

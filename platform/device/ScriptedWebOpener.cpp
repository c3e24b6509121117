/*
 * Looks up a scripted result for the address and queues it, fixing the result at open() time, so
 * later script changes do not affect it.
 */
#include "platform/device/ScriptedWebOpener.h"

#include "platform/system/MainThreadQueue.h"

namespace vg {

void ScriptedWebOpener::open(const std::string& url, std::function<void(bool loaded)> done) {
    opened_.push_back(url);
    auto it = outcomes_.find(url);
    bool loaded = it == outcomes_.end() ? defaultOutcome_ : it->second;
    MainThreadQueue::getInstance().performFunctionInMainThread([done = std::move(done), loaded] {
        if (done) done(loaded);
    });
}

}  // namespace vg

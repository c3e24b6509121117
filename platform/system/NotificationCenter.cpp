/*
 * Keeps one list of observers, keyed by owner and name, and calls the matching ones synchronously
 * when a name is posted. Entries are shared pointers, so a post in progress can hold on to them
 * while callbacks edit the list. Removal sets a flag on the shared entry, and a running post reads
 * that flag before each call. Nothing here locks.
 */
#include "platform/system/NotificationCenter.h"

#include <algorithm>

#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"

namespace vg {

NotificationCenter& NotificationCenter::getInstance() {
    static NotificationCenter instance;
    return instance;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, Callback callback) {
    // An empty callback is ignored, so an earlier registration for the same owner and name stays
    // in force.
    if (!callback) return;
    auto shared = std::make_shared<const Callback>(std::move(callback));
    for (auto& observer : observers_) {
        if (observer->owner == owner && observer->name == name) {
            // A callback being run holds its own reference, so replacing it
            // from inside itself is safe.
            observer->callback = std::move(shared);
            return;
        }
    }
    observers_.push_back(std::make_shared<Observer>(Observer{owner, name, std::move(shared)}));
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    auto found = std::find_if(observers_.begin(), observers_.end(), [&](const std::shared_ptr<Observer>& o) {
        return o->owner == owner && o->name == name;
    });
    if (found == observers_.end()) return;
    (*found)->removed = true;
    observers_.erase(found);
}

void NotificationCenter::removeAllObservers(const void* owner) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [&](const std::shared_ptr<Observer>& o) {
                                        // Marked inside the predicate, because remove_if may leave
                                        // moved-from pointers in the tail and the removed entries
                                        // could not be reached afterwards.
                                        if (o->owner != owner) return false;
                                        o->removed = true;
                                        return true;
                                    }),
                     observers_.end());
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    const RefPtr<Ref> keepAlive(object);
    // A snapshot, so observers may change the list while being called.
    std::vector<std::shared_ptr<Observer>> targets;
    for (const auto& observer : observers_) {
        if (observer->name == name) targets.push_back(observer);
    }
    for (const auto& observer : targets) {
        // With A and B in the snapshot, A's callback removing B sets this flag, so B is skipped
        // although the snapshot still holds it.
        if (observer->removed) continue;
        // Read at call time, not at snapshot time, so a callback replaced earlier in this post
        // runs in its new form.
        const std::shared_ptr<const Callback> callback = observer->callback;
        (*callback)(object);
    }
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<std::size_t>(std::count_if(observers_.begin(), observers_.end(),
                                                  [&](const std::shared_ptr<Observer>& o) { return o->name == name; }));
}

}  // namespace vg

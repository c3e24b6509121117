#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vg {

class Ref;

// Named notifications delivered synchronously to observers, in the order
// they registered. Observers may add or remove observers (themselves
// included) while a notification is being posted: a removed observer is not
// called any more, and one added during a post is first called by the next
// post. Main thread only.
class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter& getInstance();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Registering the same owner and name again replaces the callback,
    // keeping the observer's place in the order.
    void addObserver(const void* owner, const std::string& name, Callback callback);
    void removeObserver(const void* owner, const std::string& name);
    void removeAllObservers(const void* owner);
    // The object is kept alive until every observer has been called.
    void postNotification(const std::string& name, Ref* object = nullptr);

    std::size_t observerCount(const std::string& name) const;

private:
    NotificationCenter() = default;

    struct Observer {
        const void* owner;
        std::string name;
        std::shared_ptr<const Callback> callback;
        bool removed = false;
    };

    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace vg

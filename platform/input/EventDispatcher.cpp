/*
 * Keeps the registered listeners and passes each input event to them in priority order. Changes to
 * listeners, the root or the tree only mark the order as dirty; the next event that needs it
 * rebuilds one sorted list per listener kind. Each dispatch then walks a copy of its list, checks
 * that a listener is live just before calling it, and ends early when the event is stopped.
 * Touches are also tracked by id from begin to end, so that one-by-one listeners hear the rest of
 * a touch they claimed.
 */
#include "platform/input/EventDispatcher.h"

#include <algorithm>

#include "platform/input/AccelerationListener.h"
#include "platform/input/Event.h"
#include "platform/input/KeyListener.h"
#include "platform/input/TouchAllAtOnceListener.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/scene/Node.h"

namespace vg {

namespace {

// Walks up the parents, so the cost follows the depth of the node and not the size of the subtree.
// A node counts as inside its own subtree.
bool inSubtree(const Node* node, const Node* root) {
    for (const Node* n = node; n; n = n->getParent()) {
        if (n == root) return true;
    }
    return false;
}

}  // namespace

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->isRegistered()) return;
    listener->attach(node, 0);
    listeners_.emplace_back(listener);
    // Counts listeners per node, since one node may own several; noteSubtreeMoved uses these
    // counts to tell whether a move matters.
    ++listenerNodes_[node];
    orderDirty_ = true;
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || listener->isRegistered()) return;
    // Priority 0 is what scene graph listeners are attached with, so a fixed listener asking for 0
    // gets 1 and runs after the scene graph.
    listener->attach(nullptr, priority == 0 ? 1 : priority);
    listeners_.emplace_back(listener);
    orderDirty_ = true;
}

void EventDispatcher::forgetNode(const Node* node) {
    auto it = listenerNodes_.find(node);
    // The entry goes with the node's last listener. Left behind, it would cause needless rebuilds
    // and keep the address of a node that may be gone.
    if (it != listenerNodes_.end() && --it->second <= 0) listenerNodes_.erase(it);
}

void EventDispatcher::noteSubtreeMoved(const Node* node) {
    // An order that is already dirty will be rebuilt anyway, and without node listeners no move
    // can change it, so both cases skip the walk.
    if (orderDirty_ || listenerNodes_.empty() || !node) return;
    // Usually a leaf (a damage text, a coin): one look-up.
    std::vector<const Node*> pending{node};
    while (!pending.empty()) {
        const Node* n = pending.back();
        pending.pop_back();
        // One node with a listener is enough to make the order stale, so the search ends at the
        // first.
        if (listenerNodes_.count(n)) {
            orderDirty_ = true;
            return;
        }
        for (const auto& child : n->getChildren()) pending.push_back(child.get());
    }
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [&](const RefPtr<EventListener>& l) { return l.get() == listener; });
    if (it == listeners_.end()) return;
    // Erasing may drop the last reference, and the listener is still needed below to read its node
    // and detach it.
    RefPtr<EventListener> keep = *it;
    listeners_.erase(it);
    if (keep->getAssociatedNode()) forgetNode(keep->getAssociatedNode());
    keep->detach();
    orderDirty_ = true;
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    std::vector<RefPtr<EventListener>> removed;
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [&](const RefPtr<EventListener>& l) {
                                        Node* owner = l->getAssociatedNode();
                                        if (!owner) return false;
                                        if (owner != node && !(recursive && inSubtree(owner, node))) return false;
                                        // The listeners are collected first and detached after the
                                        // erase, because forgetNode still needs the node that each
                                        // one is attached to.
                                        removed.push_back(l);
                                        return true;
                                    }),
                     listeners_.end());
    for (auto& l : removed) {
        forgetNode(l->getAssociatedNode());
        l->detach();
    }
    if (!removed.empty()) orderDirty_ = true;
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : listeners_) l->detach();
    listeners_.clear();
    listenerNodes_.clear();
    orderDirty_ = true;
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    for (auto& l : listeners_) {
        Node* owner = l->getAssociatedNode();
        // Fixed-priority listeners have no node and are left alone. The flag sits on the listeners
        // found now; one added to the node later is not paused by this call.
        if (owner && (owner == node || (recursive && inSubtree(owner, node)))) l->setPaused(true);
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    for (auto& l : listeners_) {
        Node* owner = l->getAssociatedNode();
        if (owner && (owner == node || (recursive && inSubtree(owner, node)))) l->setPaused(false);
    }
}

void EventDispatcher::setEnabled(bool enabled) {
    // The cancels must go out before the flag drops, since dispatchTouch does nothing while
    // disabled. They also empty the touch table, so a finger still down after re-enabling is
    // ignored until it begins again.
    if (enabled_ && !enabled) cancelAllTouches();
    enabled_ = enabled;
}

void EventDispatcher::setRoot(Node* root) {
    if (root_ == root) return;
    root_ = root;
    // Draw paths are measured from the root, so a new root changes both their steps and which
    // nodes count as in the scene.
    orderDirty_ = true;
}

bool EventDispatcher::isLive(const EventListener& listener) const {
    if (!listener.isRegistered() || !listener.isEnabled() || listener.isPaused()) return false;
    const Node* node = listener.getAssociatedNode();
    // A fixed-priority listener has no node and so needs none to be running.
    return !node || node->isRunning();
}

namespace {

// Where a node is drawn: the (z, arrival) of each node from the root's child down to it.
struct DrawPath {
    std::vector<std::pair<int, std::uint64_t>> steps;
    bool inTree = false;
};

// The root itself gives an empty path that is in the tree. A node whose parents do not lead to the
// root, or any node when the root is null, gives inTree false.
DrawPath drawPathOf(const Node* node, const Node* root) {
    DrawPath path;
    for (const Node* n = node; n; n = n->getParent()) {
        if (n == root) {
            path.inTree = true;
            break;
        }
        path.steps.emplace_back(n->getLocalZOrder(), n->getOrderOfArrival());
    }
    // The walk goes from the node upwards, but paths are compared from the root down.
    std::reverse(path.steps.begin(), path.steps.end());
    return path;
}

// Whether a is drawn after b: children below z 0 come before their parent, the rest after it.
bool drawnAfter(const DrawPath& a, const DrawPath& b) {
    const std::size_t common = std::min(a.steps.size(), b.steps.size());
    for (std::size_t i = 0; i < common; ++i) {
        // The first differing step decides, by z and then by arrival: (1, 3) is drawn after (0,
        // 9), and (0, 9) after (0, 3).
        if (a.steps[i] != b.steps[i]) return a.steps[i] > b.steps[i];
    }
    if (a.steps.size() == b.steps.size()) return false;
    // With b at {(0, 5)} and a at {(0, 5), (-1, 7)}, the extra step has z -1, so a is drawn before
    // its parent b and this is false.
    if (a.steps.size() > b.steps.size()) return a.steps[common].first >= 0;  // b is an ancestor of a
    return b.steps[common].first < 0;                                       // a is an ancestor of b
}

}  // namespace

void EventDispatcher::rebuildOrder() {
    orderDirty_ = false;
    // Only the listeners' own nodes are placed, so a big tree costs nothing here.
    struct Entry {
        RefPtr<EventListener> listener;
        int group;          // 0: fixed below 0, 1: scene graph, 2: fixed above 0, 3: outside the scene
        int fixed;
        DrawPath path;
    };
    std::vector<Entry> entries;
    entries.reserve(listeners_.size());
    for (const auto& l : listeners_) {
        Entry e{l, 0, l->getFixedPriority(), {}};
        if (const Node* node = l->getAssociatedNode()) {
            e.path = drawPathOf(node, root_);
            e.group = e.path.inTree && root_ ? 1 : 3;
        } else {
            e.group = e.fixed < 0 ? 0 : 2;
        }
        entries.push_back(std::move(e));
    }
    // What is drawn later sorts first, so the topmost node hears input first. The stable sort
    // keeps registration order for ties and for the whole of group 3.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.group == 1) return drawnAfter(a.path, b.path);
        if (a.group != 3) return a.fixed < b.fixed;
        return false;
    });
    // This empties the vectors that ordered() returns by reference, which is why the dispatch
    // methods copy them before running callbacks.
    ordered_.clear();
    for (auto& e : entries) ordered_[e.listener->getKind()].push_back(std::move(e.listener));
}

const std::vector<RefPtr<EventListener>>& EventDispatcher::ordered(EventListener::Kind kind) {
    if (orderDirty_) rebuildOrder();
    return ordered_[kind];
}

bool EventDispatcher::dispatch(const InputEvent& event) {
    switch (event.type) {
        case InputEventType::TouchBegan:
        case InputEventType::TouchMoved:
        case InputEventType::TouchEnded:
        case InputEventType::TouchCancelled:
            dispatchTouch(event.type, event.touchId, event.point);
            return true;
        case InputEventType::KeyPressed:
        case InputEventType::KeyReleased:
            dispatchKey(event.type, event.key);
            return true;
        case InputEventType::TextInput:
            // Text without an active text input or a handler is dropped, yet the event still
            // counts as handled.
            if (enabled_ && textInputActive_ && textHandler_) textHandler_(event.text);
            return true;
        case InputEventType::Acceleration:
            dispatchAcceleration(Acceleration{event.accelX, event.accelY, event.accelZ, event.accelTime});
            return true;
        default:
            // False means the event type does not belong here; true does not say that a listener
            // reacted.
            return false;
    }
}

void EventDispatcher::dispatchTouch(InputEventType type, int id, Vec2 point) {
    if (!enabled_) return;
    Touch* touch = nullptr;
    std::unique_ptr<Touch> finished;
    if (type == InputEventType::TouchBegan) {
        auto& slot = touches_[id];
        // A begin for an id that is still down replaces the older touch object.
        slot = std::make_unique<Touch>(id, point);
        touch = slot.get();
    } else {
        auto it = touches_.find(id);
        if (it == touches_.end()) return;  // a move or end without a begin
        it->second->moveTo(point);
        touch = it->second.get();
        if (type != InputEventType::TouchMoved) {
            // Kept alive to the end of this dispatch.
            finished = std::move(it->second);
            touches_.erase(it);
        }
    }

    // Snapshots: listeners added meanwhile wait for the next event.
    const std::vector<RefPtr<EventListener>> oneByOne = ordered(EventListener::Kind::TouchOneByOne);
    bool swallowed = false;
    for (const auto& base : oneByOne) {
        auto& listener = static_cast<TouchOneByOneListener&>(*base);
        if (!isLive(listener)) {
            // A listener that is not live gets no end or cancel callback, but its claim must still
            // go, or a later touch with the same id would look claimed.
            if (type != InputEventType::TouchBegan && type != InputEventType::TouchMoved) listener.releaseTouch(id);
            continue;
        }
        Event event(listener.getAssociatedNode());
        bool claimedNow = false;
        if (type == InputEventType::TouchBegan) {
            // Returning true claims the touch. Without a claim, the listener hears none of its
            // later moves, nor its end or cancel.
            if (listener.onTouchBegan && listener.onTouchBegan(touch, &event)) {
                listener.claimTouch(id);
                claimedNow = true;
            }
        } else if (listener.claimsTouch(id)) {
            claimedNow = true;
            if (type == InputEventType::TouchMoved) {
                if (listener.onTouchMoved) listener.onTouchMoved(touch, &event);
            } else {
                // The claim is released before the callback, so code run from there already finds
                // the touch unclaimed.
                listener.releaseTouch(id);
                if (type == InputEventType::TouchEnded) {
                    if (listener.onTouchEnded) listener.onTouchEnded(touch, &event);
                } else if (listener.onTouchCancelled) {
                    listener.onTouchCancelled(touch, &event);
                }
            }
        }
        // A claimed touch stops at a swallowing listener in each phase, and a stopped event ends
        // the walk even without a claim. Either way the all-at-once listeners are skipped too.
        if ((claimedNow && listener.isSwallowTouches()) || event.isStopped()) {
            swallowed = true;
            break;
        }
    }
    if (swallowed) return;

    const std::vector<RefPtr<EventListener>> allAtOnce = ordered(EventListener::Kind::TouchAllAtOnce);
    // Each input event carries one touch, so these callbacks get a list of exactly one, even with
    // several fingers down.
    const std::vector<Touch*> touches{touch};
    for (const auto& base : allAtOnce) {
        auto& listener = static_cast<TouchAllAtOnceListener&>(*base);
        if (!isLive(listener)) continue;
        Event event(listener.getAssociatedNode());
        const TouchAllAtOnceListener::Callback* callback = nullptr;
        switch (type) {
            case InputEventType::TouchBegan: callback = &listener.onTouchesBegan; break;
            case InputEventType::TouchMoved: callback = &listener.onTouchesMoved; break;
            case InputEventType::TouchEnded: callback = &listener.onTouchesEnded; break;
            default: callback = &listener.onTouchesCancelled; break;
        }
        if (*callback) (*callback)(touches, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::cancelAllTouches() {
    // Ids and points are copied first because each cancel erases its entry from touches_. An id
    // that a callback has already ended is then not found and is skipped.
    std::vector<std::pair<int, Vec2>> down;
    for (const auto& [id, touch] : touches_) down.emplace_back(id, touch->getLocation());
    for (const auto& [id, point] : down) dispatchTouch(InputEventType::TouchCancelled, id, point);
}

void EventDispatcher::dispatchKey(InputEventType type, KeyCode key) {
    if (!enabled_) return;
    if (key == KeyCode::Backspace && textInputActive_) {
        if (type == InputEventType::KeyPressed && deleteHandler_) deleteHandler_();
        // During text input, Backspace belongs to the text: press and release are both kept from
        // the key listeners, and only the press deletes.
        return;
    }
    const std::vector<RefPtr<EventListener>> keys = ordered(EventListener::Kind::Keyboard);
    for (const auto& base : keys) {
        auto& listener = static_cast<KeyListener&>(*base);
        if (!isLive(listener)) continue;
        Event event(listener.getAssociatedNode());
        const auto& callback = type == InputEventType::KeyPressed ? listener.onKeyPressed : listener.onKeyReleased;
        if (callback) callback(key, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchAcceleration(const Acceleration& sample) {
    // Samples are dropped, not stored, while the accelerometer is off.
    if (!enabled_ || !accelerometerEnabled_) return;
    const std::vector<RefPtr<EventListener>> listeners = ordered(EventListener::Kind::Acceleration);
    for (const auto& base : listeners) {
        auto& listener = static_cast<AccelerationListener&>(*base);
        if (!isLive(listener)) continue;
        Event event(listener.getAssociatedNode());
        if (listener.onAcceleration) listener.onAcceleration(sample, &event);
        if (event.isStopped()) break;
    }
}

}  // namespace vg

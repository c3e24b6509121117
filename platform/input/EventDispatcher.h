#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/input/Acceleration.h"
#include "platform/input/EventListener.h"
#include "platform/input/InputEvent.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"

namespace vg {

class Node;

// Routes input to listeners. Order: fixed priorities below 0 (lowest
// first), then scene-graph listeners in reverse draw order (children before
// parents, higher z first), then fixed priorities above 0. One-by-one touch
// listeners hear a touch before all-at-once ones, which hear only touches no
// one-by-one listener swallowed. Listeners may be added or removed while
// input is dispatched: a removed one hears nothing more, a new one hears
// the next event. Main thread only.
class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority 0 is taken as 1 (0 belongs to the scene graph).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    std::size_t getListenerCount() const { return listeners_.size(); }

    // Off: every input event is dropped (the scene fade turns input off).
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // The root the draw order is taken from (the running scene).
    void setRoot(Node* root);

    // While a text field has the keyboard, Backspace is editing, never a key event.
    void setTextInputActive(bool active) { textInputActive_ = active; }
    bool isTextInputActive() const { return textInputActive_; }
    // Typed chunks go here (the text-field layer installs it).
    void setTextInputHandler(std::function<void(const std::string&)> handler) { textHandler_ = std::move(handler); }
    // Backspace pressed while text input is on goes here instead.
    void setTextDeleteHandler(std::function<void()> handler) { deleteHandler_ = std::move(handler); }

    // The accelerometer switch; samples are dropped while it is off.
    void setAccelerometerEnabled(bool enabled) { accelerometerEnabled_ = enabled; }
    bool isAccelerometerEnabled() const { return accelerometerEnabled_; }

    // One input event (the director calls this for every polled event).
    // Returns false for kinds it does not route (background, quit).
    bool dispatch(const InputEvent& event);

    void dispatchTouch(InputEventType type, int id, Vec2 point);
    void dispatchKey(InputEventType type, KeyCode key);
    void dispatchAcceleration(const Acceleration& sample);

    // A node was added somewhere or changed its z-order: when it or its
    // subtree has listeners, their order is recomputed before the next event.
    // (Removals and entering or leaving the stage never reorder the rest.)
    void noteSubtreeMoved(const Node* node);

    // Touches currently down.
    std::size_t getActiveTouchCount() const { return touches_.size(); }

private:
    // The listeners of one kind in dispatch order (recomputed on change).
    const std::vector<RefPtr<EventListener>>& ordered(EventListener::Kind kind);
    void rebuildOrder();
    bool isLive(const EventListener& listener) const;
    void cancelAllTouches();
    void forgetNode(const Node* node);

    std::vector<RefPtr<EventListener>> listeners_;
    std::map<EventListener::Kind, std::vector<RefPtr<EventListener>>> ordered_;
    bool orderDirty_ = true;
    std::unordered_map<const Node*, int> listenerNodes_;  // node -> its scene-graph listeners
    Node* root_ = nullptr;
    std::unordered_map<int, std::unique_ptr<Touch>> touches_;
    bool enabled_ = true;
    bool textInputActive_ = false;
    bool accelerometerEnabled_ = false;
    std::function<void(const std::string&)> textHandler_;
    std::function<void()> deleteHandler_;
};

}  // namespace vg

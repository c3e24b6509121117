#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/actions/Action.h"

namespace vg {

class Node;

// The running actions of every node, stepped once a frame by the director.
// Targets are stepped in the order they first got an action, each target's
// actions in the order they were run. Actions run during an update start
// counting at the next one. A node's actions are dropped when it is cleaned
// up or destroyed. Main thread only.
class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Entry {
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
    };
    // Takes the action out of the entry and stops it.
    void detach(Entry& entry, std::size_t index);
    void compact();

    std::unordered_map<const Node*, Entry> entries_;
    std::vector<Node*> order_;
    bool updating_ = false;
    bool needsCompact_ = false;
};

}  // namespace vg

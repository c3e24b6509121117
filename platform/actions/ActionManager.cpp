/*
 * Maps each node to its running actions and a paused flag, with a separate list that fixes the
 * order in which nodes are stepped. update() walks that list and works on copies, because a step
 * may run code that adds or removes actions. Removals take the action out and stop it at once, but
 * an emptied entry stays until compact(), which waits for the end of a running update. An action's
 * target tells whether it is still running: stop() clears it, and update() checks it around each
 * step.
 */
#include "platform/actions/ActionManager.h"

#include <algorithm>

#include "platform/scene/Node.h"

namespace vg {

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto [it, inserted] = entries_.try_emplace(target);
    if (inserted) order_.push_back(target);
    // An emptied entry waiting for compaction may belong to a node gone from this address.
    if (inserted || it->second.actions.empty()) it->second.paused = paused;
    // Stored before it starts, so code run by the start already finds it here.
    it->second.actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::detach(Entry& entry, std::size_t index) {
    // Held until after stop(), which may run code that releases the last other reference.
    RefPtr<Action> action = entry.actions[index];
    entry.actions.erase(entry.actions.begin() + static_cast<std::ptrdiff_t>(index));
    action->stop();
    needsCompact_ = true;
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // A stopped action has a null target, which has no entry, so removing it twice does nothing.
    Node* target = action->getTarget();
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    auto& actions = it->second.actions;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (actions[i].get() == action) {
            detach(it->second, i);
            break;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    auto& actions = it->second.actions;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (actions[i]->getTag() == tag) {
            detach(it->second, i);
            break;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    // After a detach the next action slides into place i, so i moves on only past an action that
    // stays.
    for (std::size_t i = 0; i < it->second.actions.size();) {
        if (it->second.actions[i]->getTag() == tag) {
            detach(it->second, i);
            it = entries_.find(target);  // stop() may have run code that touched the map
            if (it == entries_.end()) return;
        } else {
            ++i;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    std::vector<RefPtr<Action>> actions;
    // The list is emptied before any stop() runs, so an action added by that code goes into the
    // entry's own list and is kept.
    actions.swap(it->second.actions);
    needsCompact_ = true;
    for (auto& action : actions) action->stop();
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = entries_.find(target);
    if (it == entries_.end()) return nullptr;
    for (const auto& action : it->second.actions) {
        if (action->getTag() == tag) return action.get();
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = entries_.find(target);
    return it == entries_.end() ? 0 : it->second.actions.size();
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t count = 0;
    for (const auto& [target, entry] : entries_) count += entry.actions.size();
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    auto it = entries_.find(target);
    // A node without an entry is not remembered as paused; addAction() takes the flag for that
    // case.
    if (it != entries_.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = entries_.find(target);
    if (it != entries_.end()) it->second.paused = false;
}

void ActionManager::compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    // Drops targets without actions from the map and the order together, so a node that gets
    // actions again later joins at the end. The pointers serve as keys here and are not followed,
    // as the node may be gone.
    order_.erase(std::remove_if(order_.begin(), order_.end(),
                                [&](Node* target) {
                                    auto it = entries_.find(target);
                                    if (it == entries_.end()) return true;
                                    if (!it->second.actions.empty()) return false;
                                    entries_.erase(it);
                                    return true;
                                }),
                 order_.end());
}

void ActionManager::update(float dt) {
    updating_ = true;
    std::vector<RefPtr<Action>> running;
    // Targets first added during this pass lie beyond the count and wait for the next update.
    // Positions hold still because compaction waits: if A left the order A, B, C early, C would
    // move into B's place and be missed.
    const std::size_t targetCount = order_.size();
    for (std::size_t t = 0; t < targetCount && t < order_.size(); ++t) {
        Node* target = order_[t];
        auto it = entries_.find(target);
        if (it == entries_.end() || it->second.paused || it->second.actions.empty()) continue;
        // The node stays alive while its actions run, even if one removes it.
        RefPtr<Node> keepTarget(target);
        // The copy keeps each action alive through its own step, and leaves actions this target
        // adds to itself for the next update.
        running = it->second.actions;
        for (auto& action : running) {
            if (action->getTarget() != target) continue;  // stopped by an earlier one
            action->step(dt);
            // The step may have stopped the action already, so the target is checked again before
            // removal.
            if (action->getTarget() == target && action->isDone()) removeAction(action.get());
        }
    }
    // Released while updating_ is still set, so removals caused by a destructor leave the
    // compaction to the call below.
    running.clear();
    updating_ = false;
    compact();
}

}  // namespace vg

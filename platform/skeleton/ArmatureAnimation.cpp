/*
 * Passes play and stop requests to a MovementPlayer and reports its events to the callback.
 * update() lets the player finish its step and collect the events first, so a handler that starts
 * another movement does not disturb a step in progress.
 */
#include "platform/skeleton/ArmatureAnimation.h"

#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/skeleton/Armature.h"

namespace vg {

ArmatureAnimation::ArmatureAnimation(Armature& owner, std::shared_ptr<const ArmatureData> data)
    : owner_(owner), player_(std::move(data)) {}

bool ArmatureAnimation::play(const std::string& name, int loop) { return player_.play(name, loop); }

bool ArmatureAnimation::playWithIndex(int index, int loop) { return player_.play(index, loop); }

void ArmatureAnimation::stop() { player_.stop(); }

std::size_t ArmatureAnimation::getMovementCount() const {
    return player_.getData() ? player_.getData()->movements.size() : 0;
}

void ArmatureAnimation::update(double dt) {
    std::vector<MovementEvent> events;
    player_.advance(dt, events);
    if (events.empty() || !callback_) return;
    // The handler may drop the last reference to the armature (and so to us).
    RefPtr<Armature> keep(&owner_);
    const unsigned generation = player_.getGeneration();
    // A copy, because a handler may set another callback while this one is still running.
    auto callback = callback_;
    for (const auto& event : events) {
        // Checked again before each event, since the previous handler may have changed the
        // movement or removed the node.
        if (player_.getGeneration() != generation || !owner_.isRunning()) break;
        callback(&owner_, event.type, event.movement);
    }
}

}  // namespace vg

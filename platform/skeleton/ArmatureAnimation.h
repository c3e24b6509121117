#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/skeleton/MovementPlayer.h"

namespace vg {

class Armature;

// The movements of one armature node: play by name or index with a loop
// setting (-1 the movement's own, 0 once, 1 looping), stop, and the
// start / complete / loop-complete events, delivered from the armature's
// frame update on the main thread. A handler may play, stop or remove the
// armature; events of a movement replaced or stopped meanwhile are dropped.
class ArmatureAnimation {
public:
    using MovementEventCallback =
        std::function<void(Armature* armature, MovementEventType type, const std::string& movementID)>;

    ArmatureAnimation(Armature& owner, std::shared_ptr<const ArmatureData> data);

    // False (nothing changes) for an unknown movement.
    bool play(const std::string& name, int loop = -1);
    bool playWithIndex(int index, int loop = -1);
    void stop();
    bool isPlaying() const { return player_.isPlaying(); }
    bool isComplete() const { return player_.isComplete(); }
    const std::string& getCurrentMovementID() const { return player_.getCurrentMovementName(); }
    int getCurrentMovementIndex() const { return player_.getCurrentMovement(); }
    std::size_t getMovementCount() const;
    // The clock of the movement playing, in seconds from its start.
    double getCurrentTime() const { return player_.getTime(); }

    void setMovementEventCallFunc(MovementEventCallback callback) { callback_ = std::move(callback); }

    // The armature's frame step.
    void update(double dt);
    const MovementPlayer& getPlayer() const { return player_; }

private:
    Armature& owner_;
    MovementPlayer player_;
    MovementEventCallback callback_;
};

}  // namespace vg

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/skeleton/ArmatureData.h"

namespace vg {

enum class MovementEventType { Start, Complete, LoopComplete };

struct MovementEvent {
    MovementEventType type;
    std::string movement;  // the movement's name
    double at = 0;         // seconds into the advance() that produced it
};

// Plays the movements of one armature description: the clock, the loop
// rule and the events. No drawing; the armature node asks it for poses.
//
// Loop setting: -1 the movement's own, 0 once, 1 (or more) looping. A
// once-played movement stops on its last pose with "complete" exactly when
// its duration has passed; a looping one wraps with "loopComplete" and
// never completes. "start" comes at the beginning of the first advance()
// after play(). Events are returned, never called back, so a handler that
// plays, stops or removes the armature cannot corrupt the player.
class MovementPlayer {
public:
    explicit MovementPlayer(std::shared_ptr<const ArmatureData> data);

    const std::shared_ptr<const ArmatureData>& getData() const { return data_; }

    // False (and nothing changes) for an unknown movement.
    bool play(int index, int loop = -1);
    bool play(const std::string& name, int loop = -1);
    // Holds the current pose; no event.
    void stop();

    // Moves the clock on by dt seconds (negative or non-finite: 0) and
    // appends the events that fell inside, in order.
    void advance(double dt, std::vector<MovementEvent>& events);

    bool isPlaying() const { return playing_; }
    bool isComplete() const { return complete_; }
    bool isLooping() const { return looping_; }
    int getCurrentMovement() const { return movement_; }
    // Empty when nothing was played.
    const std::string& getCurrentMovementName() const;
    double getTime() const { return time_; }
    // Counts play() and stop() calls: a caller dispatching events checks it
    // to drop events of a movement replaced meanwhile.
    unsigned getGeneration() const { return generation_; }

    // Each bone's pose in its parent's space at the current time; the
    // set-up pose before anything plays.
    void computePoses(std::vector<BonePose>& poses) const;

private:
    std::shared_ptr<const ArmatureData> data_;
    int movement_ = -1;
    double time_ = 0;
    bool looping_ = false;
    bool playing_ = false;
    bool complete_ = false;
    bool pendingStart_ = false;
    unsigned generation_ = 0;
};

}  // namespace vg

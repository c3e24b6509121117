/*
 * Runs a clock over one movement at a time and turns its position into events and bone poses.
 * play() selects a movement and rewinds, advance() moves the time and appends events, and
 * computePoses() reads the time without changing it. Stopping or completing leaves the movement
 * and time in place, so the last pose can still be computed.
 */
#include "platform/skeleton/MovementPlayer.h"

#include <algorithm>
#include <cmath>

namespace vg {

namespace {
// Frame times summed in floating point land a hair short of a duration; a
// movement counts as ended within this much of it.
constexpr double kTimeSlack = 1e-6;
// A huge dt over a tiny looping movement reports at most this many wraps.
constexpr int kMaxWrapsPerAdvance = 10000;
}  // namespace

MovementPlayer::MovementPlayer(std::shared_ptr<const ArmatureData> data) : data_(std::move(data)) {}

bool MovementPlayer::play(int index, int loop) {
    if (!data_ || index < 0 || index >= static_cast<int>(data_->movements.size())) return false;
    movement_ = index;
    time_ = 0;
    looping_ = loop < 0 ? data_->movements[index].loop : loop > 0;
    playing_ = true;
    complete_ = false;
    pendingStart_ = true;
    ++generation_;
    return true;
}

bool MovementPlayer::play(const std::string& name, int loop) {
    return data_ && play(data_->findMovement(name), loop);
}

void MovementPlayer::stop() {
    // The time and complete_ stay as they are. Clearing pendingStart_ means a movement stopped
    // before its first advance() never reports Start.
    playing_ = false;
    pendingStart_ = false;
    ++generation_;
}

const std::string& MovementPlayer::getCurrentMovementName() const {
    static const std::string kNone;
    // movement_ leaves -1 only in play(), which has checked data_, so data_ is not null here.
    return movement_ < 0 ? kNone : data_->movements[movement_].name;
}

void MovementPlayer::advance(double dt, std::vector<MovementEvent>& events) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    if (!playing_) return;
    const MovementData& movement = data_->movements[movement_];
    if (pendingStart_) {
        pendingStart_ = false;
        events.push_back({MovementEventType::Start, movement.name, 0});
    }
    double before = time_;
    time_ += dt;
    if (looping_) {
        int wraps = 0;
        double consumed = 0;  // time of this advance spent before the wrap
        while (time_ + kTimeSlack >= movement.duration && wraps < kMaxWrapsPerAdvance) {
            // The first wrap uses up only what was left of the current round, later ones a full
            // duration. With duration 1, time 0.75 and dt 2.5, the events fall at 0.25, 1.25 and
            // 2.25 and the time ends at 0.25.
            consumed += movement.duration - (wraps == 0 ? before : 0);
            time_ = std::max(0.0, time_ - movement.duration);
            ++wraps;
            events.push_back({MovementEventType::LoopComplete, movement.name, std::min(consumed, dt)});
        }
        // Reached with time left over only when the wrap limit was hit; the remaining rounds are
        // dropped without events.
        if (time_ + kTimeSlack >= movement.duration) time_ = std::fmod(time_, movement.duration);
        return;
    }
    // Time past the end is discarded: duration 2, time 1.5 and dt 1 give Complete at 0.5 and hold
    // the time at 2.
    if (time_ + kTimeSlack >= movement.duration) {
        time_ = movement.duration;
        playing_ = false;
        complete_ = true;
        events.push_back({MovementEventType::Complete, movement.name, std::min(movement.duration - before, dt)});
    }
}

void MovementPlayer::computePoses(std::vector<BonePose>& poses) const {
    poses.resize(data_ ? data_->bones.size() : 0);
    for (std::size_t i = 0; i < poses.size(); ++i) {
        const BonePose& setup = data_->bones[i].setup;
        poses[i] = movement_ < 0 ? setup : data_->movements[movement_].poseAt(i, setup, time_);
    }
}

}  // namespace vg

/*
 * Stands in for a sound device by logging calls and modelling their effect on playback state.
 * Requests to preload or play always succeed, without touching the file. Effect state and loop
 * flags sit in two maps keyed by id that must be changed together. Nothing ends with time: an
 * effect stays active until it is stopped, finished, cleared or pushed out by the live limit.
 */
#include "platform/media/AudioRecorder.h"

#include <utility>

namespace vg {

template <class... Args>
void AudioRecorder::record(Args&&... args) {
    // Dropping the oldest half at once keeps trimming rare; with a limit of 100, the next call
    // would leave 50 old entries plus itself. Positions in the log shift when this happens.
    if (calls_.size() >= kMaxCalls) calls_.erase(calls_.begin(), calls_.begin() + kMaxCalls / 2);
    calls_.emplace_back(std::forward<Args>(args)...);
}

bool AudioRecorder::preloadEffect(const std::string& path) {
    record("preloadEffect", 0, path);
    preloaded_.insert(path);
    return true;
}

void AudioRecorder::unloadEffect(const std::string& path) {
    record("unloadEffect", 0, path);
    preloaded_.erase(path);
}

bool AudioRecorder::playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) {
    record("playEffect", id, path, loop, pitch, pan, gain);
    effects_[id] = State::Playing;
    loops_[id] = loop;
    // One-shots do not end by themselves here, so the oldest is dropped to bound the maps. Looping
    // effects are kept, and if all entries loop the maps grow past the limit.
    if (loops_.size() > kMaxLiveEffects) {
        // Ids rise, so the first one-shot in the map is the oldest.
        for (auto it = loops_.begin(); it != loops_.end(); ++it) {
            if (!it->second) {
                effects_.erase(it->first);
                loops_.erase(it);
                // The erase invalidated the iterator, so the loop must end here.
                break;
            }
        }
    }
    return true;
}

void AudioRecorder::pauseEffect(unsigned id) {
    record("pauseEffect", id);
    auto it = effects_.find(id);
    // The call is logged even when the id is unknown or already paused, but the state then stays
    // as it was.
    if (it != effects_.end() && it->second == State::Playing) it->second = State::Paused;
}

void AudioRecorder::resumeEffect(unsigned id) {
    record("resumeEffect", id);
    auto it = effects_.find(id);
    if (it != effects_.end() && it->second == State::Paused) it->second = State::Playing;
}

void AudioRecorder::stopEffect(unsigned id) {
    record("stopEffect", id);
    effects_.erase(id);
    loops_.erase(id);
}

bool AudioRecorder::isEffectActive(unsigned id) const {
    return effectState(id) != State::Stopped;
}

AudioRecorder::State AudioRecorder::effectState(unsigned id) const {
    auto it = effects_.find(id);
    // Stopped is never stored by these methods; a missing id stands for it.
    return it == effects_.end() ? State::Stopped : it->second;
}

// Changes state just as stopEffect does but logs nothing, so a natural end does not look like a
// stop request.
void AudioRecorder::finishEffect(unsigned id) {
    effects_.erase(id);
    loops_.erase(id);
}

bool AudioRecorder::preloadMusic(const std::string& path) {
    record("preloadMusic", 0, path);
    return true;
}

bool AudioRecorder::playMusic(const std::string& path, bool loop) {
    record("playMusic", 0, path, loop);
    musicPath_ = path;
    musicLoop_ = loop;
    musicPaused_ = false;
    return true;
}

void AudioRecorder::pauseMusic() {
    record("pauseMusic");
    // An empty path means no music, so there is nothing to pause.
    if (!musicPath_.empty()) musicPaused_ = true;
}

void AudioRecorder::resumeMusic() {
    record("resumeMusic");
    musicPaused_ = false;
}

void AudioRecorder::stopMusic(bool releaseData) {
    // The release flag goes into the argument position that playMusic uses for its loop flag.
    record("stopMusic", 0, std::string(), releaseData);
    musicPath_.clear();
    musicPaused_ = false;
}

bool AudioRecorder::isMusicPlaying() const {
    return !musicPath_.empty() && !musicPaused_;
}

void AudioRecorder::clear() {
    calls_.clear();
    preloaded_.clear();
    effects_.clear();
    loops_.clear();
    musicPath_.clear();
    musicLoop_ = false;
    musicPaused_ = false;
}

}  // namespace vg

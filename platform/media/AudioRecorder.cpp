#include "platform/media/AudioRecorder.h"

namespace vg {

bool AudioRecorder::preloadEffect(const std::string& path) {
    calls_.emplace_back("preloadEffect", 0, path);
    preloaded_.insert(path);
    return true;
}

void AudioRecorder::unloadEffect(const std::string& path) {
    calls_.emplace_back("unloadEffect", 0, path);
    preloaded_.erase(path);
}

bool AudioRecorder::playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) {
    calls_.emplace_back("playEffect", id, path, loop, pitch, pan, gain);
    effects_[id] = State::Playing;
    return true;
}

void AudioRecorder::pauseEffect(unsigned id) {
    calls_.emplace_back("pauseEffect", id);
    auto it = effects_.find(id);
    if (it != effects_.end() && it->second == State::Playing) it->second = State::Paused;
}

void AudioRecorder::resumeEffect(unsigned id) {
    calls_.emplace_back("resumeEffect", id);
    auto it = effects_.find(id);
    if (it != effects_.end() && it->second == State::Paused) it->second = State::Playing;
}

void AudioRecorder::stopEffect(unsigned id) {
    calls_.emplace_back("stopEffect", id);
    auto it = effects_.find(id);
    if (it != effects_.end()) it->second = State::Stopped;
}

bool AudioRecorder::isEffectActive(unsigned id) const {
    return effectState(id) != State::Stopped;
}

AudioRecorder::State AudioRecorder::effectState(unsigned id) const {
    auto it = effects_.find(id);
    return it == effects_.end() ? State::Stopped : it->second;
}

void AudioRecorder::finishEffect(unsigned id) {
    auto it = effects_.find(id);
    if (it != effects_.end()) it->second = State::Stopped;
}

bool AudioRecorder::preloadMusic(const std::string& path) {
    calls_.emplace_back("preloadMusic", 0, path);
    return true;
}

bool AudioRecorder::playMusic(const std::string& path, bool loop) {
    calls_.emplace_back("playMusic", 0, path, loop);
    musicPath_ = path;
    musicLoop_ = loop;
    musicPaused_ = false;
    return true;
}

void AudioRecorder::pauseMusic() {
    calls_.emplace_back("pauseMusic");
    if (!musicPath_.empty()) musicPaused_ = true;
}

void AudioRecorder::resumeMusic() {
    calls_.emplace_back("resumeMusic");
    musicPaused_ = false;
}

void AudioRecorder::stopMusic(bool releaseData) {
    calls_.emplace_back("stopMusic", 0, std::string(), releaseData);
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
    musicPath_.clear();
    musicLoop_ = false;
    musicPaused_ = false;
}

}  // namespace vg

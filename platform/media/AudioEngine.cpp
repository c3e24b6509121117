/*
 * Turns file names into full paths and forwards sound requests to the current backend, keeping its
 * own record of what it started. Effects live in a map from id to paused flag, filled by a
 * successful play and emptied by stops or by the sweep before the next play. Music needs just one
 * flag, which gates pause, resume and stop. Ids missing from the map never reach the device.
 */
#include "platform/media/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "platform/system/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/media/AudioRecorder.h"

namespace vg {

namespace {

// NaN and infinities take the fallback, while finite values go to the nearest bound: pitch 3
// becomes 2, but an infinite pitch becomes 1.
float clampOr(float value, float low, float high, float fallback) {
    if (!std::isfinite(value)) return fallback;
    return std::min(high, std::max(low, value));
}

}  // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine engine;
    return engine;
}

AudioEngine::AudioEngine() : backend_(std::make_shared<AudioRecorder>()) {}

void AudioEngine::setBackend(std::shared_ptr<AudioBackend> backend) {
    // The old device must be silenced before the pointer is replaced, since afterwards its ids and
    // music could no longer be reached from here.
    if (backend_) {
        stopAllEffects();
        if (hasMusic_) backend_->stopMusic(true);
    }
    effects_.clear();
    hasMusic_ = false;
    backend_ = backend ? std::move(backend) : std::make_shared<AudioRecorder>();
}

std::string AudioEngine::resolve(const std::string& file, const char* what) const {
    // An empty name skips the lookup and counts as not found, so callers need only test for an
    // empty path.
    std::string path = file.empty() ? std::string() : FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) Log::print("AudioEngine: %s \"%s\" not found", what, file.c_str());
    return path;
}

bool AudioEngine::preloadEffect(const std::string& file) {
    std::string path = resolve(file, "effect");
    if (path.empty()) return false;
    if (!backend_->preloadEffect(path)) {
        Log::print("AudioEngine: effect \"%s\" cannot be read", file.c_str());
        return false;
    }
    return true;
}

void AudioEngine::unloadEffect(const std::string& file) {
    // Looks up the path directly instead of through resolve, so unloading a missing file is not
    // logged.
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (!path.empty()) backend_->unloadEffect(path);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    std::string path = resolve(file, "effect");
    if (path.empty()) return 0;
    forgetFinished();
    // The id is used up even if the start fails, so a later effect does not get the number of a
    // failed one.
    unsigned id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;  // 0 always means "none"
    if (!backend_->playEffect(id, path, loop, clampOr(pitch, 0.5f, 2.0f, 1.0f), clampOr(pan, -1.0f, 1.0f, 0.0f),
                              clampOr(gain, 0.0f, 1.0f, 1.0f))) {
        Log::print("AudioEngine: effect \"%s\" cannot be played", file.c_str());
        return 0;
    }
    // Recorded only after the device accepts it; false means not paused.
    effects_[id] = false;
    return id;
}

void AudioEngine::forgetFinished() {
    for (auto it = effects_.begin(); it != effects_.end();) {
        // A paused effect still counts as active under the backend's contract, so it survives the
        // sweep.
        if (backend_->isEffectActive(it->first)) ++it;
        else it = effects_.erase(it);
    }
}

void AudioEngine::pauseEffect(unsigned id) {
    auto it = effects_.find(id);
    // The paused flag also filters repeats, so the device gets one pause for each change of state.
    if (it == effects_.end() || it->second) return;
    it->second = true;
    backend_->pauseEffect(id);
}

void AudioEngine::resumeEffect(unsigned id) {
    auto it = effects_.find(id);
    if (it == effects_.end() || !it->second) return;
    it->second = false;
    backend_->resumeEffect(id);
}

void AudioEngine::stopEffect(unsigned id) {
    auto it = effects_.find(id);
    if (it == effects_.end()) return;
    effects_.erase(it);
    backend_->stopEffect(id);
}

void AudioEngine::pauseAllEffects() {
    for (auto& [id, paused] : effects_) {
        if (!paused) {
            paused = true;
            backend_->pauseEffect(id);
        }
    }
}

// Also resumes effects that were paused individually, because the map does not remember which call
// paused them.
void AudioEngine::resumeAllEffects() {
    for (auto& [id, paused] : effects_) {
        if (paused) {
            paused = false;
            backend_->resumeEffect(id);
        }
    }
}

void AudioEngine::stopAllEffects() {
    // The map is emptied before the device is called, so no id is listed as live while the stops
    // run. The clear is needed because a moved-from map has unspecified contents.
    auto live = std::move(effects_);
    effects_.clear();
    for (auto& entry : live) backend_->stopEffect(entry.first);
}

bool AudioEngine::isEffectActive(unsigned id) const {
    return effects_.count(id) > 0 && backend_->isEffectActive(id);
}

bool AudioEngine::preloadBackgroundMusic(const std::string& file) {
    std::string path = resolve(file, "music");
    return !path.empty() && backend_->preloadMusic(path);
}

bool AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    std::string path = resolve(file, "music");
    if (path.empty()) return false;
    if (!backend_->playMusic(path, loop)) {
        Log::print("AudioEngine: music \"%s\" cannot be played", file.c_str());
        // After a failed start, pause, resume and stop do nothing until another start succeeds.
        hasMusic_ = false;
        return false;
    }
    hasMusic_ = true;
    return true;
}

void AudioEngine::pauseBackgroundMusic() {
    if (hasMusic_) backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    if (hasMusic_) backend_->resumeMusic();
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    if (!hasMusic_) return;
    hasMusic_ = false;
    backend_->stopMusic(releaseData);
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return hasMusic_ && backend_->isMusicPlaying();
}

}  // namespace vg

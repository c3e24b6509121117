#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/media/AudioBackend.h"

namespace vg {

// The game's sound front: effects by file name giving instance ids, and one
// background music. File names go through FileUtils' search paths; a file
// that is missing or cannot be played gives id 0 (or false) and is logged.
// The device behind it is an AudioRecorder until setBackend (the window
// installs its mixer). Main thread only.
class AudioEngine {
public:
    static AudioEngine& getInstance();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Replaces the device; effects and music of the old one are stopped.
    // Null installs a fresh AudioRecorder.
    void setBackend(std::shared_ptr<AudioBackend> backend);
    const std::shared_ptr<AudioBackend>& getBackend() const { return backend_; }

    bool preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    // pitch is clamped to 0.5..2, pan to -1..1 (left..right), gain to 0..1;
    // a value that is not a number takes its neutral default.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    // Unknown or finished ids are ignored.
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    bool isEffectActive(unsigned id) const;

    bool preloadBackgroundMusic(const std::string& file);
    // Replaces the music that plays; false when the file cannot be played.
    bool playBackgroundMusic(const std::string& file, bool loop = true);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic(bool releaseData = false);
    bool isBackgroundMusicPlaying() const;

private:
    AudioEngine();
    std::string resolve(const std::string& file, const char* what) const;
    // Drops ids whose sound has ended, so the map stays small.
    void forgetFinished();

    std::shared_ptr<AudioBackend> backend_;
    unsigned nextId_ = 1;
    // Live instances: id -> paused.
    std::map<unsigned, bool> effects_;
    bool hasMusic_ = false;
};

}  // namespace vg

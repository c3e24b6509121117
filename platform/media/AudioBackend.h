#pragma once

#include <string>

namespace vg {

// What AudioEngine needs from a sound device. Paths are full paths of files
// that exist; ids are AudioEngine's, never 0. Main thread only.
class AudioBackend {
public:
    virtual ~AudioBackend();

    // Decodes an effect ahead of its first play; false when it cannot be read.
    virtual bool preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    // Starts an effect instance; false when it cannot be played.
    virtual bool playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopEffect(unsigned id) = 0;
    // Whether the instance is still sounding or paused (a one-shot effect
    // ends by itself).
    virtual bool isEffectActive(unsigned id) const = 0;

    virtual bool preloadMusic(const std::string& path) = 0;
    // Replaces whatever music plays; false when the file cannot be played.
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // releaseData frees the decoded music too.
    virtual void stopMusic(bool releaseData) = 0;
    virtual bool isMusicPlaying() const = 0;

protected:
    AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;
};

}  // namespace vg

#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/media/AudioBackend.h"

namespace vg {

// The headless sound device: plays nothing and records every call, so tests
// can read what the game asked for. Effects stay active until stopped or a
// test calls finishEffect; like a mixer's channels, at most kMaxLiveEffects
// are live (the oldest one-shot ends first), and the call log keeps the
// newest kMaxCalls, so a long headless run stays small.
class AudioRecorder : public AudioBackend {
public:
    struct Call {
        explicit Call(std::string op, unsigned id = 0, std::string path = {}, bool loop = false, float pitch = 1,
                      float pan = 0, float gain = 1)
            : op(std::move(op)), id(id), path(std::move(path)), loop(loop), pitch(pitch), pan(pan), gain(gain) {}
        std::string op;  // "preloadEffect", "playEffect", "pauseEffect", ... as the methods
        unsigned id = 0;
        std::string path;
        bool loop = false;  // for stopMusic: whether the data was released
        float pitch = 1, pan = 0, gain = 1;
    };
    enum class State { Playing, Paused, Stopped };
    static constexpr std::size_t kMaxLiveEffects = 256;
    static constexpr std::size_t kMaxCalls = 100000;

    bool preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    bool playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    bool isEffectActive(unsigned id) const override;

    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() const override;

    const std::vector<Call>& calls() const { return calls_; }
    void clear();
    // Stopped for an id never played.
    State effectState(unsigned id) const;
    bool isPreloaded(const std::string& path) const { return preloaded_.count(path) > 0; }
    const std::string& musicPath() const { return musicPath_; }
    bool musicLoops() const { return musicLoop_; }
    bool isMusicPaused() const { return musicPaused_; }
    // Ends a one-shot as the device would when its sound runs out.
    void finishEffect(unsigned id);

private:
    template <class... Args>
    void record(Args&&... args);

    std::vector<Call> calls_;
    std::set<std::string> preloaded_;
    std::map<unsigned, State> effects_;
    std::map<unsigned, bool> loops_;  // live id -> looping
    std::string musicPath_;
    bool musicLoop_ = false;
    bool musicPaused_ = false;
};

}  // namespace vg

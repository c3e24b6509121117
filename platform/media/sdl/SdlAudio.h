#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/media/AudioBackend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace vg {

// The window's sound device on SDL2_mixer: effects on mixer channels, one
// music stream. Pitch is not supported by the mixer and is ignored. When no
// audio device opens (a machine without sound), every play fails cleanly.
class SdlAudio : public AudioBackend {
public:
    SdlAudio();
    ~SdlAudio() override;

    // Whether the audio device opened.
    bool isOpen() const { return open_; }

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

private:
    struct ChunkFree { void operator()(Mix_Chunk* chunk) const; };
    struct MusicFree { void operator()(_Mix_Music* music) const; };

    Mix_Chunk* chunkFor(const std::string& path);
    _Mix_Music* musicFor(const std::string& path);
    // The channel the id still owns, or -1.
    int channelOf(unsigned id) const;

    bool open_ = false;
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> chunks_;
    std::map<std::string, std::unique_ptr<_Mix_Music, MusicFree>> music_;
    // id -> (channel, chunk it played); a channel reused by a later id
    // no longer belongs to the earlier one.
    std::map<unsigned, std::pair<int, Mix_Chunk*>> channels_;
    std::string musicPath_;
};

}  // namespace vg

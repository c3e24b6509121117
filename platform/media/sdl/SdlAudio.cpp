/*
 * Plays effects and music through SDL2_mixer. Effects and music load on first use into two caches
 * keyed by path, which own the data, and a table links each effect id to the mixer channel and
 * chunk it started on. Pause, resume, stop and the active check go through channelOf, which drops
 * ids whose sound has ended. If the device fails to open, open_ stays false, the caches and the
 * table stay empty, and the calls do nothing or report failure.
 */
#include "platform/media/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "platform/base/Log.h"

namespace vg {

namespace {
// With this many effects sounding, the mixer has no free channel and playEffect returns false.
constexpr int kChannels = 32;
}

// Defined here because the header only forward-declares the mixer types.
void SdlAudio::ChunkFree::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
void SdlAudio::MusicFree::operator()(_Mix_Music* music) const { Mix_FreeMusic(music); }

SdlAudio::SdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::print("SdlAudio: no audio: %s", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3);
    // A failure undoes the earlier steps by hand, because the destructor returns at once while
    // open_ is false.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::print("SdlAudio: no audio device: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // Chunks and music must be freed while the mixer is still open, so both caches are emptied
    // before Mix_CloseAudio.
    chunks_.clear();
    music_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::chunkFor(const std::string& path) {
    if (!open_) return nullptr;
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second.get();
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    // A failed load is not cached, so the next request tries the path again.
    if (!chunk) return nullptr;
    chunks_[path].reset(chunk);
    return chunk;
}

_Mix_Music* SdlAudio::musicFor(const std::string& path) {
    if (!open_) return nullptr;
    auto it = music_.find(path);
    if (it != music_.end()) return it->second.get();
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) return nullptr;
    music_[path].reset(music);
    return music;
}

bool SdlAudio::preloadEffect(const std::string& path) { return chunkFor(path) != nullptr; }

void SdlAudio::unloadEffect(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    // A chunk must not be freed while a channel plays it.
    for (auto c = channels_.begin(); c != channels_.end();) {
        if (c->second.second == it->second.get()) {
            Mix_HaltChannel(c->second.first);
            c = channels_.erase(c);
        } else {
            ++c;
        }
    }
    chunks_.erase(it);
}

bool SdlAudio::playEffect(unsigned id, const std::string& path, bool loop, float /*pitch*/, float pan, float gain) {
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return false;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return false;
    // The mixer hands out a free channel, so an id still listed on it belongs to a finished sound.
    // Dropping it keeps one id per channel, and stopping the old id cannot halt the new sound.
    for (auto it = channels_.begin(); it != channels_.end();) {
        if (it->second.first == channel) it = channels_.erase(it);
        else ++it;
    }
    channels_[id] = {channel, chunk};
    // The added 0.5 rounds to nearest: with a maximum of 128, gain 0.7 gives 90.1, stored as 90.
    Mix_Volume(channel, static_cast<int>(gain * MIX_MAX_VOLUME + 0.5f));
    // Panning only lowers the far side: pan 0.5 gives left 127 and right 255, pan 0 leaves both at
    // 255.
    auto left = static_cast<Uint8>(255 * std::min(1.0f, 1.0f - pan));
    auto right = static_cast<Uint8>(255 * std::min(1.0f, 1.0f + pan));
    Mix_SetPanning(channel, left, right);
    return true;
}

int SdlAudio::channelOf(unsigned id) const {
    auto it = channels_.find(id);
    if (it == channels_.end()) return -1;
    int channel = it->second.first;
    // The mixer remembers a channel's last chunk after it ends, so a match alone is not enough and
    // the playing state is checked too.
    if (Mix_GetChunk(channel) != it->second.second) return -1;
    if (!Mix_Playing(channel) && !Mix_Paused(channel)) return -1;
    return channel;
}

void SdlAudio::pauseEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel >= 0) Mix_Pause(channel);
}

void SdlAudio::resumeEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel >= 0) Mix_Resume(channel);
}

void SdlAudio::stopEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel >= 0) Mix_HaltChannel(channel);
    channels_.erase(id);
}

bool SdlAudio::isEffectActive(unsigned id) const { return channelOf(id) >= 0; }

bool SdlAudio::preloadMusic(const std::string& path) { return musicFor(path) != nullptr; }

bool SdlAudio::playMusic(const std::string& path, bool loop) {
    Mix_Music* music = musicFor(path);
    if (!music) return false;
    Mix_HaltMusic();
    // Music counts plays, so 1 means once, while Mix_PlayChannel counts repeats and uses 0 for
    // once.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) return false;
    musicPath_ = path;
    return true;
}

void SdlAudio::pauseMusic() {
    if (open_) Mix_PauseMusic();
}

void SdlAudio::resumeMusic() {
    if (open_) Mix_ResumeMusic();
}

void SdlAudio::stopMusic(bool releaseData) {
    if (!open_) return;
    Mix_HaltMusic();
    if (releaseData && !musicPath_.empty()) music_.erase(musicPath_);
    musicPath_.clear();
}

bool SdlAudio::isMusicPlaying() const {
    // Mix_PlayingMusic stays true during a pause, so the pause is tested separately.
    return open_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

}  // namespace vg

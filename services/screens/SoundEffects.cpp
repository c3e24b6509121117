/*
 * Plays, pauses and stops sounds by turning an effect or a number into an mp3 name for the audio
 * engine. A single instance, built and preloaded at first use, holds one slot per named effect
 * with the id of its latest playback. Pausing, resuming and stopping go through that id, so they
 * depend on an earlier PlaySoundEffect. Death and strike sounds and the music take their names
 * from a number and leave no id behind.
 */
#include "services/screens/SoundEffects.h"

#include <cstdio>

#include "platform/base/Log.h"
#include "platform/media/AudioEngine.h"
#include "platform/system/UserDefault.h"

namespace {

struct Named {
    GameSoundEffects effect;
    const char* name;
};
// The lookups use the enum value as a row index without searching, so the rows must stand in the
// order of the enum's values and new effects need a row at the matching place.
constexpr Named kEffects[SoundEffects::kEffectCount] = {
    {GameSoundEffects::loginEffect, "loginEffect"},   {GameSoundEffects::buttonClick, "buttonClick"},
    {GameSoundEffects::hit, "hit"},                   {GameSoundEffects::getachievement, "getachievement"},
    {GameSoundEffects::Skilllearning, "Skilllearning"}, {GameSoundEffects::changelevel, "changelevel"},
    {GameSoundEffects::gold, "gold"},                 {GameSoundEffects::herolevelup, "herolevelup"},
    {GameSoundEffects::newlevel, "newlevel"},         {GameSoundEffects::waring, "waring"},
    {GameSoundEffects::dropgold, "dropgold"},         {GameSoundEffects::shake, "shake"},
    {GameSoundEffects::movehit, "movehit"},
};

std::string numbered(const char* format, int n) {
    char name[48];
    // snprintf cuts a longer name to 47 characters plus the terminator, so the buffer cannot
    // overflow. "die%d.mp3" with 7 gives "die7.mp3".
    std::snprintf(name, sizeof name, format, n);
    return name;
}

}  // namespace

vg::RefPtr<SoundEffects> SoundEffects::instance_;

SoundEffects* SoundEffects::getInstance() {
    if (!instance_) {
        auto made = vg::RefPtr<SoundEffects>::adopt(new SoundEffects());
        if (made->init()) instance_ = made;
    }
    return instance_.get();
}

// Drops the shared reference; the next getInstance builds a new object, with no ids kept and the
// effects preloaded again.
void SoundEffects::destroyInstance() { instance_.reset(); }

bool SoundEffects::init() {
    InitializeSoundEffects();
    return true;
}

void SoundEffects::InitializeSoundEffects() {
    vg::AudioEngine& audio = vg::AudioEngine::getInstance();
    for (int i = 0; i < kEffectCount; ++i) {
        // Writing 0 marks the effect as not played, so a second initialisation forgets the ids of
        // sounds that still run.
        entries_[i] = Entry{kEffects[i].effect, kEffects[i].name, 0};
        audio.preloadEffect(std::string(kEffects[i].name) + ".mp3");
    }
}

SoundEffects::Entry* SoundEffects::entryFor(GameSoundEffects effect) {
    const int index = static_cast<int>(effect);
    // The range check comes before the address is taken; with 13 effects the valid indexes are 0
    // to 12, and other values give null.
    return index >= 0 && index < kEffectCount ? &entries_[index] : nullptr;
}

const SoundEffects::Entry* SoundEffects::entryFor(GameSoundEffects effect) const {
    const int index = static_cast<int>(effect);
    return index >= 0 && index < kEffectCount ? &entries_[index] : nullptr;
}

std::string SoundEffects::fileNameOf(GameSoundEffects effect) {
    const int index = static_cast<int>(effect);
    // Reads the constant table instead of the slots, so it works before the instance exists; an
    // unknown effect gives an empty name.
    if (index < 0 || index >= kEffectCount) return {};
    return std::string(kEffects[index].name) + ".mp3";
}

unsigned SoundEffects::getSoundId(GameSoundEffects effect) const {
    const Entry* entry = entryFor(effect);
    return entry ? entry->soundId : 0;
}

void SoundEffects::PlaySoundEffect(GameSoundEffects effect, bool loop) {
    Entry* entry = entryFor(effect);
    if (!entry) return;
    // The new id replaces the old one. When an effect is played twice, pause, resume and stop
    // reach just the second playback.
    entry->soundId = vg::AudioEngine::getInstance().playEffect(fileNameOf(effect), loop, 1.0f, 0.0f, 1.0f);
}

void SoundEffects::PauseSoundEffect(GameSoundEffects effect) {
    const Entry* entry = entryFor(effect);
    // An id of 0 means there is no playback to address, so the request is logged and dropped.
    if (!entry || entry->soundId == 0) {
        vg::Log::write("can't find sound id to pause");
        return;
    }
    vg::AudioEngine::getInstance().pauseEffect(entry->soundId);
}

void SoundEffects::ResumeSoundEffect(GameSoundEffects effect) {
    const Entry* entry = entryFor(effect);
    if (!entry || entry->soundId == 0) {
        vg::Log::write("can't find sound id to resume");
        return;
    }
    vg::AudioEngine::getInstance().resumeEffect(entry->soundId);
}

void SoundEffects::StopSoundEffect(GameSoundEffects effect) {
    const Entry* entry = entryFor(effect);
    if (!entry || entry->soundId == 0) {
        vg::Log::write("can't find sound id to stop");
        return;
    }
    // The slot keeps its id after the stop, so getSoundId does not tell whether the effect is
    // still running.
    vg::AudioEngine::getInstance().stopEffect(entry->soundId);
}

void SoundEffects::ReloadDieEffect() {
    vg::AudioEngine& audio = vg::AudioEngine::getInstance();
    for (int n = 1; n <= kDieSoundCount; ++n) audio.preloadEffect(numbered("die%d.mp3", n));
}

void SoundEffects::playNumbered(const char* format, int n) {
    // Death and strike sounds share the bounds 1 to 50; a number outside them is silently ignored.
    // The returned id is not stored, so these sounds cannot be paused or stopped through this
    // class.
    if (n < 1 || n > kDieSoundCount) return;
    vg::AudioEngine::getInstance().playEffect(numbered(format, n), false, 1.0f, 0.0f, 1.0f);
}

void SoundEffects::PlayDieEffect(int n) { playNumbered("die%d.mp3", n); }

void SoundEffects::PlayStrikeEffect(int n) { playNumbered("strike%d.mp3", n); }

void SoundEffects::PlaySoundBackground(int n) {
    // The number goes into the name unchecked, and the music repeats until it is stopped or
    // replaced.
    vg::AudioEngine::getInstance().playBackgroundMusic(numbered("background_%d.mp3", n), true);
}

void SoundEffects::PlaySoundBossMusic(int n) {
    vg::AudioEngine::getInstance().playBackgroundMusic(numbered("bossMusic_%d.mp3", n), true);
}

void SoundEffects::PauseSoundBackground() { vg::AudioEngine::getInstance().pauseBackgroundMusic(); }

void SoundEffects::ResumeSoundBackground() { vg::AudioEngine::getInstance().resumeBackgroundMusic(); }

void SoundEffects::StopSoundBackground() { vg::AudioEngine::getInstance().stopBackgroundMusic(true); }

void SoundEffects::playButtonClick() {
    // Testing the option before getInstance means a muted click does not create the instance or
    // preload its files.
    if (vg::UserDefault::getInstance().getBoolForKey("IsSoundOff")) return;
    getInstance()->PlaySoundEffect(GameSoundEffects::buttonClick, false);
}

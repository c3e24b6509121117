#pragma once

#include <array>
#include <string>

#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"
#include "services/screens/GameSoundEffects.h"

// The one front for the game's sounds on the engine's audio: the numbered
// effects (the last instance of each kept by id), death sounds and the
// background music. It does not read "IsSoundOff": every caller checks
// the option (or the battle scene's copy) first.
class SoundEffects : public vg::Ref {
public:
    static constexpr int kEffectCount = 13;
    static constexpr int kDieSoundCount = 50;

    static SoundEffects* getInstance();
    static void destroyInstance();
    const char* className() const override { return "SoundEffects"; }

    bool init();
    void InitializeSoundEffects();

    void PlaySoundEffect(GameSoundEffects effect, bool loop);
    // The click of a button, unless the stored option "IsSoundOff" is set.
    static void playButtonClick();
    void PauseSoundEffect(GameSoundEffects effect);
    void ResumeSoundEffect(GameSoundEffects effect);
    void StopSoundEffect(GameSoundEffects effect);

    void ReloadDieEffect();
    void PlayDieEffect(int n);
    void PlayStrikeEffect(int n);

    void PlaySoundBackground(int n);
    void PlaySoundBossMusic(int n);
    void PauseSoundBackground();
    void ResumeSoundBackground();
    void StopSoundBackground();
    void SoundVibrate() {}

    // The id kept for the effect (0: none played).
    unsigned getSoundId(GameSoundEffects effect) const;
    static std::string fileNameOf(GameSoundEffects effect);

private:
    SoundEffects() = default;
    struct Entry {
        GameSoundEffects effect;
        const char* name;
        unsigned soundId;
    };
    Entry* entryFor(GameSoundEffects effect);
    const Entry* entryFor(GameSoundEffects effect) const;
    void playNumbered(const char* format, int n);

    std::array<Entry, kEffectCount> entries_{};
    static vg::RefPtr<SoundEffects> instance_;
};

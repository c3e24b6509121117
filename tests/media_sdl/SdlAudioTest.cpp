/*
 * Plays a generated sound through the SDL mixer behind the AudioEngine singleton and checks the
 * state both report. The fixture writes one playable and one unreadable file. Each test then puts
 * a mixer in place as the backend, directly or through SdlMediaSetup, and drives it through
 * AudioEngine calls. The engine outlives the tests, so the backend has to be taken out again after
 * each one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/media/AudioEngine.h"
#include "platform/media/sdl/SdlAudio.h"
#include "support/ArmatureFiles.h"
#include "tests/platform/TempPictures.h"

namespace {

// A short 16-bit mono WAV of silence.
std::string wav(int samples) {
    // WAV header fields are little-endian, so the lowest byte goes first: 44100 (0xAC44) becomes
    // 44 AC 00 00.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string data(static_cast<std::size_t>(samples) * 2, '\0');
    // The RIFF size counts everything after its own field: 36 header bytes plus the data. For
    // 44100 samples that is 88200 data bytes and a size of 88236, one second of sound at 88200
    // bytes per second.
    return "RIFF" + u32(36 + data.size()) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(44100) +
           u32(88200) + u16(2) + u16(16) + "data" + u32(data.size()) + data;
}

class SdlAudioTest : public ::testing::Test {
protected:
    // The last argument of setenv is 0, so a driver already chosen in the environment is kept.
    void SetUp() override {
        // CI has no sound card; SDL's dummy driver mixes into nothing.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        files.write("click.wav", wav(44100));
        files.write("broken.wav", "RIFF????WAVEjunk");
    }
    void TearDown() override { vg::AudioEngine::getInstance().setBackend(nullptr); }
    TempPictures files;
};

TEST_F(SdlAudioTest, PlaysPausesAndStopsEffectsOnTheMixer) {
    auto mixer = std::make_shared<vg::SdlAudio>();
    ASSERT_TRUE(mixer->isOpen());
    auto& audio = vg::AudioEngine::getInstance();
    audio.setBackend(mixer);
    EXPECT_TRUE(audio.preloadEffect("click.wav"));
    EXPECT_FALSE(audio.preloadEffect("broken.wav"));
    EXPECT_EQ(audio.playEffect("broken.wav"), 0u) << "an unreadable file gives no id";

    // Looping keeps this effect alive until it is stopped, so the checks below do not depend on
    // how fast the test runs.
    unsigned looped = audio.playEffect("click.wav", true, 1.0f, -1.0f, 0.5f);
    unsigned once = audio.playEffect("click.wav");
    ASSERT_NE(looped, 0u);
    ASSERT_NE(once, 0u);
    EXPECT_TRUE(mixer->isEffectActive(looped));
    audio.pauseEffect(looped);
    EXPECT_TRUE(mixer->isEffectActive(looped)) << "paused still counts as live";
    audio.resumeEffect(looped);
    audio.stopEffect(looped);
    EXPECT_FALSE(mixer->isEffectActive(looped));
    EXPECT_TRUE(mixer->isEffectActive(once));
    audio.stopAllEffects();
    EXPECT_FALSE(mixer->isEffectActive(once));
}

TEST_F(SdlAudioTest, OneMusicStreamPausesResumesAndStops) {
    auto mixer = std::make_shared<vg::SdlAudio>();
    ASSERT_TRUE(mixer->isOpen());
    auto& audio = vg::AudioEngine::getInstance();
    audio.setBackend(mixer);
    ASSERT_TRUE(audio.playBackgroundMusic("click.wav", true));
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic(true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_FALSE(audio.playBackgroundMusic("broken.wav"));
}

}  // namespace

#include "platform/device/WebPageHost.h"
#include "platform/device/sdl/SdlWebOpener.h"
#include "platform/media/sdl/SdlMediaSetup.h"

namespace {

TEST_F(SdlAudioTest, TheWindowsSetUpInstallsTheMixerAndTheBrowser) {
    vg::SdlMediaSetup::install();
    EXPECT_NE(dynamic_cast<vg::SdlAudio*>(vg::AudioEngine::getInstance().getBackend().get()), nullptr);
    EXPECT_NE(dynamic_cast<vg::SdlWebOpener*>(vg::WebPageHost::getInstance().getOpener().get()), nullptr);
    EXPECT_NE(vg::AudioEngine::getInstance().playEffect("click.wav"), 0u);
    // Uninstalling must also take the opener out of the WebPageHost singleton, or it would stay
    // for later tests.
    vg::SdlMediaSetup::uninstall();
    EXPECT_EQ(dynamic_cast<vg::SdlWebOpener*>(vg::WebPageHost::getInstance().getOpener().get()), nullptr);
}

}  // namespace

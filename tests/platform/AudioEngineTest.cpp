/*
 * Checks what AudioEngine passes on to its backend and what it holds back. Each test installs a
 * fresh AudioRecorder, which stands in for the sound device, notes the calls it gets and tracks
 * the state of effects and music. The tests then compare those calls with the ids and answers the
 * engine gives. The engine is a singleton, so TearDown takes the recorder out again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/media/AudioEngine.h"
#include "platform/media/AudioRecorder.h"
#include "support/ArmatureFiles.h"
#include "tests/platform/TempPictures.h"

namespace {

using State = vg::AudioRecorder::State;

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One byte will do, since these files need only be found under their names.
        files.write("hit.mp3", "x");
        files.write("waring.mp3", "x");
        files.write("background_1.mp3", "x");
        files.write("bossMusic_2.mp3", "x");
        // Shared with the engine, so the fixture can go on reading the calls while the engine uses
        // it as backend.
        recorder = std::make_shared<vg::AudioRecorder>();
        audio().setBackend(recorder);
    }
    void TearDown() override { audio().setBackend(nullptr); }
    static vg::AudioEngine& audio() { return vg::AudioEngine::getInstance(); }

    TempPictures files;
    std::shared_ptr<vg::AudioRecorder> recorder;
};

TEST_F(AudioEngineTest, EffectsGetDistinctIdsAndMissingFilesGetZero) {
    unsigned first = audio().playEffect("hit.mp3");
    unsigned second = audio().playEffect("hit.mp3", true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    // 0 stands for "no effect", which is why the ids of effects that did start must differ from
    // it.
    EXPECT_EQ(audio().playEffect("missing.mp3"), 0u);
    EXPECT_EQ(audio().playEffect(""), 0u);
    EXPECT_FALSE(audio().preloadEffect("missing.mp3"));
    // Five requests were made but two named a file that exists, so entries 0 and 1 are the two
    // hit.mp3 plays.
    ASSERT_EQ(recorder->calls().size(), 2u) << "nothing reaches the device for a missing file";
    EXPECT_EQ(recorder->calls()[0].path, files.dir() + "hit.mp3");
    EXPECT_FALSE(recorder->calls()[0].loop);
    EXPECT_TRUE(recorder->calls()[1].loop);
}

TEST_F(AudioEngineTest, PitchPanAndGainAreClampedOrDefaulted) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float pitch, pan, gain, wantPitch, wantPan, wantGain; };
    // The rows fix the ranges: pitch 0.5 to 2, pan -1 to 1 and gain 0 to 1, so a pitch of 9
    // becomes 2 and a pitch of 0 becomes 0.5. NaN has its own row because it compares false with
    // every number and can slip through a plain clamp; it must give the defaults 1, 0 and 1.
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f},
        {1.5f, -0.5f, 0.25f, 1.5f, -0.5f, 0.25f},
        {9.0f, 3.0f, 7.0f, 2.0f, 1.0f, 1.0f},
        {0.0f, -3.0f, -1.0f, 0.5f, -1.0f, 0.0f},
        {nan, nan, nan, 1.0f, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        recorder->clear();
        ASSERT_NE(audio().playEffect("hit.mp3", false, c.pitch, c.pan, c.gain), 0u);
        const auto& call = recorder->calls().back();
        EXPECT_FLOAT_EQ(call.pitch, c.wantPitch);
        EXPECT_FLOAT_EQ(call.pan, c.wantPan);
        EXPECT_FLOAT_EQ(call.gain, c.wantGain);
    }
}

TEST_F(AudioEngineTest, PauseResumeAndStopActOnTheirOwnInstanceOnly) {
    // The same file is played twice, so a and b differ in nothing but their ids, and acting by
    // file name would show up as a change in both.
    unsigned a = audio().playEffect("waring.mp3");
    unsigned b = audio().playEffect("waring.mp3");
    audio().pauseEffect(a);
    EXPECT_EQ(recorder->effectState(a), State::Paused);
    EXPECT_EQ(recorder->effectState(b), State::Playing);
    audio().resumeEffect(a);
    EXPECT_EQ(recorder->effectState(a), State::Playing);
    audio().stopEffect(b);
    EXPECT_EQ(recorder->effectState(b), State::Stopped);
    EXPECT_EQ(recorder->effectState(a), State::Playing);
    EXPECT_FALSE(audio().isEffectActive(b));

    // The count is taken after the real stop, so any of the next three calls reaching the recorder
    // would raise it.
    std::size_t before = recorder->calls().size();
    audio().stopEffect(b);       // already stopped
    audio().pauseEffect(0);      // "none"
    audio().resumeEffect(9999);  // never given
    EXPECT_EQ(recorder->calls().size(), before) << "unknown ids never reach the device";

    // A one-shot that ran out is forgotten: its id no longer acts.
    recorder->finishEffect(a);
    EXPECT_FALSE(audio().isEffectActive(a));
    audio().playEffect("hit.mp3");
    // Taken afresh because playing hit.mp3 has just added a call of its own.
    before = recorder->calls().size();
    audio().pauseEffect(a);
    EXPECT_EQ(recorder->calls().size(), before);
}

TEST_F(AudioEngineTest, AllEffectsPauseResumeAndStopTogether) {
    unsigned a = audio().playEffect("hit.mp3", true);
    unsigned b = audio().playEffect("waring.mp3");
    // b is paused by itself before the common pause, yet resuming all effects starts it too: a
    // single pause is not remembered separately.
    audio().pauseEffect(b);
    audio().pauseAllEffects();
    EXPECT_EQ(recorder->effectState(a), State::Paused);
    audio().resumeAllEffects();
    EXPECT_EQ(recorder->effectState(a), State::Playing);
    EXPECT_EQ(recorder->effectState(b), State::Playing);
    audio().stopAllEffects();
    EXPECT_EQ(recorder->effectState(a), State::Stopped);
    EXPECT_EQ(recorder->effectState(b), State::Stopped);
}

TEST_F(AudioEngineTest, OneBackgroundMusicReplacedPausedResumedAndStopped) {
    EXPECT_TRUE(audio().playBackgroundMusic("background_1.mp3"));
    EXPECT_EQ(recorder->musicPath(), files.dir() + "background_1.mp3");
    // No loop argument was given, so this pins looping as the default for music.
    EXPECT_TRUE(recorder->musicLoops());
    // Started without stopping the first piece, since new music takes the place of the old.
    EXPECT_TRUE(audio().playBackgroundMusic("bossMusic_2.mp3", true));
    EXPECT_EQ(recorder->musicPath(), files.dir() + "bossMusic_2.mp3");
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic(true);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // For a music stop the recorder keeps the release argument in the call's loop field, so true
    // here is the true passed to stopBackgroundMusic.
    EXPECT_TRUE(recorder->calls().back().loop) << "the data was released";

    // Comes after the stop, so the failed start leaves no music at all and the pause and stop
    // below have nothing to act on.
    EXPECT_FALSE(audio().playBackgroundMusic("missing.mp3"));
    std::size_t before = recorder->calls().size();
    audio().pauseBackgroundMusic();
    audio().stopBackgroundMusic();
    EXPECT_EQ(recorder->calls().size(), before) << "no music, nothing to pause or stop";
}

}  // namespace

namespace {

TEST_F(AudioEngineTest, ALongHeadlessRunKeepsFewLiveEffectsAndLoopsSurvive) {
    // Started before the one-shots, so it is the oldest effect of all; if age alone decided, it
    // would be the first to be ended.
    unsigned loop = audio().playEffect("waring.mp3", true);
    unsigned first = audio().playEffect("hit.mp3");
    // None of these is ever finished by hand, so the count passes the recorder's limit and the
    // earliest one-shots have to give way.
    for (std::size_t i = 0; i < vg::AudioRecorder::kMaxLiveEffects + 10; ++i) audio().playEffect("hit.mp3");
    EXPECT_FALSE(audio().isEffectActive(first)) << "the oldest one-shot ended";
    EXPECT_TRUE(audio().isEffectActive(loop)) << "a looping effect plays until stopped";
    EXPECT_EQ(recorder->effectState(loop), State::Playing);
}

}  // namespace

/*
 * Runs a boss fight out of time and checks when the loss opens the tip popup, then checks what the
 * popup shows and what it gives back on closing. A step counter in the engine remembers that the
 * tip was given, so the first test loses the same fight twice. The second test skips the fight,
 * opens the popup directly and leaves by one button, then by the other. Both loops clear the
 * director's scenes at the end of a pass, and the next pass calls start() again.
 */
#include <gtest/gtest.h>

#include "panels/DreamSkillTipLayer.h"
#include "panels/PopupFixture.h"
#include "panels/kit/SheetLease.h"
#include "platform/base/TextFormat.h"
#include "platform/render/TextureCache.h"
#include "platform/scene/Director.h"
#include "platform/scene/ProgressBar.h"

namespace {

class DreamSkillTipLayerTest : public PopupFixture {
protected:
    // The boss clock of that zone runs out with the boss at that life.
    void bossTimeRunsOut(int zone, float life) {
        play_->currentZone = zone;
        play_->zoneMonsterCount = 1;
        play_->currentDps = clickerNum();
        play_->lifeBar->setPercentage(life);
        // The tick of 0.1 is longer than the 0.05 left, so a single call takes the clock past
        // zero.
        play_->bossTimeLeft = 0.05f;
        play_->UpdateStatusTimer(0.1f);
    }
};

TEST_F(DreamSkillTipLayerTest, ALostLateBossOpensTheTipOnceByTheThousandsDigit) {
    // The thousands digit must be 0: 10999 still opens the tip, 11000 does not.
    const struct {
        int zone;
        float life;
        int step;
        bool opens;
    } cases[] = {{130, 40, 0, true},    {129, 40, 0, false},  {130, 0, 0, false},
                 {130, 40, 1000, false}, {200, 40, 10999, true}, {200, 40, 11000, false}};
    for (const auto& c : cases) {
        ASSERT_NE(start(), nullptr);
        Engine& engine = *play_->engine;
        // The setter adds its argument to the step, so the difference is passed to land on c.step.
        engine.setCurrenStep(c.step - engine.getCurrenStep());
        bossTimeRunsOut(c.zone, c.life);
        EXPECT_EQ(openOfKind(PopupKind::DreamSkillTip) != nullptr, c.opens) << c.zone << " " << c.step;
        EXPECT_EQ(engine.getCurrenStep(), c.step + (c.opens ? 1000 : 0)) << c.zone << " " << c.step;
        // Closed first, so that a tip found after the second loss could only be a new one.
        play_->popups().close(PopupKind::DreamSkillTip);
        bossTimeRunsOut(c.zone, c.life);
        EXPECT_EQ(openOfKind(PopupKind::DreamSkillTip), nullptr) << "only once: " << c.zone << " " << c.step;
        vg::Director::getInstance().clearScenes();
    }
}

TEST_F(DreamSkillTipLayerTest, ItShowsTheNextAscensionsSoulsAndFreesItsPicturesOnEitherButton) {
    for (const int tag : {DreamSkillTipLayer::kCloseTag, DreamSkillTipLayer::kOkTag}) {
        ASSERT_NE(start(), nullptr);
        play_->ascendCount = 7;
        auto* tip = dynamic_cast<DreamSkillTipLayer*>(openThrough(PopupKind::DreamSkillTip));
        ASSERT_NE(tip, nullptr) << tag;
        EXPECT_EQ(tip->variant(), PopupFrame::Variant::SelfAdding);
        EXPECT_EQ(tip->getParent(), play_) << "it adds itself to the scene";
        ASSERT_NE(tip->getText(), nullptr);
        EXPECT_EQ(tip->getText()->getString(), vg::formatText(text("DreamSkillTipLayer_cpp_2"), 7, 7, 70));
        EXPECT_TRUE(shows(tip, text("DreamSkillTipLayer_cpp_1"))) << "the button's caption, whole";
        EXPECT_EQ(SheetLease::count("wechat.plist"), 1);
        for (const char* picture : DreamSkillTipLayer::kLoosePictures)
            EXPECT_NE(vg::TextureCache::getInstance().getTextureForKey(picture), nullptr) << "loaded: " << picture;
        press(tip, tag);
        EXPECT_EQ(openOfKind(PopupKind::DreamSkillTip), nullptr) << tag;
        EXPECT_EQ(SheetLease::count("wechat.plist"), 0);
        for (const char* picture : DreamSkillTipLayer::kLoosePictures)
            EXPECT_EQ(vg::TextureCache::getInstance().getTextureForKey(picture), nullptr) << picture;
        vg::Director::getInstance().clearScenes();
    }
}

}  // namespace

/*
 * Plays the opening talk on a headless driver and checks which line is visible at set times, when
 * the done callback fires and that no nodes stay behind. The fixture gives IntroScript a running
 * scene, a text function that wraps keys in angle brackets and a counter for done; shown() then
 * looks for those marked texts in a dump of the scene. The GuideSteps tests need no scene, as they
 * ask plain questions about a step counter or a zone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/GuideSteps.h"
#include "battle/IntroScript.h"
#include "platform/scene/Director.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/scene/Scene.h"
#include "platform/skeleton/ArmatureDataManager.h"
#include "platform/system/FileUtils.h"
#include "services/screens/GameApplication.h"
#include "tests/platform/TempWritableDir.h"

namespace {

class IntroScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game's art, whatever an earlier test left: the fighters are real armatures.
        vg::FileUtils::getInstance().setSearchPaths(GameApplication::searchPathsFor(SWIPEQUEST_ART_ROOT));
        vg::ArmatureDataManager::getInstance().removeAll();
        scene_ = vg::Scene::create();
        vg::Director::getInstance().runWithScene(scene_);
        driver_.step();
        IntroScript::Wiring wiring;
        wiring.scene = scene_;
        wiring.text = [](const std::string& key) { return "<" + key + ">"; };
        // Counts the calls instead of setting a flag, so a second call would be noticed too.
        wiring.done = [this] { ++done_; };
        intro_ = std::make_unique<IntroScript>(wiring);
    }
    void TearDown() override {
        // The script goes first, while the scene that holds its nodes still exists.
        intro_.reset();
        vg::Director::getInstance().clearScenes();
        vg::ArmatureDataManager::getInstance().removeAll();
    }
    bool shown(const std::string& key) const {
        const vg::SceneDump dump = driver_.dump();
        const vg::NodeRecord* record = dump.findByText("<" + key + ">");
        // A line that is in the tree but hidden counts as not shown, the same as one that is
        // absent.
        return record && record->visible;
    }

    vg::HeadlessDriver driver_;
    vg::Scene* scene_ = nullptr;
    int done_ = 0;
    std::unique_ptr<IntroScript> intro_;
};

TEST_F(IntroScriptTest, TheTalkRunsOnItsTimesAndTheBattleFollowsAfterTenPointThreeSeconds) {
    intro_->start();
    struct Beat {
        double at;
        const char* key;
        bool visible;
    };
    // Times count from start() and must not decrease, since the loop advances by the difference.
    // Two rows at the same time check that one line has replaced the other.
    const Beat beats[] = {
        {0.3, "GamePlayScene_cpp_22", false}, {0.7, "GamePlayScene_cpp_22", true}, {2.2, "GamePlayScene_cpp_25", true},
        {2.2, "GamePlayScene_cpp_22", false}, {3.7, "GamePlayScene_cpp_23", true}, {3.7, "GamePlayScene_cpp_25", false},
        {6.2, "GamePlayScene_cpp_24", true},  {9.2, "GamePlayScene_cpp_26", true},
    };
    double now = 0;
    for (const Beat& beat : beats) {
        driver_.advance(beat.at - now);
        now = beat.at;
        EXPECT_EQ(shown(beat.key), beat.visible) << beat.key << " at " << beat.at;
    }
    const vg::SceneDump dump = driver_.dump();
    const vg::NodeRecord* fighter = dump.findByName("Right_1");
    ASSERT_NE(fighter, nullptr);
    EXPECT_EQ(fighter->frame.rfind("Right_1:", 0), 0u) << fighter->frame << ": its movement plays";
    // Brackets the moment of 10.3 seconds: nothing at 10.25, one call at 10.35. The script is
    // still cleaning up then, so running() is checked 0.4 seconds later.
    driver_.advance(10.25 - now);
    EXPECT_EQ(done_, 0);
    driver_.advance(0.1);
    EXPECT_EQ(done_, 1);
    driver_.advance(0.4);
    EXPECT_FALSE(intro_->running());
    EXPECT_EQ(scene_->getChildrenCount(), 0u);  // nothing left behind
}

TEST_F(IntroScriptTest, ASceneThatGoesAwayMidwayLeavesNoTimeline) {
    intro_->start();
    driver_.advance(5.5);
    intro_.reset();
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    // This goes to 11.5 seconds, past the point where done would have been called, so a timeline
    // that outlived the script would show up in the count.
    driver_.advance(6.0);
    EXPECT_EQ(done_, 0);
}

TEST(GuideStepsTest, TheStepCounterGatesEachGuideOnce) {
    EXPECT_TRUE(GuideSteps::swipeHandDue(0));
    EXPECT_FALSE(GuideSteps::swipeHandDue(1));
    EXPECT_TRUE(GuideSteps::ancientsTabGuideDue(99999));
    EXPECT_FALSE(GuideSteps::ancientsTabGuideDue(100000));
    // The second argument must be at least 1 for this guide, and from step 200000 on it no longer
    // helps.
    EXPECT_TRUE(GuideSteps::summonGuideDue(100000, 1));
    EXPECT_FALSE(GuideSteps::summonGuideDue(100000, 0));
    EXPECT_FALSE(GuideSteps::summonGuideDue(200000, 5));
    EXPECT_TRUE(GuideSteps::opensAncients(100003));
    EXPECT_FALSE(GuideSteps::opensAncients(200000));
}

TEST(GuideStepsTest, TheBarrageGuideShowsOnceOnZoneSeventyTwo) {
    TempWritableDir dir;
    EXPECT_FALSE(GuideSteps::barrageGuideDue(71));
    EXPECT_TRUE(GuideSteps::barrageGuideDue(72));
    // The query itself marks the guide as shown, so the same question gives a different answer the
    // second time. Asking at zone 71 does not use it up.
    EXPECT_FALSE(GuideSteps::barrageGuideDue(72));
}

}  // namespace

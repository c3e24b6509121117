/*
 * Checks how the barrage texts are parsed, coloured, flown across the screen and removed, and how
 * the send cool-down treats a change of day. The fixture runs a real scene on the headless driver,
 * so time passes only through step and advance. Its random source is fixed, which makes the flight
 * times exact enough to test positions at chosen moments. The cool-down test stands apart from the
 * fixture and works on the stored settings.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/BarrageShow.h"
#include "platform/scene/Director.h"
#include "platform/system/Random.h"
#include "platform/system/UserDefault.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"
#include "tests/platform/TempWritableDir.h"

namespace {

std::string replyWith(int count) {
    std::string text = "{\"barrage\":[";
    // Memos count from m1 and colours cycle through 10 to 13: entry 1 gets 11, entry 3 gets 13 and
    // entry 4 gets 10.
    for (int i = 1; i <= count; ++i)
        text += std::string(i > 1 ? "," : "") + "{\"memo\":\"m" + std::to_string(i) +
                "\",\"mcolor\":" + std::to_string(10 + i % 4) + "}";
    return text + "]}";
}

class BarrageShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        vg::Random::setSourceForTesting([] { return 0u; });  // every flight 4 s
        scene_ = vg::Scene::create();
        vg::Director::getInstance().runWithScene(scene_);
        driver_.step();
    }
    // The source is global, so the constant would otherwise stay in force for later tests.
    void TearDown() override { vg::Random::setSourceForTesting({}); }

    vg::HeadlessDriver driver_;
    vg::Scene* scene_ = nullptr;
    const vg::Size visible_{960, 640};
};

TEST_F(BarrageShowTest, EightyEntriesKeepTheLastFiftyAndEveryFlightLeavesTheList) {
    BarrageShow show(scene_, visible_);
    show.updateBarrageData(replyWith(80));
    ASSERT_EQ(show.entries().size(), 50u);
    // Of 80 entries the first 30 are dropped, so the list starts at m31.
    EXPECT_EQ(show.entries().front().memo, "m31");
    EXPECT_EQ(show.entries().back().memo, "m80");

    show.playBarrageText();
    ASSERT_EQ(show.labels().size(), 50u);
    vg::Label* first = show.labels()[0].get();
    vg::Label* second = show.labels()[1].get();
    vg::Label* eighth = show.labels()[7].get();
    EXPECT_EQ(first->getString(), "m31");
    // The tracks start at a quarter of the height and lie a tenth apart: 160 for the first label,
    // 224 for the second.
    EXPECT_FLOAT_EQ(first->getPositionY(), 0.25f * 640);
    EXPECT_FLOAT_EQ(second->getPositionY(), 0.35f * 640);
    EXPECT_FLOAT_EQ(eighth->getPositionY(), 0.25f * 640);  // index 7: track 0 again
    driver_.advance(0.4);
    EXPECT_LT(first->getPositionX(), 960.0f);         // no delay
    EXPECT_FLOAT_EQ(second->getPositionX(), 960.0f);  // waits 0.5 s
    driver_.advance(3.0);
    // The clock stands at 3.4 s, just short of the eighth label's start, so it must still wait at
    // the right edge.
    EXPECT_FLOAT_EQ(eighth->getPositionX(), 960.0f);  // waits 3.5 s

    // The last starts after 49 x 0.5 s and flies 4 s.
    driver_.advance(26.0);
    // By now 0.4 + 3.0 + 26.0 = 29.4 s have passed, and the last flight ended at 24.5 + 4 = 28.5
    // s.
    EXPECT_TRUE(show.labels().empty());
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(BarrageShowTest, RemovalEmptiesTheListAndVisibilityReachesEveryLiveLabel) {
    BarrageShow show(scene_, visible_);
    show.updateBarrageVisbile(false);
    // The label is made after the switch, which shows that the setting is remembered for new
    // labels and not just applied to those on screen.
    show.labelAction("hidden at start", 10, 0);
    EXPECT_FALSE(show.labels()[0]->isVisible());
    show.updateBarrageData(replyWith(3));
    show.playBarrageText();
    // One second is shorter than a 4 s flight, so labels are still alive for the check that
    // follows.
    driver_.advance(1.0);
    show.updateBarrageVisbile(true);
    for (const auto& label : show.labels()) EXPECT_TRUE(label->isVisible());

    show.removeBarrageLabels();
    EXPECT_TRUE(show.labels().empty());
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    // The entries stay for a replay on return to the zone.
    EXPECT_EQ(show.entries().size(), 3u);
    driver_.advance(10.0);  // removed flights never call back
}

TEST_F(BarrageShowTest, AnEmptyOrBrokenReplyKeepsOrClearsAsItShould) {
    BarrageShow show(scene_, visible_);
    show.updateBarrageData(replyWith(2));
    // An empty reply leaves the two entries alone, while a text that is not JSON clears them.
    show.updateBarrageData("");
    EXPECT_EQ(show.entries().size(), 2u);
    show.updateBarrageData("not json");
    EXPECT_TRUE(show.entries().empty());
    // The number and the string in the array are skipped, and the object counts although it has no
    // colour.
    show.updateBarrageData("{\"barrage\":[1,\"x\",{\"memo\":\"ok\"}]}");
    ASSERT_EQ(show.entries().size(), 1u);
    EXPECT_EQ(show.entries()[0].memo, "ok");
}

TEST_F(BarrageShowTest, ColourCodesFollowTheTable) {
    struct Case {
        int code;
        vg::Color4B text;
        float outline;
    };
    // Codes 9 and 14 sit just outside the coloured range 10 to 13 and must fall back to white
    // without an outline.
    const Case cases[] = {
        {10, {5, 5, 5, 255}, 2},      {11, {255, 0, 18, 255}, 2},   {12, {24, 31, 207, 255}, 2},
        {13, {230, 110, 23, 255}, 2}, {9, {255, 255, 255, 255}, 0}, {14, {255, 255, 255, 255}, 0},
    };
    for (const Case& c : cases) {
        vg::Label* label = vg::Label::createWithTTF("x", "W12_0.ttc", 40);
        BarrageShow::updateWordsColor(label, c.code);
        EXPECT_EQ(label->getTextColor().r, c.text.r) << c.code;
        EXPECT_EQ(label->getTextColor().g, c.text.g) << c.code;
        EXPECT_EQ(label->getTextColor().b, c.text.b) << c.code;
        EXPECT_FLOAT_EQ(label->getOutlineWidth(), c.outline) << c.code;
    }
}

TEST_F(BarrageShowTest, BarrageZonesAreTheMultiplesOfFive) {
    EXPECT_FALSE(BarrageShow::isBarrageZone(1));
    EXPECT_FALSE(BarrageShow::isBarrageZone(4));
    EXPECT_TRUE(BarrageShow::isBarrageZone(5));
    EXPECT_TRUE(BarrageShow::isBarrageZone(150));
}

TEST(BarrageCoolDownTest, ANewDayResetsTheCountAndASendTodayStartsTenSeconds) {
    TempWritableDir dir;
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    settings.setStringForKey("sendBarrageTime7", "20261225");
    settings.setIntegerForKey("sendCoolTime", 3);
    // Starting at -1 proves that the call writes the 0 itself.
    int seconds = -1;
    EXPECT_FALSE(barrageCoolDown(7, "20261226", seconds));
    EXPECT_EQ(seconds, 0);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(settings.getIntegerForKey("sendCoolTime", -1), 0);

    settings.setStringForKey("sendBarrageTime7", "20261226");
    settings.setIntegerForKey("sendCoolTime", 1);
    // The stored date now equals today and the count is 1, so the wait applies.
    EXPECT_TRUE(barrageCoolDown(7, "20261226", seconds));
    EXPECT_EQ(seconds, 10);
}

}  // namespace

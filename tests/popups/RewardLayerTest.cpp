// The server rewards popup on the real model: the model applies each reward
// entry and the scene shows one popup per entry with its rows.
#include <gtest/gtest.h>

#include "model/base/SpecialCalc.h"
#include "panels/PopupFixture.h"
#include "platform/base/TextFormat.h"
#include "platform/scene/Label.h"
#include "platform/system/SecureStore.h"
#include "popups/RewardLayer.h"

namespace {

// Feeds signed reward lists to the engine and checks the outcome in two places: the engine's
// totals, and the popups then open on the scene. The scene has to be started first, because both
// the delivery and the popup search go through it. Totals are compared with values read
// beforehand, so the tests do not depend on the starting balance.
class RewardLayerTest : public PopupFixture {
protected:
    std::vector<RewardLayer*> shown() const {
        std::vector<RewardLayer*> found;
        // Popups of other types are skipped and the order of openOn is kept, so front() is the
        // earliest reward popup and back() the latest.
        for (PopupFrame* popup : PopupFrame::openOn(play_))
            if (auto* reward = dynamic_cast<RewardLayer*>(popup)) found.push_back(reward);
        return found;
    }
    // The reward list as the server signs it.
    void arrive(const std::string& entries) {
        const std::string list = "[" + entries + "]";
        // The check value covers the bracketed list alone, not the surrounding object, so both
        // must be built from the same string.
        play_->engine->getRewardFromServer(R"({"errorcode":"0","result":)" + list + "}", Engine::localCheckValue(list));
    }
};

TEST_F(RewardLayerTest, NoneOneAndManyRows) {
    ASSERT_NE(start(), nullptr);
    // Entries are matched against this stored token, so it has to be set before the first list
    // arrives.
    vg::SecureStore::getInstance().setString("token", "me");
    arrive("");
    EXPECT_TRUE(shown().empty());

    const int diamonds = play_->engine->getTotalDiamond();
    arrive(R"({"token":"me","rewardType":1,"diamond":7})");
    ASSERT_EQ(shown().size(), 1u);
    RewardLayer* one = shown().front();
    EXPECT_EQ(one->rowCount(), 1);
    EXPECT_EQ(one->getTitle()->getString(), "");
    EXPECT_TRUE(shows(one->getRoot(), "x7"));
    EXPECT_EQ(play_->engine->getTotalDiamond(), diamonds + 7);
    // The first popup must be gone before the next list, or the count of two below would be three.
    one->closeCallBack();
    driver_.step();

    const int souls = play_->engine->getHeroSouls();
    arrive(R"({"token":"me","rewardType":1,"other":"the team","memo":"Sorry for the wait","gold":2,"diamond":3,)"
           R"("heroSouls":4,"ascend":5,"monsterCard":1},{"token":"someone else","diamond":100},)"
           R"({"token":"me","memo":"Thanks","heroSouls":1})");
    const std::vector<RewardLayer*> open = shown();
    ASSERT_EQ(open.size(), 2u) << "one popup per entry of this player, the later on top";
    EXPECT_EQ(open[0]->rowCount(), 5);
    // Each pair is kind and amount in row order: gold 2 gives {3, 2}, diamond 3 gives {6, 3},
    // heroSouls 4 gives {5, 4}.
    const std::vector<std::pair<int, int>> rows = {{3, 2}, {6, 3}, {5, 4}, {2, 5}, {1, 1}};
    EXPECT_EQ(open[0]->values()->rewards, rows);
    EXPECT_EQ(open[0]->getTitle()->getString(),
              vg::formatText(text("Engine_cpp_71"), "the team") + "\nSorry for the wait");
    EXPECT_TRUE(shows(open[0]->getRoot(), text("RewardLayer_cpp_3")));
    EXPECT_TRUE(shows(open[0]->getRoot(), open[0]->amountText(3, 2)));
    EXPECT_EQ(open[1]->getTitle()->getString(), "\nThanks");
    EXPECT_EQ(open[1]->rowCount(), 1);
    // Both entries of this player add up: 4 + 1 = 5.
    EXPECT_EQ(play_->engine->getHeroSouls(), souls + 5);
    EXPECT_EQ(play_->engine->getTotalDiamond(), diamonds + 10) << "the other player's entry applies nothing";
}

TEST_F(RewardLayerTest, RowsGoDownTheBoardAndAnUnknownKindIsLeftOut) {
    ASSERT_NE(start(), nullptr);
    play_->rewardLayerCreate();
    // Six kinds go in and 9 is the unknown one, which leaves five rows.
    for (int kind : {3, 6, 9, 5, 2, 1}) play_->rewardLayerAddReward(kind, 1);
    RewardLayer* popup = shown().back();
    EXPECT_EQ(popup->rowCount(), 5);
    EXPECT_EQ(popup->amountText(6, 12), "x12");
    EXPECT_TRUE(touchEnabled()) << "the rewards popup holds no scene state";
    driver_.tap(popup->buttonPoint(RewardLayer::kCloseTag));
    driver_.step();
    EXPECT_TRUE(shown().empty());
}

}  // namespace

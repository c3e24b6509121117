// The ranking and sharing against the local game server: a new player sets
// a nickname, the ranking follows with the player's own row, and a share
// earns the daily reward once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/SceneButtons.h"
#include "flows/FlowFixture.h"
#include "panels/kit/ConfirmDialog.h"
#include "panels/kit/TextEntry.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "popups/NicknameLayer.h"
#include "popups/RankingLayer.h"
#include "popups/ShareLayer.h"
#include "popups/ShareSendLayer.h"
#include "server/ServerStore.h"
#include "support/PopupProbe.h"

namespace {

class SocialFlowTest : public flowtest::FlowFixture {
protected:
    static std::vector<std::string> texts(const vg::Node* node) {
        std::vector<std::string> found;
        for (const auto& child : node->getChildren())
            if (auto* label = dynamic_cast<vg::Label*>(child.get())) found.push_back(label->getString());
        return found;
    }
};

TEST_F(SocialFlowTest, ANewPlayerSetsANicknameAndTheRankingShowsTheOwnRow) {
    GamePlay* play = enterBattle("ranked-player");
    ASSERT_NE(play, nullptr);
    play->sceneButtons->button(SceneButtons::Ranking)->activate();
    auto* nickname = dynamic_cast<NicknameLayer*>(popupOf(play, "nicknameLayer"));
    ASSERT_NE(nickname, nullptr) << "a nickname comes first";
    nickname->getEntry()->setText("Flow");
    nickname->showCountry("KOR");
    ASSERT_TRUE(nickname->confirm());
    auto* question = dynamic_cast<ConfirmDialog*>(popupOf(play, "ConfirmDialog"));
    ASSERT_NE(question, nullptr);
    driver_.tap(question->buttonPoint(ConfirmDialog::kConfirmTag));

    ASSERT_TRUE(pumpUntil([&] { return popupOf(play, "rankingLayer") != nullptr; }));
    EXPECT_EQ(popupOf(play, "nicknameLayer"), nullptr);
    EXPECT_EQ(play->engine->nickName, "Flow");
    vg::RefPtr<RankingLayer> ranking(dynamic_cast<RankingLayer*>(popupOf(play, "rankingLayer")));
    ASSERT_NE(ranking, nullptr);
    // A new player is ranked but below zone 50: the pinned row says so.
    const std::vector<std::string> pinned = texts(ranking->getOwnRow());
    ASSERT_EQ(pinned.size(), 4u);
    EXPECT_EQ(pinned[0], "10k+");
    EXPECT_EQ(pinned[1], "KOR");
    EXPECT_EQ(pinned[2], "Flow");
    ASSERT_NE(ranking->getLockedNote(), nullptr);
    driver_.tap(ranking->buttonPoint(RankingLayer::kCloseTag));
    EXPECT_EQ(popupOf(play, "rankingLayer"), nullptr);

    // Later presses ask for the ranking straight away.
    play->sceneButtons->button(SceneButtons::Ranking)->activate();
    EXPECT_EQ(popupOf(play, "nicknameLayer"), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return popupOf(play, "rankingLayer") != nullptr; }));
}

TEST_F(SocialFlowTest, AShareEarnsTheDailyRewardOnceAndTheServerRefusesASecond) {
    GamePlay* play = enterBattle("sharing-player");
    ASSERT_NE(play, nullptr);
    // A new account's first answer carries no share day; the server decides what is paid.
    play->engine->shareRewardAvailable = true;
    const int before = play->engine->getTotalDiamond();
    vg::MenuItemImage* button = play->sceneButtons->button(SceneButtons::Share);
    button->setVisible(true);
    button->setEnabled(true);
    button->activate();
    auto* picker = dynamic_cast<ShareLayer*>(popupOf(play, "ShareLayer"));
    ASSERT_NE(picker, nullptr);
    const int reward = ShareLayer::rewardDiamonds();
    ASSERT_GT(reward, 0);

    const auto shareOnce = [&] {
        ASSERT_TRUE(picker->shareBtnCallBack(ShareLayer::kWeiboChannel));
        auto* sheet = dynamic_cast<ShareSendLayer*>(popupOf(play, "ShareMsgLayer"));
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->ShareCallBack());
    };
    const std::string thanks = CurrentLanguage::getInstance()->getStringForKey("Engine_cpp_67");
    const auto thanked = [&] {
        const bool queued =
            std::find(play->alertQueue.begin(), play->alertQueue.end(), thanks) != play->alertQueue.end();
        return queued || (play->alertLabel && play->alertLabel->getString() == thanks);
    };
    shareOnce();
    // The stand-in SDK answers from its own thread; the reward follows.
    ASSERT_TRUE(pumpUntil([&] { return !play->engine->shareRewardAvailable && !pending(play, 61); }));
    EXPECT_EQ(play->engine->getTotalDiamond(), before + reward);
    // A second share the same day is thanked for and pays nothing.
    play->alertQueue.clear();
    play->removeAlertMessage();
    shareOnce();
    ASSERT_TRUE(pumpUntil(thanked));
    EXPECT_FALSE(pending(play, 61));
    EXPECT_EQ(play->engine->getTotalDiamond(), before + reward);
    EXPECT_FALSE(picker->getNote()->isVisible());

    // A forged second trade the same day: the server refuses it.
    play->engine->tradeDiamond(Engine::GetTime(), 61, 0.0f);
    ASSERT_TRUE(pumpUntil([&] { return !pending(play, 61); }));
    EXPECT_EQ(play->engine->getTotalDiamond(), before + reward);
    EXPECT_EQ(server_->store().diamonds(play->engine->getUserId()), before + reward);
}

}  // namespace

// The battle scene's furniture against the local game server: every reward
// the server grants through a trade arrives only once it has confirmed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "battle/BarrageShow.h"
#include "battle/DiamondSpend.h"
#include "battle/IntroScript.h"
#include "panels/kit/TextEntry.h"
#include "platform/device/ScriptedWebOpener.h"
#include "platform/device/WebPageHost.h"
#include "popups/ExChangeLayer.h"
#include "support/PopupProbe.h"
#include "flows/FlowFixture.h"
#include "model/base/BigNumbers.h"
#include "model/base/SpecialCalc.h"
#include "platform/base/Double.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/system/HttpClient.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/Random.h"
#include "server/FaultInjector.h"
#include "server/ServerStore.h"
#include "services/screens/GameApplication.h"

namespace {

class FurnitureFlowTest : public flowtest::FlowFixture {
protected:
    void TearDown() override {
        vg::Random::setSourceForTesting(nullptr);
        vg::WebPageHost::getInstance().setOpener(nullptr);
        vg::WebPageHost::getInstance().setAllowedHosts({});
        FlowFixture::TearDown();
    }
    // The red bag on screen, tapped, with the diamond prize drawn.
    static void openRedBagForDiamonds(GamePlay* play) {
        play->redBag->setVisible(true);
        play->redBagOpened = true;
        play->redBagReady = false;
        vg::Random::setSourceForTesting([] { return 99999999u; });
        play->randomItems();
        vg::Random::setSourceForTesting(nullptr);
    }
    static std::string prizeText(GamePlay* play) {
        auto* desc = dynamic_cast<vg::Label*>(play->redBag->getChildByName("descLabel"));
        return desc ? desc->getString() : "<none>";
    }
};

TEST_F(FurnitureFlowTest, RedBagDiamondsArriveOnlyOnceTheServerConfirmsAndARefusalClosesTheBag) {
    GamePlay* play = enterBattle("bag-player");
    ASSERT_NE(play, nullptr);
    const int before = play->engine->getTotalDiamond();
    openRedBagForDiamonds(play);
    ASSERT_TRUE(pending(play, 80));
    EXPECT_EQ(prizeText(play), "");
    EXPECT_EQ(play->engine->getTotalDiamond(), before);

    ASSERT_TRUE(pumpUntil([&] { return !pending(play, 80); }));
    const int gained = play->engine->getTotalDiamond() - before;
    EXPECT_GE(gained, 1);
    EXPECT_LE(gained, 20);
    EXPECT_NE(prizeText(play).find(std::to_string(gained)), std::string::npos) << prizeText(play);
    ASSERT_TRUE(pumpUntil([&] { return play->redBagReady; }));
    EXPECT_FALSE(play->redBag->isVisible());

    // A second bag within two hours: the server refuses, the bag closes
    // and the countdown runs again, with no diamond granted.
    const int total = play->engine->getTotalDiamond();
    openRedBagForDiamonds(play);
    ASSERT_TRUE(pumpUntil([&] { return play->redBagReady; }));
    EXPECT_FALSE(play->redBag->isVisible());
    EXPECT_FALSE(play->redBagOpened);
    EXPECT_FALSE(play->redBagGrant.waiting());
    EXPECT_EQ(play->engine->getTotalDiamond(), total);
}

TEST_F(FurnitureFlowTest, BossDiamondsOnZonesFiftyHundredAndHundredFiftyAreGrantedOnce) {
    GamePlay* play = enterBattle("boss-player");
    ASSERT_NE(play, nullptr);
    struct Case {
        int zone, item, diamonds;
    };
    // The server grants what the scene shows for items 21, 22 and 23.
    for (const Case& c : {Case{50, 21, 50}, Case{100, 22, 100}, Case{150, 23, 150}}) {
        const int before = play->engine->getTotalDiamond();
        // The boss is beaten: the game stands past its zone, which the
        // server sees in the save the grant brings about.
        play->engine->highestZone = c.zone + 1;
        play->checkDiamondReminderLayer(c.zone, c.zone + 1);
        EXPECT_TRUE(pending(play, c.item)) << c.zone;
        EXPECT_EQ(play->engine->getTotalDiamond(), before);
        ASSERT_TRUE(pumpUntil([&] { return !pending(play, c.item); })) << c.zone;
        EXPECT_EQ(play->engine->getTotalDiamond(), before + c.diamonds) << c.zone;
        EXPECT_EQ(play->bossDiamondAmount, c.diamonds) << c.zone;
        play->checkDiamondReminderLayer(c.zone, c.zone + 1);  // once only
        EXPECT_FALSE(pending(play, c.item)) << c.zone;
    }
    // The last jumping diamond ends on the store button.
    ASSERT_TRUE(pumpUntil([&] { return play->jumpDiamond == nullptr && play->diamondEffect; }));
    ASSERT_TRUE(pumpUntil([&] { return play->diamondEffect->getPosition() == play->diamondCounterPoint; }));
}

TEST_F(FurnitureFlowTest, OfflineGoldThenTheReviewPromptAndTheReviewRewardFromTheServer) {
    GamePlay* play = enterBattle("away-player");
    ASSERT_NE(play, nullptr);
    play->engine->currentDps = bigNumbers::big(100);
    const double gold = SpecialCalc::toDouble(play->engine->getCurrentGold());
    vg::NotificationCenter::getInstance().postNotification("loginState", vg::Double::create(3700));
    vg::RefPtr<PopupFrame> offline(popupOf(play, "OfflineGoldLayer"));
    ASSERT_NE(offline, nullptr);
    EXPECT_GT(SpecialCalc::toDouble(play->engine->getCurrentGold()), gold);
    EXPECT_EQ(popupOf(play, "ReviewLayer"), nullptr);
    offline->close();
    vg::RefPtr<PopupFrame> review(popupOf(play, "ReviewLayer"));
    ASSERT_NE(review, nullptr);

    // The player reviews: a minute later the reward is a trade the server grants.
    review->close();
    const int before = play->engine->getTotalDiamond();
    play->ReviewAddDiamond();
    driver_.advance(59.9);
    EXPECT_FALSE(pending(play, 54));
    driver_.step(0.2);  // the trade goes out; its answer comes later
    EXPECT_TRUE(pending(play, 54));
    EXPECT_EQ(play->engine->getTotalDiamond(), before);
    ASSERT_TRUE(pumpUntil([&] { return !pending(play, 54); }));
    EXPECT_EQ(play->engine->getTotalDiamond(), before + 50);
    // The reward is the account's once: asked again (a second later, so
    // the trade has a number of its own), the server refuses.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    play->ReviewAddDiamond();
    driver_.advance(59.9);
    driver_.step(0.2);
    ASSERT_TRUE(pumpUntil([&] { return !pending(play, 54); }));
    EXPECT_EQ(play->engine->getTotalDiamond(), before + 50);
    // Prompted once in the run.
    play->CheckPopUpReviewLayer();
    EXPECT_EQ(popupOf(play, "ReviewLayer"), nullptr);
}

// A server that lets one account send the whole list free.
class BarrageListFlowTest : public FurnitureFlowTest {
protected:
    void adjust(ServerOptions& options) override { options.freeBarragesPerDay = 100; }
};

TEST_F(BarrageListFlowTest, TheBarrageListOfAZoneArrivesFromTheServerAndFlies) {
    GamePlay* play = enterBattle("barrager");
    ASSERT_NE(play, nullptr);
    // Other players' texts for zone 5, more than the server hands out.
    for (int i = 1; i <= 55; ++i) play->engine->saveBarrageDataToServer("hi " + std::to_string(i), 10 + i % 4, 5);
    ASSERT_TRUE(pumpUntil([&] { return vg::HttpClient::getInstance().inFlight() == 0; }));
    play->currentZone = 5;
    play->enterBarrageZone();
    EXPECT_TRUE(play->barragePlayPending);
    ASSERT_TRUE(pumpUntil([&] { return !play->barragePlayPending; }));
    const auto& labels = play->barrage->labels();
    ASSERT_EQ(labels.size(), 50u);
    EXPECT_EQ(labels.back()->getString(), "hi 55");
    EXPECT_EQ(labels.front()->getString(), "hi 6");
    // The flights end and leave the list empty.
    driver_.advance(40.0);
    EXPECT_TRUE(play->barrage->labels().empty());
}

class ServerNoticeFlowTest : public FurnitureFlowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void adjust(ServerOptions& options) override { options.notice = GetParam(); }
};

TEST_P(ServerNoticeFlowTest, TheLoginNoticeOpensOnceAndNeverCarriesTheToken) {
    GamePlay* play = enterBattle("noticed");
    ASSERT_NE(play, nullptr);
    // Pages load, so a page notice stays open.
    auto pages = std::make_shared<vg::ScriptedWebOpener>();
    pages->setDefaultOutcome(true);
    vg::WebPageHost::getInstance().setOpener(pages);
    // A new account has no time away at login; the return from the
    // background measures it with the server's clock, then the notice shows.
    session_->application().applicationDidEnterBackground();
    ASSERT_TRUE(pumpUntil([&] { return session_->application().getTimeState() == 2; }, 10));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    session_->application().applicationWillEnterForeground();
    ASSERT_TRUE(pumpUntil([&] { return popupOf(play, "NoticeLayer") != nullptr; }));
    PopupFrame* notice = popupOf(play, "NoticeLayer");
    const std::string value = GetParam();
    // Only an https address on the game server's own host opens as a page.
    const bool page = value.rfind("https://127.0.0.1/", 0) == 0;
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->values()->page, page);
    EXPECT_EQ(notice->values()->text, value);
    EXPECT_EQ(notice->values()->text.find("token"), std::string::npos);
    EXPECT_EQ(pages->openedUrls(), page ? std::vector<std::string>{value} : std::vector<std::string>{});
    EXPECT_EQ(CurrentLanguage::getInstance()->getServerNoticeStr(), "");
    EXPECT_EQ(play->PopUpServerNotice(), 0);
}

INSTANTIATE_TEST_SUITE_P(Notices, ServerNoticeFlowTest,
                         ::testing::Values("Servers rest from 3 to 4 tonight", "https://127.0.0.1/notice.html",
                                           "https://elsewhere.test/notice.html",
                                           "See http://127.0.0.1/notice.html for the event"));

// A spend against the server: short of the current price it opens the shop;
// with enough diamonds the server charges them and the model applies the
// item before the spend reports.
TEST_F(FurnitureFlowTest, TheBoxHeroIsBoughtForItsPriceOnlyOnceTheServerConfirms) {
    GamePlay* play = enterBattle("hero-buyer");
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return play->engine->isPayInfoLoaded(); }));
    play->engine->diamond = 0;
    DiamondSpend spend = DiamondSpend::purchase(*play, 51);
    std::vector<DiamondSpend::Outcome> heard;
    bool ownedWhenHeard = false;
    auto record = [&](DiamondSpend::Outcome outcome) {
        heard.push_back(outcome);
        ownedWhenHeard = play->engine->boxHeroOwned;
    };
    EXPECT_EQ(spend.press(record), DiamondSpend::Press::ShopOpened);
    EXPECT_FALSE(pending(play, 51));

    server_->store().grantDiamonds(play->engine->getUserId(), 450);
    play->engine->diamond = 450;
    EXPECT_EQ(spend.press(record), DiamondSpend::Press::Sent);
    EXPECT_EQ(spend.press(record), DiamondSpend::Press::Waiting);
    EXPECT_FALSE(play->engine->boxHeroOwned);
    ASSERT_TRUE(pumpUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, std::vector<DiamondSpend::Outcome>{DiamondSpend::Outcome::Confirmed});
    EXPECT_TRUE(ownedWhenHeard);
    EXPECT_EQ(play->engine->getTotalDiamond(), 50);
    EXPECT_EQ(server_->store().diamonds(play->engine->getUserId()), 50);
    EXPECT_FALSE(spend.waiting());
}

// Whatever goes wrong with the red bag's trade, the bag closes at its end
// and no diamond is granted.
class RedBagFaultFlowTest : public FurnitureFlowTest, public ::testing::WithParamInterface<FaultInjector::Kind> {};

TEST_P(RedBagFaultFlowTest, TheBagClosesWhenItsTradeFails) {
    GamePlay* play = enterBattle("bagfault" + std::to_string(static_cast<int>(GetParam())));
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return vg::HttpClient::getInstance().inFlight() == 0; }));
    FaultInjector::Rule rule;
    rule.kind = GetParam();
    rule.path = "buyDiamond.php";
    server_->faults().add(rule);
    const int before = play->engine->getTotalDiamond();
    openRedBagForDiamonds(play);
    ASSERT_TRUE(play->redBagGrant.waiting());
    ASSERT_TRUE(pumpUntil([&] { return !play->redBagGrant.waiting(); }, 30));
    EXPECT_EQ(prizeText(play), "");
    ASSERT_TRUE(pumpUntil([&] { return play->redBagReady; }));
    EXPECT_FALSE(play->redBag->isVisible());
    EXPECT_EQ(play->engine->getTotalDiamond(), before);
    server_->faults().clear();
}

INSTANTIATE_TEST_SUITE_P(Faults, RedBagFaultFlowTest,
                         ::testing::Values(FaultInjector::Kind::Http500, FaultInjector::Kind::NoAnswer,
                                           FaultInjector::Kind::BadSignature, FaultInjector::Kind::NotYet),
                         [](const ::testing::TestParamInfo<FaultInjector::Kind>& info) {
                             return std::string(FaultInjector::kindName(info.param));
                         });

TEST_F(FurnitureFlowTest, TheStoreButtonAsksForThePayConfigurationTheBattleCouldNotGet) {
    FaultInjector::Rule rule;
    rule.kind = FaultInjector::Kind::Http500;
    rule.path = "purchase_check/pay_config.json";
    rule.times = 1;
    server_->faults().add(rule);
    GamePlay* play = enterBattle("shopper");
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return vg::HttpClient::getInstance().inFlight() == 0; }));
    EXPECT_FALSE(play->engine->isPayInfoLoaded());
    vg::Node* store = play->storeButton;
    driver_.tap(store->getParent()->convertToWorldSpace(store->getPosition()));
    EXPECT_TRUE(play->storeOpen);
    ASSERT_NE(popupOf(play, "StoreLayer"), nullptr);
    EXPECT_TRUE(pumpUntil([&] { return play->engine->isPayInfoLoaded(); }));
}

TEST_F(FurnitureFlowTest, ANewPlayerSeesTheIntroThenTheSwipeHand) {
    GamePlay* play = enterBattle("newcomer");
    ASSERT_NE(play, nullptr);
    // The server's login status lets the intro play before the battle.
    ASSERT_NE(play->intro, nullptr);
    EXPECT_NE(play->getChildByName("Guide"), nullptr);
    EXPECT_EQ(play->engine->getCurrenStep() % 10, 1);
    ASSERT_TRUE(pumpUntil([&] { return !play->intro->running(); }, 5));
    EXPECT_EQ(play->getChildByName("Intro"), nullptr);
}

}  // namespace

// A redeem code through the whole game against the local server: granted
// once per account, a used, unknown or malformed one refused with its reason.
TEST_F(FurnitureFlowTest, ARedeemCodeGrantsOncePerAccountAndTheServerRefusesTheRest) {
    GamePlay* play = enterBattle("redeemer");
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(server_->store().addExchangeCode("WELCOME-30", 30, 0, 0));
    const int before = play->engine->getTotalDiamond();
    play->popups().open(PopupRequest::of(PopupKind::ExChange));
    auto* popup = dynamic_cast<ExChangeLayer*>(popupOf(play, "ExChangeLayer"));
    ASSERT_NE(popup, nullptr);
    // The alert the answer queued, or the one the scene's tick has shown
    // from the queue already (a slow run takes many ticks to the answer).
    auto redeem = [&](const std::string& typed) -> std::string {
        popup->getEntry()->setText(typed);
        play->alertQueue.clear();
        play->removeAlertMessage();
        if (!popup->exChangeCallBack()) return "nothing sent";
        if (!pumpUntil([&] { return !popup->isWaiting(); })) return "no answer";
        if (!play->alertQueue.empty()) return play->alertQueue.back();
        return play->alertLabel ? play->alertLabel->getString() : "no alert";
    };
    const auto text = [](const char* key) { return CurrentLanguage::getInstance()->getStringForKey(key); };
    EXPECT_EQ(redeem("  WELCOME-30 "), text("Engine_cpp_62"));
    EXPECT_EQ(play->engine->getTotalDiamond(), before + 30);
    EXPECT_EQ(redeem("WELCOME-30"), text("Engine_cpp_57")) << "used by this account already";
    EXPECT_EQ(redeem("NO-SUCH-CODE"), text("Engine_cpp_56"));
    EXPECT_EQ(redeem("bad code!"), text("Engine_cpp_60"));
    EXPECT_EQ(redeem("BAD\x01"), "nothing sent");
    EXPECT_EQ(play->engine->getTotalDiamond(), before + 30);
    EXPECT_EQ(server_->store().diamonds(play->engine->getUserId()), before + 30);
}

// Diamond trades of the model: what is sent, how each reply is matched to
// the trade it answers, what a confirmation grants (once), and the SDK
// purchase path with its purchase record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/Engine.h"
#include "model/EngineFixture.h"
#include "model/FileOperation.h"
#include "model/TradeOrder.h"
#include "model/TradeReplies.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "platform/system/Base64.h"
#include "platform/base/Dictionary.h"
#include "platform/scene/Director.h"
#include "platform/system/HttpResponse.h"
#include "platform/base/JsonConverter.h"
#include "platform/base/JsonNumber.h"
#include "model/base/RequestSignature.h"
#include "platform/system/NotificationCenter.h"
#include "platform/base/String.h"
#include "platform/system/UserDefault.h"
#include "services/bridge/PurchaseSupport.h"
#include "services/bridge/Singleton.h"
#include "services/net/ServerConnect.h"
#include "support/RecordingGameServer.h"
#include "support/RecordingSdkChannel.h"

namespace enginetest {
namespace {

// The user game() puts into each engine. Replies carry it unless a test passes another one;
// kUserId + 1 stands for a foreign user.
constexpr int kUserId = 4711;

// Reads the salt at each call instead of keeping a copy, as signedTradeReply does, so expected
// signatures and replies are built from the same value.
std::string salt() { return ConfigData::getInstance()->getSignSalt(); }

// Each text shows its key, and the formats their arguments.
vg::Dictionary* textTable() {
    // A recorded alert tells both which text was chosen and what was filled in: "E63 +%d of %d"
    // with a gain of 25 on a balance of 100 reads "E63 +25 of 100". A changed key or a swapped
    // argument therefore fails the comparison.
    return vg::JsonConverter::dictionaryFrom(
        R"({"chdata":{"Engine_cpp_45":"E45 %s","Engine_cpp_46":"E46 %d","Engine_cpp_47":"E47","Engine_cpp_48":"E48",)"
        R"("Engine_cpp_49":"E49","Engine_cpp_52":"E52","Engine_cpp_54":"E54","Engine_cpp_55":"E55","Engine_cpp_56":"E56",)"
        R"("Engine_cpp_57":"E57","Engine_cpp_58":"E58","Engine_cpp_59":"E59","Engine_cpp_60":"E60","Engine_cpp_61":"E61",)"
        R"("Engine_cpp_62":"E62","Engine_cpp_63":"E63 +%d of %d","Engine_cpp_64":"E64 -%d of %d","Engine_cpp_65":"E65",)"
        R"("Engine_cpp_66":"E66","Engine_cpp_69":"E69 %d","Engine_cpp_70":"E70","Engine_cpp_77":"E77",)"
        R"("StoreLayer_cpp_14":"S14 %s","StoreLayer_cpp_15":"S15","StoreLayer_cpp_28":"S28","BuySoulLayer_cpp_4":"B4 %d",)"
        R"("randomLabel_5":"R5 %d"}})");
}

// The good case of three: an answer with status 200. Tests build the others in place: {true, 500,
// ...} for an answer with an HTTP error and a default HttpResponse for no answer at all.
vg::HttpResponse ok(std::string body) { return {true, 200, std::move(body)}; }

// A trade reply as the game server signs it.
std::string tradeReply(const std::string& tradeNo, int itemId, int diamond, int errorcode = 0,
                       const std::string& errorstr = "Success", bool goodSignature = true, int userId = kUserId) {
    // The user moves from fourth place to last, so that it can default to kUserId. A test for a
    // foreign user therefore has to spell out error code, text and signature flag first.
    return tradereplies::signedTradeReply(tradeNo, itemId, diamond, userId, errorcode, errorstr, goodSignature);
}

// Order and type are text, also where the type is an item number. Without a price the key is left
// out, and the trade then carries the price the model has for the item: type "7" is posted with
// "60.000000", while a given "6.5" is posted as "6.500000".
vg::Dictionary* purchaseResult(const std::string& order, const std::string& type, const char* price = nullptr) {
    vg::Dictionary* result = vg::Dictionary::create();
    result->setObject(vg::String::create(order), "order");
    result->setObject(vg::String::create(type), "type");
    if (price) result->setObject(vg::String::create(price), "price");
    return result;
}

// A test calls game(), starts trades on the engine, plays the server's part through reply() and
// then reads three things: the engine's state, the requests held by server, and the calls and
// alerts held by scene. Nothing answers by itself, so the order of the reply() calls is the order
// in which answers arrive.
class DiamondTradeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The texts and the data files are in place before a test can call game(), whose
        // engine.init() has to succeed.
        CurrentLanguage::getInstance()->readLanguageJson(textTable());
        writeFiles(DataSet::standard());
    }

    void TearDown() override {
        // link was built on a raw pointer to the engine, so it goes first, before the base fixture
        // takes down what it set up.
        link.reset();
        EngineTest::TearDown();
    }

    // A new game of kUserId with a balance, its requests recorded, its
    // replies fed through a real reply handler bound to it.
    Engine& game(int diamonds = 100) {
        // The factory stores the recorder in server as well as returning it, so the test and the
        // engine share one object. A second game() in the same test replaces both server and link;
        // a loop over cases thus starts with empty records, and answers go to the newest engine.
        Engine& engine = makeEngine([this](Engine*) {
            server = std::make_shared<testsupport::RecordingGameServer>();
            return server;
        });
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns Engine&.
        EXPECT_TRUE(engine.init()) << engine.lastLoadError();
        // Set after init(), so whatever init() leaves in these two fields does not matter to the
        // tests.
        engine.userId = kUserId;
        engine.diamond = diamonds;
        link = std::make_unique<ServerConnect>(&engine);
        // Cleared last, so calls and requests made while starting up are not counted and index 0
        // is the test's own first request. requests and arguments have to be cleared together,
        // since both are read with the same index.
        scene.calls.clear();
        scene.alerts.clear();
        server->requests.clear();
        server->arguments.clear();
        return engine;
    }

    // Enters at the handler for trade answers. What happens then depends on the engine: an answer
    // has an effect only if a request is still waiting for one and, for a grant, if the number is
    // still pending.
    void reply(const vg::HttpResponse& response) { link->onHttpGetDiamondStateConnectComplete(response); }
    void reply(const std::string& body) { reply(ok(body)); }

    // The trade numbers posted, in order.
    std::vector<std::string> tradesSent() const {
        std::vector<std::string> numbers;
        // The argument list of a trade is signature, number, user, balance, item and price, so
        // index 1 is the number. Other requests are passed over but still take up an index. A
        // re-send counts as a further entry.
        for (std::size_t i = 0; i < server->requests.size(); ++i) {
            if (server->requests[i] == "saveBuyDiamondToServer") numbers.push_back(server->arguments[i][1]);
        }
        return numbers;
    }

    // Lists the pending trades in the engine's order, oldest first, so a comparison checks the
    // order as well as the contents.
    static std::vector<std::string> numbersOf(const Engine& engine) {
        std::vector<std::string> numbers;
        for (const TradeOrder& trade : engine.getPendingTrades()) numbers.push_back(trade.tradeNo);
        return numbers;
    }

    // Runs the director in frames of one second, so timers elapse without real waiting. A fraction
    // is rounded up: 2.5 gives three frames, at t = 0, 1 and 2.
    static void advance(double seconds) {
        for (double t = 0; t < seconds; t += 1.0) vg::Director::getInstance().stepFrame(1.0);
    }

    std::shared_ptr<testsupport::RecordingGameServer> server;
    std::unique_ptr<ServerConnect> link;
};

TEST_F(DiamondTradeTest, ATradeIsSignedAndKeptPendingAndAResendAddsNothing) {
    Engine& engine = game(100);
    engine.tradeDiamond("T1", 93, 7.5f);

    ASSERT_EQ(server->requests, std::vector<std::string>{"saveBuyDiamondToServer"});
    // The signed text has no separators: for T1 it is "T1" "4711" "100" "93" "7.500000" run
    // together. The balance is the one before the trade, and the price has the six decimals of
    // std::to_string; signing "7.5" would give another token.
    const std::vector<std::string> expected = {
        RequestSignature::of("T1" + std::to_string(kUserId) + "100" + "93" + "7.500000", salt()), "T1",
        std::to_string(kUserId), "100", "93", "7.500000"};
    EXPECT_EQ(server->arguments[0], expected);
    EXPECT_EQ(numbersOf(engine), std::vector<std::string>{"T1"});
    EXPECT_EQ(engine.getCurrentTradeNo(), "T1");
    EXPECT_EQ(engine.getCurrentTradeItem(), 93);
    EXPECT_FLOAT_EQ(engine.getCurrentTradePrice(), 7.5f);

    // The same number is posted a second time but listed once. Re-sending relies on this: the
    // number, not the call, identifies the trade.
    engine.tradeDiamond("T1", 93, 7.5f);
    EXPECT_EQ(tradesSent(), (std::vector<std::string>{"T1", "T1"}));
    EXPECT_EQ(numbersOf(engine), std::vector<std::string>{"T1"});
    engine.tradeDiamond("T2", 1, 0.0f);
    EXPECT_EQ(numbersOf(engine), (std::vector<std::string>{"T1", "T2"}));
    EXPECT_EQ(engine.getCurrentTradeNo(), "T2");

    // Three posts were made so far: T1 twice and T2 once. The count has to stay there.
    engine.tradeDiamond("", 1, 0.0f);
    EXPECT_EQ(tradesSent().size(), 3u) << "a trade without a number is not sent";
}

TEST_F(DiamondTradeTest, AConfirmationGrantsOnceAndAReplayedOneGrantsNothing) {
    Engine& engine = game(100);
    engine.boughtItems = "11";
    engine.tradeDiamond("T41", 41, 0.0f);
    // The answer names the new balance, not the gain. From 100 to 125 the engine works out the 25
    // that the flight and the alert show, and the alert's second number is the old balance.
    reply(tradeReply("T41", 41, 125));

    EXPECT_EQ(engine.getTotalDiamond(), 125);
    // The item is appended to the comma-separated list; what was bought before stays in front.
    EXPECT_EQ(engine.boughtItems, "11,41");
    EXPECT_TRUE(engine.getPendingTrades().empty());
    EXPECT_EQ(engine.getCurrentTradeNo(), "");
    EXPECT_EQ(scene.count("CheckAchieveReward"), 1);
    EXPECT_EQ(scene.count("playGetDiamondAction:25"), 1);
    ASSERT_EQ(scene.diamondFlights.size(), 1u);
    // The flight of diamonds starts at half the visible width and six tenths of the height and
    // ends at the diamond counter.
    EXPECT_FLOAT_EQ(scene.diamondFlights[0].from.x, 0.5f * scene.visibleWidth);
    EXPECT_FLOAT_EQ(scene.diamondFlights[0].from.y, 0.6f * scene.visibleHeight);
    EXPECT_FLOAT_EQ(scene.diamondFlights[0].to.x, scene.diamondCounter.x);
    EXPECT_EQ(scene.alerts, std::vector<std::string>{"E63 +25 of 100"});
    EXPECT_EQ(std::count(server->requests.begin(), server->requests.end(), "saveDataToServer"), 1);
    // The save is the last request, so back() is its argument list, and the last argument is the
    // shop mark. A save made by savePurchase carries "0" there.
    EXPECT_EQ(server->arguments.back().back(), "1") << "the save after a trade carries the shop mark";

    // The same answer again (a repeated delivery, or the server answering
    // the number once more): nothing more is granted or shown.
    scene.calls.clear();
    scene.alerts.clear();
    // The balance is moved off 125 on purpose. Left at 125, a replay that wrongly set it again
    // could not be told from one that was ignored.
    engine.diamond = 120;
    reply(tradeReply("T41", 41, 125));
    EXPECT_EQ(engine.getTotalDiamond(), 120);
    EXPECT_EQ(engine.boughtItems, "11,41");
    EXPECT_EQ(scene.count("CheckAchieveReward"), 0);
    EXPECT_EQ(scene.count("playGetDiamondAction"), 0);
    EXPECT_TRUE(scene.alerts.empty());

    // A confirmed number is never traded again.
    engine.tradeDiamond("T41", 41, 0.0f);
    // The confirmed number is stopped before it is posted or listed, so only the first post
    // remains.
    EXPECT_EQ(tradesSent(), std::vector<std::string>{"T41"});
    EXPECT_TRUE(engine.getPendingTrades().empty());
}

TEST_F(DiamondTradeTest, AReplySettlesTheTradeItAnswersNotTheCurrentOne) {
    Engine& engine = game(100);
    engine.tradeDiamond("T1", 21, 0.0f);
    // Starting T2 makes it the current trade while T1 is still open. The next answer is T1's, so
    // an engine that settled the current trade would drop T2 here.
    engine.tradeDiamond("T2", 62, 0.0f);
    ASSERT_EQ(engine.getCurrentTradeNo(), "T2");

    // The first answer is T1's: a boss grant with an unchanged balance shows no balance text.
    reply(tradeReply("T1", 21, 100));
    // T1 leaves the list by its own number and T2 stays both pending and current. The balance went
    // from 100 to 100, a gain of zero, which raises no alert.
    EXPECT_EQ(numbersOf(engine), std::vector<std::string>{"T2"});
    EXPECT_EQ(engine.getCurrentTradeNo(), "T2");
    EXPECT_TRUE(scene.alerts.empty());

    reply(tradeReply("T2", 62, 100));
    EXPECT_TRUE(engine.getPendingTrades().empty());
    EXPECT_EQ(scene.alerts, std::vector<std::string>{"E77"});
    // Confirming item 62 stores today's date under a key that ends in the user's id, here
    // "alreadyGetDiamond4711", so each user has a mark of their own.
    EXPECT_EQ(vg::UserDefault::getInstance().getStringForKey(("alreadyGetDiamond" + std::to_string(kUserId)).c_str(), ""),
              Engine::GetTodayDate());
}

TEST_F(DiamondTradeTest, RepliesInTheOppositeOrderEachSettleTheirOwnTrade) {
    Engine& engine = game(100);
    engine.tradeDiamond("T1", 21, 0.0f);
    engine.tradeDiamond("T2", 41, 0.0f);

    // The later trade is answered first. T1 must stay untouched, and its request must still be
    // waiting, or its answer further down would have no effect.
    reply(tradeReply("T2", 41, 125));
    EXPECT_EQ(numbersOf(engine), std::vector<std::string>{"T1"});
    EXPECT_EQ(engine.getTotalDiamond(), 125);
    // The comma leads because the list was empty: the separator is written before each added item,
    // so the first entry reads ",41".
    EXPECT_EQ(engine.boughtItems, ",41");

    // A number that names no pending trade grants nothing and leaves T1's answer to come.
    reply(tradeReply("T9", 21, 900));
    // Both kinds of answer are tried, a confirmation and a refusal. Neither may use up T1's
    // waiting request: the balance stays at 125 instead of 900, and T1's own answer can still
    // raise it to 130.
    reply(tradeReply("T9", 21, 900, 1, "3"));
    EXPECT_EQ(numbersOf(engine), std::vector<std::string>{"T1"});
    EXPECT_EQ(engine.getTotalDiamond(), 125);

    reply(tradeReply("T1", 21, 130));
    EXPECT_TRUE(engine.getPendingTrades().empty());
    EXPECT_EQ(engine.getTotalDiamond(), 130);
    EXPECT_EQ(engine.boughtItems, ",41");
}

TEST_F(DiamondTradeTest, AnAnswerForAnotherItemGrantsNothingAndKeepsTheTradePending) {
    Engine& engine = game(100);
    engine.tradeDiamond("T1", 41, 0.0f);
    // The signature is right and the number is pending, but the answer speaks of item 46 while T1
    // is for 41. The balance of 400 is not taken over, and T1 stays open for an answer that fits
    // it.
    reply(tradeReply("T1", 46, 400));
    EXPECT_EQ(engine.getTotalDiamond(), 100);
    EXPECT_EQ(engine.boughtItems, "");
    EXPECT_EQ(numbersOf(engine), std::vector<std::string>{"T1"});
    // The busy indicator comes down all the same, so the player is not left waiting behind it.
    EXPECT_EQ(scene.count("RemoveProgressLayer"), 1);
}

TEST_F(DiamondTradeTest, ItemEffects) {
    // alerts has to match exactly, while sceneCalls only has to appear in this order; other calls
    // may stand between them.
    struct Case {
        int itemId;
        std::vector<std::string> alerts;
        std::vector<std::string> sceneCalls;  // in this order among the recorded calls
    };
    // Each answer raises the balance from 100 to 107. Item 22 therefore shows a gain of 7, and
    // item 80 shows 107 less the red bag's base of 100. The 250 of item 2 is the soul amount set
    // on the scene. Item 16 expects three relic calls, with only the last one true.
    const std::vector<Case> cases = {
        {2, {"B4 250"}, {"UpdateHeroSouls:250"}},
        {3, {}, {"buyGildedType:0"}},
        {4, {"S15"}, {"ResetCoolDownTimes", "storeClearResetMark"}},
        {5, {"E48"}, {"diamondPackConfirmed:5"}},
        {12, {}, {"buyGildedType:1"}},
        {11, {"E48"}, {}},
        {13, {"E48"}, {"buyCardType:0", "storeClickButtonsCallback"}},
        {15, {"E48"}, {"UpdateGameInfosFromEngineData", "UpdateLeftPanel:false", "UpdateSkillButtons"}},
        {16, {"E48"}, {"createBuyRelicItemLayer", "buyRelicItem:false", "buyRelicItem:false", "buyRelicItem:true"}},
        {22, {"E63 +7 of 100"}, {}},
        {40, {"E48"}, {}},
        {51, {"E52"}, {"newHeroCloseCallBack", "UpdateGameInfosFromEngineData", "UpdateLeftPanel:false"}},
        {52, {"E62"}, {"RemoveProgressLayer"}},
        {53, {"E65"}, {"UpdateLeftPanel:false", "RemoveProgressLayer", "newHeroCloseCallBack"}},
        {61, {"E69 50"}, {"UpdateTodayShareTag"}},
        {80, {}, {"redBagSetDescText:R5 7", "redBagAction"}},
        {93, {}, {"sendMsgSaveBarrageDataToServer"}},
        {94, {}, {"taskServerDealCallBack"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        Engine& engine = game(100);
        // These settings are what the expected calls and texts depend on: the open layers receive
        // their updates, and the amounts appear in the texts. They are set again for each case
        // because game() clears only the recorded calls and alerts.
        scene.storeOpen = true;
        scene.diamondShopOpen = true;
        scene.soulPurchaseAmount = 250;
        scene.redBagDiamondBase = 100;
        engine.shareRewardAvailable = true;
        const std::string number = "N" + std::to_string(++n);
        engine.tradeDiamond(number, c.itemId, 0.0f);
        reply(tradeReply(number, c.itemId, 107));
        EXPECT_EQ(scene.alerts, c.alerts) << c.itemId;
        // Each search starts one past the previous hit, so two equal entries, such as the repeated
        // "buyRelicItem:false", need two recorded calls. After a miss the position stays where it
        // was, and the remaining entries are still checked.
        std::size_t at = 0;
        for (const std::string& call : c.sceneCalls) {
            const auto found = std::find(scene.calls.begin() + static_cast<long>(at), scene.calls.end(), call);
            EXPECT_NE(found, scene.calls.end()) << c.itemId << ": " << call;
            if (found != scene.calls.end()) at = static_cast<std::size_t>(found - scene.calls.begin()) + 1;
        }
        EXPECT_EQ(engine.getTotalDiamond(), 107) << c.itemId;
        EXPECT_TRUE(engine.getPendingTrades().empty()) << c.itemId;
        if (c.itemId == 51) { EXPECT_TRUE(engine.boxHeroOwned); }
        if (c.itemId == 53) { EXPECT_TRUE(engine.atlasHeroOwned); }
        // Confirming the share reward uses it up and remembers the day of the month on which that
        // happened.
        if (c.itemId == 61) {
            EXPECT_FALSE(engine.shareRewardAvailable);
            EXPECT_EQ(engine.shareDay, Engine::getTimeDay());
        }
    }
}

TEST_F(DiamondTradeTest, GoldOfFourHoursAndTheStoreRefresh) {
    Engine& engine = game(100);
    // The gold depends on the damage per second. The check that follows makes sure the expected
    // amount is above zero, since a comparison of zero with zero would prove nothing.
    engine.currentDps = big(1000.0);
    ASSERT_GT(toDouble(engine.getInAppGold(14400)), 0.0);
    scene.storeOpen = true;
    scene.calls.clear();
    // The amount covers 14400 seconds, which is 4 times 3600. It is taken before the trade, so the
    // expectation does not depend on what the trade changes.
    const std::string gold = digits(engine.getInAppGold(14400));
    engine.tradeDiamond("G", 1, 0.0f);
    reply(tradeReply("G", 1, 90));
    EXPECT_EQ(scene.count("UpdateTotalGold:" + gold), 1);
    EXPECT_EQ(scene.count("storeUpdateGoldLabel:" + gold), 1);
    EXPECT_EQ(scene.alerts, std::vector<std::string>{"S14 " + engine.makeFormatString(engine.getInAppGold(14400))});
    EXPECT_EQ(scene.count("storeUpdateButtonState"), 1);
    EXPECT_EQ(scene.count("storeClickButtonsCallback"), 1);
    // The item is paid for with diamonds: the answer's balance is lower than the old one and is
    // taken over just the same. No balance text is shown, as the single alert above proves.
    EXPECT_EQ(engine.getTotalDiamond(), 90);
}

TEST_F(DiamondTradeTest, TheAncientPackIsOwnedOnceAndClearsThePurchaseInProgress) {
    testsupport::ScopedRecordingSdk sdk;
    Engine& engine = game(100);
    scene.storeOpen = true;
    // Two different orders for the same pack. Both have to run to the end and clear the purchase
    // in progress, but only the first may add item 14 to the list.
    for (const char* order : {"order-1", "order-2"}) {
        engine.onSdkPurchaseResult(0, purchaseResult(order, "14"));
        EXPECT_TRUE(engine.isPurchaseInProgress());
        scene.calls.clear();
        // While it is in progress a cancelled purchase leaves the busy indicator alone.
        engine.onSdkPurchaseResult(1, nullptr);
        // The indicator belongs to the purchase still waiting for its answer. With nothing in
        // progress the same cancelled result does take it down.
        EXPECT_EQ(scene.count("RemoveProgressLayer"), 0);
        reply(tradeReply(order, 14, 100));
        EXPECT_FALSE(engine.isPurchaseInProgress());
        EXPECT_EQ(scene.count("storeGetDiamondGuide"), 1);
    }
    // One entry after two confirmed orders: an item already in the list is not added again.
    EXPECT_EQ(engine.boughtItems, ",14");
    EXPECT_EQ(scene.alerts.back(), "E48");
}

TEST_F(DiamondTradeTest, NotYetKeepsTheTradePendingUntilTheSceneGivesUp) {
    Engine& engine = game(100);
    int checks = 0;
    // Plays the scene's part when an answer says "not yet". The first two checks send the current
    // trade again, the third gives it up. The counter covers all trades together, so T2's answer
    // uses the second check.
    scene.onCheckTradeOrder = [&] {
        // The scene: a few re-sends of the current trade, then it gives up.
        if (++checks < 3) {
            engine.tradeDiamond(engine.getCurrentTradeNo(), engine.getCurrentTradeItem(), engine.getCurrentTradePrice());
        } else {
            engine.CompleteTrade();
        }
    };
    engine.tradeDiamond("T1", 1, 0.0f);
    engine.tradeDiamond("T2", 2, 0.0f);
    // T1 is not settled yet: it becomes the current trade the scene sends again.
    reply(tradeReply("T1", 1, 100, 9, "9"));
    // Code 9 for T1 makes T1 current again although T2 was started later. The scene re-sends
    // whatever is current, so without this switch it would repeat T2, and the third post would not
    // be T1.
    EXPECT_EQ(engine.getCurrentTradeNo(), "T1");
    EXPECT_EQ(numbersOf(engine), (std::vector<std::string>{"T1", "T2"}));
    EXPECT_EQ(tradesSent(), (std::vector<std::string>{"T1", "T2", "T1"}));
    EXPECT_EQ(engine.getTotalDiamond(), 100);

    // The check after this answer re-sends T2. The next answer makes T1 current, and the third
    // check then gives up T1 and not T2.
    reply(tradeReply("T2", 2, 100, 9, "9"));  // T2's answer comes next
    reply(tradeReply("T1", 1, 100, 9, "9"));  // the last "not yet": given up
    EXPECT_EQ(checks, 3);
    EXPECT_EQ(numbersOf(engine), std::vector<std::string>{"T2"});
    EXPECT_EQ(engine.getCurrentTradeNo(), "");
    // Giving up also resets the scene's retry count, so the next trade starts with all its tries.
    EXPECT_EQ(scene.tradeRetryCount, 0);
    EXPECT_EQ(engine.getTotalDiamond(), 100);
}

TEST_F(DiamondTradeTest, NotYetForNoPendingTradeSendsNothingAgain) {
    Engine& engine = game(100);
    engine.tradeDiamond("T1", 1, 0.0f);
    reply(tradeReply("T1", 1, 90));
    scene.calls.clear();
    // T1 is already confirmed, so "not yet" has nothing to wait for. If the scene were asked to
    // check anyway, it would re-send a trade that is over. Comparing the whole call list shows
    // that only the indicator was touched.
    reply(tradeReply("T1", 1, 90, 9, "9"));
    EXPECT_EQ(scene.count("GameCheckTradeOrder"), 0);
    EXPECT_EQ(scene.calls, std::vector<std::string>{"RemoveProgressLayer"});
    EXPECT_EQ(tradesSent().size(), 1u);
}

TEST_F(DiamondTradeTest, RefusedAndUnverifiedAnswersSettleWithoutEffect) {
    Engine& engine = game(100);
    engine.tradeDiamond("Code", 52, 0.0f);
    // Code 1 is a refusal, and the reason travels as a number in the error text: "1003" selects
    // E59 for item 52. A refusal ends the trade.
    reply(tradeReply("Code", 52, 100, 1, "1003"));
    EXPECT_EQ(scene.alerts, std::vector<std::string>{"E59"});
    EXPECT_TRUE(engine.getPendingTrades().empty());

    scene.alerts.clear();
    engine.tradeDiamond("Forged", 41, 0.0f);
    // The token was made with a changed salt. The trade leaves the list, but the balance of 9999
    // and the item are not taken over and no alert appears.
    reply(tradeReply("Forged", 41, 9999, 0, "Success", false));
    EXPECT_TRUE(engine.getPendingTrades().empty());
    EXPECT_EQ(engine.getTotalDiamond(), 100);
    EXPECT_EQ(engine.boughtItems, "");
    EXPECT_TRUE(scene.alerts.empty());

    engine.tradeDiamond("Other", 41, 0.0f);
    // This token is valid, since it was signed for user 4712. Only the comparison with the
    // engine's own user keeps the grant out.
    reply(tradeReply("Other", 41, 9999, 0, "Success", true, kUserId + 1));
    EXPECT_TRUE(engine.getPendingTrades().empty());
    EXPECT_EQ(engine.getTotalDiamond(), 100);
}

TEST_F(DiamondTradeTest, ErrorTexts) {
    struct Case {
        int itemId;
        int code;
        std::vector<std::string> alerts;
        const char* sceneCall;
    };
    // For item 52 the code picks the text: 1000 gives E56, 1003 E59 and 1004 E60, and another code
    // such as 5 gives E61. Item 7 with code 4 shows nothing at all.
    const std::vector<Case> cases = {
        {3, 0, {"E49"}, nullptr},        {51, 2, {"E55"}, "newHeroEnableBuyButton"},
        {52, 1000, {"E56"}, nullptr},    {52, 1003, {"E59"}, nullptr},
        {52, 1004, {"E60"}, nullptr},    {52, 5, {"E61"}, nullptr},
        {53, 0, {"E66"}, nullptr},       {61, 1, {}, "UpdateTodayShareTag"},
        {62, 0, {"E70"}, "storeClickButtonsCallback"}, {7, 4, {}, nullptr},
    };
    for (const Case& c : cases) {
        Engine& engine = game(100);
        engine.shareRewardAvailable = true;
        engine.ShowBuyDiamondError(c.itemId, c.code);
        EXPECT_EQ(scene.alerts, c.alerts) << c.itemId << "/" << c.code;
        // Whatever the item, taking down the busy indicator is the last call, after any text or
        // button update.
        EXPECT_EQ(scene.calls.back(), "RemoveProgressLayer") << c.itemId;
        if (c.sceneCall) { EXPECT_EQ(scene.count(c.sceneCall), 1) << c.itemId; }
        if (c.itemId == 61) { EXPECT_FALSE(engine.shareRewardAvailable); }
    }
}

TEST_F(DiamondTradeTest, AnUnansweredTradeIsSentAgainWithItsNumberAfterATimeOut) {
    Engine& engine = game(100);
    engine.tradeDiamond("T1", 1, 0.0f);
    reply(vg::HttpResponse{});  // no answer at all
    EXPECT_EQ(numbersOf(engine), std::vector<std::string>{"T1"});
    EXPECT_EQ(scene.count("RemoveProgressLayer"), 1);
    // One second short of the delay nothing may be sent yet. The two seconds that follow pass the
    // limit, and the same number goes out a second time.
    advance(Engine::kTradeResendDelay - 1);
    EXPECT_EQ(tradesSent().size(), 1u);
    advance(2);
    EXPECT_EQ(tradesSent(), (std::vector<std::string>{"T1", "T1"}));

    // An HTTP error counts the same; after a few re-sends the trade waits
    // for the next load.
    for (int i = 0; i < Engine::kTradeResendLimit; ++i) {
        // One re-send was already used above, so the last round of this loop sends nothing. With a
        // limit of 3, for example, the rounds would bring the posts from 2 to 3, to 4, and leave
        // them at 4, which is 1 + 3.
        reply(vg::HttpResponse{true, 500, "busy"});
        advance(Engine::kTradeResendDelay + 1);
    }
    EXPECT_EQ(tradesSent().size(), static_cast<std::size_t>(1 + Engine::kTradeResendLimit));
    EXPECT_EQ(scene.alerts.front(), "E54");
    EXPECT_EQ(numbersOf(engine), std::vector<std::string>{"T1"});

    // An answer to no request grants nothing, and the trade stays pending.
    reply(tradeReply("T1", 1, 90));
    // By now each request has had its failure, so none is waiting. The number is pending and the
    // signature is good, yet that is not enough: a grant also needs a request it can answer.
    EXPECT_EQ(numbersOf(engine), std::vector<std::string>{"T1"});
    EXPECT_EQ(engine.getTotalDiamond(), 100);
}

TEST_F(DiamondTradeTest, AnOddAnswerToAMessagePostIsNotTakenForTheTrade) {
    Engine& engine = game(100);
    // The post is sent before the trade, so its request is the older of the two. The next answer
    // must be counted against the post.
    engine.saveMessageToServer("hello", 3, 1);
    engine.tradeDiamond("T1", 41, 0.0f);
    // The post's answer comes first: an unknown code only takes the busy indicator down.
    link->onHttpSaveMessageComplete(ok(R"({"errorcode":"7"})"));
    advance(Engine::kTradeResendDelay + 1);
    // If the post's answer had been taken for the trade's, T1 would count as failed and a second
    // post would have gone out after the delay.
    EXPECT_EQ(tradesSent().size(), 1u);
    reply(tradeReply("T1", 41, 125));
    EXPECT_EQ(engine.getTotalDiamond(), 125);
    EXPECT_EQ(engine.boughtItems, ",41");
}

TEST_F(DiamondTradeTest, PendingTradesOfALoadAreSentAgainWithTheirNumbers) {
    Engine& engine = game(100);
    engine.tradeDiamond("Now", 2, 0.0f);
    // "Now" is in the loaded list too, but it is already pending, so it is neither listed nor
    // posted again. The two others join behind it in the order of the list.
    engine.restorePendingTrades({{"Old1", 5, 6.0f}, {"Now", 2, 0.0f}, {"Old2", 93, 20.0f}});
    EXPECT_EQ(numbersOf(engine), (std::vector<std::string>{"Now", "Old1", "Old2"}));
    EXPECT_EQ(tradesSent(), (std::vector<std::string>{"Now", "Old1", "Old2"}));
    EXPECT_EQ(server->arguments.back()[5], "20.000000");
    // Restoring does not change the current trade, so a trade the player has just started is not
    // displaced by old ones.
    EXPECT_EQ(engine.getCurrentTradeNo(), "Now");

    // Restored trades are answered like new ones: "Old1" is found by its number and raises the
    // balance to 160, while "Old2" stays open.
    reply(tradeReply("Now", 2, 100));
    reply(tradeReply("Old1", 5, 160));
    EXPECT_EQ(numbersOf(engine), std::vector<std::string>{"Old2"});
    EXPECT_EQ(engine.getTotalDiamond(), 160);
}

// Whatever settles a trade, the local files stop naming it: sent again after
// a load, the server would answer its number with the first result.
TEST_F(DiamondTradeTest, ASettledTradeLeavesTheLocalSave) {
    // settle plays one way for T1 to end. T2 stays open in each case, to show that only the
    // settled trade leaves the files.
    struct Case {
        const char* name;
        std::function<void(Engine&)> settle;
    };
    const Case cases[] = {
        {"confirmed", [this](Engine&) { reply(tradeReply("T1", 1, 90)); }},
        {"refused", [this](Engine&) { reply(tradeReply("T1", 1, 100, 1, "3")); }},
        {"unverified", [this](Engine&) { reply(tradeReply("T1", 1, 90, 0, "Success", false)); }},
        {"given up",
         [this](Engine& engine) {
             // The answer makes the engine ask the scene, which gives the trade up from within the
             // handler. The callback holds a reference to this case's engine while scene lives on,
             // so it is removed right after the answer.
             scene.onCheckTradeOrder = [&engine] { engine.CompleteTrade(); };
             reply(tradeReply("T1", 1, 100, 9, "9"));
             scene.onCheckTradeOrder = nullptr;
         }},
    };
    // Follows the saved form inwards: Base64, then JSON, then the first record of "result", then
    // "unfinishTrade", which is itself a text holding JSON. If one of these steps finds nothing
    // the list is empty, and the comparisons below fail instead of the test crashing.
    auto savedNumbers = [](bool backup) {
        std::string text;
        vg::Base64::decode(backup ? FileOperation::readFileBackUp(kUserId) : FileOperation::readFile(kUserId), text);
        vg::Dictionary* parsed = vg::JsonConverter::dictionaryFrom(text);
        auto* result = parsed ? dynamic_cast<vg::Array*>(parsed->objectForKey("result")) : nullptr;
        // The count is checked first, so index 0 is never asked of an empty array.
        auto* record = result && result->count() ? dynamic_cast<vg::Dictionary*>(result->objectAtIndex(0)) : nullptr;
        auto* list = record ? dynamic_cast<vg::String*>(record->objectForKey("unfinishTrade")) : nullptr;
        std::vector<std::string> numbers;
        for (const TradeOrder& trade : TradeOrder::listFromSaveText(list ? list->getString() : "")) {
            numbers.push_back(trade.tradeNo);
        }
        return numbers;
    };
    for (const Case& c : cases) {
        Engine& engine = game(100);
        engine.tradeDiamond("T1", 1, 0.0f);
        engine.tradeDiamond("T2", 2, 0.0f);
        // Puts both numbers on disk first. Without this check the test would also pass if the
        // files had never named T1.
        ASSERT_TRUE(engine.saveDataToLocal());
        ASSERT_EQ(savedNumbers(false), (std::vector<std::string>{"T1", "T2"}));
        c.settle(engine);
        EXPECT_EQ(numbersOf(engine), std::vector<std::string>{"T2"}) << c.name;
        // The test does not save again after c.settle(), so settling has to rewrite the main file
        // and the backup itself. A backup that still named T1 would bring the trade back if it
        // were the one loaded.
        EXPECT_EQ(savedNumbers(false), std::vector<std::string>{"T2"}) << c.name;
        EXPECT_EQ(savedNumbers(true), std::vector<std::string>{"T2"}) << c.name;
    }
}

TEST_F(DiamondTradeTest, ThePendingListSurvivesItsSaveText) {
    // The first number has 13 digits, too many for a 32-bit int, and has to come back as text. The
    // second holds a quote, which would end the JSON string early if it were not escaped.
    const std::vector<TradeOrder> trades = {{"2024115930123", 5, 6.0f}, {"code\"1", 52, 0.0f}};
    const std::string text = TradeOrder::listToSaveText(trades);
    const std::vector<TradeOrder> back = TradeOrder::listFromSaveText(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].tradeNo, "2024115930123");
    EXPECT_EQ(back[0].itemId, 5);
    EXPECT_FLOAT_EQ(back[0].price, 6.0f);
    EXPECT_EQ(back[1].tradeNo, "code\"1");
    EXPECT_EQ(TradeOrder::listToSaveText({}), R"({"tradnos":[]})");

    // Older saves held only the numbers; broken texts hold nothing.
    for (const char* bad : {R"({"tradnos":[{"tradno":"1"}]})", R"({"tradnos":[{"itemid":5}]})", R"({"tradnos":{}})",
                            "not json", R"([1,2])", R"({"tradnos":[7,{"tradno":"","itemid":1}]})"}) {
        // The texts cover, in turn: a missing item, a missing number, an object where the list
        // should be, no JSON, an array at the top, and a list with a bare 7 and an empty number.
        // Each has to give an empty list rather than a half-filled trade.
        EXPECT_TRUE(TradeOrder::listFromSaveText(bad).empty()) << bad;
    }
    // The item may be a number or a text of digits. The number "a" stands there twice and counts
    // once, the same rule the pending trades follow.
    EXPECT_EQ(TradeOrder::listFromSaveText(R"({"tradnos":[{"tradno":"a","itemid":"5"},{"tradno":"a","itemid":6}]})").size(),
              1u);
}

TEST_F(DiamondTradeTest, CompleteTradeWithoutACurrentTradeOnlyResetsTheRetries) {
    Engine& engine = makeEngine(nullptr);
    // This engine does not come from game() and init() is not called, so the scene is attached by
    // hand.
    engine.gamePlay = &scene;
    scene.tradeRetryCount = 2;
    engine.CompleteTrade();
    EXPECT_EQ(scene.tradeRetryCount, 0);
    EXPECT_TRUE(engine.getPendingTrades().empty());

    engine.tradeDiamond("A", 1, 0.0f);
    engine.tradeDiamond("B", 2, 0.0f);
    // B is current because it was started last, so B is the one dropped. A stays pending and does
    // not become current in its place; the current number is empty.
    engine.CompleteTrade();
    EXPECT_EQ(numbersOf(engine), std::vector<std::string>{"A"});
    EXPECT_EQ(engine.getCurrentTradeNo(), "");
}

// ---- Completions -------------------------------------------------------------------

// Each way a trade ends reaches the asker once, after the model did its part;
// nothing that arrives afterwards reports again.
TEST_F(DiamondTradeTest, EveryEndOfATradeReachesItsAskerOnceAfterTheModel) {
    using Outcome = Engine::TradeOutcome;
    // applied tells whether the grant is already visible inside the callback, stillPending whether
    // the trade stays open after its outcome was reported.
    struct Case {
        const char* name;
        std::function<void(Engine&)> end;
        Outcome outcome;
        bool applied;
        bool stillPending;
    };
    // Failed does not tell whether the trade is over. After a bad signature it is gone from the
    // list, but after another item, an HTTP error or no answer it stays pending and may still be
    // confirmed. Refused and GivenUp end it here.
    const std::vector<Case> cases = {
        {"confirmed", [this](Engine&) { reply(tradeReply("T1", 41, 125)); }, Outcome::Confirmed, true, false},
        {"refused", [this](Engine&) { reply(tradeReply("T1", 41, 100, 1, "3")); }, Outcome::Refused, false,
         false},
        {"refused for another user",
         [this](Engine&) { reply(tradeReply("T1", 41, 125, 0, "Success", true, kUserId + 1)); },
         Outcome::Refused, false, false},
        {"bad signature", [this](Engine&) { reply(tradeReply("T1", 41, 125, 0, "Success", false)); },
         Outcome::Failed, false, false},
        {"confirmed for another item", [this](Engine&) { reply(tradeReply("T1", 46, 400)); },
         Outcome::Failed, false, true},
        {"HTTP error", [this](Engine&) { reply(vg::HttpResponse{true, 500, "busy"}); }, Outcome::Failed,
         false, true},
        {"no answer", [this](Engine&) { reply(vg::HttpResponse{}); }, Outcome::Failed, false, true},
        {"given up",
         [this](Engine& engine) {
             // Only the scene can give a trade up, so this case goes through an answer with code
             // 9. The callback is cleared afterwards because it refers to this case's engine.
             scene.onCheckTradeOrder = [&engine] { engine.CompleteTrade(); };
             reply(tradeReply("T1", 41, 100, 9, "9"));
             scene.onCheckTradeOrder = nullptr;
         },
         Outcome::GivenUp, false, false},
    };
    for (const Case& c : cases) {
        Engine& engine = game(100);
        std::vector<Outcome> heard;
        bool appliedWhenHeard = false;
        int balanceWhenHeard = 0;
        // The item list and the balance are read inside the callback. Read after the answer, they
        // would look the same whether the model had acted before or after the report.
        engine.tradeDiamond("T1", 41, 0.0f, [&](Outcome outcome) {
            heard.push_back(outcome);
            appliedWhenHeard = engine.boughtItems.find("41") != std::string::npos;
            balanceWhenHeard = engine.getTotalDiamond();
        });
        // Sending it again (the scene's re-send) adds no second report.
        engine.tradeDiamond("T1", 41, 0.0f);
        EXPECT_TRUE(heard.empty()) << c.name;
        c.end(engine);
        // Fatal, because the next line reads heard[0] and would run past the end of an empty
        // vector.
        ASSERT_EQ(heard.size(), 1u) << c.name;
        EXPECT_EQ(heard[0], c.outcome) << c.name;
        EXPECT_EQ(appliedWhenHeard, c.applied) << c.name;
        if (c.applied) { EXPECT_EQ(balanceWhenHeard, 125) << c.name; }
        EXPECT_EQ(!engine.getPendingTrades().empty(), c.stillPending) << c.name;
        // Whatever comes later reports nothing more: a late confirmation of
        // a trade still pending applies it quietly.
        reply(tradeReply("T1", 41, 125));
        // A failure, time for a re-send, then one more confirmation. Each of them would add a
        // report if the asker were kept after its first one, so the size has to stay 1 even for
        // trades that were still pending.
        reply(vg::HttpResponse{});
        advance(Engine::kTradeResendDelay + 1);
        reply(tradeReply("T1", 41, 125));
        EXPECT_EQ(heard.size(), 1u) << c.name;
    }
}

// The server judges a progress grant (boss diamonds, achievement
// milestones) by the save it holds: refused for unsaved progress, the grant
// is asked again once, after a save; any other item's refusal stands.
TEST_F(DiamondTradeTest, AGrantRefusedForUnsavedProgressIsAskedAgainOnceAfterASave) {
    using Outcome = Engine::TradeOutcome;
    // balance is what the engine holds at the end. A refused item keeps the 100 it started with,
    // and a confirmed one has the balance of the second answer.
    struct Case {
        int item;
        const char* secondAnswer;  // null: no second answer is asked for
        Outcome outcome;
        int balance;
    };
    // Items 41, 21 and 15 are asked again, 54 is not. Item 21 is refused a second time and has to
    // stop there. Item 15 costs diamonds, so its confirmation lowers the balance from 100 to 50.
    const Case cases[] = {
        {41, "confirmed", Outcome::Confirmed, 125},
        {21, "refused", Outcome::Refused, 100},
        // Every hero to level 150 is sold for the progress the save shows too.
        {15, "confirmed", Outcome::Confirmed, 50},
        {54, nullptr, Outcome::Refused, 100},
    };
    for (const Case& c : cases) {
        Engine& engine = game(100);
        std::vector<Outcome> heard;
        engine.tradeDiamond("P1", c.item, 0.0f, [&heard](Outcome outcome) { heard.push_back(outcome); });
        // Code 1 with reason "10" is the refusal for unsaved progress. All cases get the same
        // answer, so only the item decides whether there is a second try.
        reply(tradeReply("P1", c.item, 100, 1, "10"));
        const auto saves = std::count(server->requests.begin(), server->requests.end(), "saveDataToServer");
        if (c.secondAnswer) {
            // The asker must not hear of the first refusal while a second try is coming, or it
            // would get two reports.
            EXPECT_TRUE(heard.empty()) << c.item;
            EXPECT_EQ(saves, 1) << c.item;
            EXPECT_EQ(tradesSent().size(), 1u) << c.item << ": nothing asked before the save is answered";
            // Plays the successful answer to the save. Only this sends the grant again, because
            // before it the server would still judge by the old progress.
            engine.getSavedStateFromServer(0);
            EXPECT_EQ(tradesSent().size(), 2u) << c.item;
            if (std::string(c.secondAnswer) == "confirmed") reply(tradeReply("P1", c.item, c.balance));
            else reply(tradeReply("P1", c.item, 100, 1, "10"));
        } else {
            EXPECT_EQ(saves, 0) << c.item;
        }
        // One report and no more: for the items asked again it is the result of the second answer,
        // for item 54 that of the first.
        EXPECT_EQ(heard, std::vector<Outcome>{c.outcome}) << c.item;
        EXPECT_EQ(engine.getTotalDiamond(), c.balance) << c.item;
        EXPECT_TRUE(engine.getPendingTrades().empty()) << c.item;
        EXPECT_EQ(tradesSent().size(), c.secondAnswer ? 2u : 1u) << c.item << ": asked again once at most";
        EXPECT_GE(scene.count("RemoveProgressLayer"), 1) << c.item;
    }
}

TEST_F(DiamondTradeTest, ATradeThatCannotBeSentReportsAFailureAtOnce) {
    Engine& engine = game(100);
    // Confirms T1 first, so that its number is used up when it is traded again below.
    engine.tradeDiamond("T1", 41, 0.0f);
    reply(tradeReply("T1", 41, 125));
    std::vector<Engine::TradeOutcome> heard;
    auto record = [&heard](Engine::TradeOutcome outcome) { heard.push_back(outcome); };
    engine.tradeDiamond("", 41, 0.0f, record);
    engine.tradeDiamond("T1", 41, 0.0f, record);  // confirmed already
    // Both calls report before they return, without an answer from the server. A number confirmed
    // earlier gives Failed and not Confirmed, so the asker cannot take it for a new grant.
    EXPECT_EQ(heard, (std::vector<Engine::TradeOutcome>{Engine::TradeOutcome::Failed, Engine::TradeOutcome::Failed}));
    EXPECT_EQ(tradesSent().size(), 1u);
}

// ---- SDK purchases ---------------------------------------------------------------

class SdkPurchaseTest : public DiamondTradeTest {
protected:
    // Collects the finishOrder calls with their JSON argument, in call order. The argument
    // contains the order id but is more than the id, so tests look for the id inside it. An SDK
    // may deliver an order again as long as it is not finished.
    std::vector<std::string> finishedOrders() const {
        std::vector<std::string> orders;
        for (const auto& call : sdk->calls()) {
            if (call.method == "finishOrder") orders.push_back(call.json);
        }
        return orders;
    }
    // As a member it is built before SetUp() and destroyed after TearDown(), so the recording
    // channel is there for the whole test.
    testsupport::ScopedRecordingSdk sdk;
};

TEST_F(SdkPurchaseTest, APackIsTradedWithItsOrderAndFinishedOnlyOnceTheServerSettledIt) {
    Engine& engine = game(100);
    engine.onSdkPurchaseResult(0, purchaseResult("order-7", "7"));
    // The SDK's order id is used as the trade number. This ties the server's answer to the order
    // that has to be finished later.
    ASSERT_EQ(tradesSent(), std::vector<std::string>{"order-7"});
    EXPECT_EQ(server->arguments[0][4], "7");
    EXPECT_EQ(server->arguments[0][5], "60.000000");
    EXPECT_TRUE(engine.isPurchaseInProgress());
    EXPECT_TRUE(finishedOrders().empty()) << "not while the trade is unsettled";

    // The first of two answers that settle nothing. It leads to a re-send by the timer, and the
    // order stays unfinished throughout.
    reply(vg::HttpResponse{});
    advance(Engine::kTradeResendDelay + 1);
    ASSERT_EQ(tradesSent().size(), 2u);
    reply(tradeReply("order-7", 7, 100, 9, "9"));
    // "Not yet" keeps the order open as well. No check callback is set in this test, so nothing
    // re-sends by itself and the test does it below.
    EXPECT_TRUE(finishedOrders().empty());
    // The scene sends the current trade again after "not yet".
    engine.tradeDiamond(engine.getCurrentTradeNo(), engine.getCurrentTradeItem(), engine.getCurrentTradePrice());
    EXPECT_EQ(tradesSent(), (std::vector<std::string>{"order-7", "order-7", "order-7"}));

    scene.storeOpen = true;
    scene.diamondShopOpen = true;
    reply(tradeReply("order-7", 7, 730));
    // Only the confirmation finishes the order. Finishing earlier could lose a paid pack, because
    // the SDK would stop delivering it while the server had granted nothing.
    ASSERT_EQ(finishedOrders().size(), 1u);
    EXPECT_NE(finishedOrders()[0].find("order-7"), std::string::npos);
    EXPECT_FALSE(engine.isPurchaseInProgress());
    EXPECT_EQ(engine.getTotalDiamond(), 730);
    EXPECT_EQ(scene.count("diamondPackConfirmed:7"), 1);

    // The SDK delivering the order again only lets it go.
    engine.onSdkPurchaseResult(0, purchaseResult("order-7", "7"));
    // The number is confirmed, so there is no fourth post and the balance stays at 730. The order
    // is still finished a second time, otherwise the SDK would go on delivering it.
    EXPECT_EQ(tradesSent().size(), 3u);
    EXPECT_EQ(finishedOrders().size(), 2u);
    EXPECT_EQ(engine.getTotalDiamond(), 730);
}

TEST_F(SdkPurchaseTest, ARefusedPackIsFinishedAndAnUnverifiedOneIsNot) {
    Engine& engine = game(100);
    engine.onSdkPurchaseResult(0, purchaseResult("o-refused", "5", "6.5"));
    EXPECT_EQ(server->arguments[0][5], "6.500000");
    // A refusal is a settled answer too: the server will not grant this order, so it is finished
    // and the purchase is no longer in progress.
    reply(tradeReply("o-refused", 5, 100, 1, "3"));
    EXPECT_EQ(finishedOrders().size(), 1u);
    EXPECT_FALSE(engine.isPurchaseInProgress());

    engine.onSdkPurchaseResult(0, purchaseResult("o-forged", "6"));
    // The answer cannot be verified, so it does not show what the server decided. The trade is
    // dropped from the list, but the finished count stays at 1.
    reply(tradeReply("o-forged", 6, 5000, 0, "Success", false));
    EXPECT_EQ(finishedOrders().size(), 1u) << "the SDK keeps the order and delivers it again";
    EXPECT_TRUE(engine.getPendingTrades().empty());

    // Delivered again, it is traded again.
    engine.onSdkPurchaseResult(0, purchaseResult("o-forged", "6"));
    // The number was dropped and not confirmed, so it may be posted again. This gives the paid
    // order another chance of a verified answer.
    EXPECT_EQ(tradesSent().back(), "o-forged");
}

TEST_F(SdkPurchaseTest, ResultsGrantedAtOnceAndBadResults) {
    Engine& engine = game(100);
    scene.soulPurchaseAmount = 40;
    // Type "2" goes through no trade: the souls are granted within this call, and the 40 set on
    // the scene appears in the grant, the text and the record.
    engine.onSdkPurchaseResult(0, purchaseResult("o-2", "2"));
    EXPECT_EQ(scene.count("UpdateHeroSouls:40"), 1);
    EXPECT_EQ(scene.count("storeCloseLayer"), 1);
    EXPECT_EQ(scene.alerts, std::vector<std::string>{"E46 40"});
    ASSERT_FALSE(server->requests.empty());
    // The purchase record goes out first and the save of the game second. Its arguments begin with
    // type "2" and "1", and the amount of 40 is at index 3.
    EXPECT_EQ(server->requests[0], "savePurchaseToServer");
    EXPECT_EQ(server->arguments[0][0], "2");
    EXPECT_EQ(server->arguments[0][1], "1");
    EXPECT_EQ(server->arguments[0][3], "40");
    EXPECT_EQ(server->requests[1], "saveDataToServer");
    // With no server answer to wait for, the order is finished at once.
    EXPECT_EQ(finishedOrders().size(), 1u);
    EXPECT_FALSE(engine.isPurchaseInProgress()) << "nothing is left to wait for";

    // A cancelled purchase with none in progress takes the busy indicator down.
    scene.calls.clear();
    engine.onSdkPurchaseResult(1, nullptr);
    EXPECT_EQ(scene.calls, std::vector<std::string>{"RemoveProgressLayer"});

    // Without an order or a type nothing happens; an unknown type only alerts.
    server->requests.clear();
    scene.alerts.clear();
    // Has an order but no type, so the engine cannot tell what was bought. It must neither send
    // anything nor mark a purchase as in progress.
    vg::Dictionary* noType = vg::Dictionary::create();
    noType->setObject(vg::String::create("o-x"), "order");
    engine.onSdkPurchaseResult(0, noType);
    engine.onSdkPurchaseResult(0, nullptr);
    EXPECT_TRUE(server->requests.empty());
    EXPECT_FALSE(engine.isPurchaseInProgress());
    // An unknown type has both fields and gets as far as the alert, but it grants nothing and
    // sends no request.
    engine.onSdkPurchaseResult(0, purchaseResult("o-9", "99"));
    EXPECT_EQ(scene.alerts, std::vector<std::string>{"E48"});
    EXPECT_TRUE(server->requests.empty());
}

TEST_F(SdkPurchaseTest, ThePurchaseRecordIsXoredWithTheKeyAtItsFullLength) {
    ::setenv("SWIPEQUEST_ENCRYPT_KEY_FORMAL", "k\x31z", 1);
    // Runs Init() again so that the configuration takes up the key just set in the environment.
    ConfigData::getInstance()->Init();
    Engine& engine = game(100);
    // "3" "1" "1": the second byte equals the key's, so the record holds a zero byte.
    engine.savePurchase(3, 1, "1");
    const std::string plain = "311";
    const std::string key = "k\x31z";
    std::string expected;
    // The key is repeated over longer texts by the modulo; here both have three characters. '3'
    // with 'k' gives 0x58, '1' with '1' gives 0 and '1' with 'z' gives 0x4B.
    for (std::size_t i = 0; i < plain.size(); ++i) expected += static_cast<char>(plain[i] ^ key[i % key.size()]);
    ASSERT_EQ(server->requests[0], "savePurchaseToServer");
    EXPECT_EQ(server->arguments[0][2], expected);
    // The length shows that the zero byte in the middle did not end the record. Passed on as a C
    // string, it would stop after one byte.
    EXPECT_EQ(server->arguments[0][2].size(), 3u);
    EXPECT_EQ(server->arguments[0][2][1], '\0');
    EXPECT_EQ(server->arguments[1].back(), "0") << "a server save without the shop mark";
    EXPECT_EQ(Engine::encrypt(""), "");
    ::unsetenv("SWIPEQUEST_ENCRYPT_KEY_FORMAL");
    // With the variable removed, Init() runs once more so that the test key does not stay in the
    // singleton for later tests.
    ConfigData::getInstance()->Init();
}

// ---- Time ------------------------------------------------------------------------

TEST_F(DiamondTradeTest, TimeTexts) {
    // 2024-03-05 07:08:09.012345 local time.
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so 124 is 2024 and 2 is March. The -1 in
    // tm_isdst lets mktime find out whether summer time applies.
    local.tm_year = 124;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 7;
    local.tm_min = 8;
    local.tm_sec = 9;
    local.tm_isdst = -1;
    // The extra half microsecond guards against rounding. A double of this size has steps of about
    // a quarter of a microsecond, so an exact 0.012345 could come out just below and be cut to
    // 12344.
    now = static_cast<double>(std::mktime(&local)) + 0.0123455;
    // The parts are joined without padding: 2024, 3, 5, 7, 8, 9 and 12345 microseconds.
    // GetTodayDate follows the same rule and gives "202435", while getTimeString pads each part to
    // two digits.
    EXPECT_EQ(Engine::GetTime(), "20243578912345");
    EXPECT_EQ(Engine::GetTodayDate(), "202435");
    EXPECT_EQ(Engine::getTimeDay(), 5);
    EXPECT_EQ(Engine::getTimeString(), "2024-03-05 07:08:09");
}

TEST_F(DiamondTradeTest, TimeAwayIsNeverNegative) {
    Engine& engine = game(100);
    // The login notice carries the time away in seconds. Minus an hour, as a clock set back could
    // give, has to count as zero and must not lead to a grant of offline gold.
    vg::NotificationCenter::getInstance().postNotification("loginState", vg::JsonNumber::createWithInt(-3600));
    EXPECT_EQ(engine.getOfflineTime(), 0);
    EXPECT_EQ(scene.count("GetOfflineGold"), 0);
}

TEST_F(DiamondTradeTest, TheDefaultServerIsTheRequesterBoundToTheModel) {
    Engine& engine = game(100);
    // gameServer() returns the factory used for making servers, and calling it with the engine
    // gives the default one. The cast checks that this is the real ServerConnect and not a
    // recorder.
    std::shared_ptr<IGameServer> requester = Engine::gameServer()(&engine);
    auto* connect = dynamic_cast<ServerConnect*>(requester.get());
    ASSERT_NE(connect, nullptr);
    // The alert in the scene proves that the new object reports to this engine, as nothing else
    // connects the two.
    connect->onHttpGetDiamondStateConnectComplete({true, 500, ""});
    EXPECT_EQ(scene.alerts, std::vector<std::string>{"E54"});
    // Once its owner is gone a reply reaches nobody.
    connect->detachOwner();
    connect->onHttpGetDiamondStateConnectComplete({true, 500, ""});
    // The count is still 1: after detachOwner() the second failure raises no alert. A late answer
    // thus does not touch an engine that may be gone.
    EXPECT_EQ(scene.alerts.size(), 1u);
}

}  // namespace
}  // namespace enginetest

// The store with the real model, data and art: every item bought through its
// diamond spend and answered through the real reply handler, the balance
// deciding between a trade and the diamond shop, the month card, the
// level-150 gates and the reset button the one-second tick refreshes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/TradingFixture.h"
#include "model/RelicItemHandle.h"
#include "model/StoreItemHandle.h"
#include "model/base/BigNumbers.h"
#include "model/base/ConfigData.h"
#include "panels/kit/ConfirmDialog.h"
#include "panels/kit/DiamondPriceTag.h"
#include "platform/base/Dictionary.h"
#include "platform/base/String.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/system/UserDefault.h"
#include "platform/widgets/TableView.h"
#include "popups/BuySoulLayer.h"
#include "popups/StoreLayer.h"
#include "support/PopupProbe.h"
#include "support/RecordingSdkChannel.h"

namespace {

using namespace tradingfixture;

// Tests call startTrading() first, set up the model, then openStore(); a row press either sends a
// trade, which answer() or endTrade() settles, or opens another popup. Prices and the equipment
// switch sit in singletons, so they are set through those and not through the store.
class StoreLayerTest : public TradingFixture {
protected:
    // The switch lives in the ConfigData singleton and would outlast the test, so it is turned on
    // again here for whichever test runs next.
    void TearDown() override {
        setEquipFeature(true);
        TradingFixture::TearDown();
    }
    // The feature is switched by the text "true" or "false", not by a boolean object. Set it
    // before the store opens, since the table takes its rows from it.
    static void setEquipFeature(bool on) {
        vg::Dictionary* config = vg::Dictionary::create();
        config->setObject(vg::String::create(on ? "true" : "false"), "equipfunction");
        ConfigData::getInstance()->UpdataConfigData(0, config);
    }
    // Returns null when no StoreLayer opened, so tests that depend on it assert the result. The
    // store is also kept in store_, which the other helpers use.
    StoreLayer* openStore() {
        play_->openStore();
        store_ = dynamic_cast<StoreLayer*>(popupOf(play_, "StoreLayer"));
        return store_.get();
    }
    // Null when no popup of that kind is open; with several, the last one in the list wins.
    PopupFrame* open(PopupKind kind) const {
        PopupFrame* found = nullptr;
        for (PopupFrame* popup : PopupFrame::openOn(play_))
            if (popup->kind() == kind) found = popup;
        return found;
    }
    // The trades sent for that item (the zones opened may send others).
    std::size_t tradesOf(int itemId) const {
        std::size_t count = 0;
        for (std::size_t i = 0; i < server_->requests.size(); ++i)
            if (server_->requests[i] == "saveBuyDiamondToServer" && server_->arguments[i][4] == std::to_string(itemId))
                ++count;
        return count;
    }
    bool shopOpen() const { return play_->popups().isOpen(PopupKind::DiamondShop); }
    void closeShop() { play_->popups().close(PopupKind::DiamondShop); }
    void tap(const PopupFrame* popup, int tag) { driver_.tap(popup->buttonPoint(tag)); }
    // The row's press, confirming the question it asks (souls, level 150).
    void buy(int tag) {
        // pressRow() calls the store directly instead of touching a point, so the row need not be
        // scrolled into view.
        store_->pressRow(tag);
        // A row that asks nothing, or a press the store ignored, opens no question and the helper
        // ends here. Both kinds of question share the same confirm tag.
        if (PopupFrame* question = open(tag == StoreLayer::kSoulTag ? PopupKind::SoulPurchase : PopupKind::Confirm))
            tap(question, ConfirmDialog::kConfirmTag);
    }
    // Alerts are queued with their placeholders filled in, so only the text before the first % is
    // compared, as a prefix: "Need %d more" would match on "Need ". Without a %, find() gives npos
    // and the whole text has to match. The text must not begin with %, as an empty prefix matches
    // any alert.
    bool alerted(const std::string& key) const {
        const std::string wanted = CurrentLanguage::getInstance()->getStringForKey(key);
        for (const std::string& queued : play_->alertQueue)
            if (queued.find(wanted.substr(0, wanted.find('%'))) == 0) return true;
        return false;
    }
    // What the level-150 row needs: the month card, an ascension, 100 zones.
    void qualifyForLevel150() {
        Engine& engine = *play_->engine;
        engine.boughtItems = "14";
        engine.worldAscensions = 1;
        // Starts at the present count so that no zone is added twice. Zones count from 0, so the
        // hundredth is zone 99.
        for (int zone = static_cast<int>(engine.getZoneList()->count()); zone < StoreLayer::kLevelZones; ++zone)
            engine.addZoneList(zone);
        play_->UpdateGameInfosFromEngineData();
        // Zones 50 and 100 pay boss diamonds: those trades end first.
        for (std::size_t i = 0; i < server_->requests.size(); ++i) {
            if (server_->requests[i] != "saveBuyDiamondToServer") continue;
            const std::vector<std::string>& sent = server_->arguments[i];
            // Each reply repeats the current balance, so settling these trades leaves the diamonds
            // the test started with.
            answer(vg::HttpResponse{true, 200,
                                    tradereplies::signedTradeReply(sent[1], std::stoi(sent[4]),
                                                                   engine.getTotalDiamond(), engine.getUserId())});
        }
        // Both lists are emptied together because they are read by the same index. After this, the
        // test counts only its own trades.
        server_->requests.clear();
        server_->arguments.clear();
    }
    // Collects label texts depth first. A hidden label is left out, but its children are still
    // visited. A null node gives an empty list. The walk is a std::function because a lambda
    // cannot otherwise call itself by name.
    static std::vector<std::string> texts(const vg::Node* node) {
        std::vector<std::string> found;
        std::function<void(const vg::Node*)> walk = [&](const vg::Node* n) {
            if (auto* label = dynamic_cast<const vg::Label*>(n); label && label->isVisible())
                found.push_back(label->getString());
            for (const auto& child : n->getChildren()) walk(child.get());
        };
        if (node) walk(node);
        return found;
    }
    // Compares whole texts, so "500" is not found inside a longer label.
    static bool has(const std::vector<std::string>& all, const std::string& text) {
        for (const std::string& shown : all)
            if (shown == text) return true;
        return false;
    }

    // Holding a reference lets a test ask isOpen() after the store has closed. Tests that restart
    // the game drop it before TearDown(), so that no store outlives its game.
    vg::RefPtr<StoreLayer> store_;
};

TEST_F(StoreLayerTest, TheRowsFollowTheEquipmentFeatureAndTheStoreSetsItsFlag) {
    // Stands in place before the game starts and until the test ends, so the call made on opening
    // the store is recorded.
    testsupport::ScopedRecordingSdk sdk;
    startTrading(0);
    EXPECT_EQ(StoreLayer::rowTags(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    setEquipFeature(false);
    // Only tag 8 depends on the feature, so the table opened afterwards has 6 cells instead of 7.
    EXPECT_EQ(StoreLayer::rowTags(), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    ASSERT_NE(openStore(), nullptr);
    EXPECT_TRUE(play_->storeOpen);
    EXPECT_EQ(store_->getTable()->getNumberOfCells(), 6u);
    // Opening asks the SDK for the player's open orders.
    ASSERT_FALSE(sdk->calls().empty());
    EXPECT_EQ(sdk->calls().back().method, "reNotify");
    // The id is searched with its quotes: the SDK gets it as a JSON string, and a longer number
    // containing it would not match.
    EXPECT_NE(sdk->calls().back().json.find("\"" + std::to_string(play_->engine->getUserId()) + "\""),
              std::string::npos);
    EXPECT_TRUE(play_->touchListener->isEnabled());
    tap(store_.get(), StoreLayer::kCloseTag);
    EXPECT_FALSE(play_->storeOpen);
    EXPECT_FALSE(store_->isOpen());
}

// Each row's item with what has to be true before it can be bought and
// what its confirmation did to the game.
struct Item {
    int tag;
    // May be null for an item that needs no preparation; the caller checks before calling.
    std::function<void(GamePlay*)> before;
    // Asked once before the server's answer, when it must be false, and once after, so it must not
    // change the game.
    std::function<bool(GamePlay*)> applied;
};

// Equipped and unequipped relics are added up, so a new relic counts wherever it is placed.
int relicCount() {
    return RelicItemHandle::getInstance()->getUnEquipCount() + RelicItemHandle::getInstance()->getEquipCount();
}

Item itemFor(int tag) {
    // Shared by the lambdas of one test.
    static clickerNum goldBefore;
    static int relicsBefore = 0;
    switch (tag) {
        case StoreLayer::kGoldTag:
            return {tag,
                    [](GamePlay* play) {
                        // Some damage per second, so that four hours of it pay.
                        play->engine->currentDps = bigNumbers::big(1000);
                        goldBefore = play->engine->getCurrentGold();
                    },
                    [](GamePlay* play) { return bigNumbers::less(goldBefore, play->engine->getCurrentGold()); }};
        case StoreLayer::kSoulTag:
            // The 40 souls are only pending after addAscend(); the item turns them into owned
            // ones. Comparing with exactly 40 relies on a new game that owns none.
            return {tag, [](GamePlay* play) { play->engine->addAscend(40); },
                    [](GamePlay* play) { return play->engine->getHeroSouls() == 40; }};
        case StoreLayer::kGildTag:
            return {tag, nullptr, [](GamePlay* play) { return play->popups().isOpen(PopupKind::GildGrant); }};
        case StoreLayer::kResetTag:
            // With no cooldown running there would be nothing to reset and the row would be
            // disabled. A remainder of up to 1 counts as reset, so the check does not hang on an
            // exact zero.
            return {tag, [](GamePlay* play) { play->specialFuncLayer->skillTimers[0].remaining = 600; },
                    [](GamePlay* play) { return play->specialFuncLayer->skillTimers[0].remaining <= 1; }};
        case StoreLayer::kCardTag:
            return {tag, nullptr, [](GamePlay* play) { return play->popups().isOpen(PopupKind::CardPack); }};
        case StoreLayer::kLevelTag:
            // The call is true while some hero can still be raised to level 150, so false means
            // that the item has been applied.
            return {tag, nullptr, [](GamePlay* play) { return !play->engine->isVisibleAllHeroLevel150(); }};
        default:
            // The item gives three relics at once, measured against the count taken just before
            // the store opens.
            return {tag, [](GamePlay*) { relicsBefore = relicCount(); },
                    [](GamePlay*) { return relicCount() == relicsBefore + 3; }};
    }
}

// Each test is one pair of a row tag and a way its trade can end.
class StoreItemTest : public StoreLayerTest, public ::testing::WithParamInterface<std::tuple<int, End>> {};

TEST_P(StoreItemTest, TheItemIsAppliedOnlyWhenConfirmedAndEveryEndFreesItsButton) {
    const Item item = itemFor(std::get<0>(GetParam()));
    const End end = std::get<1>(GetParam());
    startTrading(5000);
    // Runs before the store opens and before the first count, because it sends and settles trades
    // of its own and then clears the record of them.
    if (item.tag == StoreLayer::kLevelTag) qualifyForLevel150();
    if (item.before) item.before(play_);
    ASSERT_NE(openStore(), nullptr);
    const int itemId = StoreLayer::itemOf(item.tag);
    // Read before buying, and taken as the current price so that a discount in the data is
    // included.
    const int price = static_cast<int>(StoreItemHandle::getInstance()->getStoreCurPrice(itemId));
    // Two quick presses send one trade.
    buy(item.tag);
    // For a row that asks first, the question has already been confirmed once, so this press must
    // open no second trade either.
    buy(item.tag);
    ASSERT_EQ(tradesOf(itemId), 1u);
    EXPECT_EQ(server_->arguments.back()[4], std::to_string(itemId));
    EXPECT_TRUE(store_->waiting(item.tag));
    EXPECT_TRUE(services_->busy);
    EXPECT_FALSE(item.applied(play_)) << "nothing before the server confirms";

    // Each end is handed the reduced balance, but only a confirmed one may apply it. At a price of
    // 500 the total becomes 4500 when confirmed and stays 5000 otherwise.
    endTrade(end, itemId, 5000 - price);
    const bool confirmed = end == End::Confirmed;
    EXPECT_EQ(item.applied(play_), confirmed);
    EXPECT_EQ(play_->engine->getTotalDiamond(), confirmed ? 5000 - price : 5000);
    EXPECT_FALSE(services_->busy);
    EXPECT_FALSE(store_->waiting(item.tag));
    // Fatal, because the checks that follow read the store's labels and press its rows again.
    ASSERT_TRUE(store_->isOpen());
    EXPECT_EQ(store_->getBalanceLabel()->getString(), std::to_string(play_->engine->getTotalDiamond()));
    if (end == End::Refused && itemId <= 4) {
        EXPECT_TRUE(alerted("Engine_cpp_49"));
    }
    // The button works again, once what the item opened has gone.
    for (const PopupKind kind : {PopupKind::GildGrant, PopupKind::CardPack, PopupKind::RelicItems})
        while (play_->popups().isOpen(kind)) play_->popups().close(kind);
    if (item.tag == StoreLayer::kResetTag) {
        // A confirmed reset has ended the cooldown, so a new one is needed to have something to
        // reset. The button notices it only on the one-second tick, hence the advance.
        play_->specialFuncLayer->skillTimers[0].remaining = 600;
        advance(1.0);
    }
    const std::size_t sent = tradesOf(itemId);
    buy(item.tag);
    // Every hero at level 150 leaves nothing more to buy: the row greys.
    const bool soldOut = confirmed && item.tag == StoreLayer::kLevelTag;
    // Normally the count goes from 1 to 2. For the sold-out level row it stays at 1, even though
    // the press was made.
    EXPECT_EQ(tradesOf(itemId), sent + (soldOut ? 0 : 1));
    // Asked while the new trade is still unanswered: waiting for a reply does not count as
    // disabled.
    EXPECT_EQ(store_->rowEnabled(item.tag), !soldOut);
}

// Seven rows times six ends give 42 tests.
INSTANTIATE_TEST_SUITE_P(Items, StoreItemTest,
                         ::testing::Combine(::testing::Values(StoreLayer::kGoldTag, StoreLayer::kSoulTag,
                                                              StoreLayer::kGildTag, StoreLayer::kResetTag,
                                                              StoreLayer::kCardTag, StoreLayer::kLevelTag,
                                                              StoreLayer::kRelicTag),
                                            ::testing::Values(End::Confirmed, End::Refused, End::NoAnswer,
                                                              End::HttpError, End::BadSignature, End::NotYet)));

// Replies that are not what a trade expects, or that come after the store
// has gone: the overlay goes, nothing breaks, the next store sells again.
TEST_F(StoreLayerTest, MalformedAndLateRepliesTakeTheOverlayDownAndTheStoreSellsAgain) {
    startTrading(5000);
    openStore();
    store_->pressRow(StoreLayer::kGildTag);
    ASSERT_EQ(tradesOf(3), 1u);
    // All come with status 200, so only the body can be at fault: empty, cut short, an array in
    // place of an object, and an object whose item id is no number and whose diamond is no value.
    for (const char* body : {"", "{", "[1,2]", R"({"errorcode":"0","itemid":"x","diamond":{}})"}) {
        answer(vg::HttpResponse{true, 200, body});
    }
    // A response with nothing filled in follows, so the request itself counts as failed as well.
    answer(vg::HttpResponse{});
    EXPECT_FALSE(services_->busy);
    EXPECT_FALSE(store_->waiting(StoreLayer::kGildTag));
    EXPECT_EQ(play_->engine->getTotalDiamond(), 5000);

    // Pressed, then the store closed before the answer.
    store_->pressRow(StoreLayer::kRelicTag);
    ASSERT_EQ(tradesOf(16), 1u);
    tap(store_.get(), StoreLayer::kCloseTag);
    // Drops the test's own reference, so the store can really go while its trade is still out; the
    // step gives it the chance. The confirmation then has no store to update.
    store_.reset();
    driver_.step();
    endTrade(End::Confirmed, 16, 4500);
    EXPECT_FALSE(services_->busy);
    EXPECT_EQ(play_->engine->getTotalDiamond(), 4500) << "the server charged it: the model applies it";
    ASSERT_NE(openStore(), nullptr);
    store_->pressRow(StoreLayer::kGildTag);
    // One trade from before the malformed replies and one from now: the row was not left locked.
    EXPECT_EQ(tradesOf(3), 2u);
}

TEST_F(StoreLayerTest, TheBalanceAgainstTheCurrentPriceDecidesBetweenTradeAndShop) {
    struct Case {
        const char* name;
        int balance;
        int discount;
        bool traded;
    };
    // The discount is a percentage of the list price: 500 at 80 costs 400. So 399 opens the shop,
    // while 400 trades, since an exact balance is enough, and so does 450, which would not cover
    // the full 500.
    const Case cases[] = {
        {"one below the list price", 499, 100, false},          {"at the list price", 500, 100, true},
        {"one below the sale price", 399, 80, false},           {"at the sale price", 400, 80, true},
        {"between the sale and the list price", 450, 80, true},
    };
    for (const Case& c : cases) {
        startTrading(c.balance);
        StoreItemHandle::getInstance()->addStoreItem(3, c.discount, 500.0f);
        ASSERT_NE(openStore(), nullptr) << c.name;
        // The sale countdown is 0: the list price shows, the discount still counts.
        EXPECT_EQ(store_->saleSeconds(), 0) << c.name;
        store_->pressRow(StoreLayer::kGildTag);
        EXPECT_EQ(tradesSent().size(), c.traded ? 1u : 0u) << c.name;
        EXPECT_EQ(shopOpen(), !c.traded) << c.name;
        EXPECT_EQ(services_->busy, c.traded) << c.name;
        // The reference goes before the restart, so the next round opens its store in a new game.
        store_.reset();
        TearDown();
        SetUp();
    }
}

TEST_F(StoreLayerTest, AFullCardBookAlertsWithDiamondsAndOpensTheShopWithout) {
    for (const bool rich : {true, false}) {
        startTrading(rich ? 1000 : 10);
        // Rows count from 0 but card numbers from 1, hence i + 1. Fifteen of each card fill the
        // book, which the assertion below confirms before the store is tried.
        for (long i = 0; i < static_cast<long>(play_->engine->getMonsterCardInfo()->count()); ++i)
            play_->engine->addMonsterCardNum(static_cast<int>(i + 1), 15);
        ASSERT_TRUE(play_->checkAllCardIsFull());
        openStore();
        store_->pressRow(StoreLayer::kCardTag);
        EXPECT_TRUE(tradesSent().empty());
        // The balance is looked at first: with 10 diamonds the shop opens and the full book is
        // never mentioned, with 1000 the alert comes and no shop. Neither sends a trade.
        EXPECT_EQ(alerted("StoreLayer_cpp_27"), rich);
        EXPECT_EQ(shopOpen(), !rich);
        store_.reset();
        TearDown();
        SetUp();
    }
}

TEST_F(StoreLayerTest, TheLevel150RowAsksForAnAscensionThenZone100ThenConfirmation) {
    startTrading(1000);
    Engine& engine = *play_->engine;
    engine.boughtItems = "14";
    // Gives more zones than the row needs, so the missing ascension is the only thing left to
    // complain about.
    for (int zone = static_cast<int>(engine.getZoneList()->count()); zone < 150; ++zone) engine.addZoneList(zone);
    openStore();
    store_->pressRow(StoreLayer::kLevelTag);
    EXPECT_TRUE(alerted("StoreLayer_cpp_34"));
    EXPECT_EQ(open(PopupKind::Confirm), nullptr);
    play_->alertQueue.clear();
    store_.reset();
    TearDown();
    SetUp();

    startTrading(1000);
    qualifyForLevel150();
    // Takes away the last of the 100 zones, leaving 99: one short, with the card and the ascension
    // in place.
    play_->engine->getZoneList()->removeObjectAtIndex(play_->engine->getZoneList()->count() - 1);
    openStore();
    store_->pressRow(StoreLayer::kLevelTag);
    EXPECT_TRUE(alerted("StoreLayer_cpp_35"));
    // Put back while the store is open. The next press gets through to the question, so the gate
    // is checked at each press and not once on opening.
    play_->engine->addZoneList(99);
    store_->pressRow(StoreLayer::kLevelTag);
    PopupFrame* prompt = open(PopupKind::Confirm);
    ASSERT_NE(prompt, nullptr);
    // Counts item 15 only, since adding a zone can send a trade for boss diamonds.
    EXPECT_TRUE(tradesOf(15) == 0);
    tap(prompt, ConfirmDialog::kCancelTag);
    EXPECT_TRUE(tradesOf(15) == 0);
}

TEST_F(StoreLayerTest, TheSoulQuestionsCancelAndCloseSendNothingAndHoldTheStoreMeanwhile) {
    for (const int button : {ConfirmDialog::kCancelTag, ConfirmDialog::kCloseTag}) {
        startTrading(1000);
        // The 25 pending souls are what the question has to name in its text.
        play_->engine->addAscend(25);
        openStore();
        store_->pressRow(StoreLayer::kSoulTag);
        PopupFrame* question = open(PopupKind::SoulPurchase);
        ASSERT_NE(question, nullptr);
        EXPECT_TRUE(play_->popupOpen);
        EXPECT_TRUE(has(texts(question->getRoot()),
                        vg::formatText(CurrentLanguage::getInstance()->getStringForKey("BuySoulLayer_cpp_1"), 25)));
        // The store's own presses wait while the question is open.
        store_->pressRow(StoreLayer::kGildTag);
        EXPECT_TRUE(tradesSent().empty());
        tap(question, button);
        EXPECT_FALSE(play_->popupOpen);
        // Still empty after the question has gone: the press on the gild row was dropped, not kept
        // for later.
        EXPECT_TRUE(tradesSent().empty());
        EXPECT_EQ(open(PopupKind::SoulPurchase), nullptr);
        store_.reset();
        TearDown();
        SetUp();
    }
}

TEST_F(StoreLayerTest, TheResetButtonIsRefreshedEverySecondWhileTheStoreIsOpen) {
    startTrading(1000);
    openStore();
    vg::MenuItemImage* reset = store_->rowButton(StoreLayer::kResetTag);
    ASSERT_NE(reset, nullptr);
    // A new game has no skill cooling down, so there is nothing to reset yet.
    EXPECT_FALSE(reset->isEnabled());
    play_->specialFuncLayer->skillTimers[2].remaining = 600;
    EXPECT_FALSE(reset->isEnabled()) << "until the next second";
    advance(1.0);
    EXPECT_TRUE(reset->isEnabled());
    EXPECT_TRUE(store_->resetAllowed());
    // A running skill effect forbids it again.
    play_->skillStates[1] = 1;
    advance(1.0);
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_FALSE(store_->resetAllowed());
}

TEST_F(StoreLayerTest, ASaleShowsItsBadgeAndStruckPriceUntilItsCountdownEnds) {
    startTrading(1000);
    StoreItemHandle* prices = StoreItemHandle::getInstance();
    prices->addStoreItem(3, 80, 500.0f);
    prices->addStoreItem(1, 85, 100.0f);
    // The sale ends in 2 s.
    const std::time_t end = static_cast<std::time_t>(Engine::makeTimeValue()) + 2;
    std::tm local{};
    // The end time is handed over as local time text, so it is broken down with the local zone.
    // The stamp has 19 characters and fits the buffer with its terminator.
    localtime_r(&end, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    prices->setEndTime(stamp);
    openStore();
    // Not compared with 2, as a second may pass while the store opens.
    EXPECT_GT(store_->saleSeconds(), 0);
    // Two parents up from the button is the node that also holds the row's price and badge labels.
    const std::vector<std::string> gild = texts(store_->rowButton(StoreLayer::kGildTag)->getParent()->getParent());
    // 80 percent of 500 is 400, shown as the price, while the plain "500" is the struck list
    // price.
    EXPECT_TRUE(has(gild, DiamondPriceTag::priceText(400)));
    EXPECT_TRUE(has(gild, "500"));
    EXPECT_TRUE(has(gild, DiamondPriceTag::badgeText(80)));
    // The badge speaks in tenths of the price: 80 is shown as 8.
    EXPECT_EQ(DiamondPriceTag::badgeText(80),
              vg::formatText(CurrentLanguage::getInstance()->getStringForKey("StoreLayer_cpp_36"), 8));
    EXPECT_TRUE(
        has(texts(store_->rowButton(StoreLayer::kGoldTag)->getParent()->getParent()), DiamondPriceTag::badgeText(85)));
    // Three seconds carry the clock safely past the two-second sale and let the tick redraw the
    // row. The labels are then read anew, through a button looked up again.
    advance(3.0);
    EXPECT_EQ(store_->saleSeconds(), 0);
    const std::vector<std::string> after = texts(store_->rowButton(StoreLayer::kGildTag)->getParent()->getParent());
    EXPECT_TRUE(has(after, DiamondPriceTag::priceText(500)));
    EXPECT_FALSE(has(after, DiamondPriceTag::badgeText(80)));
}

TEST_F(StoreLayerTest, TheMonthCardSellsTheOfferToNonOwnersAndDailyDiamondsToOwners) {
    startTrading(0);
    openStore();
    tap(store_.get(), StoreLayer::kMonthCardTag);
    EXPECT_NE(open(PopupKind::AncientPack), nullptr) << "the 30-yuan offer";
    EXPECT_TRUE(tradesSent().empty());
    store_.reset();
    TearDown();
    SetUp();

    for (const End end : {End::Confirmed, End::Refused, End::NoAnswer}) {
        startTrading(0);
        // The 14 in the list is what makes the player an owner; the balance stays 0 because the
        // daily diamonds cost nothing.
        play_->engine->boughtItems = "5,14";
        openStore();
        EXPECT_EQ(store_->getMonthTitle()->getString(),
                  CurrentLanguage::getInstance()->getStringForKey("StoreLayer_cpp_23"));
        EXPECT_TRUE(store_->getMonthButton()->isEnabled());
        tap(store_.get(), StoreLayer::kMonthCardTag);
        ASSERT_EQ(tradesSent().size(), 1u);
        EXPECT_EQ(server_->arguments.back()[4], "62");
        // The refusal code 0 means "taken today".
        if (end == End::Refused)
            answer(vg::HttpResponse{
                true, 200,
                tradereplies::signedTradeReply(tradesSent().back(), 62, 0, play_->engine->getUserId(), 1, "0", true)});
        else
            endTrade(end, 62, 100);
        // Both a confirmation and the "taken today" refusal close the card for the day. No answer
        // leaves it open, so the player can try again.
        const bool taken = end != End::NoAnswer;
        EXPECT_EQ(store_->getMonthButton()->isEnabled(), !taken);
        EXPECT_EQ(play_->engine->isMonthCardDiamondTaken(), taken);
        if (taken) {
            EXPECT_EQ(store_->getMonthTitle()->getString(),
                      CurrentLanguage::getInstance()->getStringForKey("Engine_cpp_77"));
        }
        // The claim is stored in UserDefault under the player's id and would survive the restart,
        // leaving the next round's button disabled. It is cleared while the engine can still give
        // the id.
        vg::UserDefault::getInstance().setStringForKey(Engine::monthCardClaimKey(play_->engine->getUserId()), "");
        store_.reset();
        TearDown();
        SetUp();
    }
}

TEST_F(StoreLayerTest, ARowButtonReachingPastTheTableDoesNotReactUntilScrolledIntoView) {
    startTrading(5000);
    // Enables the reset button. Otherwise the first tap would send nothing for the wrong reason.
    play_->specialFuncLayer->skillTimers[0].remaining = 600;
    openStore();
    vg::MenuItemImage* reset = store_->rowButton(StoreLayer::kResetTag);
    ASSERT_NE(reset, nullptr);
    vg::TableView* table = store_->getTable();
    // The visible part of the button, just inside the table's right edge.
    const vg::Vec2 edge = table->convertToWorldSpace(vg::Vec2(table->getViewSize().width - 4, 0));
    const vg::Vec2 centre = reset->getParent()->convertToWorldSpace(reset->getPosition());
    driver_.tap(vg::Vec2(edge.x, centre.y));
    EXPECT_TRUE(tradesSent().empty());
    // A negative offset moves the content to the left, here by half the view, which brings the
    // whole button inside the table.
    table->setContentOffset(vg::Vec2(-table->getViewSize().width * 0.5f, 0));
    driver_.step();
    // Looked up again because scrolling can rebuild the cells, and the old pointer might then
    // belong to a cell that has gone.
    reset = store_->rowButton(StoreLayer::kResetTag);
    ASSERT_NE(reset, nullptr);
    driver_.tap(reset->getParent()->convertToWorldSpace(reset->getPosition()));
    EXPECT_EQ(tradesSent().size(), 1u);
}

TEST_F(StoreLayerTest, ShortOfDiamondsTheDiamondButtonAndTheRowsOpenTheShop) {
    startTrading(0);
    openStore();
    tap(store_.get(), StoreLayer::kDiamondTag);
    EXPECT_TRUE(shopOpen());
    // Closed in between, so that the second check proves the row opened the shop itself.
    closeShop();
    store_->pressRow(StoreLayer::kRelicTag);
    EXPECT_TRUE(shopOpen());
    EXPECT_TRUE(tradesSent().empty());
    EXPECT_FALSE(services_->busy);
}

// What the model asks of the open store after a purchase: the owner's view
// once the 30-yuan offer is bought, the spotlight on its button, closing.
TEST_F(StoreLayerTest, TheModelsCallsReachTheOpenStore) {
    startTrading(0);
    openStore();
    EXPECT_EQ(store_->getMonthTitle()->getString(),
              CurrentLanguage::getInstance()->getStringForKey("StoreLayer_cpp_21"));
    // Changing the list alone does not touch the open store; storeUpdateButtonState() makes it
    // read the list again and switch to the owner's view.
    play_->engine->boughtItems = "14";
    play_->storeUpdateButtonState();
    EXPECT_TRUE(play_->monthCardOwned);
    EXPECT_EQ(store_->getMonthTitle()->getString(),
              CurrentLanguage::getInstance()->getStringForKey("StoreLayer_cpp_23"));
    play_->storeGetDiamondGuide();
    EXPECT_EQ(play_->guideTarget(), store_->getMonthButton());
    // The guide is closed before the store, whose button it points at.
    play_->popups().close(PopupKind::Guide);
    play_->storeCloseLayer();
    EXPECT_FALSE(store_->isOpen());
    EXPECT_FALSE(play_->storeOpen);
}

}  // namespace

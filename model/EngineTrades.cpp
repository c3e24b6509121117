// Engine: diamond trades.

#include "model/Engine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "model/EngineInternal.h"
#include "model/StoreItemHandle.h"
#include "model/base/BigNumbers.h"
#include "model/base/ConfigData.h"
#include "model/base/RecordAccess.h"
#include "platform/scene/Director.h"
#include "platform/base/Log.h"
#include "model/base/RequestSignature.h"
#include "platform/base/TextFormat.h"
#include "platform/system/UserDefault.h"
#include "platform/system/WallClock.h"
#include "services/bridge/PurchaseSupport.h"
#include "services/bridge/Singleton.h"
#include "services/net/IGameServer.h"
#include "services/net/ServerConnect.h"

using namespace bigNumbers;
using namespace engineInternal;
using namespace recordAccess;

// ===========================================================================
// Diamond trades
// ===========================================================================

namespace {

// Items bought with real money through the SDK; their trade number is the
// SDK's order, which is finished once the server has settled the trade.
bool isMoneyItem(int itemId) { return (itemId >= 5 && itemId <= 10) || itemId == 14; }

// The price sent for a money product when the SDK's result names none.
float moneyPrice(int itemId) {
    // These cases cover the same ids as isMoneyItem. A money item added there needs a price here
    // and a case in onSdkPurchaseResult, or it falls through to 0.
    switch (itemId) {
        case 5: return 6.0f;
        case 6: return 18.0f;
        case 7: return 60.0f;
        case 8: return 108.0f;
        case 9: return 258.0f;
        case 10: return 588.0f;
        case 14: return 30.0f;
        default: return 0.0f;
    }
}

// resendLater schedules under this key and settleTrade unschedules under it, so one trade's timer
// can be cancelled while the others on the same target keep running.
std::string resendKey(const std::string& tradeNo) { return "tradeResend:" + tradeNo; }

// The local calendar time of the wall clock, with its microseconds.
struct LocalMoment {
    std::tm local{};
    int micros = 0;
};

LocalMoment localMoment() {
    const double now = vg::WallClock::nowSeconds();
    // Rounding down, not toward zero, keeps the fraction below from going negative even for a
    // moment before the epoch.
    const double whole = std::floor(now);
    LocalMoment moment;
    const std::time_t seconds = static_cast<std::time_t>(clampToLong(whole));
    // A failed conversion leaves a zeroed calendar, which the callers print as year 1900, month 1,
    // day 0.
    if (!::localtime_r(&seconds, &moment.local)) moment.local = std::tm{};
    // The fraction of the second becomes whole microseconds: 100.25 gives 250000. The clamp keeps
    // rounding from ever reaching a full second.
    moment.micros = std::clamp(static_cast<int>((now - whole) * 1.0e6), 0, 999999);
    return moment;
}

// The format may use up to seven int conversions and nothing else. Arguments it doesn't name are
// ignored by snprintf, so the three-part date can share this with the seven-part time. Text past
// 127 characters is cut.
std::string printed(const char* format, int a, int b, int c, int d = 0, int e = 0, int f = 0, int g = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c, d, e, f, g);
    return text;
}

}  // namespace

// The user id is part of the key, so each account on a device keeps its own claim mark.
std::string Engine::monthCardClaimKey(int userId) { return "alreadyGetDiamond" + std::to_string(userId); }

bool Engine::isMonthCardDiamondTaken() const {
    // The stored mark is the date of the last claim, so it stops matching when the local day
    // changes. The default begins with a zero, which no printed year does, so an account without a
    // mark counts as not taken.
    return vg::UserDefault::getInstance().getStringForKey(monthCardClaimKey(userId), "0000000") == GetTodayDate();
}

Engine::ServerFactory Engine::gameServer() {
    // The cast picks the engine's server-facing interface before the pointer is handed on, since
    // make_shared forwards the argument with exactly the type it is given.
    return [](Engine* engine) -> std::shared_ptr<IGameServer> {
        return std::make_shared<ServerConnect>(static_cast<IServerConnectEngine*>(engine));
    };
}

// Timers that use this object as their target end with it, so a callback that captured its
// surroundings cannot fire after they are gone.
Engine::TimerOwner::~TimerOwner() { vg::Director::getInstance().getScheduler().unscheduleAllForTarget(this); }

std::string Engine::GetTime() {
    const LocalMoment m = localMoment();
    return printed("%d%d%d%d%d%d%d", m.local.tm_year + 1900, m.local.tm_mon + 1, m.local.tm_mday, m.local.tm_hour,
                   m.local.tm_min, m.local.tm_sec, m.micros);
}

std::string Engine::GetTodayDate() {
    const LocalMoment m = localMoment();
    // The parts are joined without padding: 5 March 2024 gives "202435". Stored month card marks
    // are compared with this exact text, so another format would make them all stop matching.
    return printed("%d%d%d", m.local.tm_year + 1900, m.local.tm_mon + 1, m.local.tm_mday);
}

// Day of the month only, 1 to 31; it carries no month or year.
int Engine::getTimeDay() { return localMoment().local.tm_mday; }

// Zero-padded fields from year down to second, as in "2024-03-05 07:08:09", so these texts sort in
// time order.
std::string Engine::getTimeString() {
    const LocalMoment m = localMoment();
    return printed("%04d-%02d-%02d %02d:%02d:%02d", m.local.tm_year + 1900, m.local.tm_mon + 1, m.local.tm_mday,
                   m.local.tm_hour, m.local.tm_min, m.local.tm_sec);
}

void Engine::showAlert(const std::string& text) {
    // With no scene attached the message is dropped, not queued.
    if (gamePlay) gamePlay->ShowAlertMessage(text);
}

void Engine::busyOff() {
    if (gamePlay) gamePlay->RemoveProgressLayer();
}

// ---- Sending -------------------------------------------------------------------

void Engine::tradeDiamond(const std::string& tradeNo, int itemId, float price, TradeDone done) {
    // Answers are matched to trades by number alone, so a trade without one could never be
    // settled. The early exits here call the completion at once, before this method returns;
    // callers must be ready for that.
    if (tradeNo.empty()) {
        vg::Log::write("Engine: a trade without a number is not sent");
        busyOff();
        if (done) done(TradeOutcome::Failed);
        return;
    }
    // A confirmed number answers its first result again: it must not be
    // applied twice, so it is not asked for again.
    if (trades.isConfirmed(tradeNo)) {
        vg::Log::write("Engine: that trade is settled already");
        busyOff();
        if (done) done(TradeOutcome::Failed);
        return;
    }
    // The current number given again is a resend: the trade is listed already, so only the
    // completion and the request are new. settleTrade clears currentTradeNo, which lets the next
    // trade register itself.
    if (tradeNo != currentTradeNo) {
        currentTradeNo = tradeNo;
        currentTradeItem = itemId;
        currentTradePrice = price;
        trades.addPending({tradeNo, itemId, price});
    }
    // Registered before the request goes out, so even an answer that arrives during the send finds
    // someone to tell.
    trades.addCompletion(tradeNo, std::move(done));
    sendTrade({tradeNo, itemId, price});
}

bool Engine::tradeNeedsSavedProgress(int itemId) {
    // For these ids ShowBuyDiamondError turns the kUnsavedProgress code into a save and one more
    // try. For others, such as 24, the same code is a plain refusal.
    return (itemId >= 21 && itemId <= 23) || (itemId >= 41 && itemId <= 46) || itemId == 15;
}

void Engine::sendTrade(const TradeOrder& trade) {
    const std::string userid = std::to_string(userId);
    // The balance is read at the moment of sending, so a trade sent again carries the current
    // balance and a newly made signature.
    const std::string balance = std::to_string(diamond);
    const std::string item = std::to_string(trade.itemId);
    const std::string fee = realText(trade.price);
    // The signature covers these texts in this order, and the very same strings are sent below.
    // Formatting the price a second time in another way would make the two disagree.
    const std::string sign =
        RequestSignature::of(trade.tradeNo + userid + balance + item + fee, ConfigData::getInstance()->getSignSalt());
    // Without a server the trade is not marked as awaited, so a later unrelated failure is not
    // taken for its answer. It stays pending.
    if (!server) return;
    // Marked before the call, so a reply delivered from inside the send is already matched to this
    // trade.
    trades.awaitTrade(trade.tradeNo);
    server->saveBuyDiamondToServer(sign, trade.tradeNo, userid, balance, item, fee);
}

// The server record holds no trade list of its own: the trades the local
// save still waited for would be lost with the local game, paid ones too.
void Engine::resumeSavedTrades(const vg::Dictionary* loaded, vg::RefPtr<vg::Dictionary> local) {
    // When the loaded record has its own list, that list decides alone and the local save is not
    // consulted.
    if (holds(loaded, "unfinishTrade")) {
        restorePendingTrades(TradeOrder::listFromSaveText(textOf(loaded, "unfinishTrade")));
        return;
    }
    // A game too damaged to load still names its trades truly: it passed its check.
    if (!local) local = signedLocalRecord(false);
    // The second kind of local record is tried only when the first gives nothing. Whichever is
    // found must still pass the account check below.
    if (!local) local = signedLocalRecord(true);
    // Another account's trades are not ours to send.
    if (!local || textOf(local.get(), "userid") != std::to_string(userId)) return;
    if (holds(local.get(), "unfinishTrade")) {
        restorePendingTrades(TradeOrder::listFromSaveText(textOf(local.get(), "unfinishTrade")));
    }
}

void Engine::restorePendingTrades(std::vector<TradeOrder> saved) {
    // Restored trades go straight to sendTrade with their old numbers. They get no completion and
    // don't become the current trade, so a confirmation applies the item without any asker being
    // told.
    for (const TradeOrder& trade : trades.restore(std::move(saved))) sendTrade(trade);
}

// Unanswered (or answered with an HTTP error): the trade stays pending and
// goes out again, with its number, after a while; a few times per run, then
// it waits for the next load.
void Engine::resendLater(const std::string& tradeNo) {
    // This both counts the attempt and decides on it: once it says no, no timer is set and the
    // trade just stays pending.
    if (!trades.countResend(tradeNo)) return;
    vg::Director::getInstance().getScheduler().scheduleOnce(
        [this, tradeNo](float) {
            // The trade is looked up again when the timer fires, because it may have been settled
            // meanwhile. It is copied since the pointer leads into the pending trades, which
            // sending may change.
            if (const TradeOrder* trade = trades.pendingTrade(tradeNo)) sendTrade(TradeOrder(*trade));
        },
        &tradeTimers, kTradeResendDelay, resendKey(tradeNo));
}

// ---- Matching replies to requests ------------------------------------------------

const TradeOrder* Engine::answeredTrade(const std::string& tradeNo) {
    // Null means the answer fits no pending trade. Callers must then grant nothing and settle
    // nothing.
    const TradeOrder* trade = trades.answeredTrade(tradeNo);
    if (!trade) vg::Log::write("Engine: a trade answer for no pending trade was not applied");
    return trade;
}

// The number is taken by value, so it stays intact even if a callback changes the string it came
// from.
void Engine::reportTradeEnd(std::string tradeNo, TradeOutcome outcome) {
    // The callbacks are taken out before they run, so each is called once, and one that starts the
    // same trade again registers a fresh completion.
    for (TradeDone& done : trades.takeCompletions(tradeNo)) done(outcome);
}

void Engine::settleTrade(const std::string& tradeNo, Settled how) {
    // The item id comes back only if the trade was still pending. Without it there is nothing new
    // to save and no order to finish, so a repeated settlement ends early.
    const std::optional<int> itemId = trades.settle(tradeNo, how);
    if (tradeNo == currentTradeNo) currentTradeNo.clear();
    vg::Director::getInstance().getScheduler().unschedule(resendKey(tradeNo), &tradeTimers);
    if (!itemId) return;
    // The local save must not name a settled trade: sent again after a load,
    // its number is answered with its first result, granted a second time.
    saveDataToLocal();
    // A dropped trade has no verdict from the server, so its SDK order is left unfinished and
    // purchaseInProgress is not touched.
    if (how == Settled::Dropped) return;
    // The server has settled a paid order either way: the SDK may let it go.
    if (isMoneyItem(*itemId)) {
        purchaseInProgress = false;
        Singleton<PurchaseSupport>::instance()->finishOrder(tradeNo.c_str());
    }
}

// ---- Answers ---------------------------------------------------------------------

void Engine::RemoveProgressLayer() {
    // No answer to a trade (or a post the server answered with an unknown code).
    const std::string tradeNo = trades.takeUnanswered();
    if (!tradeNo.empty()) resendLater(tradeNo);
    busyOff();
    // The asker hears of a failure although the trade is still pending. If a resend is confirmed
    // later, the item is applied but this completion, already used up, is not called again.
    if (!tradeNo.empty()) reportTradeEnd(tradeNo, TradeOutcome::Failed);
}

void Engine::GameCheckTradeOrder(const std::string& tradeNo) {
    const TradeOrder* trade = answeredTrade(tradeNo);
    if (!trade) {
        // About no trade still pending: nothing to send again.
        busyOff();
        return;
    }
    // The scene sends the current trade again: make it the one not settled yet.
    currentTradeNo = trade->tradeNo;
    // Item and price must move together with the number, since a trade sent under the current
    // number is not registered anew by tradeDiamond.
    currentTradeItem = trade->itemId;
    currentTradePrice = trade->price;
    if (!gamePlay) {
        // Nobody sends it again soon: the asker hears of a failure.
        resendLater(tradeNo);
        reportTradeEnd(tradeNo, TradeOutcome::Failed);
        return;
    }
    // No end is reported on this path: the completion stays registered and the answer to the
    // repeated trade will use it.
    gamePlay->GameCheckTradeOrder();
}

void Engine::failedBuyGoods() {
    // Empty when the failed request was not a trade. The alert is shown either way, but only a
    // trade is resent and reported.
    const std::string tradeNo = trades.takeTradeReply();
    if (!tradeNo.empty()) resendLater(tradeNo);
    showAlert(localText("Engine_cpp_54"));
    busyOff();
    if (!tradeNo.empty()) reportTradeEnd(tradeNo, TradeOutcome::Failed);
}

// Picks the message for the item, then leaves one of two flags for the CompleteTrade that follows:
// unsavedProgressReply asks for a save and a retry, refusalReply for settling the trade as
// refused.
void Engine::ShowBuyDiamondError(int itemId, int code) {
    if (itemId >= 1 && itemId <= 4) {
        showAlert(localText("Engine_cpp_49"));
    } else if (itemId == 51) {
        if (gamePlay) gamePlay->newHeroEnableBuyButton();
        showAlert(localText("Engine_cpp_55"));
    } else if (itemId == 52) {
        // The text for any code outside 1000 to 1004.
        const char* key = "Engine_cpp_61";
        switch (code) {
            case 1000: key = "Engine_cpp_56"; break;
            case 1001: key = "Engine_cpp_57"; break;
            case 1002: key = "Engine_cpp_58"; break;
            case 1003: key = "Engine_cpp_59"; break;
            case 1004: key = "Engine_cpp_60"; break;
            default: break;
        }
        showAlert(localText(key));
    } else if (itemId == 53) {
        showAlert(localText("Engine_cpp_66"));
    } else if (itemId == 61 && code == 1) {
        // Today's share reward was taken already.
        shareRewardAvailable = false;
        shareDay = getTimeDay();
        if (gamePlay) gamePlay->UpdateTodayShareTag();
    } else if (itemId == 62 && code == 0) {
        showAlert(localText("Engine_cpp_70"));
        // The same mark a confirmed claim leaves, so isMonthCardDiamondTaken answers yes for the
        // rest of the day.
        vg::UserDefault::getInstance().setStringForKey(monthCardClaimKey(userId), GetTodayDate());
        if (gamePlay) gamePlay->storeClickButtonsCallback();
    }
    // The server judges a progress grant by the save it holds: one it
    // refused for that is asked again once, after a save.
    if (code == kUnsavedProgress && tradeNeedsSavedProgress(itemId) && trades.awaitsTrade()) {
        // The busy layer is left up on purpose, since the trade may go out again after the save.
        // CompleteTrade removes it if no retry follows.
        unsavedProgressReply = true;
        return;
    }
    busyOff();
    // The CompleteTrade that follows settles a refused trade.
    refusalReply = trades.awaitsTrade();
}

void Engine::CompleteTrade(const std::string& tradeNo) {
    // Stays empty when the answer matched no trade, and then nobody is told of an end.
    std::string ended;
    TradeOutcome outcome = TradeOutcome::Failed;
    if (tradeReply.open) {
        // The end of a confirmation (its number was matched as it opened).
        const TradeReply reply = std::move(tradeReply);
        // Closed before settling, so the saving and the callbacks that follow don't run as if the
        // confirmation were still open.
        tradeReply = TradeReply{};
        ended = reply.tradeNo;
        // False when the confirmation named another item. The trade is then reported as failed but
        // not settled.
        if (reply.applies) {
            settleTrade(reply.tradeNo, Settled::Confirmed);
            outcome = TradeOutcome::Confirmed;
        } else {
            // Confirmed for another item: the trade stays pending.
            busyOff();
        }
    } else if (const TradeOrder* order = answeredTrade(tradeNo)) {
        // The insert comes last so that a number uses up its one retry only when a save can really
        // be made. The first refusal inserts it and retries; a second finds it there and falls
        // through to the refusal below.
        if (unsavedProgressReply && server && !savingBlocked && progressRetried.insert(tradeNo).second) {
            // Saved first, then asked again; it stays pending meanwhile.
            tradesBeforeSave.push_back(*order);
            unsavedProgressReply = false;
            // Returns without reporting: the completion and the busy layer both wait for the
            // second answer.
            saveDataToServer(false);
            return;
        }
        // A refusal, or an answer that failed its check.
        const bool refused = refusalReply || unsavedProgressReply;
        // ShowBuyDiamondError left the busy layer up in the hope of a retry that is not coming.
        if (unsavedProgressReply) busyOff();
        ended = tradeNo;
        outcome = refused ? TradeOutcome::Refused : TradeOutcome::Failed;
        // A refusal is a verdict, so a money item's order gets finished. A failed check is not, so
        // that order stays open.
        settleTrade(tradeNo, refused ? Settled::Refused : Settled::Dropped);
    }
    // Both flags describe one answer only. Left set, they would turn the next failed check into a
    // refusal.
    unsavedProgressReply = false;
    refusalReply = false;
    if (gamePlay) gamePlay->setTradeRetryCount(0);
    if (!ended.empty()) reportTradeEnd(ended, outcome);
}

void Engine::CompleteTrade() {
    // A copy is needed because settleTrade takes a reference and clears currentTradeNo halfway.
    // Passing the member itself would leave an empty number for the timer and the report.
    const std::string given = currentTradeNo;
    if (!given.empty()) settleTrade(given, Settled::Dropped);
    refusalReply = false;
    unsavedProgressReply = false;
    if (gamePlay) gamePlay->setTradeRetryCount(0);
    if (!given.empty()) reportTradeEnd(given, TradeOutcome::GivenUp);
}

void Engine::updateUIByItemid(int itemId, const std::string& tradeNo) {
    // A confirmation that passed its check; it ends with CompleteTrade.
    tradeReply = TradeReply{};
    // Opened before the match, with applies still false, so an answer that fails either test below
    // makes CompleteTrade settle nothing.
    tradeReply.open = true;
    // Late, repeated or not ours: nothing is granted again.
    const TradeOrder* trade = answeredTrade(tradeNo);
    if (!trade) return;
    // Set only for a pending trade. With no match it stays empty and nobody is told; with the
    // wrong item it is set, so the asker hears of a failure.
    tradeReply.tradeNo = tradeNo;
    if (trade->itemId != itemId) {
        vg::Log::write("Engine: a trade confirmation for another item was not applied");
        return;
    }
    tradeReply.applies = true;
    applyItemEffect(itemId);
}

void Engine::applyItemEffect(int itemId) {
    switch (itemId) {
        case 1: {
            const clickerNum gold = getInAppGold(kInAppGoldSeconds);
            if (gamePlay) gamePlay->UpdateTotalGold(gold);
            showAlert(vg::formatText(localText("StoreLayer_cpp_14"), makeFormatString(gold)));
            if (gamePlay && gamePlay->isStoreOpen()) gamePlay->storeUpdateGoldLabel(getInAppGold(kInAppGoldSeconds));
            break;
        }
        case 2: {
            // Read once, so the souls granted and the number in the message agree. Without a scene
            // both are zero.
            const int souls = gamePlay ? gamePlay->getSoulPurchaseAmount() : 0;
            if (gamePlay) gamePlay->UpdateHeroSouls(souls);
            showAlert(vg::formatText(localText("BuySoulLayer_cpp_4"), souls));
            break;
        }
        case 3:
            if (gamePlay) gamePlay->buyGildedType(0);
            break;
        case 4:
            if (gamePlay) gamePlay->ResetCoolDownTimes();
            showAlert(localText("StoreLayer_cpp_15"));
            if (gamePlay && gamePlay->isStoreOpen()) gamePlay->storeClearResetMark();
            break;
        // No diamonds are added here: the new balance is set by addTotalDiamond.
        case 5: case 6: case 7: case 8: case 9: case 10:
            // The server lists every pack bought (its first-purchase bonus is spent).
            recordBoughtItem(itemId);
            break;
        case 12:
            // The first-purchase gift: granted on its confirmation, once.
            if (!CheckIsItemId(",12,")) {
                recordBoughtItem(itemId);
                if (gamePlay) gamePlay->buyGildedType(1);
            }
            break;
        case 13:
            if (gamePlay) gamePlay->buyCardType(0);
            break;
        case 14:
            showAlert(localText("StoreLayer_cpp_28"));
            // The three entries go in before the cell data is rebuilt from them.
            for (int id : {29, 30, 31}) addAncientViewData(id);
            ReUpdateAncientCellData();
            if (!CheckIsItemId(",14,")) boughtItems += ",14";
            break;
        case 15:
            // The model changes with or without a scene; only the redrawing depends on one.
            setAllHeroLevelTo150();
            if (gamePlay) {
                gamePlay->RefreshAfterModelChange();
                gamePlay->UpdateSkillButtons();
                if (gamePlay->isStoreOpen()) gamePlay->storeUpdateGoldLabel(getInAppGold(kInAppGoldSeconds));
            }
            break;
        case 16:
            if (gamePlay) {
                gamePlay->createBuyRelicItemLayer();
                gamePlay->buyRelicItem(false);
                gamePlay->buyRelicItem(false);
                gamePlay->buyRelicItem(true);
            }
            break;
        case 41: case 42: case 43: case 44: case 45: case 46:
            boughtItems += "," + std::to_string(itemId);
            if (gamePlay) gamePlay->CheckAchieveReward();
            break;
        case 51:
            if (gamePlay) gamePlay->newHeroCloseCallBack();
            // Set before the state change and the refresh, so both already see the hero as owned.
            boxHeroOwned = true;
            showAlert(localText("Engine_cpp_52"));
            ChangeBoxHeroState();
            if (gamePlay) {
                gamePlay->RefreshAfterModelChange();
            }
            busyOff();
            break;
        case 52:
            showAlert(localText("Engine_cpp_62"));
            busyOff();
            break;
        case 53:
            atlasHeroOwned = true;
            showAlert(localText("Engine_cpp_65"));
            ChangeAtlasHeroState();
            if (gamePlay) {
                gamePlay->RefreshAfterModelChange();
            }
            busyOff();
            if (gamePlay) gamePlay->newHeroCloseCallBack();
            break;
        case 61:
            shareRewardAvailable = false;
            shareDay = getTimeDay();
            showAlert(vg::formatText(localText("Engine_cpp_69"), StoreItemHandle::getInstance()->getShareReward()));
            if (gamePlay) gamePlay->UpdateTodayShareTag();
            break;
        case 62:
            showAlert(localText("Engine_cpp_77"));
            vg::UserDefault::getInstance().setStringForKey(monthCardClaimKey(userId), GetTodayDate());
            break;
        case 94:
            if (gamePlay) gamePlay->taskServerDealCallBack();
            break;
        default:
            break;
    }
    // A general message for ids 5 to 40 except 12 and 21 to 23, on top of any shown above: item 14
    // gets two, items 12, 22 and 41 none from here. It covers ids without a case too, such as 30.
    if (itemId >= 5 && itemId <= 40 && itemId != 12 && (itemId < 21 || itemId > 23)) {
        showAlert(localText("Engine_cpp_48"));
    }
}

void Engine::recordBoughtItem(int itemId) {
    const std::string id = std::to_string(itemId);
    if (CheckIsItemId("," + id + ",")) return;
    // The list is comma-separated with no leading comma when it starts empty: "" becomes "5", then
    // adding 12 gives "5,12". An id found already is not added twice.
    boughtItems += boughtItems.empty() ? id : "," + id;
}

void Engine::addTotalDiamond(int newTotal, int mode) {
    // An early return leaves the balance, the messages and the busy layer alone; for a
    // confirmation that doesn't apply, CompleteTrade removes the layer.
    if (skippingTradeReply()) return;
    // Widened first, so the difference of two distant totals can't overflow an int. From 380 to
    // 500 it is 120.
    const long long change = static_cast<long long>(newTotal) - diamond;
    // Mode 0 sets the balance silently, 1 adds a message, and 2 or more adds the animation as
    // well.
    if (mode >= 2 && gamePlay) {
        const float width = gamePlay->getVisibleWidth();
        const float height = gamePlay->getVisibleHeight();
        gamePlay->playGetDiamondAction({0.5f * width, 0.6f * height}, gamePlay->getDiamondCounterPoint(),
                                       saturatedInt(change));
    }
    if (mode >= 1) {
        if (change < 0) {
            showAlert(vg::formatText(localText("Engine_cpp_64"), -change, diamond));
        } else if (change > 0) {
            showAlert(vg::formatText(localText("Engine_cpp_63"), change, diamond));
        }
    }
    // Assigned after the messages, which are formatted with the balance before the change: going
    // from 300 to 250 passes 50 and 300.
    diamond = newTotal;
    busyOff();
}

void Engine::updateStoreLayerState() {
    if (skippingTradeReply() || !gamePlay) return;
    if (gamePlay->isStoreOpen()) gamePlay->storeUpdateButtonState();
    if (gamePlay->isDiamondShopOpen()) gamePlay->diamondShopSetBalance(diamond);
}

void Engine::buyDiamondCallBack1(int itemId) {
    if (skippingTradeReply()) return;
    busyOff();
    if (gamePlay && gamePlay->isStoreOpen()) {
        gamePlay->storeClickButtonsCallback();
        if (itemId == 14) gamePlay->storeGetDiamondGuide();
    }
    // The ancient pack is a paid purchase like the diamond packs.
    if (itemId == 14) purchaseInProgress = false;
}

void Engine::buyDiamondCallBack2() {
    if (skippingTradeReply()) return;
    if (gamePlay && gamePlay->isStoreOpen() && gamePlay->isDiamondShopOpen()) checkAchievement(0);
    busyOff();
    // The diamond packs clear this here; buyDiamondCallBack1 does it for item 14.
    purchaseInProgress = false;
    // The pack is still pending until CompleteTrade: its item names it.
    const TradeOrder* pack = trades.pendingTrade(tradeReply.tradeNo);
    if (gamePlay && pack) gamePlay->diamondPackConfirmed(pack->itemId);
}

void Engine::redBagDiamondBack() {
    if (skippingTradeReply()) return;
    const int base = gamePlay ? gamePlay->getRedBagDiamondBase() : 0;
    // The amount shown is the balance now less the recorded base, 1088 less 1000 giving 88, so the
    // new total must be set before this runs.
    const std::string text =
        vg::formatText(localText("randomLabel_5"), static_cast<long long>(diamond) - base);
    if (gamePlay) {
        gamePlay->redBagSetDescText(text);
        gamePlay->redBagAction();
    }
}

void Engine::startSendBarrageData() {
    if (skippingTradeReply()) return;
    if (gamePlay) gamePlay->sendMsgSaveBarrageDataToServer();
}

// ---- SDK purchases -----------------------------------------------------------------

void Engine::onSdkPurchaseResult(int code, vg::Dictionary* result) {
    if (code != 0) {
        // While a purchase is in progress the busy layer belongs to it and is not taken down by
        // another result.
        if (!purchaseInProgress) busyOff();
        return;
    }
    const std::string order = textOf(result, "order");
    // Without an order number nothing could be matched or finished, so such a result grants
    // nothing.
    if (!holds(result, "order") || !holds(result, "type") || order.empty()) return;
    const int type = intOf(result, "type");
    // Delivered again after the server confirmed it: only let it go.
    if (trades.isConfirmed(order)) {
        Singleton<PurchaseSupport>::instance()->finishOrder(order.c_str());
        busyOff();
        return;
    }
    purchaseInProgress = true;
    // Types 1 to 4 are granted and recorded on the spot; money items become a trade and are
    // granted only on the server's answer.
    switch (type) {
        case 1: {
            const clickerNum gold = getInAppGold(kInAppGoldSeconds);
            if (gamePlay) gamePlay->UpdateTotalGold(gold);
            showAlert(vg::formatText(localText("Engine_cpp_45"), makeFormatString(gold)));
            savePurchase(1, 1, SpecialCalc::toAbbrevStdString(gold));
            break;
        }
        case 2: {
            const int souls = gamePlay ? gamePlay->getSoulPurchaseAmount() : 0;
            if (gamePlay) {
                gamePlay->UpdateHeroSouls(souls);
                gamePlay->storeCloseLayer();
            }
            showAlert(vg::formatText(localText("Engine_cpp_46"), souls));
            savePurchase(2, 1, std::to_string(souls));
            break;
        }
        case 3:
            if (gamePlay) gamePlay->buyGildedType(0);
            savePurchase(3, 1, "1");
            break;
        case 4:
            if (gamePlay) gamePlay->ResetCoolDownTimes();
            showAlert(localText("Engine_cpp_47"));
            if (gamePlay) gamePlay->storeCloseLayer();
            savePurchase(4, 1, "1");
            break;
        case 5: case 6: case 7: case 8: case 9: case 10: case 14: {
            const float price =
                holds(result, "price") ? static_cast<float>(numberOf(result, "price")) : moneyPrice(type);
            // The order is finished once the server has settled the trade.
            tradeDiamond(order, type, std::isfinite(price) ? price : moneyPrice(type));
            // Skips the lines after the switch, so purchaseInProgress stays set and the order
            // stays open until the trade's answer.
            return;
        }
        default:
            showAlert(localText("Engine_cpp_48"));
            busyOff();
            break;
    }
    // Granted at once: nothing is left in progress.
    purchaseInProgress = false;
    // For types 1 to 4 this follows savePurchase, so the grant is written to the saves before the
    // SDK lets the order go.
    Singleton<PurchaseSupport>::instance()->finishOrder(order.c_str());
}

void Engine::savePurchase(int itemId, int count, const std::string& amount) {
    const std::string item = std::to_string(itemId);
    const std::string number = std::to_string(count);
    // The check text joins item, count and amount without separators, so item 3, once, with amount
    // "1" encodes "311". The amount itself is sent in plain form as well.
    if (server) server->savePurchaseToServer(item, number, encrypt(item + number + amount), amount);
    saveDataToServer(false);
    // The local save is made even when no server is attached, so the grant is kept on the device.
    saveDataToLocal();
}

std::string Engine::encrypt(const std::string& text) {
    const std::string key = ConfigData::getInstance()->getEncryptKey();
    // An empty key would make the index below a remainder by zero, so the result is an empty
    // string instead.
    if (key.empty()) {
        vg::Log::write("Engine: no purchase-record key is configured");
        return {};
    }
    std::string combined(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The key repeats along the text: with a three-byte key, byte 4 uses key byte 1. Equal
        // bytes give a zero, so the result must be handled by its length and not as a C string.
        // The same key applied again restores the text.
        combined[i] = static_cast<char>(text[i] ^ key[i % key.size()]);
    }
    return combined;
}

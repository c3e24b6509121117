// Engine: the server's relays (ranking, messages, barrages, rewards).

#include "model/Engine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <limits>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "model/EngineInternal.h"
#include "model/StoreItemHandle.h"
#include "model/base/BigNumbers.h"
#include "model/base/RecordAccess.h"
#include "platform/base/JsonConverter.h"
#include "platform/base/Log.h"
#include "platform/system/SecureStore.h"
#include "platform/base/String.h"
#include "platform/base/TextFormat.h"

using namespace bigNumbers;
using namespace engineInternal;
using namespace recordAccess;

// ===========================================================================
// Server relays
// ===========================================================================

void Engine::getPayInfo() {
    // With no server set the request is dropped and the caller is not told. The other requests and
    // posts in this group do the same.
    if (server) server->getPayInfo();
}

void Engine::saveRankData() {
    if (server) server->saveRankDataToServer(highestZone, true);
}

void Engine::saveNickData(const std::string& country, const std::string& nickname) {
    if (server) server->saveNickDataToServer(country, nickname);
}

void Engine::requestMessage(int mid, int mtype) {
    if (server) server->requestMessageFromServer(mid, mtype);
}

void Engine::saveMessageToServer(const std::string& text, int mcolor, int mtype) {
    messageType = mtype;
    if (!server) return;
    // awaitPost comes before the post and pairs with takePostReply, which SaveMessageResult and
    // failedSaveMsgData call once the outcome is known. A new way for a post to end has to make
    // that call too.
    trades.awaitPost();
    server->saveMessageToServer(text, mcolor, mtype);
}

void Engine::saveBarrageDataToServer(const std::string& text, int mcolor, int mzone) {
    if (!server) return;
    trades.awaitPost();
    server->saveBarrageToServer(text, mcolor, mzone);
}

void Engine::requestBarrageData(int mzone) {
    if (server) server->requestBarrageFromServer(mzone);
}

// ---- Rewards and pay information -------------------------------------------------

void Engine::getRewardFromServer(const std::string& body, const std::string& check) {
    // A reply without a check value is only logged and dropped, so the game goes on. One whose
    // check value does not match takes the harder path below: SaveEndError with stop set blocks
    // all further saving and ends the run.
    if (check.empty()) {
        vg::Log::write("Engine: a reward list came without its check value");
        return;
    }
    if (!resultSigned(body, check)) {
        SaveEndError("endError", "getRewardError", true);
        return;
    }
    vg::RefPtr<vg::Dictionary> reply(vg::JsonConverter::dictionaryFrom(body));
    const vg::RefPtr<vg::Array> entries(reply ? asArray(reply->objectForKey("result")) : nullptr);
    if (!entries || entries->count() == 0) return;

    // The stored token is read once and compared with each entry's own. Entries for another token
    // are passed over, and an empty stored token matches nothing, so an entry without a token
    // cannot match it either.
    const std::string token = vg::SecureStore::getInstance().getString("token");
    for (const auto& item : entries->items()) {
        const vg::Dictionary* entry = asDict(item.get());
        if (!entry || token.empty() || textOf(entry, "token") != token) continue;
        if (gamePlay) gamePlay->rewardLayerCreate();

        std::string title;
        const std::string other = textOf(entry, "other");
        const std::string memo = textOf(entry, "memo");
        if (intOf(entry, "rewardType") == 1 && !other.empty()) title = vg::formatText(localText("Engine_cpp_71"), other);
        if (!memo.empty()) title += "\n" + memo;
        if (gamePlay) gamePlay->rewardLayerSetTitle(title);

        // Only the display goes through this helper. The grants below are made whether or not a
        // scene is there to show them.
        auto row = [this](int kind, int amount) {
            if (gamePlay) gamePlay->rewardLayerAddReward(kind, amount);
        };
        // The "gold" member counts hours of income, not gold: 2 becomes 7200 seconds for
        // getInAppGold, whose result is credited, while the row shows the 2.
        if (const int hours = intOf(entry, "gold"); hours > 0) {
            checkCurrentGold(getInAppGold(static_cast<double>(hours) * 3600.0), 0);
            row(3, hours);
        }
        if (const int diamonds = intOf(entry, "diamond"); diamonds > 0) {
            // A server grant: the server has added it to its balance too.
            addSaturated(diamond, diamonds);
            row(6, diamonds);
        }
        if (const int souls = intOf(entry, "heroSouls"); souls > 0) {
            addHerosoul(souls);
            row(5, souls);
        }
        if (const int ascend = intOf(entry, "ascend"); ascend > 0) {
            addAscend(ascend);
            row(2, ascend);
        }
        if (const int cards = intOf(entry, "monsterCard"); cards > 0) {
            RewardMonsterCard(cards);
            row(1, cards);
        }
    }
    // Runs once after the whole list, so several entries cost one recalculation. It also runs when
    // no entry matched the token.
    rewardCallBack();
}

// The totals are recalculated before the hero states and the scene is refreshed last, so what it
// draws comes from the updated model.
void Engine::rewardCallBack() {
    recalculate();
    changeHeroState();
    if (gamePlay) {
        gamePlay->RefreshAfterModelChange();
    }
}

// A body that does not parse changes nothing and leaves payInfoLoaded as it was. Otherwise each
// part is optional: an absent or empty end date or sale context keeps what the store already has.
void Engine::setPayInfo(const std::string& body) {
    vg::RefPtr<vg::Dictionary> config(vg::JsonConverter::dictionaryFrom(body));
    if (!config) return;
    StoreItemHandle* store = StoreItemHandle::getInstance();
    if (const vg::Array* purchases = asArray(config->objectForKey("purchases"))) {
        for (const auto& item : purchases->items()) {
            const vg::Dictionary* purchase = asDict(item.get());
            if (!purchase) continue;
            // The sign of the price is dropped, so -4.99 is stored as 4.99. NaN and infinity
            // become 0, and a value too large for a float is capped at the largest float, because
            // converting it directly would be undefined.
            const double price = std::fabs(numberOf(purchase, "price"));
            const float narrowed = std::isfinite(price) ? static_cast<float>(std::min(
                                                              price, static_cast<double>(std::numeric_limits<float>::max())))
                                                        : 0.0f;
            store->addStoreItem(intOf(purchase, "type"), intOf(purchase, "discount"), narrowed);
        }
    }
    const std::string endDate = textOf(config.get(), "enddate");
    if (!endDate.empty()) store->setEndTime(endDate);
    const std::string context = textOf(config.get(), "context");
    if (!context.empty()) store->setSaleContext(context);
    payInfoLoaded = true;
}

// ---- Ranking, nickname, messages and barrage ---------------------------------------

void Engine::getRankData(const std::string& body, const std::string& errorstr) {
    vg::RefPtr<vg::Dictionary> reply(vg::JsonConverter::dictionaryFrom(body));
    vg::Array* list = reply ? asArray(reply->objectForKey("result")) : nullptr;
    // rankingList and rankingMe are non-null after this call, even for a reply that does not
    // parse. They hold references to arrays inside the reply, so those outlive the parsed
    // dictionary.
    rankingList = list ? vg::RefPtr<vg::Array>(list) : vg::makeRef<vg::Array>();
    vg::Array* mine = reply ? asArray(reply->objectForKey("resultme")) : nullptr;
    if (mine) {
        // Renumbers the rows in place, so it has to run on the array that is then kept as
        // rankingMe.
        updateRankDataMe(mine);
        rankingMe = vg::RefPtr<vg::Array>(mine);
    } else {
        rankingMe = vg::makeRef<vg::Array>();
    }
    // noRank is only ever raised here. A later reply without "NoRank" does not lower it.
    if (rankingList->count() > 1 && errorstr == "NoRank") noRank = true;
    if (auto* group = dynamic_cast<vg::String*>(reply ? reply->objectForKey("group") : nullptr)) {
        rankingGroup = group->getString();
    }
}

void Engine::updateRankDataMe(vg::Array* rows) {
    if (!rows) return;
    int ownerRank = 0;
    std::size_t ownerIndex = 0;
    for (std::size_t i = 0; i < rows->count(); ++i) {
        const vg::Dictionary* row = asDict(rows->objectAtIndex(i));
        if (row && textOf(row, "type") == "owner") {
            ownerRank = intOf(row, "rank");
            ownerIndex = i;
            break;
        }
    }
    // Rows ranked above the owner keep their rank, and the rest are numbered on from the owner in
    // list order. With the owner at 5 and other rows at 4, 5 and 6, the 4 stays, the 5 becomes 6
    // and the 6 becomes 7, so nobody shares the owner's place.
    long long below = 0;
    for (std::size_t i = 0; i < rows->count(); ++i) {
        if (i == ownerIndex) continue;
        vg::Dictionary* row = asDict(rows->objectAtIndex(i));
        if (!row || intOf(row, "rank") < ownerRank) continue;
        ++below;
        setText(row, "rank", std::to_string(saturatedInt(ownerRank + below)));
    }
}

void Engine::openRankingLayer() {
    if (gamePlay) gamePlay->openRankingLayer();
}

void Engine::failedOpenRaningLayer() {
    showAlert(localText("Engine_cpp_51"));
    busyOff();
}

void Engine::closeNicknameAlertLayer() {
    if (gamePlay) gamePlay->closeNicknameAlertLayer();
}

void Engine::failedSaveNickData(const std::string& text) {
    showAlert(text);
    if (gamePlay) gamePlay->closeCurrentAlertLayer();
}

void Engine::getMessageData(const std::string& body) {
    // The reply is kept as raw text. Allowing the next load here mirrors requestMsgFailed, so both
    // outcomes of a request reopen loading.
    messageBoardText = body;
    if (gamePlay) gamePlay->setMessagesMayLoad(true);
}

void Engine::openMessageLayer() {
    if (gamePlay) gamePlay->openMessageLayer();
}

void Engine::requestMsgFailed() {
    // A failed pull of older messages does not stop the next one.
    if (gamePlay) gamePlay->setMessagesMayLoad(true);
    busyOff();
}

void Engine::SaveMessageResult() {
    trades.takePostReply();
    if (gamePlay) gamePlay->closeSendMsgLayer();
}

void Engine::failedSaveMsgData(const std::string& text) {
    trades.takePostReply();
    showAlert(text);
    busyOff();
}

void Engine::SaveBarrageResult() {
    trades.takePostReply();
    if (gamePlay) gamePlay->saveBarrageResult();
}

void Engine::getBarrageData(const std::string& body) {
    // The text is stored even without a scene. With one, the data is updated before a pending play
    // starts, and the pending mark is cleared first so that one request plays once.
    barrageText = body;
    if (!gamePlay) return;
    gamePlay->setBarrageArrived(true);
    gamePlay->updateBarrageData();
    if (gamePlay->isBarragePlayPending()) {
        gamePlay->setBarragePlayPending(false);
        gamePlay->playBarrageText();
    }
}

// ---- Sharing ---------------------------------------------------------------------

void Engine::onSdkSocialShareResult(int code, vg::Dictionary* result) {
    // SdkResultForwarder::onShare ends up here. A null result gives an empty channel, which after
    // a success is treated like any channel other than "wechat".
    shareMsgResult(code, result ? textOf(result, "target") : std::string());
}

void Engine::shareMsgResult(int code, const std::string& channel) {
    if (code != 0) {
        showAlert(localText("Engine_cpp_68"));
        return;
    }
    showAlert(localText("Engine_cpp_67"));
    // Code 0 is success. The "wechat" reward is decided by the scene: its share gold, and diamonds
    // only if the scene says so. Other channels depend on shareRewardAvailable instead, which this
    // method reads but does not clear.
    if (channel == "wechat") {
        if (!gamePlay) return;
        gamePlay->shareMsgCloseLayer();
        gamePlay->UpdateTotalGold(gamePlay->getShareGold());
        if (gamePlay->isShareGivesDiamonds()) tradeDiamond(GetTime(), 60, 0.0f);
    } else if (shareRewardAvailable) {
        tradeDiamond(GetTime(), 61, 0.0f);
    }
}

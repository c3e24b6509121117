/*
 * Records what a connection reports to its owner: each callback becomes one line of text, so a
 * test can compare a whole sequence of calls, arguments included, with a list of strings. The
 * recorders implement the owner interfaces and take the formatting and the list from a shared
 * base. Lines stay in call order until a test clears them. No lock guards the list, so callbacks
 * and checks must run on the same thread or be ordered by a wait.
 */
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "services/net/IServerConnectApplication.h"
#include "services/net/IServerConnectEngine.h"
#include "services/net/IServerConnectLoginPage.h"
#include "services/net/IServerConnectRegisterPage.h"

namespace nettest {

// Each call as "name(arg|arg)".
class CallLog {
public:
    // Public so that a test can compare the list as a whole, sort it or clear it between cases; no
    // recorder empties it by itself.
    std::vector<std::string> calls;

protected:
    // Arguments are not escaped, so {"a", "b"} and {"a|b"} both give "name(a|b)". An empty
    // argument keeps its separator: {"x", ""} gives "name(x|)". A single empty argument looks the
    // same as none, "name()".
    void record(const char* name, std::initializer_list<std::string> args = {}) {
        std::string line = std::string(name) + "(";
        bool first = true;
        for (const auto& arg : args) {
            if (!first) line += '|';
            line += arg;
            first = false;
        }
        calls.push_back(line + ")");
    }
};

class RecordingEngine : public IServerConnectEngine, public CallLog {
public:
    // The account that the trade tests sign their replies for by default; a trade for user 43
    // therefore counts as another account's.
    int userId = 42;

    // Left out of the log, so a handler may ask for the id any number of times without changing
    // the expected sequence.
    int getUserId() const override { return userId; }
    void getCheckData(const std::string& body, const std::string& status, int code, const std::string& check) override {
        record("getCheckData", {body, status, std::to_string(code), check});
    }
    void getSavedStateFromServer(int state) override { record("getSavedStateFromServer", {std::to_string(state)}); }
    // The flag is spelled out because std::to_string would turn it into 1 or 0.
    void saveDataToServer(bool shop) override { record("saveDataToServer", {shop ? "true" : "false"}); }
    void getRewardFromServer(const std::string& body, const std::string& check) override {
        record("getRewardFromServer", {body, check});
    }
    void setPayInfo(const std::string& body) override { record("setPayInfo", {body}); }
    void RemoveProgressLayer() override { record("RemoveProgressLayer"); }
    void GameCheckTradeOrder(const std::string& tradeNo) override { record("GameCheckTradeOrder", {tradeNo}); }
    void failedBuyGoods() override { record("failedBuyGoods"); }
    void ShowBuyDiamondError(int itemId, int code) override {
        record("ShowBuyDiamondError", {std::to_string(itemId), std::to_string(code)});
    }
    void CompleteTrade(const std::string& tradeNo) override { record("CompleteTrade", {tradeNo}); }
    void updateUIByItemid(int itemId, const std::string& tradeNo) override {
        record("updateUIByItemid", {std::to_string(itemId), tradeNo});
    }
    void addTotalDiamond(int newTotal, int mode) override {
        record("addTotalDiamond", {std::to_string(newTotal), std::to_string(mode)});
    }
    void updateStoreLayerState() override { record("updateStoreLayerState"); }
    void buyDiamondCallBack1(int itemId) override { record("buyDiamondCallBack1", {std::to_string(itemId)}); }
    void buyDiamondCallBack2() override { record("buyDiamondCallBack2"); }
    void startSendBarrageData() override { record("startSendBarrageData"); }
    void redBagDiamondBack() override { record("redBagDiamondBack"); }
    void getRankData(const std::string& body, const std::string& errorstr) override {
        record("getRankData", {body, errorstr});
    }
    void openRankingLayer() override { record("openRankingLayer"); }
    void failedOpenRaningLayer() override { record("failedOpenRaningLayer"); }
    void closeNicknameAlertLayer() override { record("closeNicknameAlertLayer"); }
    void failedSaveNickData(const std::string& text) override { record("failedSaveNickData", {text}); }
    void getMessageData(const std::string& body) override { record("getMessageData", {body}); }
    void openMessageLayer() override { record("openMessageLayer"); }
    void requestMsgFailed() override { record("requestMsgFailed"); }
    void SaveMessageResult() override { record("SaveMessageResult"); }
    void failedSaveMsgData(const std::string& text) override { record("failedSaveMsgData", {text}); }
    void SaveBarrageResult() override { record("SaveBarrageResult"); }
    void getBarrageData(const std::string& body) override { record("getBarrageData", {body}); }
};

class RecordingLoginPage : public IServerConnectLoginPage, public CallLog {
public:
    void getLoginResult(int code) override { record("getLoginResult", {std::to_string(code)}); }
    // The "text:" mark keeps the two overloads apart: code 2 gives "getLoginResult(2)", the text
    // "2" gives "getLoginResult(text:2)".
    void getLoginResult(const std::string& text) override { record("getLoginResult", {"text:" + text}); }
};

class RecordingRegisterPage : public IServerConnectRegisterPage, public CallLog {
public:
    void getRegisterResult(int code) override { record("getRegisterResult", {std::to_string(code)}); }
    // Marked like the login text, so a code and a text with the same digits differ.
    void getRegisterResult(const std::string& text) override { record("getRegisterResult", {"text:" + text}); }
};

class RecordingApplication : public IServerConnectApplication, public CallLog {
public:
    void UpdateServerTime(long t) override { record("UpdateServerTime", {std::to_string(t)}); }
};

}  // namespace nettest

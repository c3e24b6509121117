#pragma once

#include <memory>
#include <string>

#include "services/net/IGameServer.h"
#include "services/net/IServerConnectEngine.h"

class Engine;
class ServerConnect;

// The model's game-server link in a simulated run: the game's own
// ServerConnect, placed between the model and the server so that the run can
// report what passed. Requests go from the model to the ServerConnect and
// answers from it to the model unchanged; on the way the link counts the
// saves and notes the load and the trade answers. The model owns it through
// its ServerFactory; the simulator keeps a second reference for the counts.
class SimServerLink : public IGameServer, public IServerConnectEngine {
public:
    // How the server answered the last diamond trade.
    enum class TradeAnswer {
        None,        // no trade sent, or no answer yet
        Confirmed,   // settled and applied
        Refused,     // an error code (see tradeErrorCode)
        NotYet,      // "not settled yet"; the model asks again
        Unverified,  // the answer's signature did not check out
        HttpError,
        NoAnswer,
    };

    explicit SimServerLink(Engine* model);
    ~SimServerLink() override;
    SimServerLink(const SimServerLink&) = delete;
    SimServerLink& operator=(const SimServerLink&) = delete;

    // ---- What passed -------------------------------------------------------
    int savesSent() const { return savesSent_; }
    int savesAnswered() const { return savesAnswered_; }
    // Answered with state 0 (saved).
    int savesAcknowledged() const { return savesAcknowledged_; }
    int lastSaveState() const { return lastSaveState_; }
    bool loadAnswered() const { return loadAnswered_; }
    // The download's "errorstr" ("NoData", "Success", "Error") and body.
    const std::string& loadStatus() const { return loadStatus_; }
    const std::string& loadBody() const { return loadBody_; }
    int tradesSent() const { return tradesSent_; }
    TradeAnswer tradeAnswer() const { return tradeAnswer_; }
    int tradeErrorCode() const { return tradeErrorCode_; }
    static const char* describe(TradeAnswer answer);

    // ---- IGameServer (the model's requests) --------------------------------
    void getDataFromServer() override;
    void getRewardFromServer() override;
    void getPayInfo() override;
    void saveDataToServer(const SaveValues& values, const std::string& equip, bool shop) override;
    void saveBuyDiamondToServer(const std::string& sign, const std::string& tradeno, const std::string& userid,
                                const std::string& diamond, const std::string& itemid,
                                const std::string& totalfee) override;
    void savePurchaseToServer(const std::string& itemId, const std::string& num, const std::string& check,
                              const std::string& getNum) override;
    void saveNickDataToServer(const std::string& country, const std::string& nickname) override;
    void saveRankDataToServer(int highestzone, bool isshowme) override;
    void requestMessageFromServer(int mid, int mtype) override;
    void saveMessageToServer(const std::string& memo, int mcolor, int mtype) override;
    void saveBarrageToServer(const std::string& memo, int mcolor, int mzone) override;
    void requestBarrageFromServer(int mzone) override;
    void detachOwner() override;

    // ---- IServerConnectEngine (the answers, passed on to the model) --------
    int getUserId() const override;
    void getCheckData(const std::string& body, const std::string& status, int code,
                      const std::string& check) override;
    void getSavedStateFromServer(int state) override;
    void saveDataToServer(bool shop) override;
    void getRewardFromServer(const std::string& body, const std::string& check) override;
    void setPayInfo(const std::string& body) override;
    void RemoveProgressLayer() override;
    void GameCheckTradeOrder(const std::string& tradeNo) override;
    void failedBuyGoods() override;
    void ShowBuyDiamondError(int itemId, int code) override;
    void CompleteTrade(const std::string& tradeNo) override;
    void updateUIByItemid(int itemId, const std::string& tradeNo) override;
    void addTotalDiamond(int newTotal, int mode) override;
    void updateStoreLayerState() override;
    void buyDiamondCallBack1(int itemId) override;
    void buyDiamondCallBack2() override;
    void startSendBarrageData() override;
    void redBagDiamondBack() override;
    void getRankData(const std::string& body, const std::string& errorstr) override;
    void openRankingLayer() override;
    void failedOpenRaningLayer() override;
    void closeNicknameAlertLayer() override;
    void failedSaveNickData(const std::string& text) override;
    void getMessageData(const std::string& body) override;
    void openMessageLayer() override;
    void requestMsgFailed() override;
    void SaveMessageResult() override;
    void failedSaveMsgData(const std::string& text) override;
    void SaveBarrageResult() override;
    void getBarrageData(const std::string& body) override;

private:
    // Null once the model has gone.
    IServerConnectEngine* model = nullptr;
    std::unique_ptr<ServerConnect> connect;

    int savesSent_ = 0;
    int savesAnswered_ = 0;
    int savesAcknowledged_ = 0;
    int lastSaveState_ = 0;
    bool loadAnswered_ = false;
    std::string loadStatus_;
    std::string loadBody_;
    int tradesSent_ = 0;
    TradeAnswer tradeAnswer_ = TradeAnswer::None;
    int tradeErrorCode_ = 0;
    // Between a trade answer's first call and its CompleteTrade.
    bool tradeAnswerSeen = false;
};

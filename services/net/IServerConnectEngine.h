#pragma once

#include <string>

// The game model as ServerConnect's reply handlers see it: what they read
// from it and the operations they call with a reply. The model implements
// it; tests use recording fakes. The two scene operations are reached
// through the model, which forwards them to its scene.
class IServerConnectEngine {
public:
    virtual ~IServerConnectEngine() = default;

    // The account's user id (signed into barrage posts, compared with trade replies).
    virtual int getUserId() const = 0;

    // Saved game: the download and the answer to a save.
    virtual void getCheckData(const std::string& body, const std::string& status, int code,
                              const std::string& check) = 0;
    virtual void getSavedStateFromServer(int state) = 0;
    virtual void saveDataToServer(bool shop) = 0;

    // Server rewards and the store's pay configuration.
    virtual void getRewardFromServer(const std::string& body, const std::string& check) = 0;
    virtual void setPayInfo(const std::string& body) = 0;

    // Diamond trades. The calls for a parsed reply carry its trade number
    // (the model settles only the pending trade of that number); the two
    // failures without a reply carry none.
    virtual void RemoveProgressLayer() = 0;
    virtual void GameCheckTradeOrder(const std::string& tradeNo) = 0;
    virtual void failedBuyGoods() = 0;
    virtual void ShowBuyDiamondError(int itemId, int code) = 0;
    virtual void CompleteTrade(const std::string& tradeNo) = 0;
    virtual void updateUIByItemid(int itemId, const std::string& tradeNo) = 0;
    virtual void addTotalDiamond(int newTotal, int mode) = 0;
    virtual void updateStoreLayerState() = 0;
    virtual void buyDiamondCallBack1(int itemId) = 0;
    virtual void buyDiamondCallBack2() = 0;
    virtual void startSendBarrageData() = 0;
    virtual void redBagDiamondBack() = 0;

    // Ranking.
    virtual void getRankData(const std::string& body, const std::string& errorstr) = 0;
    virtual void openRankingLayer() = 0;
    virtual void failedOpenRaningLayer() = 0;

    // Nickname.
    virtual void closeNicknameAlertLayer() = 0;
    virtual void failedSaveNickData(const std::string& text) = 0;

    // Message board.
    virtual void getMessageData(const std::string& body) = 0;
    virtual void openMessageLayer() = 0;
    virtual void requestMsgFailed() = 0;
    virtual void SaveMessageResult() = 0;
    virtual void failedSaveMsgData(const std::string& text) = 0;

    // Barrage.
    virtual void SaveBarrageResult() = 0;
    virtual void getBarrageData(const std::string& body) = 0;

protected:
    IServerConnectEngine() = default;
    IServerConnectEngine(const IServerConnectEngine&) = default;
    IServerConnectEngine& operator=(const IServerConnectEngine&) = default;
};

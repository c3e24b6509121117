#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "model/base/SaveFieldNames.h"

// The game server as the game model sees it: the requests the model sends.
// ServerConnect implements it; the model owns one bound to itself and
// hears the replies through its own handlers. Tests use recording fakes.
class IGameServer {
public:
    // The values of a server save, in the order the save posts them
    // ("currentDps" ... "dpsCoefficient"), as the model writes them.
    static constexpr std::size_t kSaveValueCount = saveFieldNames::kSaveValueCount;
    using SaveValues = std::array<std::string, kSaveValueCount>;
    // Their field names, which the server's save record uses too.
    static constexpr const auto& kSaveValueNames = saveFieldNames::kSaveValueNames;

    virtual ~IGameServer() = default;

    // GET "getData.php": the saved game of the logged-in player.
    virtual void getDataFromServer() = 0;
    // GET "getReward.php": rewards the server holds for the player.
    virtual void getRewardFromServer() = 0;
    // GET "purchase_check/pay_config.json": the store's prices.
    virtual void getPayInfo() = 0;

    // POST "saveData.php"; `shop` marks a save that follows a trade.
    virtual void saveDataToServer(const SaveValues& values, const std::string& equip, bool shop) = 0;
    // POST "buyDiamond.php"; `sign` is the model's trade signature.
    virtual void saveBuyDiamondToServer(const std::string& sign, const std::string& tradeno,
                                        const std::string& userid, const std::string& diamond,
                                        const std::string& itemid, const std::string& totalfee) = 0;
    // POST "savePurchase.php"; nobody reads the reply.
    virtual void savePurchaseToServer(const std::string& itemId, const std::string& num, const std::string& check,
                                      const std::string& getNum) = 0;

    // POST "setNick.php" (country first).
    virtual void saveNickDataToServer(const std::string& country, const std::string& nickname) = 0;
    // POST "getRank.php".
    virtual void saveRankDataToServer(int highestzone, bool isshowme) = 0;
    // POST "getMessage.php" (id first; the type is posted first).
    virtual void requestMessageFromServer(int mid, int mtype) = 0;
    // POST "sendMessage.php".
    virtual void saveMessageToServer(const std::string& memo, int mcolor, int mtype) = 0;
    // POST "sendBarrage.php", signed.
    virtual void saveBarrageToServer(const std::string& memo, int mcolor, int mzone) = 0;
    // POST "getBarrage.php".
    virtual void requestBarrageFromServer(int mzone) = 0;

    // The owner is going away: replies still in flight must not reach it.
    virtual void detachOwner() = 0;

protected:
    IGameServer() = default;
    IGameServer(const IGameServer&) = delete;
    IGameServer& operator=(const IGameServer&) = delete;
};

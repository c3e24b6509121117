/*
 * Stands in for the real server by turning each request into a name and a list of texts, so a test
 * can compare what was asked for without any network. The overrides convert their numbers and
 * flags to text and hand them to one private helper, which appends to two public vectors. Nothing
 * is sent and no answer comes back, so code that waits for a reply gets none from here. Entries
 * stay in call order and pile up until the test clears them.
 */
#pragma once

#include <string>
#include <vector>

#include "services/net/IGameServer.h"

namespace testsupport {

// A game server that only records the requests it was asked to send:
// `requests` holds their names and `arguments` (same index) their
// arguments as texts (a save: the 36 values, the equip text, "1"/"0").
class RecordingGameServer : public IGameServer {
public:
    void getDataFromServer() override { record("getDataFromServer", {}); }
    void getRewardFromServer() override { record("getRewardFromServer", {}); }
    void getPayInfo() override { record("getPayInfo", {}); }
    void saveDataToServer(const SaveValues& values, const std::string& equip, bool shop) override {
        // Copies the values in their own order, so the two texts added below land behind them:
        // with 36 values the equip text is at index 36 and the shop flag at index 37.
        std::vector<std::string> texts(values.begin(), values.end());
        texts.push_back(equip);
        texts.push_back(shop ? "1" : "0");
        record("saveDataToServer", std::move(texts));
    }
    void saveBuyDiamondToServer(const std::string& sign, const std::string& tradeno, const std::string& userid,
                                const std::string& diamond, const std::string& itemid,
                                const std::string& totalfee) override {
        record("saveBuyDiamondToServer", {sign, tradeno, userid, diamond, itemid, totalfee});
    }
    void savePurchaseToServer(const std::string& itemId, const std::string& num, const std::string& check,
                              const std::string& getNum) override {
        record("savePurchaseToServer", {itemId, num, check, getNum});
    }
    void saveNickDataToServer(const std::string& country, const std::string& nickname) override {
        record("saveNickDataToServer", {country, nickname});
    }
    void saveRankDataToServer(int highestzone, bool isshowme) override {
        // For example, zone 12 with the flag set is recorded as {"12", "1"}.
        record("saveRankDataToServer", {std::to_string(highestzone), isshowme ? "1" : "0"});
    }
    void requestMessageFromServer(int mid, int mtype) override {
        record("requestMessageFromServer", {std::to_string(mid), std::to_string(mtype)});
    }
    void saveMessageToServer(const std::string& memo, int mcolor, int mtype) override {
        record("saveMessageToServer", {memo, std::to_string(mcolor), std::to_string(mtype)});
    }
    void saveBarrageToServer(const std::string& memo, int mcolor, int mzone) override {
        record("saveBarrageToServer", {memo, std::to_string(mcolor), std::to_string(mzone)});
    }
    void requestBarrageFromServer(int mzone) override {
        record("requestBarrageFromServer", {std::to_string(mzone)});
    }
    void detachOwner() override { record("detachOwner", {}); }

    // Tests may read or clear these directly; clear both together, or a name no longer shares its
    // index with its arguments.
    std::vector<std::string> requests;
    std::vector<std::vector<std::string>> arguments;

private:
    // Adds one entry to both vectors on every call. A request without arguments passes an empty
    // list rather than skipping it, which keeps the indexes paired.
    void record(const char* name, std::vector<std::string> texts) {
        requests.push_back(name);
        arguments.push_back(std::move(texts));
    }
};

}  // namespace testsupport

#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/Engine.h"
#include "model/EngineFixture.h"
#include "model/FileOperation.h"
#include "model/base/ConfigData.h"
#include "platform/base/Dictionary.h"
#include "platform/base/JsonConverter.h"
#include "platform/base/JsonNumber.h"
#include "model/base/RequestSignature.h"
#include "platform/base/String.h"
#include "platform/system/UserDefault.h"
#include "support/RecordingGameServer.h"

namespace savetest {

using namespace enginetest;

inline std::string salt() { return ConfigData::getInstance()->getSignSalt(); }

// A load reply as the game server sends it: the body and its "chkToken",
// the MD5 of the "result" array's text and the salt.
struct LoadReply {
    std::string body;
    std::string check;
};

inline LoadReply successReply(const std::string& recordJson, int rewardDiamond = 0) {
    const std::string result = "[" + recordJson + "]";
    return {"{\"errorcode\":\"0\",\"errorstr\":\"Success\",\"result\":" + result +
                ",\"rewardDiamond\":" + std::to_string(rewardDiamond) + ",\"loginVersion\":\"3\",\"notice\":\"0\"}",
            RequestSignature::of(result, salt())};
}

inline LoadReply newAccountReply(int userId) {
    return {"{\"errorcode\":\"0\",\"errorstr\":\"NoData\",\"result\":\"" + std::to_string(userId) +
                "\",\"rewardDiamond\":5,\"loginVersion\":\"1\",\"notice\":\"0\"}",
            RequestSignature::of(std::to_string(userId), salt())};
}

// The first element of a local save text's "result", as a dictionary.
inline vg::Dictionary* localRecord(const std::string& text) {
    vg::Dictionary* parsed = vg::JsonConverter::dictionaryFrom(text);
    auto* result = parsed ? dynamic_cast<vg::Array*>(parsed->objectForKey("result")) : nullptr;
    return result && result->count() > 0 ? dynamic_cast<vg::Dictionary*>(result->objectAtIndex(0)) : nullptr;
}

// Every test runs with its data files, a model bound to a recording server
// and a user id; loads go to models made afterwards with empty tables, as
// the scene makes them.
class SaveTest : public EngineTest {
protected:
    static constexpr int kUserId = 4711;

    static DataSet saveData() {
        DataSet data = DataSet::standard();
        data.upgrades = {upgradeJson(1, 1, "upgradeClickPercent", "100", 10),
                         upgradeJson(2, 2, "upgradeHeroPercent", "2,100", 10),
                         upgradeJson(3, 3, "upgradeEveryonePercent", "10", 25)};
        data.achievements = {achievementJson(1, "addDps", 5), achievementJson(2, "addClickDamage", 1)};
        return data;
    }

    void SetUp() override {
        EngineTest::SetUp();
        writeFiles(saveData());
    }

    // A model with its recording server; its requests are in `servers`.
    Engine& model() {
        return makeEngine([this](Engine*) {
            servers.push_back(std::make_shared<testsupport::RecordingGameServer>());
            return servers.back();
        });
    }

    // A new game of kUserId.
    Engine& newGame() {
        Engine& engine = model();
        EXPECT_TRUE(engine.init()) << engine.lastLoadError();
        engine.userId = kUserId;
        scene.calls.clear();
        return engine;
    }

    // A game some way in: heroes bought, zones reached, ancients summoned,
    // cards, a primal boss, gilds, an upgrade and an achievement.
    Engine& playedGame(double gold = 5.0e9) {
        Engine& engine = newGame();
        engine.setChangeCurrentGold(big(gold));
        engine.setHeroLevelUp(1, 3);
        engine.setHeroLevelUp(2, 1);
        engine.setHeroLevelUp(3, 0);
        for (int zone = 1; zone <= 104; ++zone) engine.addZoneList(zone);
        engine.setCurrentLevel(103);
        engine.heroSouls = 300;
        engine.setAcceptAncient(4);
        engine.setAcceptAncient(12);
        engine.setAncientLevelUp(4, 5);
        engine.addMonsterCardNum(2, 3);
        engine.setUpgradeLevelUp(0);
        setFlag(row(engine.achievementTable.get(), 1), "owned", true);
        setFlag(row(engine.skillTable.get(), 0), "owned", true);
        engine.setHeroSkill(0, 120);
        engine.addTreasureGildedCount(2, 100);
        engine.totalClick = 1234;
        engine.mostClickPerSec = 17;
        engine.totalMonsterKill = 999;
        engine.totalBossKill = 20;
        engine.criticalClickChance = 0.025;
        engine.worldAscensions = 1;
        engine.ascendCount = 3;
        engine.goldSacrificedInWA = big(123456789.0);
        engine.diamond = 42;
        engine.setCurrenStep(101);
        engine.recalculate();
        engine.changeHeroState();
        return engine;
    }

    // The server record of a model's state as the server hands it back:
    // the 36 posted values and "equip" under their names, plus the server's
    // own members.
    static std::string serverRecordOf(const Engine& engine, int userId, int diamond, double secondsAway,
                                      bool withDiamond = true) {
        const IGameServer::SaveValues values = engine.getSaveServerValues();
        vg::RefPtr<vg::Dictionary> record = vg::makeRef<vg::Dictionary>();
        for (std::size_t i = 0; i < values.size(); ++i) {
            record->setObject(vg::String::create(values[i]), IGameServer::kSaveValueNames[i]);
        }
        record->setObject(vg::String::create(RelicItemHandle::getInstance()->getRelicJsonString()), "equip");
        record->setObject(vg::String::create(std::to_string(userId)), "userid");
        if (withDiamond) record->setObject(vg::JsonNumber::createWithInt(diamond), "diamond");
        record->setObject(vg::JsonNumber::create(secondsAway), "offlinetime");
        record->setObject(vg::JsonNumber::createWithInt(1), "todayshare");
        return vg::JsonConverter::compactJsonFrom(record.get());
    }

    // The state a save would write, without the moment of saving.
    static std::string stateOf(const Engine& engine) {
        std::string text = engine.getSaveDataLocalString();
        vg::Dictionary* record = localRecord(text);
        if (!record) return text;
        record->removeObjectForKey("offlinetime");
        return vg::JsonConverter::compactJsonFrom(record);
    }

    static std::string totalGoldOf(const Engine& engine) { return digits(engine.totalGold); }

    static void load(Engine& engine, const LoadReply& reply) {
        engine.getCheckData(reply.body, "Success", 0, reply.check);
    }

    static std::string storedCheck(const std::string& key) {
        return vg::UserDefault::getInstance().getStringForKey(key, "");
    }

    std::vector<std::shared_ptr<testsupport::RecordingGameServer>> servers;
};

}  // namespace savetest

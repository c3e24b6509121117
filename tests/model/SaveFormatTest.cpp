// The save texts, files and check values byte for byte: they live on
// players' devices and on the game server, so their form never changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "model/SaveFixture.h"
#include "platform/system/Base64.h"
#include "platform/system/FileUtils.h"
#include "platform/base/Integer.h"

using namespace savetest;

namespace {

// Compares saves with fixed texts. The fixture first writes a reduced data set over the one
// SaveTest wrote, so that the whole record fits into kSmallGameText; smallGame then builds the
// state that text describes. The text serves three times: against the string the engine produces,
// against the values posted to the server, and against the decoded file. The remaining cases cover
// the empty forms, the record of save times, and which bytes of a server reply its check value
// protects.
class SaveFormatTest : public SaveTest {
protected:
    // Two heroes, one upgrade, one achievement, the nine skills, one shown
    // and one hidden ancient, two cards.
    void SetUp() override {
        // The base class writes its own data files here, so the smaller set has to be written
        // afterwards; in the other order the tables would hold entries that kSmallGameText does
        // not list.
        SaveTest::SetUp();
        DataSet data = DataSet::standard(2, false);
        data.upgrades = {upgradeJson(1, 1, "upgradeClickPercent", "100", 10)};
        data.achievements = {achievementJson(1, "addDps", 5)};
        data.ancients = {
            R"({"id":1,"name":"An1","effectDescription":"%d","flavorText":"f","rewardParams":1,"fileName":"an","maxLevel":0})",
            R"({"id":2,"name":"An2","effectDescription":"%d","flavorText":"f","rewardParams":1,"fileName":"an","maxLevel":0,"showView":false})"};
        data.cards.resize(2);
        writeFiles(data);
    }

    // A small game with a value of every encoding.
    Engine& smallGame() {
        Engine& engine = newGame();
        // Shows that a big number is written out in full digits, 1500000000000000000000000000000,
        // and not with an exponent.
        engine.currentGold = big(1.5e30);
        engine.totalGold = big("2500");
        // Fractions are saved with six decimals, so this becomes "0.025000" and the coefficient
        // below "1.500000".
        engine.criticalClickChance = 0.025;
        engine.dpsCoefficient = 1.5;
        engine.diamond = 42;
        engine.setCurrenStep(101);
        engine.timePlaySinceLastAscension = 1699990000L;
        engine.heroSouls = 7;
        // Writing straight into the rows skips the counters a purchase would move. That is why the
        // expected text has hero 1 at level 12 but "totalHeroLevels" at "0", and an owned upgrade
        // with "upgradePurchased" at "0".
        setNumber(hero(engine, 0), "level", 12);
        setNumber(hero(engine, 0), "gilded", 2);
        setFlag(upgrade(engine, 0), "owned", true);
        setFlag(row(engine.achievementTable.get(), 0), "owned", true);
        // The first argument is a row index, not an id: index 2 is the skill with id 3, which
        // shows "time" 45 in the text while staying unowned.
        engine.setHeroSkill(2, 45);
        setNumber(row(engine.ancientTable.get(), 0), "level", 3);
        setFlag(row(engine.ancientTable.get(), 0), "owned", true);
        setNumber(row(engine.ancientTable.get(), 0), "nextCost", 4);
        // Both ancients go into the cells, the hidden one too. The text therefore has
        // "ancientCell" as "1,2" while "ancientKey" lists id 1 alone.
        engine.ancientCells->addObject(row(engine.ancientTable.get(), 0));
        engine.ancientCells->addObject(row(engine.ancientTable.get(), 1));
        // Card 1 stays without a count and is absent from "cardKey"; only cards that were
        // collected are written.
        engine.addMonsterCardNum(2, 5);
        // One boss of each state, so both spellings of the flag occur: zone 100 is saved as false
        // and zone 105 as true.
        for (int zone : {100, 105}) {
            auto boss = vg::makeRef<vg::Dictionary>();
            boss->setObject(vg::Integer::create(zone), "zoneLevelHeroSoul");
            setFlag(boss.get(), "zoneLevelHeroSoulState", zone == 105);
            engine.primalBossList->addObject(boss.get());
        }
        engine.addTreasureGildedCount(3, 110);
        return engine;
    }
};

// Tables are strings that hold JSON of their own, hence the escaped quotes; "taskKey" sits one
// level deeper, a string inside the string of "heroData", and is escaped twice. "treasureGilded"
// alone carries line breaks and tabs, here as the escapes \n and \t. The key order is part of the
// format, since the comparison is on the whole text.
const char* const kSmallGameText =
    R"({"result":[{"currentDps":"0","currentDamage":"1","currentLevel":"1",)"
    R"("currentGold":"1500000000000000000000000000000","totalClick":"0","mostClickPerSec":"0",)"
    R"("totalMonsterKill":"0","totalBossKill":"0","treasureChests":"0","totalGold":"2500","totalHeroLevels":"0",)"
    R"("upgradePurchased":"0","highestZone":"0","criticalClickChance":"0.025000","criticalClickMultiplier":"10",)"
    R"("totalCriticalClicks":"0","mostTotalCriticalClicksPerSec":"0","worldAscensions":"0",)"
    R"("goldSacrificedInWA":"0","dpsSacrificedinWA":"0","goldGainedLast60Sec":"0",)"
    R"("timePlaySinceFirstClick":"1700000000","timePlaySinceLastAscension":"1699990000","heroSouls":"7",)"
    R"("achievements":"{\"achievementKey\":[{\"id\":1,\"owned\":true}]}","ascendCount":"0",)"
    R"("heroData":"{\"heroesKey\":[{\"id\":1,\"level\":12,\"gilded\":2,\"viewState\":true,\"unlockState\":true,)"
    R"(\"enabled\":false},{\"id\":2,\"level\":0,\"gilded\":0,\"viewState\":false,\"unlockState\":false,)"
    R"(\"enabled\":false}],\"taskKey\":\"{\\\"taskKey\\\":[{\\\"deleteNum\\\":0}]}\"}",)"
    R"("zoneList":"1",)"
    R"("upgradeData":"{\"upgradeKey\":[{\"id\":1,\"owned\":true,\"cost\":\"290\",\"efficiency\":\"0\",)"
    R"(\"viewState\":false,\"enabled\":false}]}",)"
    R"("skillData":"{\"skillKey\":[{\"id\":1,\"owned\":false,\"time\":0},{\"id\":2,\"owned\":false,\"time\":0},)"
    R"({\"id\":3,\"owned\":false,\"time\":45},{\"id\":4,\"owned\":false,\"time\":0},)"
    R"({\"id\":5,\"owned\":false,\"time\":0},{\"id\":6,\"owned\":false,\"time\":0},)"
    R"({\"id\":7,\"owned\":false,\"time\":0},{\"id\":8,\"owned\":false,\"time\":0},)"
    R"({\"id\":9,\"owned\":false,\"time\":0}]}",)"
    R"("ancientData":"{\"ancientKey\":[{\"id\":1,\"level\":3,\"order\":0,\"nextCost\":4,\"owned\":true,)"
    R"(\"levelUpState\":false}],\"ancientCell\":\"1,2\",\"respacCount\":0}",)"
    R"("bossData":"{\"bossKey\":[{\"zoneLevelHeroSoul\":100,\"zoneLevelHeroSoulState\":false},)"
    R"({\"zoneLevelHeroSoul\":105,\"zoneLevelHeroSoulState\":true}]}",)"
    R"("cardData":"{\"cardKey\":[{\"id\":2,\"cardNumber\":5}]}",)"
    R"("treasureGilded":"{\n\t\"gildedMaxLevel\":\t110,\n\t\"gildedLevelCount\":\t3\n}",)"
    R"("offlinetime":"1700000000.000000","currentStep":"101","dpsCoefficient":"1.500000","diamond":"42",)"
    R"("equip":"{\"droplevel\":0,\"isdrop\":false,\"salvagePoints\":\"0\",\"relicitems\":[]}",)"
    R"("userid":"4711","unfinishTrade":"{\"tradnos\":[]}"}]})";

TEST_F(SaveFormatTest, LocalSaveTextIsTheCompactRecordInItsOrder) {
    // The fraction has to disappear before the six decimals are printed: "offlinetime" reads
    // 1700000000.000000, not 1700000000.400000.
    now = 1700000000.4;  // saved as whole seconds
    EXPECT_EQ(smallGame().getSaveDataLocalString(), kSmallGameText);
}

TEST_F(SaveFormatTest, EmptyListsAndNoOfferHaveTheirOwnForms) {
    Engine& engine = newGame();
    EXPECT_EQ(engine.getSaveMonsterCardData(), R"({"cardKey":[]})");
    EXPECT_EQ(engine.getSaveTradeData(), R"({"tradnos":[]})");
    EXPECT_EQ(engine.getSaveBossData(), R"({"bossKey":[]})");
    // An ancient still at its start values is written as long as it is shown; the hidden one is
    // missing here as well. No cells give an empty string, not a missing key.
    EXPECT_EQ(engine.getSaveAncientData(),
              R"({"ancientKey":[{"id":1,"level":0,"order":0,"nextCost":0,"owned":false,"levelUpState":false}],)"
              R"("ancientCell":"","respacCount":0})");
    EXPECT_EQ(engine.getSaveTreasureGildedData(), "{\n\t\"gildedMaxLevel\":\t0,\n\t\"gildedLevelCount\":\t0\n}");
}

TEST_F(SaveFormatTest, ServerValuesAreTheRecordsTextsInPostingOrder) {
    Engine& engine = smallGame();
    const IGameServer::SaveValues values = engine.getSaveServerValues();
    // Parsed from the expected text and not from the engine, so the posted values are held against
    // the same fixed record as the local file.
    vg::Dictionary* record = localRecord(kSmallGameText);
    ASSERT_NE(record, nullptr);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const char* name = IGameServer::kSaveValueNames[i];
        EXPECT_EQ(values[i], text(record, name)) << name;
    }
    // The posting order differs from the file's after "heroSouls".
    EXPECT_STREQ(IGameServer::kSaveValueNames[24], "ascendCount");
    // In the file "achievements" follows "heroSouls" directly, at position 24, and "ascendCount"
    // comes after it at 25. Posting has "ascendCount" at 24 and "achievements" at 26, so an index
    // taken from one order must not be used in the other.
    EXPECT_STREQ(IGameServer::kSaveValueNames[26], "achievements");
    EXPECT_STREQ(IGameServer::kSaveValueNames[35], "dpsCoefficient");
}

TEST_F(SaveFormatTest, FilesHoldTheBase64TextAndSettingsItsCheckValue) {
    // An assertion and not an expectation: with another salt the fixed check value below could not
    // match, and its failure would say nothing about the format.
    ASSERT_EQ(salt(), "qzvbnmtrek") << "the fixtures below are made with the development salt";
    EXPECT_EQ(Engine::encodeLocalData("{}"), "e30=");
    // The check value is taken over the encoded text, not over the JSON inside it.
    EXPECT_EQ(Engine::localCheckValue("e30="), "dc4b809c6feb845d71e0d0ca560a631a");

    Engine& engine = smallGame();
    ASSERT_TRUE(engine.saveDataToLocal());
    EXPECT_EQ(FileOperation::getFilePath(kUserId), writable.path() + "temp4711.txt");
    EXPECT_EQ(FileOperation::getFilePathBackUp(kUserId), writable.path() + "tempBackUp4711.txt");
    const std::string main = TempWritableDir::read(writable.path() + "temp4711.txt");
    const std::string backup = TempWritableDir::read(writable.path() + "tempBackUp4711.txt");
    std::string decoded;
    ASSERT_TRUE(vg::Base64::decode(main, decoded));
    EXPECT_EQ(decoded, kSmallGameText);
    // The encoded text is one unbroken line. Wrapping it would change the bytes and with them the
    // check value.
    EXPECT_EQ(main.find('\n'), std::string::npos);
    // One call to saveDataToLocal writes both files with the same content, each with its check
    // value under its own key.
    EXPECT_EQ(backup, main);
    EXPECT_EQ(storedCheck("4711"), Engine::localCheckValue(main));
    EXPECT_EQ(storedCheck("backup4711"), Engine::localCheckValue(backup));
    // On disk too, not only in memory.
    vg::UserDefault::getInstance().reload();
    // storedCheck gives an empty string for a missing key, so the length shows that a full value
    // of 32 characters came back after the reload.
    EXPECT_EQ(storedCheck("4711").size(), 32u);
    EXPECT_EQ(storedCheck("4711"), Engine::localCheckValue(main));
}

TEST_F(SaveFormatTest, SaveTimesAreRecordedWhenTheEditionAsksForIt) {
    const char* oldZone = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer getenv returned. Further down
    // oldZone is only compared with null, and the copy is what goes back.
    const std::string savedZone = oldZone ? oldZone : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // Goes through the same configuration update the game uses, with the setting as a string,
    // "true" or "false".
    auto recording = [](const char* on) {
        vg::RefPtr<vg::Dictionary> config = vg::makeRef<vg::Dictionary>();
        config->setObject(vg::String::create(on), "recordSaveTime");
        ConfigData::getInstance()->UpdataConfigData(0, config.get());
    };

    Engine& engine = newGame();
    engine.saveDataToLocal();
    // Without the setting a save leaves no record file at all, not even an empty one.
    EXPECT_FALSE(vg::FileUtils::getInstance().isFileExist(FileOperation::getRecordFilePath(kUserId)));

    recording("true");
    engine.saveDataToLocal();
    // 61 seconds change both the minute and the second, 22:13:20 to 22:14:21, so the second line
    // proves it took its own time and was appended to the first.
    now += 61;
    engine.saveDataToServer(false);
    // The setting lives in the shared ConfigData instance, so it is switched off before the
    // expectations are checked.
    recording("false");

    EXPECT_EQ(FileOperation::getRecordFilePath(kUserId), writable.path() + "RecordSaveTime4711.txt");
    EXPECT_EQ(TempWritableDir::read(writable.path() + "RecordSaveTime4711.txt"),
              "local:2023-11-14 22:13:20\nserver:2023-11-14 22:14:21\n");
    // A variable that was unset and one that was empty are different states, so an unset one is
    // removed again and not set to "".
    if (oldZone) {
        ::setenv("TZ", savedZone.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

TEST_F(SaveFormatTest, TheSignedPartRunsFromTheResultToTheLastBracket) {
    Engine& source = newGame();
    const std::string record = serverRecordOf(source, kUserId, 0, 0);
    const LoadReply reply = successReply(record);

    // Outside the signed part the body may differ.
    std::string tail = reply.body;
    // Both strings are 18 characters long, so the replacement changes one digit and moves nothing
    // else. "loginVersion" stands behind the closing bracket of "result".
    tail.replace(tail.find("\"loginVersion\":\"3\""), 18, "\"loginVersion\":\"9\"");
    Engine& accepted = model();
    load(accepted, {tail, reply.check});
    EXPECT_EQ(scene.count("DownloadedAllServerInfos:0"), 1);
    EXPECT_FALSE(accepted.savingBlocked);

    // Inside it, one byte fails the check.
    std::string inside = reply.body;
    // Also 18 characters for 18, with the old check value kept: the record stays valid JSON, and
    // only the check can notice the change.
    inside.replace(inside.find("\"currentLevel\":\"1\""), 18, "\"currentLevel\":\"2\"");
    scene.calls.clear();
    Engine& refused = model();
    load(refused, {inside, reply.check});
    EXPECT_TRUE(refused.savingBlocked);
    EXPECT_EQ(vg::UserDefault::getInstance().getStringForKey("endError"), "checkDataError");
    // The whole list is compared: after a failed check the scene gets the error tip and no report
    // of a finished download.
    EXPECT_EQ(scene.calls, std::vector<std::string>{"EndErrorExitGameTip:GamePlayScene_cpp_18"});
}

TEST_F(SaveFormatTest, NewAccountCheckIsTheUserIdAndTheSalt) {
    ASSERT_EQ(salt(), "qzvbnmtrek");
    // For "NoData" the "result" is the user id as a string, not an array, so the digits of the id
    // take the place of the bracketed text in the check.
    EXPECT_EQ(newAccountReply(kUserId).check, "19cffb22d95ade0e815dffef2a9611ff");
    Engine& engine = model();
    const LoadReply reply = newAccountReply(kUserId);
    engine.getCheckData(reply.body, "NoData", 0, "19cffb22d95ade0e815dffef2a9611ff");
    EXPECT_EQ(engine.getUserId(), kUserId);
    EXPECT_TRUE(engine.newAccount);
    EXPECT_FALSE(engine.savingBlocked);

    Engine& other = model();
    // Again 32 characters, so the refusal comes from the value and not from its length.
    other.getCheckData(reply.body, "NoData", 0, "0cffb22d95ade0e815dffef2a9611ff1");
    EXPECT_TRUE(other.savingBlocked);
    EXPECT_FALSE(other.newAccount);
}

}  // namespace

/*
 * Gives the engine tests their world: builders that write table records as JSON text, a DataSet
 * that joins them into one data file, accessors for reading and changing loaded records, and the
 * EngineTest fixture. A test takes DataSet::standard, changes its lists, and passes it to
 * writeFiles or startGame, which puts the files where the engine looks. The fixture replaces
 * process-wide hooks for random numbers, time, texts, logging and search paths in SetUp, and
 * TearDown undoes this. Files have to be written before an engine is made, because its constructor
 * reads some of them.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "model/Engine.h"
#include "model/RelicItemHandle.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/SpecialCalc.h"
#include "model/base/TypeConverter.h"
#include "platform/base/Array.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/Dictionary.h"
#include "platform/base/Double.h"
#include "platform/system/FileUtils.h"
#include "platform/base/JsonConverter.h"
#include "platform/base/Log.h"
#include "platform/system/Random.h"
#include "platform/base/String.h"
#include "platform/TempWritableDir.h"
#include "platform/system/WallClock.h"
#include "support/RecordingGamePlay.h"

namespace enginetest {

// An empty list gives an empty text, so the brackets that callers put around it still form a valid
// array.
inline std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
    return out;
}

inline std::string heroJson(int id, const std::string& baseCost, double baseClickDamage = 0.0,
                            const std::string& baseAttack = "0") {
    return "{\"name\":\"Hero" + std::to_string(id) + "\",\"fileName\":\"hero_" + std::to_string(id) +
           "\",\"baseCost\":\"" + baseCost + "\",\"id\":" + std::to_string(id) + ",\"baseAttack\":\"" + baseAttack +
           "\",\"baseClickDamage\":" + std::to_string(baseClickDamage) + ",\"description\":\"d\"}";
}

// An upgrade of a hero: type, params text, required hero level and the
// "upgradeRequired" flag.
inline std::string upgradeJson(int id, int heroId, const std::string& type, const std::string& params,
                               int heroLevelRequired = 10, int upgradeRequired = 0,
                               const std::string& filename = "up") {
    // "heroLevelRequired" and "upgradeFunction" are the names in the file; loaded records have
    // them as "level" and "type".
    return "{\"id\":" + std::to_string(id) + ",\"heroId\":" + std::to_string(heroId) + ",\"name\":\"U" +
           std::to_string(id) + "\",\"filename\":\"" + filename + "\",\"heroLevelRequired\":" +
           std::to_string(heroLevelRequired) + ",\"upgradeRequired\":" + std::to_string(upgradeRequired) +
           ",\"upgradeFunction\":\"" + type + "\",\"upgradeParams\":\"" + params +
           "\",\"description\":\"d\",\"flavorText\":\"f\"}";
}

// Only the reward varies. The check is the same for each achievement made here: "heroLevels" with
// the parameter "1".
inline std::string achievementJson(int id, const std::string& rewardFunction, double rewardParams) {
    return "{\"id\":" + std::to_string(id) + ",\"name\":\"A" + std::to_string(id) +
           "\",\"description\":\"d\",\"checkFunction\":\"heroLevels\",\"checkParams\":\"1\",\"fileName\":\"a\","
           "\"rewardFunction\":\"" + rewardFunction + "\",\"rewardParams\":" + std::to_string(rewardParams) +
           ",\"rewardText\":\"r\",\"isShow\":1,\"flavorText\":\"f\"}";
}

// The tables of one base data file, each record a JSON object text.
struct DataSet {
    // Each list becomes one section of the file. Tests change the lists after standard() and
    // before the text is made.
    std::vector<std::string> heroes, upgrades, monsters, zones, skills, achievements, ancients, cards;
    // These two are whole JSON objects, not lists of records. An empty object keeps the file
    // readable when a test does not need them.
    std::string relicitem = "{}";
    std::string taskSystem = "{}";

    // Price of hero k >= 2 in the standard set: 50 x 4^(k - 2).
    static std::string standardCost(int id) {
        // Multiplies by 4 for each step from 2 up to the id, so hero 4 costs 50 x 4 x 4 = 800. Ids
        // of 2 and below give 50. The result passes through clickerNum to become plain digits.
        long double cost = 50;
        for (int k = 2; k < id; ++k) cost *= 4;
        return SpecialCalc::toStdString(SpecialCalc::toClickerNum(static_cast<double>(cost)));
    }

    // heroCount ordinary heroes (ids 1 .. heroCount), then the box hero.
    static DataSet standard(int heroCount = 5, bool boxHero = true) {
        DataSet data;
        // Hero 1 is the clicking hero: the only one here with click damage, at the low price of 5,
        // which the gold tests rely on.
        data.heroes.push_back(heroJson(1, "5", 1.0));
        for (int id = 2; id <= heroCount; ++id) {
            // From number 27 on, the load takes the base DPS from baseAttack instead of the cost,
            // so those heroes need one that is not zero.
            data.heroes.push_back(heroJson(id, standardCost(id), 0.0, id > 26 ? "1000" : "0"));
        }
        // The box hero comes last, so its row equals heroCount although its id is 999.
        if (boxHero) data.heroes.push_back(heroJson(Engine::kBoxHeroId, "1000000000", 0.0, "5000"));
        // 2, 3, 10 and 11 must be among these ids, because each zone below names them as its
        // monsters, boss and sub-boss.
        for (int id : {1, 2, 3, 10, 11, 30, 69, 73}) {
            data.monsters.push_back("{\"id\":" + std::to_string(id) + ",\"name\":\"M" + std::to_string(id) +
                                    "\",\"fileName\":\"m" + std::to_string(id) +
                                    "\",\"description\":\"d\",\"strikeSoundId\":1,\"dieSound\":2,\"dieImage\":3,"
                                    "\"baseLife\":\"10\",\"baseGold\":\"1\",\"baseSize\":1}");
        }
        // Eleven zones. Ids count from 1 and are quoted, while names and file names use the row,
        // so the first zone has id "1" and the file name "zone0".
        for (int row = 0; row <= 10; ++row) {
            data.zones.push_back("{\"id\":\"" + std::to_string(row + 1) + "\",\"name\":\"Z" + std::to_string(row) +
                                 "\",\"fileName\":\"zone" + std::to_string(row) +
                                 "\",\"framesTotal\":\"4\",\"minLevel\":\"1\",\"bossId\":10,\"subBossId\":11,"
                                 "\"monsterIds\":\"2, 3\",\"background\":" + std::to_string(row) + ",\"tile\":\"t\"}");
        }
        const char* skillNames[] = {"Clickstorm",      "Powersurge",   "Lucky Strikes", "Metal Detector", "Golden Clicks",
                                    "The Dark Ritual", "Super Clicks", "Energize",      "Reload"};
        for (int row = 0; row < 9; ++row) {
            data.skills.push_back("{\"id\":" + std::to_string(row + 1) + ",\"name\":\"" + skillNames[row] +
                                  "\",\"fileName\":\"s\",\"description\":\"d\",\"lockDescription\":\"l\"}");
        }
        // Row and id are one apart: the ancient in row 27 has id 28. Tests address ancients by
        // row.
        for (int id = 1; id <= 32; ++id) {
            data.ancients.push_back("{\"id\":" + std::to_string(id) + ",\"name\":\"An" + std::to_string(id) +
                                    "\",\"effectDescription\":\"%d\",\"flavorText\":\"f\",\"rewardParams\":1,"
                                    "\"fileName\":\"an\",\"maxLevel\":0}");
        }
        for (int id = 1; id <= 3; ++id) {
            // Card 3 is the only boss card.
            data.cards.push_back("{\"id\":" + std::to_string(id) + ",\"boss\":" + (id == 3 ? "1" : "0") +
                                 ",\"drop\":10,\"filename\":\"card" + std::to_string(id) + "\"}");
        }
        // Every relic property rates 0.1 per level, so level 22 is 2.2 %.
        std::vector<std::string> properties;
        for (int id = 1; id <= 25; ++id) {
            // JSON keys must be texts, so the property ids are quoted here, although items refer
            // to them by number.
            properties.push_back("\"" + std::to_string(id) +
                                 "\":{\"levelAmountFormula\":\"linear0_1\",\"scaling\":\"linear\",\"weight\":1}");
        }
        data.relicitem = "{\"property\":{" + joined(properties) + "},\"rarities\":{}}";
        return data;
    }

    // Each table gets its own section object in "chdata", even when its list is empty; the relic
    // and task objects stand beside the array. Loading tests insert sections at the first "[" or
    // the last "]" of this text, so "chdata" has to stay in front and the default parts behind it
    // free of arrays.
    std::string json() const {
        auto section = [](const char* key, const std::vector<std::string>& records) {
            return std::string("{\"") + key + "\":[" + joined(records) + "]}";
        };
        return "{\"chdata\":[" +
               joined({section("heroes", heroes), section("upgrades", upgrades), section("monsters", monsters),
                       section("zones", zones), section("skills", skills), section("achievements", achievements),
                       section("ancients", ancients), section("monstercard", cards)}) +
               "],\"relicitem\":" + relicitem + ",\"taskSystem\":" + taskSystem + "}";
    }
};

// The construction test expects just these values: 60 and 10 as periods, and one entry in
// "tables".
inline const char* const kTableJson =
    R"({"saveTime":60,"savelocalTime":10,"tables":[{"ancient":1,"unlockCost":1,"rerollCost":1}]})";
inline const char* const kStoreJson =
    R"({"items":[{"id":5,"fileName":"diamond_5","cost":6,"showCount":60,"isRecommend":0}]})";

// Record access for assertions.
inline vg::Dictionary* row(vg::Array* table, std::size_t index) {
    // A null table, and an entry that is not a dictionary, both give null, which the readers below
    // accept.
    return table ? dynamic_cast<vg::Dictionary*>(table->objectAtIndex(index)) : nullptr;
}
inline std::string text(const vg::Dictionary* record, const char* key) {
    return record ? TypeConverter::getInstance()->getStringValue(record->objectForKey(key)) : "<none>";
}
inline double number(const vg::Dictionary* record, const char* key) {
    return record ? TypeConverter::getInstance()->getDoubleValue(record->objectForKey(key)) : -1.0;
}
inline bool flag(const vg::Dictionary* record, const char* key) {
    // A null record reads as false, the same as a flag that is off.
    return record && TypeConverter::getInstance()->getBoolValue(record->objectForKey(key));
}
inline void setNumber(vg::Dictionary* record, const char* key, double value) {
    // Puts a new number object under the key and leaves the old one as it was, so another record
    // holding the old object does not change. The record must not be null.
    record->setObject(vg::Double::create(value), key);
}
inline void setText(vg::Dictionary* record, const char* key, const std::string& value) {
    record->setObject(vg::String::create(value), key);
}
inline void setFlag(vg::Dictionary* record, const char* key, bool value) {
    // The flag is made by the converter from "1" or "0", so it has the kind that parseBool gives
    // and not a number.
    record->setObject(TypeConverter::getInstance()->parseBool(vg::String::create(value ? "1" : "0")), key);
}
inline clickerNum big(double value) { return SpecialCalc::toClickerNum(value); }
inline clickerNum big(const std::string& value) { return SpecialCalc::toClickerNum(value); }
inline double toDouble(clickerNum value) { return SpecialCalc::toDouble(value); }
inline std::string digits(clickerNum value) { return SpecialCalc::toStdString(value); }

// Every model test runs against its own data files in a fresh writable
// directory, with a scripted random source, a fixed clock and a known
// text table, and leaves the process-wide state as it found it.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedSearchPaths = vg::FileUtils::getInstance().getSearchPaths();
        // Only this test's files: a file the test removed must stay missing.
        vg::FileUtils::getInstance().setSearchPaths({writable.path()});
        // Draws come from the front of `randoms`. Once that is empty each draw gives 0 and is
        // counted, so a test need only script the numbers it cares about.
        vg::Random::setSourceForTesting([this]() -> std::uint32_t {
            if (randoms.empty()) {
                ++dryDraws;
                return 0;
            }
            const std::uint32_t next = randoms.front();
            randoms.pop_front();
            return next;
        });
        // Reads `now` on each call, so a test moves the clock by assigning to it.
        vg::WallClock::setSource([this] { return now; });
        // Taken before the next line loads the test's texts, so that TearDown can put the earlier
        // table back.
        savedTexts = CurrentLanguage::getInstance()->textTable;
        CurrentLanguage::getInstance()->readLanguageJson(vg::JsonConverter::dictionaryFrom(
            R"({"chdata":{"Engine_cpp_41":"x4 at %d","Engine_cpp_42":"x10 at %d","Engine_cpp_43":"4x@%d",)"
            R"("Engine_cpp_44":"10x@%d","Engine_cpp_53":"The box hero is here"}})"));
        vg::Log::setSink([this](const std::string& line) { logLines.push_back(line); });
    }

    void TearDown() override {
        // The engines go first, while the scene, clock, log and random source they may still use
        // are in place. The hooks are cleared after that because their functions hold a pointer to
        // this fixture, which is about to be destroyed. The pool comes last and lets go of objects
        // left over from the test.
        engines.clear();
        vg::Log::setSink({});
        CurrentLanguage::getInstance()->textTable = savedTexts;
        vg::WallClock::setSource({});
        vg::Random::setSourceForTesting({});
        vg::FileUtils::getInstance().setSearchPaths(savedSearchPaths);
        vg::AutoreleasePool::getInstance().clear();
    }

    // Writes all three files each time and overwrites earlier ones. Tests that need a broken or
    // edited file write it after this call.
    void writeFiles(const DataSet& data, const std::string& table = kTableJson, const std::string& store = kStoreJson) {
        TempWritableDir::write(writable.path() + "data.json", data.json());
        TempWritableDir::write(writable.path() + "table.json", table);
        TempWritableDir::write(writable.path() + "store.json", store);
    }

    // A model bound to the recording scene (kept until the test ends).
    Engine& makeEngine(Engine::ServerFactory server = nullptr) {
        // The list holds references to the engines, so a returned Engine& stays valid when more
        // are added. The scene is attached only after construction and does not see calls made by
        // the constructor.
        engines.push_back(vg::makeRef<Engine>(std::move(server)));
        engines.back()->gamePlay = &scene;
        return *engines.back();
    }

    // Files written, model made and a new game started.
    Engine& startGame(const DataSet& data = DataSet::standard()) {
        writeFiles(data);
        Engine& engine = makeEngine();
        EXPECT_TRUE(engine.init()) << engine.lastLoadError();
        // Removes what starting the game reported, so a test sees only the calls that it causes
        // itself.
        scene.calls.clear();
        return engine;
    }

    static void setAncient(Engine& engine, int n, int level) {
        // n is the row of the table, counted from 0, and not the ancient's id. Start values
        // already worked out are not updated by this.
        setNumber(row(engine.ancientTable.get(), static_cast<std::size_t>(n)), "level", level);
    }

    // Equips one relic item with the given (property, rate) pairs.
    static void equipRelic(const std::vector<std::pair<int, double>>& rates) {
        std::string properties;
        for (const auto& rate : rates) {
            if (!properties.empty()) properties += ",";
            // Each property rates 0.1 per level, so the level is ten times the rate: 2.5 becomes
            // level 25. Adding 0.5 before the cut rounds to the nearest level, so a product just
            // below a whole number does not lose one. Rates finer than a tenth cannot be
            // expressed.
            properties += "{\"propertyid\":" + std::to_string(rate.first) +
                          ",\"level\":" + std::to_string(static_cast<int>(rate.second * 10 + 0.5)) + "}";
        }
        RelicItemHandle::getInstance()->setRelicItemByJsonString(vg::JsonConverter::dictionaryFrom(
            "{\"relicitems\":[{\"itemtype\":0,\"level\":1,\"rarities\":0,\"isequip\":true,\"property\":[" +
            properties + "]}]}"));
    }

    static vg::Dictionary* hero(Engine& engine, std::size_t rowIndex) { return row(engine.heroTable.get(), rowIndex); }
    static vg::Dictionary* upgrade(Engine& engine, std::size_t index) { return row(engine.upgradeTable.get(), index); }

    TempWritableDir writable;
    // The engines keep a plain pointer to this scene, so it has to outlive them.
    testsupport::RecordingGamePlay scene;
    std::deque<std::uint32_t> randoms;
    // Counts the draws made after `randoms` ran out.
    int dryDraws = 0;
    double now = 1700000000.0;
    std::vector<std::string> logLines;

private:
    std::vector<std::string> savedSearchPaths;
    // Holds a reference, so the earlier text table stays alive for as long as the test's own is in
    // use.
    vg::RefPtr<vg::Dictionary> savedTexts;
    std::vector<vg::RefPtr<Engine>> engines;
};

}  // namespace enginetest

// Engine: reading the shipped data files into the tables.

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
#include "model/DataFileCache.h"
#include "model/RelicItemHandle.h"
#include "model/base/BigNumbers.h"
#include "model/base/ConfigData.h"
#include "model/base/RecordAccess.h"
#include "model/base/TypeConverter.h"
#include "model/taskLogic.h"
#include "platform/system/FileUtils.h"
#include "platform/base/Integer.h"
#include "platform/base/JsonConverter.h"
#include "platform/base/Log.h"

using namespace bigNumbers;
using namespace engineInternal;
using namespace recordAccess;

// ===========================================================================
// Data files
// ===========================================================================

bool Engine::fail(const std::string& message) {
    // The first message is kept, so loadError names the original cause even if later steps fail
    // too; later messages reach only the log. The constant false result lets a caller log and
    // leave in one statement, as in return fail(...).
    if (loadError.empty()) loadError = message;
    vg::Log::print("Engine: %s", message.c_str());
    return false;
}

// Out is assigned only on success; after a failure it still holds whatever the caller passed in.
bool Engine::readDataFile(const std::string& name, vg::RefPtr<vg::Dictionary>& out) {
    // The text is read on every call, even when the name has been parsed before, because it is an
    // argument to the cache lookup. A file that cannot be read therefore fails here before the
    // cache is asked.
    std::string text;
    if (!vg::FileUtils::getInstance().readFile(name, text)) {
        return fail("data file \"" + name + "\" is missing");
    }
    // Parsed once per process; the tree is shared and only read.
    vg::RefPtr<vg::Dictionary> dictionary = DataFileCache::getInstance().parsed(name, text);
    // A null tree stands for text that did not yield a JSON object, so later code can use the
    // dictionary without testing it again.
    if (!dictionary) return fail("data file \"" + name + "\" is not a JSON object");
    out = dictionary;
    return true;
}

// Each populate method for the base file starts here and gets a tree whose "chdata" member is
// known to be an array. forEachRecord relies on that and does not test it again.
bool Engine::readBaseData(vg::RefPtr<vg::Dictionary>& out) {
    // The task and relic singletons are filled again on every load; from the
    // prototype's tree they match the copied tables without a file read.
    if (tablePrototype && tablePrototype->baseData) {
        // This path returns before the file checks and before the assignment to this engine's own
        // baseData. The tree needs no second check, since the assignment below happens only after
        // "chdata" has passed.
        out = tablePrototype->baseData;
        return true;
    }
    const std::string name = ConfigData::getInstance()->getBaseDataFileName();
    if (!readDataFile(name, out)) return false;
    if (!dynamic_cast<vg::Array*>(out->objectForKey("chdata"))) {
        // Dropping the reference keeps a caller from holding a tree that failed the check. The
        // baseData member is untouched at this point.
        out.reset();
        return fail("data file \"" + name + "\" has no \"chdata\" array");
    }
    // Storing the tree is what lets an engine serve later as the prototype that the shortcut above
    // reads from.
    baseData = out;
    return true;
}

// Walks the "chdata" sections and hands each record of a matching table to the reader, along with
// the position of the matched key in keys. A section supplies at most one table: if it holds two
// of the keys, the one listed earlier wins. When no section matches, the result is still true and
// the reader is never called. An error part way through stops the walk but does not undo records
// already handed over.
bool Engine::forEachRecord(const vg::Dictionary* base, std::initializer_list<const char*> keys,
                           bool firstSectionOnly, const RecordReader& reader) {
    const std::string name = ConfigData::getInstance()->getBaseDataFileName();
    auto* sections = dynamic_cast<vg::Array*>(base->objectForKey("chdata"));
    for (const auto& item : sections->items()) {
        auto* section = asDict(item.get());
        if (!section) return fail("data file \"" + name + "\": a \"chdata\" entry is not an object");
        int keyIndex = 0;
        vg::Ref* table = nullptr;
        for (const char* key : keys) {
            table = section->objectForKey(key);
            // Leaving before the increment keeps keyIndex on the key that was found. With the keys
            // upgrades, monsters, zones and skills, a section holding only "zones" misses twice
            // and stops with keyIndex 2.
            if (table) break;
            ++keyIndex;
        }
        // Sections without a wanted table are normal, since other loaders use them, so they are
        // skipped rather than reported.
        if (!table) continue;
        const char* key = keys.begin()[keyIndex];
        auto* records = dynamic_cast<vg::Array*>(table);
        if (!records) return fail("data file \"" + name + "\": \"" + key + "\" is not an array");
        for (const auto& entry : records->items()) {
            auto* record = dynamic_cast<vg::Dictionary*>(entry.get());
            if (!record) return fail("data file \"" + name + "\": a \"" + key + "\" record is not an object");
            reader(keyIndex, record);
        }
        // Sections without a match have already gone round by continue, so this stops after the
        // first section that has the table, not after the first section in the file.
        if (firstSectionOnly) break;
    }
    return true;
}

// Builds one hero record per source entry, mixing file values with zeroed progress fields. It has
// to run before populateArrays, which appends to the "upgrades" list that each hero receives here.
bool Engine::populateHeroArray() {
    vg::RefPtr<vg::Dictionary> base;
    if (!readBaseData(base)) return false;
    return forEachRecord(base.get(), {"heroes"}, false, [this](int, vg::Dictionary* source) {
        const TypeConverter& tc = types();
        // Taken before the record is added, so it equals the index the hero will have in
        // heroTable. It keeps counting across sections.
        const long position = static_cast<long>(heroTable->count());
        auto hero = vg::makeRef<vg::Dictionary>();
        copyMember(hero.get(), source, "name");
        copyMember(hero.get(), source, "fileName");
        putConverted(hero.get(), "baseCost", tc.parseString(source->objectForKey("baseCost")));
        putConverted(hero.get(), "id", tc.parseDouble(source->objectForKey("id")));
        putConverted(hero.get(), "baseAttack", tc.parseString(source->objectForKey("baseAttack")));

        // Read back from the converted record, so the branches below work on an integer whatever
        // form the file used for the id.
        int id = intOf(hero.get(), "id");
        std::string baseDPS;
        if (id == 1) {
            baseDPS = "0";
        } else {
            // Only the local id changes; the stored "id" remains kBoxHeroId. The table position
            // plus one stands in for it, so a box hero at position 9 is calculated as id 10, while
            // one at position 26 becomes 27 and takes its attack value directly.
            if (id == kBoxHeroId) id = static_cast<int>(position) + 1;
            // The limit is inclusive: id 26 still derives its DPS from "baseCost", and id 27 is
            // the first to use "baseAttack" as written. Both members must be converted into the
            // record before this line.
            baseDPS = id > 26 ? textOf(hero.get(), "baseAttack") : calculateBaseDPS(textOf(hero.get(), "baseCost"), id);
        }
        setText(hero.get(), "baseDPS", baseDPS);
        putConverted(hero.get(), "baseClickDamage", tc.parseDouble(source->objectForKey("baseClickDamage")));
        copyMember(hero.get(), source, "description");
        // The hero starts at level 0, so the next DPS begins at the base value while "currentDPS"
        // below begins at "0".
        setText(hero.get(), "nextDPS", baseDPS);
        for (const char* key : {"level", "maxLevel", "gilded"}) setNumber(hero.get(), key, 0.0);
        // These amounts are kept as text, unlike the numeric level fields above, so code reading
        // them must expect the string "0".
        for (const char* key : {"currentDPS", "nextCost", "10levelCost", "25levelCost", "100levelCost", "maxLevelCost",
                                "currentClickDamage", "nextClickDamage", "levelMultiplier"}) {
            setText(hero.get(), key, "0");
        }
        setText(hero.get(), "multipleText", "");
        // A new array per hero, later filled with indexes into upgradeTable. Sharing one array
        // would mix the upgrades of different heroes.
        setValue(hero.get(), "upgrades", vg::makeRef<vg::Array>());
        // Only the very first hero loaded starts with viewState and unlockState set; all later
        // ones start with both off.
        setFlag(hero.get(), "viewState", position == 0);
        setFlag(hero.get(), "unlockState", position == 0);
        setFlag(hero.get(), "enabled", false);
        heroTable->addObject(hero.get());
    });
}

bool Engine::populateArrays() {
    vg::RefPtr<vg::Dictionary> base;
    if (!readBaseData(base)) return false;
    // The order of these keys is the contract with the switch below: upgrades arrive as 0,
    // monsters as 1, zones as 2 and skills as 3. Reordering the list means renumbering the cases.
    return forEachRecord(base.get(), {"upgrades", "monsters", "zones", "skills"}, false,
                         [this](int kind, vg::Dictionary* source) {
        const TypeConverter& tc = types();
        auto record = vg::makeRef<vg::Dictionary>();
        vg::Dictionary* r = record.get();
        auto get = [source](const char* key) { return source->objectForKey(key); };
        switch (kind) {
            case 0: {  // upgrades
                putConverted(r, "id", tc.parseDouble(get("id")));
                putConverted(r, "heroId", tc.parseDouble(get("heroId")));
                copyMember(r, source, "name");
                copyMember(r, source, "filename");
                putConverted(r, "level", tc.parseDouble(get("heroLevelRequired")));
                putConverted(r, "upgradeRequired", tc.parseDouble(get("upgradeRequired")));
                // The member is renamed from "upgradeFunction" to "type", and it is left out of
                // the record when the source lacks it.
                if (vg::Ref* type = get("upgradeFunction")) r->setObject(type, "type");
                putConverted(r, "upgradeParams", tc.parseString(get("upgradeParams")));
                copyMember(r, source, "description");
                copyMember(r, source, "flavorText");
                const int heroId = intOf(r, "heroId");
                // The cost is not in the source record as read here; it is derived from the level
                // and hero id, so both must already be stored.
                setBig(r, "cost", calculateUpgradeCost(intOf(r, "level"), heroId));
                setFlag(r, "owned", false);
                setFlag(r, "viewState", false);
                setFlag(r, "enabled", false);
                setText(r, "efficiency", "0");
                // Must be read before the record is added: with 5 upgrades in the table, the new
                // one gets index 5.
                const int index = static_cast<int>(upgradeTable->count());
                upgradeTable->addObject(r);
                vg::Dictionary* owner = heroRecordForId(heroId);
                if (auto* list = owner ? dynamic_cast<vg::Array*>(owner->objectForKey("upgrades")) : nullptr) {
                    // The hero's list holds the table index, not the upgrade's "id", so the order
                    // of upgradeTable must not change once these lists exist.
                    list->addObject(vg::makeRef<vg::Integer>(index).get());
                } else {
                    // Reached when no hero record is found or it has no "upgrades" array. The
                    // upgrade stays in upgradeTable and loading goes on, but no hero lists it.
                    vg::Log::print("Engine: upgrade %d names no hero (%d)", intOf(r, "id"), heroId);
                }
                return;
            }
            case 1:  // monsters
                copyMember(r, source, "description");
                copyMember(r, source, "name");
                copyMember(r, source, "fileName");
                putConverted(r, "strikeSoundId", tc.parseDouble(get("strikeSoundId")));
                putConverted(r, "dieSound", tc.parseDouble(get("dieSound")));
                putConverted(r, "dieImage", tc.parseDouble(get("dieImage")));
                copyMember(r, source, "baseLife");
                copyMember(r, source, "baseGold");
                putConverted(r, "id", tc.parseDouble(get("id")));
                putConverted(r, "baseSize", tc.parseDouble(get("baseSize")));
                // Life and gold start as text zeros beside the base values from the file.
                setText(r, "life", "0");
                setText(r, "gold", "0");
                setFlag(r, "treasureChest", false);
                monsterTable->addObject(r);
                return;
            case 2:  // zones
                copyMember(r, source, "framesTotal");
                copyMember(r, source, "minLevel");
                copyMember(r, source, "name");
                copyMember(r, source, "fileName");
                putConverted(r, "bossId", tc.parseDouble(get("bossId")));
                copyMember(r, source, "monsterIds");
                putConverted(r, "background", tc.parseDouble(get("background")));
                putConverted(r, "subBossId", tc.parseDouble(get("subBossId")));
                copyMember(r, source, "tile");
                copyMember(r, source, "id");
                zoneTable->addObject(r);
                return;
            // With four keys in the list, the only index left for this branch is 3. A fifth key
            // would land here too unless it got its own case.
            default:  // skills
                putConverted(r, "id", tc.parseDouble(get("id")));
                copyMember(r, source, "name");
                copyMember(r, source, "fileName");
                copyMember(r, source, "description");
                copyMember(r, source, "lockDescription");
                // These values are not taken from the source record; each starts at zero.
                for (const char* key : {"cooldownRate", "time", "useTime", "gainGoldRate", "monsterLifeAddRate"}) {
                    setNumber(r, key, 0.0);
                }
                setFlag(r, "owned", false);
                skillTable->addObject(r);
                return;
        }
    });
}

// Passes true for firstSectionOnly, unlike the other loaders, so cards come from the first section
// that has "monstercard" and any later such table is ignored.
bool Engine::populateCardArray() {
    vg::RefPtr<vg::Dictionary> base;
    if (!readBaseData(base)) return false;
    return forEachRecord(base.get(), {"monstercard"}, true, [this](int, vg::Dictionary* source) {
        const TypeConverter& tc = types();
        auto card = vg::makeRef<vg::Dictionary>();
        putConverted(card.get(), "drop", tc.parseDouble(source->objectForKey("drop")));
        putConverted(card.get(), "id", tc.parseInt(source->objectForKey("id")));
        putConverted(card.get(), "boss", tc.parseInt(source->objectForKey("boss")));
        putConverted(card.get(), "filename", tc.parseString(source->objectForKey("filename"), true));
        setNumber(card.get(), "cardNumber", 0.0);
        monsterCardTable->addObject(card.get());
    });
}

// Copies the definition of each achievement and adds "owned" and "progress" as fresh state that
// the file does not supply.
bool Engine::populateAchievementArray() {
    vg::RefPtr<vg::Dictionary> base;
    if (!readBaseData(base)) return false;
    return forEachRecord(base.get(), {"achievements"}, false, [this](int, vg::Dictionary* source) {
        const TypeConverter& tc = types();
        auto record = vg::makeRef<vg::Dictionary>();
        vg::Dictionary* r = record.get();
        for (const char* key : {"description", "checkFunction", "name", "fileName", "rewardFunction", "rewardText"}) {
            copyMember(r, source, key);
        }
        putConverted(r, "checkParams", tc.parseString(source->objectForKey("checkParams")));
        for (const char* key : {"rewardParams", "shareRewardParams", "shareRewardText"}) copyMember(r, source, key);
        putConverted(r, "isShow", tc.parseDouble(source->objectForKey("isShow")));
        copyMember(r, source, "flavorText");
        putConverted(r, "id", tc.parseDouble(source->objectForKey("id")));
        setFlag(r, "owned", false);
        setText(r, "progress", "");
        achievementTable->addObject(r);
    });
}

bool Engine::populateAncientArray() {
    vg::RefPtr<vg::Dictionary> base;
    if (!readBaseData(base)) return false;
    return forEachRecord(base.get(), {"ancients"}, false, [this](int, vg::Dictionary* source) {
        const TypeConverter& tc = types();
        auto record = vg::makeRef<vg::Dictionary>();
        vg::Dictionary* r = record.get();
        putConverted(r, "id", tc.parseDouble(source->objectForKey("id")));
        for (const char* key : {"name", "effectDescription", "flavorText"}) copyMember(r, source, key);
        putConverted(r, "rewardParams", tc.parseDouble(source->objectForKey("rewardParams")));
        copyMember(r, source, "fileName");
        putConverted(r, "maxLevel", tc.parseDouble(source->objectForKey("maxLevel")));
        // The costs here start as numbers, whereas the hero costs start as text.
        for (const char* key : {"level", "order", "nextCost", "next100Cost"}) setNumber(r, key, 0.0);
        for (const char* key : {"owned", "levelUpState", "maxLevelState"}) setFlag(r, key, false);
        vg::Ref* showView = source->objectForKey("showView");
        // The member is optional: an ancient without "showView" is shown, and only a value that
        // converts to false turns it off.
        setFlag(r, "showView", showView ? types().getBoolValue(tc.parseBool(showView)) : true);
        ancientTable->addObject(r);
    });
}

// "taskSystem" sits at the root of the tree beside "chdata", so forEachRecord is not used. If it
// is absent or not an object, the cast gives null, which is passed on, and the load still counts
// as successful.
bool Engine::acquiresTaskReadJsonData() {
    vg::RefPtr<vg::Dictionary> base;
    if (!readBaseData(base)) return false;
    taskLogic::getInstance()->populateData(dynamic_cast<vg::Dictionary*>(base->objectForKey("taskSystem")));
    return true;
}

// Works like the task loader above, with "relicitem" taken from the root and null passed on when
// it is not an object.
bool Engine::acquiresRelicItemReadJsonData() {
    vg::RefPtr<vg::Dictionary> base;
    if (!readBaseData(base)) return false;
    RelicItemHandle::getInstance()->populateData(dynamic_cast<vg::Dictionary*>(base->objectForKey("relicitem")));
    return true;
}

// Reads its own file, so the prototype shortcut of readBaseData does not apply. All checks come
// before the first assignment, which leaves the members unchanged when the load fails.
bool Engine::acquireAncientReadJsonData() {
    static const char* const kName = "table.json";
    vg::RefPtr<vg::Dictionary> file;
    if (!readDataFile(kName, file)) return false;
    vg::Ref* serverPeriod = file->objectForKey("saveTime");
    vg::Ref* localPeriod = file->objectForKey("savelocalTime");
    // Both periods are required, and one missing value rejects the whole file.
    if (!serverPeriod || !localPeriod) {
        return fail(std::string("data file \"") + kName + "\" lacks \"saveTime\" or \"savelocalTime\"");
    }
    vg::Ref* tables = file->objectForKey("tables");
    // "tables" may be absent, but a value of another type is an error rather than being treated as
    // empty.
    if (tables && !dynamic_cast<vg::Array*>(tables)) {
        return fail(std::string("data file \"") + kName + "\": \"tables\" is not an array");
    }
    saveTime = intOfValue(types().parseDouble(serverPeriod));
    savelocalTime = intOfValue(types().parseDouble(localPeriod));
    // An absent list becomes an empty array, so ancientTables is non-null after success. A present
    // one is the array inside the shared parsed tree, not a copy, so changing it would show up for
    // every other user of that tree.
    ancientTables = tables ? vg::RefPtr<vg::Array>(dynamic_cast<vg::Array*>(tables)) : vg::makeRef<vg::Array>();
    return true;
}

// Follows the same pattern as the ancient tables: "items" is optional, must be an array if
// present, and storeItems changes only after that check.
bool Engine::acquireStoreReadJsonData() {
    static const char* const kName = "store.json";
    vg::RefPtr<vg::Dictionary> file;
    if (!readDataFile(kName, file)) return false;
    vg::Ref* items = file->objectForKey("items");
    if (items && !dynamic_cast<vg::Array*>(items)) {
        return fail(std::string("data file \"") + kName + "\": \"items\" is not an array");
    }
    // The cast cannot fail here because the type was tested above. As before, the array belongs to
    // the shared tree and must be treated as read-only.
    storeItems = items ? vg::RefPtr<vg::Array>(dynamic_cast<vg::Array*>(items)) : vg::makeRef<vg::Array>();
    return true;
}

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

#include "model/BigText.h"
#include "model/DataFileCache.h"
#include "model/FileOperation.h"
#include "model/RelicItemHandle.h"
#include "model/StoreItemHandle.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/TypeConverter.h"
#include "model/taskLogic.h"
#include "platform/Base64.h"
#include "platform/Bool.h"
#include "platform/Director.h"
#include "platform/Double.h"
#include "platform/FileUtils.h"
#include "platform/Integer.h"
#include "platform/JsonNumber.h"
#include "platform/JsonConverter.h"
#include "platform/Log.h"
#include "platform/Md5.h"
#include "platform/NotificationCenter.h"
#include "platform/Random.h"
#include "platform/RapidJson.h"
#include "platform/SecureStore.h"
#include "platform/String.h"
#include "platform/TextFormat.h"
#include "platform/UserDefault.h"
#include "platform/WallClock.h"
#include "services/bridge/DataAnalyzeSupport.h"
#include "services/bridge/PurchaseSupport.h"
#include "services/bridge/Singleton.h"
#include "services/bridge/SocialSupport.h"
#include "services/net/IGameServer.h"
#include "services/net/ServerConnect.h"

namespace {

const TypeConverter& types() { return *TypeConverter::getInstance(); }

// ---- Record access -------------------------------------------------------
// The loader stores numbers as vg::Double, flags as vg::Bool and texts as
// vg::String; those are read directly, anything else through TypeConverter.

// The exact class is checked first: these reads run over whole tables on
// every recomputation.
template <class T>
T* exactly(vg::Ref* value) {
    return value && typeid(*value) == typeid(T) ? static_cast<T*>(value) : nullptr;
}

vg::Dictionary* asDict(vg::Ref* value) {
    if (auto* dictionary = exactly<vg::Dictionary>(value)) return dictionary;
    return dynamic_cast<vg::Dictionary*>(value);
}

vg::Array* asArray(vg::Ref* value) {
    if (auto* array = exactly<vg::Array>(value)) return array;
    return dynamic_cast<vg::Array*>(value);
}

vg::Dictionary* dictAt(const vg::Array* array, long index) {
    if (!array || index < 0 || static_cast<std::size_t>(index) >= array->count()) return nullptr;
    return asDict(array->objectAtIndex(static_cast<std::size_t>(index)));
}

vg::Ref* valueOf(const vg::Dictionary* record, const std::string& key) {
    return record ? record->objectForKey(key) : nullptr;
}

double numberOfValue(vg::Ref* value) {
    if (auto* real = exactly<vg::Double>(value)) return real->getValue();
    return types().getDoubleValue(value);
}

double numberOf(const vg::Dictionary* record, const std::string& key) { return numberOfValue(valueOf(record, key)); }

int intOfValue(vg::Ref* value) {
    if (auto* real = exactly<vg::Double>(value)) return vg::JsonNumber::truncateToInt(real->getValue());
    if (auto* integer = exactly<vg::Integer>(value)) return integer->getValue();
    return types().getIntValue(value);
}

int intOf(const vg::Dictionary* record, const std::string& key) { return intOfValue(valueOf(record, key)); }

bool flagOf(const vg::Dictionary* record, const std::string& key) {
    vg::Ref* value = valueOf(record, key);
    if (auto* flag = exactly<vg::Bool>(value)) return flag->getValue();
    if (auto* real = dynamic_cast<const vg::Double*>(value)) return real->getValue() != 0.0;
    return types().getBoolValue(value);
}

std::string textOf(const vg::Dictionary* record, const std::string& key) {
    vg::Ref* value = valueOf(record, key);
    if (auto* text = exactly<vg::String>(value)) return text->getString();
    return types().getStringValue(value);
}

// A big-number text (or a plain number) as a clickerNum.
clickerNum bigOf(const vg::Dictionary* record, const std::string& key) {
    vg::Ref* value = valueOf(record, key);
    if (auto* text = exactly<BigText>(value)) return text->value();
    if (auto* text = exactly<vg::String>(value)) return SpecialCalc::toClickerNum(text->getString());
    return SpecialCalc::toClickerNum(types().getDoubleValue(value));
}

// Setters keep no autoreleased object behind (they run on every
// recomputation) and keep the value object when the value is the same, so
// the hero list can tell an unchanged record by its objects.
void setValue(vg::Dictionary* record, const std::string& key, vg::RefPtr<vg::Ref> value) {
    if (record) record->setObject(value.get(), key);
}
void setNumber(vg::Dictionary* record, const std::string& key, double value) {
    if (!record) return;
    if (auto* old = exactly<vg::Double>(record->objectForKey(key))) {
        if (old->getValue() == value) return;
    }
    setValue(record, key, vg::makeRef<vg::Double>(value));
}
void setFlag(vg::Dictionary* record, const std::string& key, bool value) {
    if (!record) return;
    if (auto* old = exactly<vg::Bool>(record->objectForKey(key))) {
        if (old->getValue() == value) return;
    }
    setValue(record, key, vg::makeRef<vg::Bool>(value));
}
void setText(vg::Dictionary* record, const std::string& key, std::string value) {
    if (!record) return;
    if (auto* old = exactly<vg::String>(record->objectForKey(key))) {
        if (old->getString() == value) return;
    }
    setValue(record, key, vg::makeRef<vg::String>(std::move(value)));
}
void setBig(vg::Dictionary* record, const std::string& key, clickerNum value) {
    if (!record) return;
    if (auto* text = exactly<BigText>(record->objectForKey(key))) {
        if (text->madeFrom(value)) return;
    }
    setValue(record, key, vg::makeRef<BigText>(value));
}
// Copies a member as it is; an absent member stays absent.
void copyMember(vg::Dictionary* to, const vg::Dictionary* from, const std::string& key) {
    if (vg::Ref* value = valueOf(from, key)) to->setObject(value, key);
}
// Stores a converted member; TypeConverter hands back the value itself for
// kinds it does not convert, and nothing for an absent member.
void putConverted(vg::Dictionary* to, const std::string& key, vg::Ref* converted) {
    if (converted) to->setObject(converted, key);
}

// ---- Numbers -------------------------------------------------------------

bool atLeast(clickerNum a, clickerNum b) { return SpecialCalc::compareTwoNum(a, b) >= 0; }

clickerNum big(double value) { return SpecialCalc::toClickerNum(value); }
clickerNum add(clickerNum a, clickerNum b) { return SpecialCalc::addTwoNum(a, b); }
clickerNum sub(clickerNum a, clickerNum b) { return SpecialCalc::subTwoNum(a, b); }
clickerNum mul(clickerNum a, clickerNum b) { return SpecialCalc::multTwoNum(a, b); }
clickerNum mul(clickerNum a, double b) { return SpecialCalc::multTwoNum(a, b); }
bool isZero(clickerNum n) { return SpecialCalc::normalizeClickerNum(n).mantissa == 0.0; }


// Draws need a whole number of kills per chance: floor(1 / chance), never
// below 1 (a chance above 100 %) and never beyond what an int holds (a chance
// of zero or less means "practically never").
std::uint32_t killsPerChance(double chance) {
    constexpr double kMax = static_cast<double>(INT_MAX - 1);
    if (!(chance > 0.0)) return static_cast<std::uint32_t>(kMax);
    const double kills = std::floor(1.0 / chance);
    if (!(kills >= 1.0)) return 1;
    if (kills >= kMax) return static_cast<std::uint32_t>(kMax);
    return static_cast<std::uint32_t>(kills);
}

long clampToLong(double value) {
    if (!std::isfinite(value)) return 0;
    constexpr double kLimit = 9.0e18;
    if (value >= kLimit) return static_cast<long>(kLimit);
    if (value <= -kLimit) return -static_cast<long>(kLimit);
    return static_cast<long>(value);
}

int clampToInt(long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::string localText(const char* key) { return CurrentLanguage::getInstance()->getStringForKey(key); }

// ---- SDK results ---------------------------------------------------------

// The SDK events hold a reference on their handler's owner; a small
// forwarder owns that reference instead of the Engine, so the Engine's life
// stays with the scene and its destructor can unhook it.
class SdkResultForwarder : public vg::Ref {
public:
    explicit SdkResultForwarder(Engine* owner) : engine(owner) {}
    void onPurchase(int code, vg::Dictionary* result) {
        if (engine) engine->onSdkPurchaseResult(code, result);
    }
    void onShare(int code, vg::Dictionary* result) {
        if (engine) engine->onSdkSocialShareResult(code, result);
    }
    const char* className() const override { return "SdkResultForwarder"; }

    Engine* engine;
};

// Upgrade names that unlock the nine skills, by skill row.
const char* const kSkillUnlockNames[Engine::kSkillCount] = {
    "Clickstorm",   "Powersurge",      "Lucky Strikes", "Metal Detector", "Golden Clicks",
    "The Dark Ritual", "Super Clicks", "Energize",      "Reload",
};

// Skill row -> (ancient, relic property) of its extra active seconds; -1 none.
const struct {
    int ancient;
    int relic;
} kSkillUseTime[Engine::kSkillCount] = {
    {20, 4}, {21, 11}, {22, 10}, {24, 8}, {23, 9}, {-1, -1}, {19, 12}, {-1, -1}, {-1, -1},
};

const std::string kHeroViewKeys[] = {
    "name",      "fileName",      "description", "baseCost",        "id",           "baseDPS",
    "baseClickDamage", "level",   "maxLevel",    "gilded",          "currentDPS",   "nextCost",
    "nextDPS",   "levelMultiplier", "currentClickDamage", "nextClickDamage", "viewState", "enabled",
    "multipleText", "10levelCost", "25levelCost", "100levelCost", "maxLevelCost",
};

const std::string kZoneKeys[] = {
    "framesTotal", "minLevel", "name", "fileName", "bossId", "monsterIds", "background", "subBossId", "tile", "id",
};

// Whether every member of `record` is one of `keys`, in the order of `keys`:
// copying `keys` from it then gives its members as they stand.
bool membersFollow(const vg::Dictionary* record, const std::string* keys, std::size_t count) {
    std::size_t next = 0;
    for (const auto& entry : record->entries()) {
        while (next < count && keys[next] != entry.first) ++next;
        if (next == count) return false;
        ++next;
    }
    return true;
}

}  // namespace

// ===========================================================================
// Construction and destruction
// ===========================================================================

Engine::Engine(ServerFactory makeServer)
    : heroTable(vg::makeRef<vg::Array>()),
      upgradeTable(vg::makeRef<vg::Array>()),
      monsterTable(vg::makeRef<vg::Array>()),
      zoneTable(vg::makeRef<vg::Array>()),
      zoneList(vg::makeRef<vg::Array>()),
      skillTable(vg::makeRef<vg::Array>()),
      monsterCardTable(vg::makeRef<vg::Array>()),
      achievementTable(vg::makeRef<vg::Array>()),
      ancientTable(vg::makeRef<vg::Array>()),
      ancientTables(vg::makeRef<vg::Array>()),
      primalBossList(vg::makeRef<vg::Array>()),
      storeItems(vg::makeRef<vg::Array>()),
      ancientViewList(vg::makeRef<vg::Array>()),
      ancientCells(vg::makeRef<vg::Array>()) {
    auto& notifications = vg::NotificationCenter::getInstance();
    notifications.addObserver(this, "lastSave", [this](vg::Ref* sender) { saveLastData(sender); });
    notifications.addObserver(this, "loginState", [this](vg::Ref* seconds) {
        getLoginStatus(clampToLong(types().getDoubleValue(seconds)));
    });
    notifications.addObserver(this, "setComboClickCount",
                              [this](vg::Ref* seconds) { setComboClickCount(intOfValue(seconds)); });
    notifications.addObserver(this, "changeEquipRelicItem",
                              [this](vg::Ref* sender) { changeEquipRelicItem(sender); });

    auto forwarder = vg::makeRef<SdkResultForwarder>(this);
    Singleton<PurchaseSupport>::instance()->purchaseEvent.setResultHandler(forwarder.get(),
                                                                           &SdkResultForwarder::onPurchase);
    Singleton<SocialSupport>::instance()->shareEvent.setResultHandler(forwarder.get(), &SdkResultForwarder::onShare);
    sdkForwarder = forwarder;

    acquireAncientReadJsonData();
    acquireStoreReadJsonData();

    if (makeServer) server = makeServer(this);
    getData();

    taskLogic::getInstance()->setOwner(this);
}

Engine::~Engine() {
    if (server) {
        server->detachOwner();
        server.reset();
    }
    vg::NotificationCenter::getInstance().removeAllObservers(this);
    if (sdkForwarder) {
        static_cast<SdkResultForwarder*>(sdkForwarder.get())->engine = nullptr;
        Singleton<PurchaseSupport>::instance()->purchaseEvent.clearResultHandler();
        Singleton<SocialSupport>::instance()->shareEvent.clearResultHandler();
    }
    RelicItemHandle::destoryInstance();
    if (taskLogic::getInstance()->getOwner() == this) taskLogic::getInstance()->setOwner(nullptr);
}

void Engine::getData() {
    if (server) server->getDataFromServer();
}

// ===========================================================================
// Start of a run
// ===========================================================================

bool Engine::init() {
    if (!initArrays()) return false;
    initVariable();
    for (int zone = 1; zone <= currentLevel; ++zone) makeZoneList(zone);
    setAchievementDescriptions();
    makeTreasureChest();
    make10xMonster();
    recalculate();
    changeHeroState();
    changeSkillState(0);
    const long now = clampToLong(std::floor(vg::WallClock::nowSeconds()));
    timePlaySinceFirstClick = now;
    timePlaySinceLastAscension = now;
    return true;
}

bool Engine::initArrays() {
    // table.json and store.json come with the constructor; a failure there
    // stops this load as well.
    if (!loadError.empty()) return false;
    return populateHeroArray() && populateArrays() && populateCardArray() && populateAchievementArray() &&
           populateAncientArray() && acquiresTaskReadJsonData() && acquiresRelicItemReadJsonData();
}

void Engine::initVariable() {
    // Summed in single precision, as the zone always has been.
    currentLevel = static_cast<int>(static_cast<float>(ancientLevel(27)) + 1.0f + std::ceil(relicRate(6)));
    highestZone = 0;
    currentGold = makeAncientEffectVal(ancientLevel(3));
    totalGold = clickerNum{};
    currentDps = clickerNum{};
    currentDamage = clickerNum{};
    criticalDamage = clickerNum{};
    criticalClickChance = 0.0;
    criticalClickMultiplier = 0;
    dpsCoefficient = 1.0;
    totalMonsterKill = 0;
    totalBossKill = 0;
    treasureChests = 0;
    totalHeroLevels = 0;
    upgradePurchased = 0;
    totalClick = 0;
    totalCriticalClicks = 0;
    mostClickPerSec = 0;
    mostTotalCriticalClicksPerSec = 0;
    worldAscensions = 0;
    heroSouls = 0;
    ascendCount = 0;
    goldSacrificedInWA = clickerNum{};
    dpsSacrificedinWA = clickerNum{};
    goldGainedLast60Sec = clickerNum{};
    timePlaySinceFirstClick = 0;
    timePlaySinceLastAscension = 0;
    diamond = 0;
    currenStep = 0;
    bossKillTime = bossTimeLimit();
    monstersPerZone = 10 - ancientLevel(18);
    monstersPerBossZone = 1;
    treasureChestTarget = 0;
    treasureChestCounter = 0;
    tenXMonsterTarget = 0;
    tenXMonsterCounter = 0;
    heroDpsSum = clickerNum{};
    heroInfoUpdateState = false;
    globalDpsMultiplier = 1.0;
    goldFoundMultiplier = 1.0;
    clickDpsPercent = 0.0;
    clickDpsShare = clickerNum{};
    randomBoxChance = 0.0f;
    randomBoxGoldRate = 1.0f;
    flyBoxChance = 0.0f;
    flyBoxGoldRate = 1.0f;
    idleState = false;
    idleDpsActive = false;
    idleGoldActive = false;
    idleDps = clickerNum{};
    idleGold = clickerNum{};
    offlineTime = 0;
    summonNumber = 1;
    respacCount = 0;
    heroLevelSoulsGranted = 0;
    saveAllowed = false;
    serverSaveCounter = 0;
}

void Engine::recalculate() {
    debugStart("recalculate");
    calculateGlobalMultipliers();
    calculateHeroData();
    calculateClickingInfo();
    debugStop("recalculate");
}

void Engine::debugStart(const char* name) {
    if (gamePlay) gamePlay->debugTimeStart(name);
}

void Engine::debugStop(const char* name) {
    if (gamePlay) gamePlay->debugTimeStop(name);
}

// ===========================================================================
// Data files
// ===========================================================================

bool Engine::fail(const std::string& message) {
    if (loadError.empty()) loadError = message;
    vg::Log::print("Engine: %s", message.c_str());
    return false;
}

bool Engine::readDataFile(const std::string& name, vg::RefPtr<vg::Dictionary>& out) {
    std::string text;
    if (!vg::FileUtils::getInstance().readFile(name, text)) {
        return fail("data file \"" + name + "\" is missing");
    }
    // Parsed once per process; the tree is shared and only read.
    vg::RefPtr<vg::Dictionary> dictionary = DataFileCache::getInstance().parsed(name, text);
    if (!dictionary) return fail("data file \"" + name + "\" is not a JSON object");
    out = dictionary;
    return true;
}

bool Engine::readBaseData(vg::RefPtr<vg::Dictionary>& out) {
    const std::string name = ConfigData::getInstance()->getBaseDataFileName();
    if (!readDataFile(name, out)) return false;
    if (!dynamic_cast<vg::Array*>(out->objectForKey("chdata"))) {
        out.reset();
        return fail("data file \"" + name + "\" has no \"chdata\" array");
    }
    return true;
}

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
            if (table) break;
            ++keyIndex;
        }
        if (!table) continue;
        const char* key = keys.begin()[keyIndex];
        auto* records = dynamic_cast<vg::Array*>(table);
        if (!records) return fail("data file \"" + name + "\": \"" + key + "\" is not an array");
        for (const auto& entry : records->items()) {
            auto* record = dynamic_cast<vg::Dictionary*>(entry.get());
            if (!record) return fail("data file \"" + name + "\": a \"" + key + "\" record is not an object");
            reader(keyIndex, record);
        }
        if (firstSectionOnly) break;
    }
    return true;
}

bool Engine::populateHeroArray() {
    vg::RefPtr<vg::Dictionary> base;
    if (!readBaseData(base)) return false;
    return forEachRecord(base.get(), {"heroes"}, false, [this](int, vg::Dictionary* source) {
        const TypeConverter& tc = types();
        const long position = static_cast<long>(heroTable->count());
        auto hero = vg::makeRef<vg::Dictionary>();
        copyMember(hero.get(), source, "name");
        copyMember(hero.get(), source, "fileName");
        putConverted(hero.get(), "baseCost", tc.parseString(source->objectForKey("baseCost")));
        putConverted(hero.get(), "id", tc.parseDouble(source->objectForKey("id")));
        putConverted(hero.get(), "baseAttack", tc.parseString(source->objectForKey("baseAttack")));

        int id = intOf(hero.get(), "id");
        std::string baseDPS;
        if (id == 1) {
            baseDPS = "0";
        } else {
            if (id == kBoxHeroId) id = static_cast<int>(position) + 1;
            baseDPS = id > 26 ? textOf(hero.get(), "baseAttack") : calculateBaseDPS(textOf(hero.get(), "baseCost"), id);
        }
        setText(hero.get(), "baseDPS", baseDPS);
        putConverted(hero.get(), "baseClickDamage", tc.parseDouble(source->objectForKey("baseClickDamage")));
        copyMember(hero.get(), source, "description");
        setText(hero.get(), "nextDPS", baseDPS);
        for (const char* key : {"level", "maxLevel", "gilded"}) setNumber(hero.get(), key, 0.0);
        for (const char* key : {"currentDPS", "nextCost", "10levelCost", "25levelCost", "100levelCost", "maxLevelCost",
                                "currentClickDamage", "nextClickDamage", "levelMultiplier"}) {
            setText(hero.get(), key, "0");
        }
        setText(hero.get(), "multipleText", "");
        setValue(hero.get(), "upgrades", vg::makeRef<vg::Array>());
        setFlag(hero.get(), "viewState", position == 0);
        setFlag(hero.get(), "unlockState", position == 0);
        setFlag(hero.get(), "enabled", false);
        heroTable->addObject(hero.get());
    });
}

bool Engine::populateArrays() {
    vg::RefPtr<vg::Dictionary> base;
    if (!readBaseData(base)) return false;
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
                if (vg::Ref* type = get("upgradeFunction")) r->setObject(type, "type");
                putConverted(r, "upgradeParams", tc.parseString(get("upgradeParams")));
                copyMember(r, source, "description");
                copyMember(r, source, "flavorText");
                const int heroId = intOf(r, "heroId");
                setBig(r, "cost", calculateUpgradeCost(intOf(r, "level"), heroId));
                setFlag(r, "owned", false);
                setFlag(r, "viewState", false);
                setFlag(r, "enabled", false);
                setText(r, "efficiency", "0");
                const int index = static_cast<int>(upgradeTable->count());
                upgradeTable->addObject(r);
                vg::Dictionary* owner = heroRecordForId(heroId);
                if (auto* list = owner ? dynamic_cast<vg::Array*>(owner->objectForKey("upgrades")) : nullptr) {
                    list->addObject(vg::makeRef<vg::Integer>(index).get());
                } else {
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
            default:  // skills
                putConverted(r, "id", tc.parseDouble(get("id")));
                copyMember(r, source, "name");
                copyMember(r, source, "fileName");
                copyMember(r, source, "description");
                copyMember(r, source, "lockDescription");
                for (const char* key : {"cooldownRate", "time", "useTime", "gainGoldRate", "monsterLifeAddRate"}) {
                    setNumber(r, key, 0.0);
                }
                setFlag(r, "owned", false);
                skillTable->addObject(r);
                return;
        }
    });
}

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
        for (const char* key : {"level", "order", "nextCost", "next100Cost"}) setNumber(r, key, 0.0);
        for (const char* key : {"owned", "levelUpState", "maxLevelState"}) setFlag(r, key, false);
        vg::Ref* showView = source->objectForKey("showView");
        setFlag(r, "showView", showView ? types().getBoolValue(tc.parseBool(showView)) : true);
        ancientTable->addObject(r);
    });
}

bool Engine::acquiresTaskReadJsonData() {
    vg::RefPtr<vg::Dictionary> base;
    if (!readBaseData(base)) return false;
    taskLogic::getInstance()->populateData(dynamic_cast<vg::Dictionary*>(base->objectForKey("taskSystem")));
    return true;
}

bool Engine::acquiresRelicItemReadJsonData() {
    vg::RefPtr<vg::Dictionary> base;
    if (!readBaseData(base)) return false;
    RelicItemHandle::getInstance()->populateData(dynamic_cast<vg::Dictionary*>(base->objectForKey("relicitem")));
    return true;
}

bool Engine::acquireAncientReadJsonData() {
    static const char* const kName = "table.json";
    vg::RefPtr<vg::Dictionary> file;
    if (!readDataFile(kName, file)) return false;
    vg::Ref* serverPeriod = file->objectForKey("saveTime");
    vg::Ref* localPeriod = file->objectForKey("savelocalTime");
    if (!serverPeriod || !localPeriod) {
        return fail(std::string("data file \"") + kName + "\" lacks \"saveTime\" or \"savelocalTime\"");
    }
    vg::Ref* tables = file->objectForKey("tables");
    if (tables && !dynamic_cast<vg::Array*>(tables)) {
        return fail(std::string("data file \"") + kName + "\": \"tables\" is not an array");
    }
    saveTime = intOfValue(types().parseDouble(serverPeriod));
    savelocalTime = intOfValue(types().parseDouble(localPeriod));
    ancientTables = tables ? vg::RefPtr<vg::Array>(dynamic_cast<vg::Array*>(tables)) : vg::makeRef<vg::Array>();
    return true;
}

bool Engine::acquireStoreReadJsonData() {
    static const char* const kName = "store.json";
    vg::RefPtr<vg::Dictionary> file;
    if (!readDataFile(kName, file)) return false;
    vg::Ref* items = file->objectForKey("items");
    if (items && !dynamic_cast<vg::Array*>(items)) {
        return fail(std::string("data file \"") + kName + "\": \"items\" is not an array");
    }
    storeItems = items ? vg::RefPtr<vg::Array>(dynamic_cast<vg::Array*>(items)) : vg::makeRef<vg::Array>();
    return true;
}

// ===========================================================================
// Common values and getters
// ===========================================================================

void Engine::setChangeCurrentGold(clickerNum gold) {
    currentGold = add(currentGold, gold);
    totalGold = add(totalGold, gold);
    checkAchievement(0);
    changeHeroState();
}

void Engine::comeBackAddGold(clickerNum gold) { setChangeCurrentGold(gold); }

void Engine::checkCurrentGold(clickerNum amount, int subtract) {
    currentGold = subtract == 0 ? add(currentGold, amount) : sub(currentGold, amount);
}

std::vector<int> Engine::splitParams(const char* text) {
    std::vector<int> values;
    if (!text) return values;
    std::string piece;
    for (const char* c = text;; ++c) {
        if (*c == ' ') continue;
        if (*c == ',' || *c == '\0') {
            values.push_back(TypeConverter::leadingInt(piece));
            piece.clear();
            if (*c == '\0') break;
            continue;
        }
        piece += *c;
    }
    return values;
}

std::string Engine::makeFormatString(clickerNum value) const {
    return vg::UserDefault::getInstance().getBoolForKey("UseScientNotation", false)
               ? SpecialCalc::toExpStdString(value)
               : SpecialCalc::toAbbrevStdString(value);
}

std::string Engine::comboLocalTimeKey() { return "ComboLocalTime" + ConfigData::getInstance()->userId; }

vg::Dictionary* Engine::getUpgradeInfoByIndex(int index) const { return dictAt(upgradeTable.get(), index); }

int Engine::getMonsterCount(int level) const { return level % 5 == 0 ? monstersPerBossZone : monstersPerZone; }

int Engine::getBossKillTime(int) const {
    const double seconds = std::floor(bossKillTime);
    if (!std::isfinite(seconds) || seconds <= 0.0) return 0;
    return seconds >= INT_MAX ? INT_MAX : static_cast<int>(seconds);
}

int Engine::ancientLevel(int n) const { return intOf(dictAt(ancientTable.get(), n), "level"); }

clickerNum Engine::makeAncientEffectVal(int level) {
    static const double kStartGold[] = {50,     250,     1000,    4000,     20000,
                                        100000, 400000, 2500000, 15000000, 100000000};
    if (level < 1 || level > 10) return clickerNum{};
    return big(kStartGold[level - 1]);
}

float Engine::relicRate(int propertyId) const { return RelicItemHandle::getInstance()->getPropertyRate(propertyId); }

// Prices shown and paid: 1 - 1 % per point of relic property 19.
float Engine::relicDiscount() const { return 1.0f - 0.01f * relicRate(19); }

// ===========================================================================
// Heroes and upgrades
// ===========================================================================

int Engine::boxHeroRow() const {
    for (long row = static_cast<long>(heroTable->count()) - 1; row >= 0; --row) {
        if (intOf(dictAt(heroTable.get(), row), "id") == kBoxHeroId) return static_cast<int>(row);
    }
    return -1;
}

vg::Dictionary* Engine::heroRecordAtRow(int row) const {
    if (row < 0) return nullptr;
    if (row > 997) return dictAt(heroTable.get(), boxHeroRow());
    return dictAt(heroTable.get(), row);
}

int Engine::rowOfHeroId(int heroId) const { return heroId == kBoxHeroId ? boxHeroRow() : heroId - 1; }

vg::Dictionary* Engine::heroRecordForId(int heroId) const {
    return heroId == kBoxHeroId ? dictAt(heroTable.get(), boxHeroRow()) : heroRecordAtRow(heroId - 1);
}

Engine::CostRule Engine::costRuleOf(const vg::Dictionary* hero) const {
    CostRule rule;
    rule.clickingHero = intOf(hero, "id") == 1;
    rule.baseCost = bigOf(hero, "baseCost");
    rule.factor = 1.0 - 0.02 * ancientLevel(8);
    return rule;
}

clickerNum Engine::levelUpCost(const CostRule& rule, int level) {
    return levelUpCost(rule, level, SpecialCalc::powTwoNum(1.07, level));
}

// With 1.07^level given, so that runs of levels step it by one factor.
clickerNum Engine::levelUpCost(const CostRule& rule, int level, clickerNum growth) {
    if (rule.clickingHero) {
        if (level <= 15) return big(std::floor((level + 5) * std::pow(1.07, level) * rule.factor));
        return SpecialCalc::floorNum(mul(mul(growth, 20.0), rule.factor));
    }
    return mul(rule.baseCost, mul(growth, rule.factor));
}

clickerNum Engine::priceGrowth(int level) const {
    // Every recomputation prices each hero from its level; levels seldom
    // move, and 1.07^level of a high level is a slow power.
    auto known = priceGrowthByLevel.find(level);
    if (known != priceGrowthByLevel.end()) return known->second;
    if (priceGrowthByLevel.size() >= 4096) priceGrowthByLevel.clear();
    const clickerNum growth = SpecialCalc::powTwoNum(1.07, level);
    priceGrowthByLevel.emplace(level, growth);
    return growth;
}

clickerNum Engine::calculateLevelUpCost(int row, int level) const {
    const vg::Dictionary* hero = heroRecordAtRow(row);
    if (!hero) return clickerNum{};
    return levelUpCost(costRuleOf(hero), level);
}

clickerNum Engine::calculateUpgradeCost(int requiredLevel, int heroId) const {
    const clickerNum heroCost = calculateLevelUpCost(rowOfHeroId(heroId), requiredLevel);
    return SpecialCalc::floorNum(mul(mul(heroCost, 10.0), static_cast<double>(relicDiscount())));
}

std::string Engine::calculateBaseDPS(const std::string& baseCost, int id) const {
    if (id == 1) return "0";
    const double decay = std::pow(1.0 - 0.0188 * std::min(id, 14), id);
    const clickerNum dps = mul(SpecialCalc::divTwoNum(SpecialCalc::toClickerNum(baseCost), 10.0), decay);
    return SpecialCalc::toStdString(SpecialCalc::ceilNum(dps));
}

Engine::MultiplierPowers Engine::levelMultiplierPowers(bool clickingHero, int level) {
    if (level < 200) return {0, 0};
    if (clickingHero || level > 4100) return {154, 3};
    if (level >= 4000) return {150 + (level - 4000) / 25, 3};
    const int steps = (level - 200) / 25 + 1;
    const int tens = level / 1000;
    return {steps - tens, tens};
}

clickerNum Engine::multiplierValue(MultiplierPowers powers) {
    // 4^0 .. 4^154 are all the multipliers there are.
    static const std::vector<clickerNum> kFours = [] {
        std::vector<clickerNum> fours;
        for (int k = 0; k <= 154; ++k) fours.push_back(SpecialCalc::powTwoNum(4.0, k));
        return fours;
    }();
    clickerNum value = powers.fours >= 0 && powers.fours < static_cast<int>(kFours.size())
                           ? kFours[static_cast<std::size_t>(powers.fours)]
                           : SpecialCalc::powTwoNum(4.0, powers.fours);
    value.exponent += powers.tens;
    return value;
}

const std::vector<Engine::UpgradeFacts>& Engine::upgradeFactsTable() const {
    // Types, params and requirements come from the data and never change,
    // so they are read once per table; "owned" is always read from the record.
    if (upgradeFactsSource == upgradeTable.get() && upgradeFacts.size() == upgradeTable->count()) return upgradeFacts;
    static const struct {
        const char* type;
        UpgradeKind kind;
    } kKinds[] = {
        {"upgradeHeroPercent", UpgradeKind::HeroPercent},
        {"upgradeEveryonePercent", UpgradeKind::EveryonePercent},
        {"upgradeGoldFoundPercent", UpgradeKind::GoldFoundPercent},
        {"upgradeClickPercent", UpgradeKind::ClickPercent},
        {"upgradeClickDpsPercent", UpgradeKind::ClickDpsPercent},
        {"upgradeCriticalChance", UpgradeKind::CriticalChance},
        {"upgradeCriticalDamage", UpgradeKind::CriticalDamage},
        {"upgradeGetRandomBox", UpgradeKind::GetRandomBox},
        {"upgradeRandomBoxFoundPercent", UpgradeKind::RandomBoxFoundPercent},
        {"upgradeGoldRandomBoxPercent", UpgradeKind::GoldRandomBoxPercent},
        {"upgradeGetFlyBox", UpgradeKind::GetFlyBox},
        {"upgradeFlyBoxFoundPercent", UpgradeKind::FlyBoxFoundPercent},
        {"upgradeGoldFlyBoxPercent", UpgradeKind::GoldFlyBoxPercent},
    };
    upgradeFacts.clear();
    for (const auto& item : upgradeTable->items()) {
        const vg::Dictionary* upgrade = asDict(item.get());
        UpgradeFacts facts;
        const std::string type = textOf(upgrade, "type");
        for (const auto& entry : kKinds) {
            if (type == entry.type) {
                facts.kind = entry.kind;
                break;
            }
        }
        facts.param = numberOf(upgrade, "upgradeParams");
        facts.requiredLevel = intOf(upgrade, "level");
        facts.needsPrevious = numberOf(upgrade, "upgradeRequired") > 0;
        if (facts.kind == UpgradeKind::HeroPercent) {
            // Its second number is the percent.
            const std::vector<int> params = splitParams(textOf(upgrade, "upgradeParams").c_str());
            facts.param = params.size() > 1 ? params[1] : 0.0;
        }
        upgradeFacts.push_back(facts);
    }
    upgradeFactsSource = upgradeTable.get();
    return upgradeFacts;
}

const std::vector<Engine::RewardFacts>& Engine::rewardFactsTable() const {
    if (rewardFactsSource == achievementTable.get() && rewardFacts.size() == achievementTable->count()) return rewardFacts;
    rewardFacts.clear();
    for (const auto& item : achievementTable->items()) {
        const vg::Dictionary* achievement = asDict(item.get());
        RewardFacts facts;
        const std::string function = textOf(achievement, "rewardFunction");
        if (function == "addDps") facts.kind = RewardKind::AddDps;
        if (function == "addClickDamage") facts.kind = RewardKind::AddClickDamage;
        facts.param = numberOf(achievement, "rewardParams");
        rewardFacts.push_back(facts);
    }
    rewardFactsSource = achievementTable.get();
    return rewardFacts;
}

Engine::HeroFacts Engine::heroFacts(const vg::Dictionary* hero) const {
    HeroFacts facts;
    facts.clickingHero = intOf(hero, "id") == 1;
    facts.baseDPS = bigOf(hero, "baseDPS");
    const double gilds = flagOf(hero, "unlockState") ? numberOf(hero, "gilded") : 0.0;
    facts.gildFactor = 1.0 + gilds * (0.5 + 0.02 * ancientLevel(25) + 0.01 * static_cast<double>(relicRate(7)));
    // The owned "upgradeHeroPercent" upgrades among the hero's own.
    auto* upgrades = asArray(valueOf(hero, "upgrades"));
    const std::vector<UpgradeFacts>& all = upgradeFactsTable();
    for (std::size_t i = 0; upgrades && i < upgrades->count(); ++i) {
        const int index = intOfValue(upgrades->objectAtIndex(i));
        if (index < 0 || static_cast<std::size_t>(index) >= all.size()) continue;
        if (all[static_cast<std::size_t>(index)].kind != UpgradeKind::HeroPercent) continue;
        if (!flagOf(dictAt(upgradeTable.get(), index), "owned")) continue;
        facts.percentProduct *= 1.0 + all[static_cast<std::size_t>(index)].param / 100.0;
    }
    return facts;
}

clickerNum Engine::heroDps(const HeroFacts& facts, int level) const {
    clickerNum dps = mul(facts.baseDPS, multiplierValue(levelMultiplierPowers(facts.clickingHero, level)));
    dps = mul(dps, static_cast<double>(level));
    dps = mul(dps, globalDpsMultiplier);
    dps = mul(dps, facts.gildFactor);
    return mul(dps, facts.percentProduct);
}

// The DPS one more level adds: currentDPS / N x ((N + 1) x ratio - N), the
// ratio being that of the level multipliers at N + 1 and N.
clickerNum Engine::nextDpsChange(const HeroFacts& facts, int level, clickerNum currentDPS) {
    if (level <= 0) return facts.baseDPS;
    const MultiplierPowers now = levelMultiplierPowers(facts.clickingHero, level);
    const MultiplierPowers next = levelMultiplierPowers(facts.clickingHero, level + 1);
    const double ratio = std::pow(4.0, next.fours - now.fours) * std::pow(10.0, next.tens - now.tens);
    const double perLevel = (static_cast<double>(level) + 1.0) * ratio - level;
    return mul(SpecialCalc::divTwoNum(currentDPS, static_cast<double>(level)), perLevel);
}

clickerNum Engine::calculateNextDPSChange(int row, int level) const {
    const vg::Dictionary* hero = heroRecordAtRow(row);
    if (!hero) return clickerNum{};
    const HeroFacts facts = heroFacts(hero);
    return nextDpsChange(facts, level, heroDps(facts, level));
}

void Engine::updateMultipleText(vg::Dictionary* hero, bool clickingHero, int level, const HintFormats& hints) const {
    if (clickingHero || level < 175) return;
    const int milestone = (level - 175) / 25 * 25 + 200;
    if (level > 4099) return;
    const bool tenTimes = milestone % 1000 == 0 && milestone <= 3999;
    setText(hero, "multipleText", vg::formatText(tenTimes ? hints.tenTimes : hints.fourTimes, milestone));
}

clickerNum Engine::recomputeHero(vg::Dictionary* hero, const HintFormats& hints) {
    const int level = intOf(hero, "level");
    const HeroFacts facts = heroFacts(hero);
    setBig(hero, "levelMultiplier", multiplierValue(levelMultiplierPowers(facts.clickingHero, level)));
    updateMultipleText(hero, facts.clickingHero, level, hints);

    const CostRule rule = costRuleOf(hero);
    const double discount = relicDiscount();
    const clickerNum growth = priceGrowth(level);
    const clickerNum first = levelUpCost(rule, level, growth);
    setBig(hero, "nextCost", SpecialCalc::floorNum(mul(first, discount)));
    if (rule.clickingHero) {
        // Its prices are rounded level by level.
        clickerNum sum;
        clickerNum step = growth;
        for (int i = 0; i < 100; ++i, step = mul(step, 1.07)) {
            sum = add(sum, i == 0 ? first : levelUpCost(rule, level + i, step));
            if (i == 9) setBig(hero, "10levelCost", mul(sum, discount));
            if (i == 24) setBig(hero, "25levelCost", mul(sum, discount));
        }
        setBig(hero, "100levelCost", mul(sum, discount));
    } else {
        // The others' prices grow by 7 % a level: n levels cost the first
        // price times (1.07^n - 1) / 0.07.
        static const double kTen = (std::pow(1.07, 10) - 1.0) / 0.07;
        static const double kTwentyFive = (std::pow(1.07, 25) - 1.0) / 0.07;
        static const double kHundred = (std::pow(1.07, 100) - 1.0) / 0.07;
        setBig(hero, "10levelCost", mul(first, kTen * discount));
        setBig(hero, "25levelCost", mul(first, kTwentyFive * discount));
        setBig(hero, "100levelCost", mul(first, kHundred * discount));
    }

    const clickerNum dps = heroDps(facts, level);
    setBig(hero, "currentDPS", dps);
    setBig(hero, "nextDPS", add(dps, nextDpsChange(facts, level, dps)));
    return dps;
}

Engine::HintFormats Engine::hintFormats(const char* fourTimesKey, const char* tenTimesKey) {
    return {localText(fourTimesKey), localText(tenTimesKey)};
}

void Engine::calculateOneHeroData(int heroId) {
    vg::Dictionary* hero = heroRecordForId(heroId);
    if (!hero) return;
    recomputeHero(hero, hintFormats("Engine_cpp_41", "Engine_cpp_42"));
    calculateHeroDPS();
}

void Engine::calculateHeroData() {
    const HintFormats hints = hintFormats("Engine_cpp_43", "Engine_cpp_44");
    heroDpsSum = clickerNum{};
    for (const auto& item : heroTable->items()) {
        auto* hero = asDict(item.get());
        if (!hero || !flagOf(hero, "viewState")) continue;
        heroDpsSum = add(heroDpsSum, recomputeHero(hero, hints));
    }
}

void Engine::calculateHeroDPS() {
    heroDpsSum = clickerNum{};
    for (const auto& item : heroTable->items()) {
        auto* hero = asDict(item.get());
        if (hero && flagOf(hero, "viewState")) heroDpsSum = add(heroDpsSum, bigOf(hero, "currentDPS"));
    }
}

vg::RefPtr<vg::Dictionary> Engine::makeHeroView(const vg::Dictionary* hero) const {
    auto view = vg::makeRef<vg::Dictionary>();
    view->reserve(std::size(kHeroViewKeys) + 1);  // and the "upgrades" list heroView adds
    for (const std::string& key : kHeroViewKeys) copyMember(view.get(), hero, key);
    return view;
}

// A row whose hero record holds the very value objects it held when the row
// was made is that row again: a view is a snapshot nobody changes, so it is
// shared instead of built anew each second. The record's values are kept
// (retained) with the row, so no freed object can come back at an old
// address and pass for an unchanged value.
bool Engine::viewMatches(const HeroView& cached, const vg::Dictionary& hero, const std::vector<vg::Ref*>& listed) {
    const auto& entries = hero.entries();
    if (entries.size() != cached.source.size()) return false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].second.get() != cached.source[i].get()) return false;
    }
    const vg::Array* upgrades = asArray(cached.view->objectForKey("upgrades"));
    if (!upgrades || upgrades->count() != listed.size()) return false;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (upgrades->objectAtIndex(i) != listed[i]) return false;
    }
    return true;
}

Engine::HeroView Engine::heroView(const vg::Dictionary* hero, const std::vector<vg::Ref*>& listed) const {
    auto previous = heroViews.find(hero);
    if (previous != heroViews.end() && viewMatches(previous->second, *hero, listed)) return previous->second;
    HeroView made;
    made.view = makeHeroView(hero);
    auto upgrades = vg::makeRef<vg::Array>();
    for (vg::Ref* index : listed) upgrades->addObject(index);
    made.view->setObject(upgrades.get(), "upgrades");
    made.source.reserve(hero->entries().size());
    for (const auto& entry : hero->entries()) made.source.push_back(entry.second);
    return made;
}

void Engine::listUpgrades(const vg::Dictionary* hero, int level, std::vector<vg::Ref*>& listed) {
    auto* upgrades = asArray(valueOf(hero, "upgrades"));
    if (!upgrades) return;
    const std::vector<UpgradeFacts>& facts = upgradeFactsTable();
    bool previousOwned = false;
    for (std::size_t k = 0; k < upgrades->count(); ++k) {
        vg::Ref* indexValue = upgrades->objectAtIndex(k);
        const int index = intOfValue(indexValue);
        vg::Dictionary* upgrade = dictAt(upgradeTable.get(), index);
        if (!upgrade || static_cast<std::size_t>(index) >= facts.size()) {
            previousOwned = false;
            continue;
        }
        const UpgradeFacts& fact = facts[static_cast<std::size_t>(index)];
        const bool owned = flagOf(upgrade, "owned");
        bool list;
        if (k == 0) {
            list = true;
        } else if (fact.needsPrevious) {
            list = previousOwned;
        } else {
            list = previousOwned || owned || level >= fact.requiredLevel;
        }
        if (list) {
            listed.push_back(indexValue);
            if (!owned) {
                const bool enabled = level >= fact.requiredLevel && atLeast(currentGold, bigOf(upgrade, "cost"));
                if (enabled != flagOf(upgrade, "enabled")) {
                    setFlag(upgrade, "enabled", enabled);
                    heroInfoUpdateState = true;
                }
            }
        }
        previousOwned = owned;
    }
}

void Engine::changeHeroState() {
    debugStart("changeHeroState");
    heroInfoUpdateState = false;
    visibleHeroes = vg::makeRef<vg::Array>();
    std::unordered_map<const vg::Dictionary*, HeroView> views;
    std::vector<vg::Ref*> listed;
    const long lastRow = static_cast<long>(heroTable->count()) - 1;
    for (long row = 0; row <= lastRow; ++row) {
        vg::Dictionary* hero = dictAt(heroTable.get(), row);
        if (!hero || !flagOf(hero, "viewState")) continue;
        const int id = intOf(hero, "id");
        if ((row == lastRow && !boxHeroOwned) || (id == kAtlasHeroId && !atlasHeroOwned)) {
            // Their buttons buy them with diamonds.
            setFlag(hero, "enabled", true);
        } else {
            const bool affordable = atLeast(currentGold, bigOf(hero, "nextCost"));
            if (affordable != flagOf(hero, "enabled")) {
                setFlag(hero, "enabled", affordable);
                heroInfoUpdateState = true;
            }
        }
        const int level = intOf(hero, "level");
        if (level > 0) {
            vg::Dictionary* next = dictAt(heroTable.get(), row + 1);
            if (next && !flagOf(next, "viewState")) {
                setFlag(next, "viewState", true);
                setFlag(next, "unlockState", true);
                recomputeHero(next, hintFormats("Engine_cpp_41", "Engine_cpp_42"));
                calculateHeroDPS();
                heroInfoUpdateState = true;
            }
        }
        listed.clear();
        if (level > 0) listUpgrades(hero, level, listed);
        HeroView view = heroView(hero, listed);
        visibleHeroes->addObject(view.view.get());
        views.emplace(hero, std::move(view));
    }
    heroViews.swap(views);
    debugStop("changeHeroState");
}

void Engine::setHeroMaxLevel(int heroId) {
    vg::Dictionary* hero = heroRecordForId(heroId);
    if (!hero) return;
    setText(hero, "maxLevelCost", "0");
    setNumber(hero, "maxLevel", 0.0);
    const CostRule rule = costRuleOf(hero);
    const double discount = relicDiscount();
    const int level = intOf(hero, "level");
    clickerNum sum;
    int affordable = 0;
    clickerNum affordableCost;
    clickerNum growth = priceGrowth(level);
    for (int i = 0; i < 100; ++i, growth = mul(growth, 1.07)) {
        sum = add(sum, mul(levelUpCost(rule, level + i, growth), discount));
        if (atLeast(currentGold, sum)) {
            affordable = i + 1;
            affordableCost = sum;
        }
    }
    if (affordable > 0) {
        setNumber(hero, "maxLevel", affordable);
        setBig(hero, "maxLevelCost", affordableCost);
    }
}

bool Engine::buyLevels(vg::Dictionary* hero, const char* costKey, int levels) {
    const clickerNum cost = costKey ? bigOf(hero, costKey) : clickerNum{};
    if (!atLeast(currentGold, cost)) return false;
    currentGold = sub(currentGold, cost);
    setNumber(hero, "level", intOf(hero, "level") + levels);
    totalHeroLevels += levels;
    return true;
}

int Engine::setHeroLevelUp(int heroId, int mode) {
    vg::Dictionary* hero = heroRecordForId(heroId);
    if (!hero) return 0;
    int bought = 0;
    if (mode == 0) {
        if (buyLevels(hero, "nextCost", 1)) bought = 1;
    } else if (mode >= 1 && mode <= 3) {
        static const struct {
            int above;
            const char* costKey;
            int levels;
        } kModes[] = {{9, "10levelCost", 10}, {24, "25levelCost", 25}, {99, "100levelCost", 100}};
        const auto& rule = kModes[mode - 1];
        // What the gold buys now, not at the panel's last look.
        setHeroMaxLevel(heroId);
        const int affordable = intOf(hero, "maxLevel");
        if (affordable > rule.above && buyLevels(hero, rule.costKey, rule.levels)) {
            bought = rule.levels;
        } else if (affordable > 0 && buyLevels(hero, "maxLevelCost", affordable)) {
            bought = affordable;
        }
    }
    if (bought == 0) return 0;

    const int level = intOf(hero, "level");
    if (gamePlay && intOf(hero, "id") != 1 && level > 199) {
        if (level % 1000 == 0 && level <= 3999) {
            gamePlay->playHeroMultipeLevelEffect(textOf(hero, "name"), 10);
        } else if (level % 25 == 0 && level <= 4100) {
            gamePlay->playHeroMultipeLevelEffect(textOf(hero, "name"), 4);
        }
    }
    checkHeroLevelHeroSouls();
    checkAchievement(0);
    calculateOneHeroData(heroId);
    calculateClickingInfo();
    changeHeroState();
    return bought;
}

bool Engine::setUpgradeLevelUp(int index) {
    vg::Dictionary* upgrade = getUpgradeInfoByIndex(index);
    if (!upgrade || !flagOf(upgrade, "enabled") || flagOf(upgrade, "owned")) return false;
    const clickerNum cost = bigOf(upgrade, "cost");
    if (!atLeast(currentGold, cost)) return false;
    checkSkills(textOf(upgrade, "filename"));
    if (intOf(upgrade, "id") == kAscensionUpgradeId) return true;
    setFlag(upgrade, "owned", true);
    ++upgradePurchased;
    currentGold = sub(currentGold, cost);
    if (checkAchievement(0) == 0) calculateGlobalMultipliers();
    calculateHeroData();
    calculateClickingInfo();
    changeHeroState();
    return true;
}

namespace {
bool excludedFromLevel150(int heroId) { return heroId == 27 || heroId == Engine::kAtlasHeroId || heroId == Engine::kBoxHeroId; }
}  // namespace

void Engine::setAllHeroLevelTo150() {
    bool changed = false;
    for (const auto& item : heroTable->items()) {
        auto* hero = asDict(item.get());
        if (!hero || excludedFromLevel150(intOf(hero, "id"))) continue;
        const int level = intOf(hero, "level");
        if (level >= 150) continue;
        setNumber(hero, "level", 150);
        totalHeroLevels += 150 - level;
        setFlag(hero, "viewState", true);
        setFlag(hero, "unlockState", true);
        changed = true;
    }
    for (const auto& item : upgradeTable->items()) {
        auto* upgrade = asDict(item.get());
        if (!upgrade || intOf(upgrade, "id") == kAscensionUpgradeId || excludedFromLevel150(intOf(upgrade, "heroId")) ||
            flagOf(upgrade, "owned")) {
            continue;
        }
        checkSkills(textOf(upgrade, "filename"));
        setFlag(upgrade, "enabled", true);
        setFlag(upgrade, "owned", true);
        ++upgradePurchased;
        changed = true;
    }
    if (changed) {
        checkHeroLevelHeroSouls();
        checkAchievement(0);
        recalculate();
        changeHeroState();
    }
    heroInfoUpdateState = changed;
}

bool Engine::isVisibleAllHeroLevel150() const {
    for (const auto& item : heroTable->items()) {
        auto* hero = asDict(item.get());
        if (hero && !excludedFromLevel150(intOf(hero, "id")) && intOf(hero, "level") < 150) return true;
    }
    for (const auto& item : upgradeTable->items()) {
        auto* upgrade = asDict(item.get());
        if (upgrade && intOf(upgrade, "id") != kAscensionUpgradeId && !excludedFromLevel150(intOf(upgrade, "heroId")) &&
            !flagOf(upgrade, "owned")) {
            return true;
        }
    }
    return false;
}

// ===========================================================================
// Gilds and special heroes
// ===========================================================================

int Engine::getGildedBonus() const {
    return static_cast<int>(static_cast<float>(2 * ancientLevel(25)) + relicRate(7));
}

void Engine::makeTreasureGilded(int zone) {
    if (zone >= 100 && zone % 10 == 0 && gildedMaxLevel < zone) addTreasureGildedCount(1, zone);
}

void Engine::addTreasureGildedCount(int n, int zone) {
    treasureGildedCount += n;
    if (zone != 0) gildedMaxLevel = zone;
}

void Engine::setRandGilded(int heroId, int source) {
    vg::Dictionary* hero = nullptr;
    for (const auto& item : heroTable->items()) {
        auto* record = asDict(item.get());
        if (record && intOf(record, "id") == heroId) {
            hero = record;
            break;
        }
    }
    if (!hero) return;
    setNumber(hero, "gilded", numberOf(hero, "gilded") + 1);
    if (source == 0 && treasureGildedCount > 0) --treasureGildedCount;
    calculateOneHeroData(heroId);
    calculateClickingInfo();
    changeHeroState();
}

bool Engine::setOtherHeroGilded(int heroId, int souls) {
    const long count = static_cast<long>(heroTable->count());
    if (count <= 1 || heroSouls < souls) return false;
    const int giverRow = rowOfHeroId(heroId);
    vg::Dictionary* giver = dictAt(heroTable.get(), giverRow);
    if (!giver || numberOf(giver, "gilded") <= 0) return false;
    // Receivers are rows 1 .. count - 1 (never hero 1) other than the giver.
    const long candidates = count - 1 - (giverRow >= 1 ? 1 : 0);
    if (candidates < 1) return false;

    setNumber(giver, "gilded", numberOf(giver, "gilded") - 1);
    heroSouls -= souls;
    long row = 1 + static_cast<long>(vg::Random::below(static_cast<std::uint32_t>(candidates)));
    if (giverRow >= 1 && row >= giverRow) ++row;
    vg::Dictionary* receiver = dictAt(heroTable.get(), row);
    setNumber(receiver, "gilded", numberOf(receiver, "gilded") + 1);
    movedGildHeroIndex = static_cast<int>(row);
    recalculate();
    changeHeroState();
    return true;
}

vg::Dictionary* Engine::getSpecialHeroData(int id) const {
    for (long row = static_cast<long>(heroTable->count()) - 1; row >= 0; --row) {
        vg::Dictionary* hero = dictAt(heroTable.get(), row);
        if (intOf(hero, "id") == id) return hero;
    }
    return dictAt(heroTable.get(), 0);
}

bool Engine::CheckIsItemId(const std::string& text) const {
    if (boughtItems.empty()) return false;
    return ("," + boughtItems + ",").find(text) != std::string::npos;
}

bool Engine::CheckBoxHeroOwned() const { return CheckIsItemId(",51,") || CheckIsItemId(",52,"); }

void Engine::ShowBoxHero(bool alert) {
    if (currentLevel < 50) return;
    vg::Dictionary* box = dictAt(heroTable.get(), boxHeroRow());
    if (!box) return;
    if (!flagOf(box, "viewState")) {
        setFlag(box, "viewState", true);
        calculateOneHeroData(kBoxHeroId);
        if (alert && gamePlay) {
            gamePlay->ShowAlertMessage(localText("Engine_cpp_53"));
            changeHeroState();
            gamePlay->setChangedHeroIndex(-1);
            gamePlay->UpdateGameInfosFromEngineData();
            gamePlay->UpdateLeftPanel(false);
        }
    }
    if (boxHeroOwned && !flagOf(box, "unlockState")) setFlag(box, "unlockState", true);
}

void Engine::ChangeBoxHeroState() {
    const long count = visibleHeroes ? static_cast<long>(visibleHeroes->count()) : 0;
    vg::Dictionary* entry = dictAt(visibleHeroes.get(), count - 1);
    if (!entry || intOf(entry, "id") != kBoxHeroId) {
        vg::Log::write("the boxheroid is error");
        return;
    }
    if (!atLeast(currentGold, bigOf(entry, "nextCost"))) setFlag(entry, "enabled", false);
    setFlag(dictAt(heroTable.get(), boxHeroRow()), "unlockState", true);
}

void Engine::ChangeAtlasHeroState() {
    vg::Dictionary* entry = dictAt(visibleHeroes.get(), kAtlasHeroId - 1);
    if (!entry || intOf(entry, "id") != kAtlasHeroId) {
        vg::Log::write("the AtlasHeroid is error");
        return;
    }
    if (!atLeast(currentGold, bigOf(entry, "nextCost"))) setFlag(entry, "enabled", false);
}

// ===========================================================================
// Click damage, critical hits, combo and DPS
// ===========================================================================

double Engine::calculateGlobalMultipliers() {
    globalDpsMultiplier = 1.0;
    double achievementProduct = 1.0;
    const std::vector<RewardFacts>& rewards = rewardFactsTable();
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        if (rewards[i].kind == RewardKind::AddDps && flagOf(dictAt(achievementTable.get(), static_cast<long>(i)), "owned")) {
            achievementProduct *= 1.0 + rewards[i].param / 100.0;
        }
    }
    goldFoundMultiplier = 1.0;
    double upgradeProduct = 1.0;
    const std::vector<UpgradeFacts>& upgrades = upgradeFactsTable();
    for (std::size_t i = 0; i < upgrades.size(); ++i) {
        const UpgradeKind kind = upgrades[i].kind;
        if (kind != UpgradeKind::EveryonePercent && kind != UpgradeKind::GoldFoundPercent) continue;
        if (!flagOf(dictAt(upgradeTable.get(), static_cast<long>(i)), "owned")) continue;
        if (kind == UpgradeKind::EveryonePercent) {
            upgradeProduct *= 1.0 + upgrades[i].param / 100.0;
        } else {
            goldFoundMultiplier *= 1.0 + upgrades[i].param / 100.0;
        }
    }
    const float relicFactor = 1.0f + relicRate(14) * 0.01f;
    const double soulFactor = 1.0 + (heroSouls * 0.1 + ancientLevel(13) * 0.11) * relicFactor;
    if (dpsCoefficient < 1.0) dpsCoefficient = 1.0;
    globalDpsMultiplier = upgradeProduct * achievementProduct * soulFactor * dpsCoefficient;
    return globalDpsMultiplier;
}

void Engine::calculateClickingInfo() {
    randomBoxChance = 0.0f;
    flyBoxChance = 0.0f;
    randomBoxGoldRate = 1.0f;
    flyBoxGoldRate = 1.0f;
    clickDpsPercent = 0.0;
    double clickMultiplier = 1.0;
    double chanceSum = 0.0;
    double criticalSum = 10.0;
    const std::vector<UpgradeFacts>& upgrades = upgradeFactsTable();
    for (std::size_t i = 0; i < upgrades.size(); ++i) {
        const UpgradeKind kind = upgrades[i].kind;
        if (kind == UpgradeKind::Other || kind == UpgradeKind::HeroPercent || kind == UpgradeKind::EveryonePercent ||
            kind == UpgradeKind::GoldFoundPercent) {
            continue;
        }
        if (!flagOf(dictAt(upgradeTable.get(), static_cast<long>(i)), "owned")) continue;
        const double p = upgrades[i].param;
        switch (kind) {
            case UpgradeKind::ClickPercent: clickMultiplier *= 1.0 + p / 100.0; break;
            case UpgradeKind::ClickDpsPercent: clickDpsPercent += p; break;
            case UpgradeKind::CriticalChance: chanceSum += p; break;
            case UpgradeKind::CriticalDamage: criticalSum += p; break;
            case UpgradeKind::GetRandomBox: randomBoxChance = static_cast<float>(p / 100.0); break;
            case UpgradeKind::RandomBoxFoundPercent: randomBoxChance = static_cast<float>(randomBoxChance * p / 100.0); break;
            case UpgradeKind::GoldRandomBoxPercent: randomBoxGoldRate = static_cast<float>(p / 100.0); break;
            case UpgradeKind::GetFlyBox: flyBoxChance = static_cast<float>(p / 100.0); break;
            case UpgradeKind::FlyBoxFoundPercent: flyBoxChance = static_cast<float>(flyBoxChance * p / 100.0); break;
            case UpgradeKind::GoldFlyBoxPercent: flyBoxGoldRate = static_cast<float>(p / 100.0); break;
            default: break;
        }
    }

    // The clicking hero; big numbers all the way, so no product overflows.
    vg::Dictionary* clicker = dictAt(heroTable.get(), 0);
    const double baseClick = numberOf(clicker, "baseClickDamage");
    const int level = intOf(clicker, "level");
    const clickerNum perLevel = mul(mul(big(baseClick), clickMultiplier), globalDpsMultiplier);
    clickerNum clickDamage = mul(perLevel, static_cast<double>(level));
    if (clicker) {
        setBig(clicker, "currentClickDamage", clickDamage);
        setBig(clicker, "nextClickDamage", SpecialCalc::floorNum(mul(perLevel, static_cast<double>(level) + 1.0)));
        clickDamage = bigOf(clicker, "currentClickDamage");
    }

    clickDpsShare = mul(heroDpsSum, clickDpsPercent / 100.0);
    double flatBonus = 1.0;
    const std::vector<RewardFacts>& rewards = rewardFactsTable();
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        if (rewards[i].kind == RewardKind::AddClickDamage &&
            flagOf(dictAt(achievementTable.get(), static_cast<long>(i)), "owned")) {
            flatBonus += rewards[i].param;
        }
    }
    clickerNum damage = add(SpecialCalc::ceilNum(clickDamage), SpecialCalc::floorNum(clickDpsShare));
    damage = mul(damage, 1.0 + 0.2 * ancientLevel(16));
    damage = SpecialCalc::floorNum(add(damage, big(flatBonus)));
    currentDamage = mul(damage, 1.0 + relicRate(2) * 0.01);

    criticalClickChance = chanceSum / 100.0;
    criticalClickMultiplier = static_cast<int>(criticalSum);
    const double criticalFactor =
        1.0 + ancientLevel(12) * 15 / 100.0 + static_cast<double>(relicRate(15) * 0.01f);
    criticalDamage = mul(mul(currentDamage, static_cast<double>(criticalClickMultiplier)), criticalFactor);

    currentDps = heroDpsSum;
    if (getIdleState() != 0) idleDps = calculateIdleDPS();
}

clickerNum Engine::getCurrentDPS() const { return add(currentDps, idleDps); }

void Engine::checkTotalDps(clickerNum delta) { currentDps = add(currentDps, delta); }

double Engine::getBonusRateDpsAndDamage() const { return ancientLevel(26) * 0.0001; }

void Engine::recordComboCount() {
    if (getBonusRateDpsAndDamage() <= 0.0 || !gamePlay) return;
    const int combo = gamePlay->getComboCount();
    if (combo <= 0) return;
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    if (!ConfigData::getInstance()->userId.empty()) {
        settings.setStringForKey(comboLocalTimeKey(), std::to_string(vg::WallClock::nowSeconds()));
    }
    // The count goes in before the flush so that a kill in the background
    // keeps both.
    settings.setIntegerForKey("recordComboClickCount", combo);
    settings.flush();
}

void Engine::setComboClickCount(int secondsAway) {
    if (!gamePlay) return;
    if (secondsAway > 30 || getBonusRateDpsAndDamage() == 0.0) {
        gamePlay->ResetComboClick();
    } else {
        gamePlay->setComboCount(vg::UserDefault::getInstance().getIntegerForKey("recordComboClickCount", 0));
    }
}

void Engine::setClickCount(int clicks, int criticalClicks) {
    totalClick += clicks;
    totalCriticalClicks += criticalClicks;
    if (checkAchievement(clicks) != 0) {
        calculateClickingInfo();
        vg::NotificationCenter::getInstance().postNotification("achivChange");
    }
    mostClickPerSec = std::max(mostClickPerSec, clicks);
    mostTotalCriticalClicksPerSec = std::max(mostTotalCriticalClicksPerSec, criticalClicks);
    if (clickHistory.size() == 60) {
        long long sum = 0;
        for (int hits : clickHistory) sum += hits;
        if (sum == 0) checkIdleState();
        clickHistory.pop_front();
    }
    clickHistory.push_back(clicks);
}

// ===========================================================================
// Monsters, zones and bosses
// ===========================================================================

namespace {

// A zone record from its template. A template read from the data holds zone
// members only, in the zone order (`plain`), so the record is its plain
// copy; anything else is copied key by key.
vg::RefPtr<vg::Dictionary> zoneFrom(const vg::Dictionary* zoneTemplate, bool plain) {
    auto zone = vg::makeRef<vg::Dictionary>();
    if (!zoneTemplate) return zone;
    if (plain) {
        zone->addEntriesFrom(*zoneTemplate);
        return zone;
    }
    zone->reserve(std::size(kZoneKeys));
    for (const std::string& key : kZoneKeys) copyMember(zone.get(), zoneTemplate, key);
    return zone;
}

bool plainZoneTemplate(const vg::Dictionary* zoneTemplate) {
    return zoneTemplate && membersFollow(zoneTemplate, kZoneKeys, std::size(kZoneKeys));
}

// Builds the records of many zones: a late run rebuilds thousands on every
// load. What a zone takes from its template (its shape, and the file name
// texts "<template's>_1" to "_5") is worked out once per template; zones
// share those texts as they share the template's other values.
class ZoneRecordMaker {
public:
    explicit ZoneRecordMaker(const vg::Array* zoneTable) : zoneTable_(zoneTable) {}

    vg::RefPtr<vg::Dictionary> make(int zone) {
        const int inHundred = ((zone % 100) + 100) % 100;
        long row;
        if (inHundred >= 1 && inHundred <= 5) {
            row = 0;
        } else if (inHundred >= 6 && inHundred <= 10) {
            row = 1;
        } else if (inHundred >= 11 && inHundred <= 90) {
            row = (inHundred + 9) / 10;
        } else {
            row = 10;
        }
        // A shorter template table serves its last template.
        row = std::min(row, static_cast<long>(zoneTable_->count()) - 1);
        const vg::Dictionary* zoneTemplate = dictAt(zoneTable_, row);
        // Rows run from 0 to 10; an empty table gives -1 and no template.
        Shape& shape = shapes_[static_cast<std::size_t>(row + 1)];
        if (!shape.known) {
            shape.known = true;
            shape.plain = plainZoneTemplate(zoneTemplate);
        }
        vg::RefPtr<vg::Dictionary> record = zoneFrom(zoneTemplate, shape.plain);
        const int inBlock = (((zone - 1) % 5) + 5) % 5 + 1;
        vg::RefPtr<vg::String>& fileName = shape.fileNames[static_cast<std::size_t>(inBlock - 1)];
        static const std::string kFileName = "fileName";
        if (!fileName) {
            std::string text;
            if (auto* name = exactly<vg::String>(valueOf(zoneTemplate, kFileName))) {
                text.reserve(name->length() + 2);
                text = name->getString();
            } else {
                text = textOf(zoneTemplate, kFileName);
            }
            text += '_';
            text += static_cast<char>('0' + inBlock);  // 1 to 5
            fileName = vg::makeRef<vg::String>(std::move(text));
        }
        record->setObject(fileName.get(), kFileName);
        return record;
    }

private:
    struct Shape {
        bool known = false;
        bool plain = false;
        vg::RefPtr<vg::String> fileNames[5];
    };

    const vg::Array* zoneTable_;
    Shape shapes_[12];  // by template row + 1
};

}  // namespace

vg::RefPtr<vg::Dictionary> Engine::makeCurrentZone(const vg::Dictionary* zoneTemplate) const {
    return zoneFrom(zoneTemplate, plainZoneTemplate(zoneTemplate));
}

void Engine::makeZoneList(int zone) { zoneList->addObject(ZoneRecordMaker(zoneTable.get()).make(zone).get()); }

vg::Dictionary* Engine::zoneRecord(int level) const {
    if (vg::Dictionary* zone = dictAt(zoneList.get(), static_cast<long>(level) - 1)) return zone;
    // A zone not reached yet is served as the newest one.
    return dictAt(zoneList.get(), static_cast<long>(zoneList->count()) - 1);
}

vg::Dictionary* Engine::monsterWithId(int id) const {
    for (const auto& item : monsterTable->items()) {
        auto* monster = asDict(item.get());
        if (monster && intOf(monster, "id") == id) return monster;
    }
    return nullptr;
}

int Engine::getMonsterId(int level) const {
    const vg::Dictionary* zone = zoneRecord(level);
    if (level == 5) return intOf(zone, "subBossId");
    if (level % 5 != 0) return 0;
    if (level % 10 == 5) return intOf(zone, "subBossId");
    if (level == 140) return 69;
    return intOf(zone, "bossId");
}

vg::Dictionary* Engine::getCurrentMonster() {
    const int level = currentLevel;
    vg::Dictionary* monster = nullptr;
    if (level % 5 == 0) {
        monster = monsterWithId(getMonsterId(level));
    } else {
        if (gamePlay && gamePlay->getCurrentZone() == 1 && gamePlay->isIntroMonsterPending()) {
            monster = monsterWithId(1);
        } else if (chestDue()) {
            monster = monsterWithId(30);
        } else if (gamePlay && gamePlay->isRedBagDue()) {
            gamePlay->setRedBagDue(false);
            gamePlay->setRedBagReady(false);
            // It keeps the zone's normal life and gold, set below.
            monster = monsterWithId(73);
        } else {
            const std::vector<int> ids = splitParams(textOf(zoneRecord(level), "monsterIds").c_str());
            if (!ids.empty()) {
                monster = monsterWithId(ids[vg::Random::below(static_cast<std::uint32_t>(ids.size()))]);
            }
        }
        if (!monster) monster = dictAt(monsterTable.get(), 0);
        if (monster && chestDue()) setFlag(monster, "treasureChest", true);
    }
    if (!monster) monster = dictAt(monsterTable.get(), 0);
    if (!monster) return nullptr;
    setBig(monster, "life", calculateMonsterLife(level));
    setBig(monster, "gold", calculateMonsterGold(level, false));
    setFlag(monster, "10xmonsterGold", tenXDue() && level % 5 != 0);
    return monster;
}

clickerNum Engine::calculateMonsterLife(int level) const {
    const int capped = std::min(level, 140);
    const double base = 10.0 * (std::pow(1.6, capped - 1) + capped - 1);
    clickerNum life = mul(big(base), SpecialCalc::powTwoNum(1.15, std::max(level, 140) - 140));
    if (level % 5 == 0) {
        float factor = 1.0f - 0.02f * static_cast<float>(ancientLevel(15)) - 0.01f * relicRate(13);
        if (factor <= 0.0f) factor = 0.1f;
        life = mul(life, 10.0 * static_cast<double>(factor));
    }
    return life;
}

clickerNum Engine::calculateMonsterGold(int level, bool plain) const {
    clickerNum growth = SpecialCalc::powTwoNum(1.025, std::max(level - 75, 0));
    if (SpecialCalc::compareTwoNum(growth, 3.0) > 0) growth = big(3.0);
    const double ancientFive = 1.0 + 0.05 * ancientLevel(5);
    const double relicGold = static_cast<double>(1.0f + 0.01f * relicRate(22));
    const clickerNum perKill = SpecialCalc::divTwoNum(calculateMonsterLife(level), 15.0);
    if (level % 5 == 0) {
        const int ancientNine = plain ? 0 : ancientLevel(9);
        const clickerNum factor = mul(mul(growth, ancientFive * goldFoundMultiplier), 1.0 + 0.0025 * ancientNine);
        return SpecialCalc::ceilNum(mul(mul(perKill, factor), relicGold));
    }
    clickerNum gold = SpecialCalc::ceilNum(mul(mul(perKill, mul(growth, ancientFive * goldFoundMultiplier)), relicGold));
    if (!plain) {
        if (chestDue()) {
            const double chest = (1.0 + 0.5 * ancientLevel(6)) + 0.01 * static_cast<double>(relicRate(21));
            gold = mul(gold, chest * 10.0);
        }
        if (tenXDue()) gold = mul(gold, 10.0);
    }
    return gold;
}

void Engine::setMonsterKillState(int level) {
    if (level % 5 == 0) {
        ++totalBossKill;
        if (currentLevel > 99 && currentLevel % 5 == 0) checkZoneLevelHeroSouls();
        return;
    }
    ++totalMonsterKill;
    ++treasureChestCounter;
    checkNextTreasureChest();
    checkNext10xMonster();
}

void Engine::makeTreasureChest() {
    const double chance = (1.0 + 0.2 * ancientLevel(11) + 0.01 * static_cast<double>(relicRate(16))) * 0.01;
    treasureChestTarget = static_cast<int>(vg::Random::below(killsPerChance(chance))) + 1;
}

void Engine::checkNextTreasureChest() {
    // The guaranteed reset leaves the relic bonus out.
    const double chance = (1.0 + 0.2 * ancientLevel(11)) * 0.01;
    if (static_cast<long long>(treasureChestCounter) >= static_cast<long long>(killsPerChance(chance))) {
        treasureChestCounter = 0;
        ++treasureChests;
        makeTreasureChest();
    }
}

float Engine::tenXChanceSum() const { return static_cast<float>(ancientLevel(9)) + 0.01f * relicRate(18); }

void Engine::make10xMonster() {
    if (!(tenXChanceSum() > 0.0f)) return;
    const double chance = 0.0025 * ancientLevel(9) + 0.01 * static_cast<double>(relicRate(18));
    tenXMonsterTarget = static_cast<int>(vg::Random::below(killsPerChance(chance))) + 1;
}

void Engine::checkNext10xMonster() {
    if (!(tenXChanceSum() > 0.0f)) return;
    ++tenXMonsterCounter;
    const double chance = 0.0025 * ancientLevel(9) + 0.01 * static_cast<double>(relicRate(18));
    if (static_cast<long long>(tenXMonsterCounter) >= static_cast<long long>(killsPerChance(chance))) {
        tenXMonsterCounter = 0;
        make10xMonster();
    }
}

void Engine::makePrimalBossLevel(int zone) {
    if (zone < 100) return;
    auto addEntry = [this](int at) {
        auto entry = vg::makeRef<vg::Dictionary>();
        setValue(entry.get(), "zoneLevelHeroSoul", vg::makeRef<vg::Integer>(at));
        setFlag(entry.get(), "zoneLevelHeroSoulState", false);
        primalBossList->addObject(entry.get());
    };
    if (zone == 100) addEntry(100);
    if (zone % 5 != 0) return;
    const double chance = ancientLevel(10) / 100.0 + 0.25 + 0.01 * static_cast<double>(relicRate(17));
    if (static_cast<double>(vg::Random::below(10000)) <= chance * 10000.0) addEntry(zone + 5);
}

void Engine::addZoneList(int zone) {
    const int count = static_cast<int>(zoneList->count());
    if (zone == count) {
        makeTreasureGilded(count);
        makeZoneList(count + 1);
        if (count >= highestZone) {
            ++highestZone;
            if (gamePlay) gamePlay->checkDiamondReminderLayer(highestZone, currentLevel + 1);
        }
        makePrimalBossLevel(count + 1);
        RelicItemHandle* relics = RelicItemHandle::getInstance();
        if (count == relics->getDropLevel() && relics->getDropRelicItem() && ConfigData::getInstance()->isEquipFunction()) {
            relics->setIsDrop(true);
            if (gamePlay) gamePlay->ShowDropRelicItem(true, true);
        }
    }
    checkAchievement(0);
}

void Engine::setCurrentLevel(int level) {
    currentLevel = level;
    ShowBoxHero(true);
    if (chestDue()) {
        // The chest that was due was not taken.
        treasureChestCounter = 0;
        ++treasureChests;
        makeTreasureChest();
    }
}

// ===========================================================================
// Skills and monster cards
// ===========================================================================

void Engine::checkSkills(const std::string& filename) {
    for (int row = 0; row < kSkillCount; ++row) {
        if (filename == kSkillUnlockNames[row]) {
            setFlag(dictAt(skillTable.get(), row), "owned", true);
            return;
        }
    }
}

void Engine::changeSkillState(long elapsed) {
    const int cooldownAncient = ancientLevel(17);
    for (long row = 0; row < static_cast<long>(skillTable->count()); ++row) {
        vg::Dictionary* skill = dictAt(skillTable.get(), row);
        if (!skill) continue;
        const long left = intOf(skill, "time");
        setNumber(skill, "time", static_cast<double>(elapsed < left ? left - elapsed : 0));
        if (row < kSkillCount && kSkillUseTime[row].ancient >= 0) {
            const int relicSeconds = static_cast<int>(std::ceil(relicRate(kSkillUseTime[row].relic)));
            setNumber(skill, "useTime", 2 * ancientLevel(kSkillUseTime[row].ancient) + relicSeconds);
        }
        if (row == 4) {
            setNumber(skill, "gainGoldRate", 0.3 * ancientLevel(7) + 0.01 * static_cast<double>(relicRate(20)));
        }
        setNumber(skill, "cooldownRate", -0.05 * cooldownAncient);
    }
}

void Engine::setHeroSkill(int row, int time) { setNumber(dictAt(skillTable.get(), row), "time", time); }

void Engine::addMonsterCardNum(int cardId, int n) {
    for (const auto& item : monsterCardTable->items()) {
        auto* card = asDict(item.get());
        if (!card || intOf(card, "id") != cardId) continue;
        const long held = static_cast<long>(intOf(card, "cardNumber")) + n;
        setText(card, "cardNumber", std::to_string(std::min<long>(held, kMaxCardNumber)));
    }
}

vg::RefPtr<vg::Array> Engine::getMonsterCard(bool) const {
    auto cards = vg::makeRef<vg::Array>();
    for (const auto& item : monsterCardTable->items()) cards->addObject(item.get());
    return cards;
}

int Engine::getRandomId(vg::Array* cards) const {
    // Each round returns a card or removes a full one, so it ends.
    while (cards && !cards->empty()) {
        const std::size_t index = vg::Random::below(static_cast<std::uint32_t>(cards->count()));
        auto* card = dynamic_cast<vg::Dictionary*>(cards->objectAtIndex(index));
        if (card && intOf(card, "cardNumber") < kMaxCardNumber) return intOf(card, "id");
        cards->removeObjectAtIndex(index);
    }
    return 0;
}

void Engine::RewardMonsterCard(int count) {
    if (gamePlay && gamePlay->checkAllCardIsFull()) return;
    for (int added = 0; added < count;) {
        vg::RefPtr<vg::Array> pool = getMonsterCard(vg::Random::below(100) >= 80);
        const int id = getRandomId(pool.get());
        // No card below 15: the book is full, whatever the scene's count says.
        if (id == 0) return;
        addMonsterCardNum(id, 1);
        ++added;
    }
}

// ===========================================================================
// Idle income and offline gold
// ===========================================================================

double Engine::calculateIdleDesc(int level) {
    int value;
    if (level <= 9) {
        value = 25 * level;
    } else if (level >= 100) {
        value = 15 * level + 540;
    } else {
        // The increment per level falls by one every ten levels.
        static const int kOffsets[] = {9, 28, 57, 96, 145, 204, 273, 352, 441};
        const int band = level / 10;  // 1 .. 9
        value = (25 - band) * level + kOffsets[band - 1];
    }
    return static_cast<double>(value);
}

int Engine::getIdleState() const { return idleState && (idleDpsActive || idleGoldActive) ? 1 : 0; }

clickerNum Engine::calculateIdleDPS() const {
    return mul(mul(currentDps, calculateIdleDesc(ancientLevel(2)) / 100.0), 1.0 + relicRate(1) * 0.01);
}

void Engine::calculateIdleGold() {
    const clickerNum monsterGold = calculateMonsterGold(currentLevel, false);
    const double relicFactor = static_cast<double>(1.0f + relicRate(24) * 0.01f);
    idleGold = mul(mul(monsterGold, calculateIdleDesc(ancientLevel(1)) / 100.0), relicFactor);
}

void Engine::checkIdleState() {
    idleState = true;
    if (ancientLevel(2) > 0) {
        idleDpsActive = true;
        idleDps = calculateIdleDPS();
    }
    if (ancientLevel(1) > 0) {
        idleGoldActive = true;
        calculateIdleGold();
    }
}

void Engine::setIdleCancel() {
    idleState = false;
    idleDpsActive = false;
    idleGoldActive = false;
    clickHistory.clear();
    idleDps = clickerNum{};
    idleGold = clickerNum{};
}

// Gold of the kills that fit in the seconds at this DPS, at the newest zone.
clickerNum Engine::goldEstimate(double seconds, clickerNum dps) const {
    if (SpecialCalc::compareTwoNum(dps, 0.0) <= 0) return clickerNum{};
    const int zone = std::max(1, static_cast<int>(zoneList->count()));
    const clickerNum gold = calculateMonsterGold(zone, true);
    const clickerNum life = calculateMonsterLife(zone);
    const clickerNum killTime = add(big(0.5), SpecialCalc::divTwoNum(life, dps));
    const clickerNum kills = SpecialCalc::divTwoNum(big(seconds), killTime);
    return mul(gold, kills);
}

namespace {
double chestFactor(int ancientEleven, int ancientSix) {
    return 1.0 + (1.0 + 0.2 * ancientEleven) * 0.01 * ((1.0 + 0.5 * ancientSix) * 10.0 - 1.0);
}
}  // namespace

clickerNum Engine::getInAppGold(double seconds) const {
    const clickerNum dps = mul(currentDps, 1.0 + calculateIdleDesc(ancientLevel(2)) * 0.01);
    const clickerNum gold = goldEstimate(seconds, dps);
    if (isZero(gold)) return clickerNum{};
    const double idle = 1.0 + calculateIdleDesc(ancientLevel(1)) * 0.01;
    const double ancientNine = 1.0 + ancientLevel(9) * 0.25 * 0.09;
    return mul(gold, chestFactor(ancientLevel(11), ancientLevel(6)) * idle * ancientNine);
}

void Engine::getLoginStatus(long secondsAway) {
    // Time away is never negative, whatever the clocks said.
    checkOfflineTime(std::max(0L, secondsAway));
    calculateOfflineGold();
}

int Engine::calculateOfflineGold() {
    const int noticeShown = gamePlay ? gamePlay->PopUpServerNotice() : 0;
    if (offlineTime <= 60) return noticeShown;
    const long cap = std::min(28800L + 1800L * ancientLevel(30), 172800L);
    const long paidSeconds = std::min(offlineTime, cap);
    const double relicFactor = static_cast<double>(relicRate(23) + 1.0f);
    const clickerNum dps =
        mul(mul(currentDps, 1.0 + calculateIdleDesc(ancientLevel(29)) * 0.01), relicFactor);
    clickerNum gold = goldEstimate(static_cast<double>(paidSeconds), dps);
    const double offline = 1.0 + calculateIdleDesc(ancientLevel(28)) * 0.01;
    gold = mul(gold, chestFactor(ancientLevel(11), ancientLevel(6)) * offline);
    if (gamePlay) gamePlay->GetOfflineGold(gold, clampToInt(offlineTime));
    return 0;
}

// ===========================================================================
// Relic items
// ===========================================================================

void Engine::changeEquipRelicItem(vg::Ref*) {
    bossKillTime = bossTimeLimit();
    changeSkillState(0);
    recalculate();
    changeHeroState();
}

// ===========================================================================
// Ancients
// ===========================================================================

namespace {

int saturatedInt(long long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Truncated toward zero; NaN gives 0.
int saturatedInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

void addSaturated(int& to, long long delta) { to = saturatedInt(static_cast<long long>(to) + delta); }

vg::Dictionary* ancientWithId(const vg::Array* list, int id) {
    if (!list) return nullptr;
    for (const auto& item : list->items()) {
        vg::Dictionary* ancient = asDict(item.get());
        if (ancient && intOf(ancient, "id") == id) return ancient;
    }
    return nullptr;
}

int idOfEntry(vg::Ref* entry) { return intOf(asDict(entry), "id"); }

// The three ancients sold for diamonds.
bool isOfflineAncient(int id) { return id >= 29 && id <= 31; }

}  // namespace

int Engine::currentLevelCost(int id, int level) {
    const long long l = level;
    switch (id) {
        case 1: case 4: case 5: case 11: case 15: case 27: case 28:
            return level <= 0 ? 0 : saturatedInt(std::ceil(std::pow(static_cast<double>(level), 1.5)));
        case 14:
            return 1;
        case 18:
            return saturatedInt(std::ceil(static_cast<double>(level) / 3.0));
        case 19:
            return saturatedInt(10 * l);
        case 31:
            return saturatedInt(10 * l + 5);
        case 2: case 3: case 6: case 7: case 8: case 9: case 10: case 12: case 13: case 16: case 17:
        case 20: case 21: case 22: case 23: case 24: case 25: case 26: case 29: case 30:
            return level;
        default:
            return 0;
    }
}

int Engine::calculateAncientLevelCost(int id, int maxLevel, int level, int count) {
    long long last = static_cast<long long>(level) + std::max(count, 0);
    if (maxLevel != 0) {
        if (level >= maxLevel) return 0;
        last = std::min<long long>(last, maxLevel);
    }
    last = std::min<long long>(last, INT_MAX);
    long long sum = 0;
    for (long long e = static_cast<long long>(level) + 1; e <= last; ++e) {
        sum += currentLevelCost(id, static_cast<int>(e));
        if (sum >= INT_MAX) return INT_MAX;
    }
    return saturatedInt(sum);
}

Engine::AncientUpLevel Engine::getAncientUpLevel(const vg::Dictionary* ancient, int count) const {
    const int id = intOf(ancient, "id");
    const int level = intOf(ancient, "level");
    const int maxLevel = intOf(ancient, "maxLevel");
    long long last = static_cast<long long>(level) + std::max(count, 0);
    if (maxLevel > 0) last = std::min<long long>(last, maxLevel);
    last = std::min<long long>(last, INT_MAX);
    AncientUpLevel up{level, 0};
    long long sum = 0;
    for (long long e = static_cast<long long>(level) + 1; e <= last; ++e) {
        sum += currentLevelCost(id, static_cast<int>(e));
        if (sum > heroSouls) break;
        up.level = static_cast<int>(e);
        up.cost = static_cast<int>(sum);
    }
    return up;
}

void Engine::refreshAncientLimits() {
    bossKillTime = bossTimeLimit();
    monstersPerZone = 10 - ancientLevel(18);
}

double Engine::bossTimeLimit() const {
    // Summed in single precision, as the limit always has been.
    return static_cast<double>(static_cast<float>(30 + 5 * ancientLevel(14)) + std::ceil(relicRate(3)));
}

int Engine::startingZone() const {
    // Summed in single precision, as the zone always has been.
    return static_cast<int>(static_cast<float>(ancientLevel(27)) + 1.0f + std::ceil(relicRate(6)));
}

void Engine::setAncientLevelUp(int id, int count) {
    vg::Dictionary* ancient = id < 0 ? nullptr : ancientWithId(ancientTable.get(), id);
    // Only a summoned ancient has levels to buy.
    if (ancient && !flagOf(ancient, "owned")) ancient = nullptr;
    bool deferred = false;
    if (ancient) {
        const AncientUpLevel up = getAncientUpLevel(ancient, count);
        const int maxLevel = intOf(ancient, "maxLevel");
        setNumber(ancient, "level", up.level);
        heroSouls -= up.cost;
        setNumber(ancient, "nextCost", currentLevelCost(id, saturatedInt(static_cast<long long>(up.level) + 1)));
        setNumber(ancient, "next100Cost", calculateAncientLevelCost(id, maxLevel, up.level, 100));
        deferred = maxLevel <= 0;
    }
    refreshAncientLimits();
    changeSkillState(0);
    // A scene that schedules nothing gets the recalculation now.
    if (deferred && gamePlay && gamePlay->StartUpdateAncientLevelUp()) return;
    updateAncientLevelUp();
}

void Engine::updateAncientLevelUp() {
    recalculate();
    changeHeroState();
}

int Engine::summonTableValue(const char* key) const {
    if (!ancientTables) return 0;
    for (const auto& item : ancientTables->items()) {
        const vg::Dictionary* row = asDict(item.get());
        if (row && intOf(row, "ancient") == summonNumber) return intOf(row, key);
    }
    return 0;
}

bool Engine::setAcceptAncient(int id) {
    const int cost = summonTableValue("unlockCost");
    if (heroSouls < cost) return false;
    vg::Dictionary* ancient = ancientWithId(ancientTable.get(), id);
    if (ancient) {
        setFlag(ancient, "owned", true);
        setNumber(ancient, "level", 1);
        setNumber(ancient, "order", summonNumber);
        setNumber(ancient, "nextCost", currentLevelCost(id, 2));
        setNumber(ancient, "next100Cost", calculateAncientLevelCost(id, intOf(ancient, "maxLevel"), 1, 100));
        ++summonNumber;
        heroSouls -= cost;
    }
    makeAncientViewData();
    ReUpdateAncientCellData();
    refreshAncientLimits();
    changeSkillState(0);
    if (id == 14) {
        calculateGlobalMultipliers();
        calculateHeroData();
    } else if (id == 9 || id == 26) {
        calculateHeroData();
    }
    calculateClickingInfo();
    changeHeroState();
    return ancient != nullptr;
}

bool Engine::setRerollAncient() {
    const int cost = summonTableValue("rerollCost");
    int unowned = 0;
    for (const auto& item : ancientTable->items()) {
        if (!flagOf(asDict(item.get()), "owned")) ++unowned;
    }
    if (unowned < 5 || heroSouls < cost) return false;
    heroSouls -= cost;
    makeAncientCellData();
    recalculate();
    return true;
}

int Engine::getRespecHeroSouls() {
    long long sum = 0;
    const long summons = std::min<long>(static_cast<long>(summonNumber) - 1, static_cast<long>(ancientTables->count()));
    for (long i = 0; i < summons; ++i) sum += intOf(dictAt(ancientTables.get(), i), "unlockCost");
    for (const auto& item : ancientTable->items()) {
        const vg::Dictionary* ancient = asDict(item.get());
        if (!ancient || !flagOf(ancient, "owned")) continue;
        // Levels 2 .. level; the first came with the summon.
        sum += calculateAncientLevelCost(intOf(ancient, "id"), 0, 1,
                                         saturatedInt(static_cast<long long>(intOf(ancient, "level")) - 1));
    }
    const int total = saturatedInt(sum);
    if (respacCount <= 2) return total;
    const int refund = saturatedInt(std::floor(static_cast<double>(total) * 0.75));
    respecWithheldSouls = total - refund;
    return refund;
}

bool Engine::setRespec(int souls) {
    std::vector<int> offline;
    for (long row = 28; row < static_cast<long>(ancientTable->count()); ++row) {
        const vg::Dictionary* ancient = dictAt(ancientTable.get(), row);
        if (flagOf(ancient, "showView")) offline.push_back(intOf(ancient, "id"));
    }
    // The loader appends, so it reads into a fresh table: one row per ancient.
    vg::RefPtr<vg::Array> previous = ancientTable;
    ancientTable = vg::makeRef<vg::Array>();
    if (!populateAncientArray()) {
        ancientTable = previous;
        return false;
    }
    addHerosoul(souls);
    for (int id : offline) addAncientViewData(id);
    summonNumber = 1;
    makeAncientViewData();
    ReUpdateAncientCellData();
    ++respacCount;
    setIdleCancel();
    return true;
}

vg::RefPtr<vg::Array> Engine::getAncientInfos() {
    std::vector<vg::Dictionary*> owned;
    for (const auto& item : ancientTable->items()) {
        vg::Dictionary* ancient = asDict(item.get());
        if (!ancient || !flagOf(ancient, "owned")) continue;
        const int id = intOf(ancient, "id");
        const int level = intOf(ancient, "level");
        const int maxLevel = intOf(ancient, "maxLevel");
        const double rewardParams = numberOf(ancient, "rewardParams");
        const std::string effect = textOf(ancient, "effectDescription");
        setValue(ancient, "id", vg::makeRef<vg::Integer>(id));
        setValue(ancient, "level", vg::makeRef<vg::Integer>(level));
        const bool atMaximum = maxLevel > 0 && level >= maxLevel;
        setFlag(ancient, "levelUpState", !atMaximum && heroSouls >= intOf(ancient, "nextCost"));
        setFlag(ancient, "maxLevelState", atMaximum);
        setText(ancient, "currentDescription", makeAncientDescription(id, level, rewardParams) + effect);
        const std::string next = makeAncientDescription(id, saturatedInt(static_cast<long long>(level) + 1), rewardParams);
        if (maxLevel > 0) {
            setText(ancient, "nextDescription", atMaximum ? std::string() : next + effect);
        } else if (maxLevel == 0) {
            setText(ancient, "nextDescription", next + effect);
        }
        setValue(ancient, "next100Cost", vg::makeRef<vg::Integer>(intOf(ancient, "next100Cost")));
        owned.push_back(ancient);
    }
    std::stable_sort(owned.begin(), owned.end(), [](const vg::Dictionary* a, const vg::Dictionary* b) {
        return intOf(a, "order") < intOf(b, "order");
    });
    auto infos = vg::makeRef<vg::Array>();
    for (vg::Dictionary* ancient : owned) infos->addObject(ancient);
    return infos;
}

int Engine::getNewAncientCellDataIdx() const {
    for (const auto& item : ancientCells->items()) {
        if (isOfflineAncient(idOfEntry(item.get()))) return -1;
    }
    std::vector<int> offered;
    for (const auto& item : ancientViewList->items()) {
        const vg::Dictionary* ancient = asDict(item.get());
        const int id = intOf(ancient, "id");
        if (ancient && isOfflineAncient(id) && !flagOf(ancient, "owned") && flagOf(ancient, "showView")) {
            offered.push_back(id);
        }
    }
    if (offered.empty()) return -1;
    const int chosen = offered[vg::Random::below(static_cast<std::uint32_t>(offered.size()))];
    for (long index = static_cast<long>(ancientViewList->count()) - 1; index >= 0; --index) {
        if (idOfEntry(ancientViewList->objectAtIndex(static_cast<std::size_t>(index))) == chosen) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

vg::Array* Engine::getAncientCellData(bool replaceFirst) {
    if (replaceFirst && summonNumber > 0) {
        const int index = getNewAncientCellDataIdx();
        if (index >= 0 && static_cast<std::size_t>(index) < ancientViewList->count()) {
            vg::RefPtr<vg::Ref> chosen(ancientViewList->objectAtIndex(static_cast<std::size_t>(index)));
            ancientViewList->removeObjectAtIndex(static_cast<std::size_t>(index));
            if (!ancientCells->empty()) {
                vg::RefPtr<vg::Ref> first(ancientCells->objectAtIndex(0));
                ancientCells->removeObjectAtIndex(0);
                if (!ancientWithId(ancientViewList.get(), idOfEntry(first.get()))) ancientViewList->addObject(first.get());
            }
            ancientCells->addObject(chosen.get());
        }
    }
    const vg::Dictionary* costs = dictAt(ancientTables.get(), static_cast<long>(summonNumber) - 1);
    const int rerollCost = intOf(costs, "rerollCost");
    const int unlockCost = intOf(costs, "unlockCost");
    const std::string fourFormat = localText("Engine_cpp_1");
    for (const auto& item : ancientCells->items()) {
        vg::Dictionary* ancient = asDict(item.get());
        if (!ancient) continue;
        const int id = intOf(ancient, "id");
        const double rewardParams = numberOf(ancient, "rewardParams");
        const std::string effect = textOf(ancient, "effectDescription");
        setNumber(ancient, "rerollCost", rerollCost);
        setNumber(ancient, "unlockCost", unlockCost);
        const int summonedLevel = saturatedInt(static_cast<long long>(intOf(ancient, "level")) + 1);
        setText(ancient, "currentDescription", makeAncientDescription(id, summonedLevel, rewardParams) + effect);
        // The unit sign is the first character of the effect text.
        const char unit = effect.empty() ? '\0' : effect[0];
        std::string four = vg::formatText(fourFormat, currentLevelCost(id, 2), makeAncientDescription(id, 2, rewardParams), unit);
        four.erase(std::remove(four.begin(), four.end(), '\0'), four.end());
        setText(ancient, "fourDescription", four);
    }
    return ancientCells.get();
}

void Engine::makeAncientViewData() {
    ancientViewList->removeAllObjects();
    for (const auto& item : ancientTable->items()) {
        vg::Dictionary* ancient = asDict(item.get());
        if (ancient && !flagOf(ancient, "owned") && flagOf(ancient, "showView")) ancientViewList->addObject(ancient);
    }
}

void Engine::addAncientViewData(int id) {
    if (id < 1 || static_cast<std::size_t>(id) > ancientTable->count()) return;
    vg::Dictionary* ancient = dictAt(ancientTable.get(), id - 1);
    if (!ancient) return;
    setFlag(ancient, "showView", true);
    // A candidate once, and never once summoned.
    if (flagOf(ancient, "owned") || ancientWithId(ancientViewList.get(), intOf(ancient, "id"))) return;
    ancientViewList->addObject(ancient);
}

bool Engine::drawAncientCandidate() {
    // Uniform over the candidates not yet offered: the same draw as picking
    // any candidate and drawing again on an offered one, without the chance
    // of drawing forever.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < ancientViewList->count(); ++i) {
        vg::Ref* candidate = ancientViewList->objectAtIndex(i);
        if (asDict(candidate) && !ancientWithId(ancientCells.get(), idOfEntry(candidate))) open.push_back(i);
    }
    if (open.empty()) return false;
    const std::size_t index = open[vg::Random::below(static_cast<std::uint32_t>(open.size()))];
    ancientCells->addObject(ancientViewList->objectAtIndex(index));
    ancientViewList->removeObjectAtIndex(index);
    return true;
}

void Engine::makeAncientCellData() {
    ancientCells->removeAllObjects();
    if (ancientViewList->count() < 4) {
        for (const auto& item : ancientViewList->items()) {
            if (asDict(item.get()) && !ancientWithId(ancientCells.get(), idOfEntry(item.get()))) {
                ancientCells->addObject(item.get());
            }
        }
        makeAncientViewData();
    }
    for (int drawn = static_cast<int>(ancientCells->count()); drawn < 4; ++drawn) {
        if (!drawAncientCandidate()) break;
    }
}

void Engine::ReUpdateAncientCellData() {
    if (ancientViewList->count() > 4) {
        makeAncientCellData();
        return;
    }
    ancientCells->removeAllObjects();
    for (const auto& item : ancientViewList->items()) {
        if (asDict(item.get()) && !ancientWithId(ancientCells.get(), idOfEntry(item.get()))) {
            ancientCells->addObject(item.get());
        }
    }
}

void Engine::makeAncientCellDataByStr(const std::string& text) {
    if (text.empty()) {
        ReUpdateAncientCellData();
        return;
    }
    ancientCells->removeAllObjects();
    if (ancientViewList->empty()) return;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    for (const auto& item : ancientViewList->items()) {
        const int id = idOfEntry(item.get());
        if (!asDict(item.get()) || ancientWithId(ancientCells.get(), id)) continue;
        if (std::find(pieces.begin(), pieces.end(), std::to_string(id)) != pieces.end()) {
            ancientCells->addObject(item.get());
        }
    }
    // Filled up from the rest; every candidate looked at leaves the list.
    if (ancientViewList->count() <= 3) return;
    while (ancientCells->count() <= 3 && !ancientViewList->empty()) {
        const std::size_t index = vg::Random::below(static_cast<std::uint32_t>(ancientViewList->count()));
        vg::Ref* candidate = ancientViewList->objectAtIndex(index);
        if (asDict(candidate) && !ancientWithId(ancientCells.get(), idOfEntry(candidate))) {
            ancientCells->addObject(candidate);
        }
        ancientViewList->removeObjectAtIndex(index);
    }
}

std::string Engine::makeAncientDescription(int id, int level, double rewardParams) const {
    if (id == 4) return "+" + makeFormatString(makeAncientEffectVal(level));
    const double value = (id == 2 || id == 3 || id == 29 || id == 30) ? calculateIdleDesc(level) : rewardParams * level;
    if (id == 10 || id == 27) return vg::formatText("%.2f", value);
    return (value >= 0.0 ? "+" : "") + makeFormatString(big(value));
}

// ===========================================================================
// Hero souls and ascension
// ===========================================================================

namespace {

// Ancient 0's bonus on primal-boss souls, in percent.
long long primalBossBonus(int level) {
    const long long l = level;
    if (l <= 20) return 5 * l;
    if (l <= 40) return 4 * l + 20;
    if (l <= 60) return 3 * l + 60;
    if (l <= 80) return 2 * l + 120;
    return l + 200;
}

// The souls a primal boss of the zone is worth before the relic bonus.
double zoneSoulBase(int zone, int ancientZero) {
    const float x = static_cast<float>(zone - 80) / 25.0f;
    const double p = std::pow(static_cast<double>(x), 1.3);
    const float share = static_cast<float>(primalBossBonus(ancientZero)) / 100.0f;
    return std::floor(p + p * static_cast<double>(share));
}

}  // namespace

void Engine::addHerosoul(int delta) { addSaturated(heroSouls, delta); }

void Engine::addAscend(int delta) { addSaturated(ascendCount, delta); }

int Engine::getInAppHeroSouls() const { return std::min(ascendCount, 100000); }

void Engine::addWorldAscensions(int delta) { addSaturated(worldAscensions, delta); }

void Engine::ascendToHeroSoul(int souls) {
    addHerosoul(souls);
    addWorldAscensions(1);
}

int Engine::getHistoryBonus() const {
    return saturatedInt(10LL * heroSouls + 11LL * ancientLevel(13));
}

int Engine::checkHeroLevelHeroSouls() {
    const int granted = std::min(totalHeroLevels / 2000, 5000);
    if (granted <= heroLevelSoulsGranted) return granted;
    addAscend(granted - heroLevelSoulsGranted);
    heroLevelSoulsGranted = granted;
    if (gamePlay) {
        IGamePlay::Point start = gamePlay->getPanelBtnPos(3);
        start.y += 0.05f * gamePlay->getVisibleHeight();
        gamePlay->playHeroLevelHeroSouls(start, granted * 2000);
    }
    return granted;
}

int Engine::getHeroSoulsFromPrimalBoss(int zone) const {
    bool unclaimed = false;
    for (const auto& item : primalBossList->items()) {
        const vg::Dictionary* entry = asDict(item.get());
        if (intOf(entry, "zoneLevelHeroSoul") == zone && !flagOf(entry, "zoneLevelHeroSoulState")) {
            unclaimed = true;
            break;
        }
    }
    if (!unclaimed) return 0;
    const double souls = zone == 100 ? 1.0 : zoneSoulBase(zone, ancientLevel(0));
    return saturatedInt(static_cast<double>(static_cast<float>(souls) * (1.0f + relicRate(25) * 0.01f)));
}

void Engine::checkZoneLevelHeroSouls() {
    const int zone = currentLevel;
    for (std::size_t i = 0; i < primalBossList->count(); ++i) {
        const vg::Dictionary* entry = asDict(primalBossList->objectAtIndex(i));
        if (intOf(entry, "zoneLevelHeroSoul") != zone || flagOf(entry, "zoneLevelHeroSoulState")) continue;
        if (zone == 100) {
            addAscend(1);
        } else {
            const float factor = 1.0f + relicRate(25) * 0.01f;
            addAscend(saturatedInt(zoneSoulBase(zone, ancientLevel(0)) * static_cast<double>(factor)));
        }
        primalBossList->removeObjectAtIndex(i);
        return;
    }
}

int Engine::calculateZoneLevelAscend() const {
    if (currentLevel <= 100) return 1;
    const float souls = static_cast<float>(zoneSoulBase(currentLevel, ancientLevel(0)));
    return saturatedInt(static_cast<double>(souls * (1.0f + relicRate(25) * 0.01f)));
}

void Engine::setResetGame(int) {
    ascendToHeroSoul(ascendCount);
    heroLevelSoulsGranted = 0;
    ascendCount = 0;
    goldSacrificedInWA = add(goldSacrificedInWA, currentGold);
    dpsSacrificedinWA = add(dpsSacrificedinWA, currentDps);
    resetGame();
    timePlaySinceLastAscension = clampToLong(makeTimeValue());
    setAchievementDescriptions();
    setIdleCancel();
}

void Engine::resetGame() {
    upgradeTable->removeAllObjects();
    monsterTable->removeAllObjects();
    zoneTable->removeAllObjects();
    skillTable->removeAllObjects();

    for (long row = 0; row < static_cast<long>(heroTable->count()); ++row) {
        vg::Dictionary* hero = dictAt(heroTable.get(), row);
        if (!hero) continue;
        const int id = intOf(hero, "id");
        setNumber(hero, "level", 0.0);
        setNumber(hero, "maxLevel", 0.0);
        for (const char* key : {"currentDPS", "nextCost", "10levelCost", "25levelCost", "100levelCost", "maxLevelCost",
                                "currentClickDamage", "nextClickDamage"}) {
            setText(hero, key, "0");
        }
        setText(hero, "multipleText", "");
        setText(hero, "levelMultiplier", "1");
        setValue(hero, "upgrades", vg::makeRef<vg::Array>());
        setFlag(hero, "viewState", row == 0 || (boxHeroOwned && id == kBoxHeroId));
        setFlag(hero, "enabled", false);
        std::string baseDPS = "0";
        if (id != 1) {
            const int k = id == kBoxHeroId ? static_cast<int>(row) + 1 : id;
            baseDPS = k > 26 ? textOf(hero, "baseAttack")
                             : SpecialCalc::toStdString(SpecialCalc::floorNum(
                                   SpecialCalc::toClickerNum(calculateBaseDPS(textOf(hero, "baseCost"), k))));
        }
        setText(hero, "baseDPS", baseDPS);
    }
    // A data file that fails now leaves those tables empty; the error is logged.
    populateArrays();

    heroInfoUpdateState = false;
    idleState = false;
    idleDpsActive = false;
    idleGoldActive = false;
    RelicItemHandle* relics = RelicItemHandle::getInstance();
    relics->delAllUnEquipRelicItem();
    refreshAncientLimits();
    monstersPerBossZone = 1;
    criticalDamage = clickerNum{};
    criticalClickChance = 0.0;
    criticalClickMultiplier = 0;
    heroDpsSum = clickerNum{};
    clickDpsPercent = 0.0;
    clickDpsShare = big(1.0);
    goldFoundMultiplier = 1.0;
    globalDpsMultiplier = 1.0;
    currentLevel = startingZone();
    if (highestZone > 149) {
        relics->setIsDrop(false);
        relics->makeRelicItemZone(currentLevel, highestZone);
    }
    totalHeroLevels = 0;
    currentGold = makeAncientEffectVal(ancientLevel(3));
    idleGold = clickerNum{};
    currentDps = clickerNum{};
    idleDps = clickerNum{};
    currentDamage = clickerNum{};
    treasureChestTarget = 0;
    treasureChestCounter = 0;
    tenXMonsterTarget = 0;
    tenXMonsterCounter = 0;
    zoneList->removeAllObjects();
    primalBossList->removeAllObjects();
    for (int zone = 1; zone <= currentLevel; ++zone) makeZoneList(zone);
    makeTreasureChest();
    make10xMonster();
    changeSkillState(0);
    recalculate();
    changeHeroState();
}

// ===========================================================================
// Achievements and records
// ===========================================================================

const std::vector<Engine::AchievementFacts>& Engine::achievementFactsTable() const {
    if (achievementFactsSource == achievementTable.get() && achievementFacts.size() == achievementTable->count()) {
        return achievementFacts;
    }
    static const struct {
        const char* function;
        AchievementKind kind;
        bool counted;
        const char* descriptionKey;  // null: the achievement's own
        const char* progressKey;
    } kChecks[] = {
        {"gold", AchievementKind::Gold, false, "Engine_cpp_3", "Engine_cpp_4"},
        {"highestFinishedZone", AchievementKind::HighestZone, true, nullptr, "Engine_cpp_7"},
        {"maxDps", AchievementKind::MaxDps, false, "Engine_cpp_9", "Engine_cpp_10"},
        {"mostClicksPerSecond", AchievementKind::MostClicks, true, nullptr, "Engine_cpp_13"},
        {"mostCritsPerSecond", AchievementKind::MostCrits, true, "Engine_cpp_15", "Engine_cpp_16"},
        {"numWorldResets", AchievementKind::Ascensions, true, "Engine_cpp_18", "Engine_cpp_19"},
        {"totalBossKills", AchievementKind::BossKills, false, "Engine_cpp_21", "Engine_cpp_22"},
        {"totalClicks", AchievementKind::Clicks, false, "Engine_cpp_24", "Engine_cpp_25"},
        {"totalGold", AchievementKind::TotalGold, false, "Engine_cpp_27", "Engine_cpp_28"},
        {"totalHeroLevels", AchievementKind::HeroLevels, true, "Engine_cpp_30", "Engine_cpp_31"},
        {"totalKills", AchievementKind::Kills, false, "Engine_cpp_33", "Engine_cpp_34"},
        {"treasureChestsKilled", AchievementKind::Chests, true, "Engine_cpp_36", "Engine_cpp_37"},
        {"totalUpgrades", AchievementKind::Upgrades, true, "Engine_cpp_39", "Engine_cpp_40"},
    };
    achievementFacts.clear();
    for (const auto& item : achievementTable->items()) {
        const vg::Dictionary* achievement = asDict(item.get());
        AchievementFacts facts;
        const std::string function = textOf(achievement, "checkFunction");
        for (const auto& check : kChecks) {
            if (function != check.function) continue;
            facts.kind = check.kind;
            facts.counted = check.counted;
            facts.descriptionKey = check.descriptionKey;
            facts.progressKey = check.progressKey;
        }
        const std::string target = textOf(achievement, "checkParams");
        facts.countTarget = TypeConverter::leadingInt(target);
        facts.target = facts.counted ? big(static_cast<double>(facts.countTarget)) : SpecialCalc::toClickerNum(target);
        // The texts rewrite "description"; its data form is the format.
        facts.ownDescription = textOf(achievement, "description");
        facts.diamondReward = intOf(achievement, "id") == 40 && facts.kind == AchievementKind::MostClicks;
        facts.addSouls = textOf(achievement, "rewardFunction") == "addSouls";
        facts.souls = intOf(achievement, "rewardParams");
        achievementFacts.push_back(std::move(facts));
    }
    achievementFactsSource = achievementTable.get();
    return achievementFacts;
}

long long Engine::achievementCount(AchievementKind kind) const {
    switch (kind) {
        case AchievementKind::HighestZone: return highestZone;
        case AchievementKind::MostClicks: return mostClickPerSec;
        case AchievementKind::MostCrits: return mostTotalCriticalClicksPerSec;
        case AchievementKind::Ascensions: return worldAscensions;
        case AchievementKind::BossKills: return totalBossKill;
        case AchievementKind::Clicks: return totalClick;
        case AchievementKind::HeroLevels: return totalHeroLevels;
        case AchievementKind::Kills: return totalMonsterKill;
        case AchievementKind::Chests: return treasureChests;
        case AchievementKind::Upgrades: return upgradePurchased;
        default: return 0;
    }
}

clickerNum Engine::achievementValue(AchievementKind kind) const {
    switch (kind) {
        case AchievementKind::Gold: return currentGold;
        case AchievementKind::MaxDps: return currentDps;
        case AchievementKind::TotalGold: return totalGold;
        default: return big(static_cast<double>(achievementCount(kind)));
    }
}

bool Engine::achievementReached(const AchievementFacts& facts) const {
    if (facts.kind == AchievementKind::Unknown) return false;
    if (facts.counted) return achievementCount(facts.kind) >= facts.countTarget;
    return atLeast(achievementValue(facts.kind), facts.target);
}

int Engine::checkAchievement(int) {
    const std::vector<AchievementFacts>& facts = achievementFactsTable();
    const bool diamondBought = gamePlay && gamePlay->isDiamondPurchased();
    bool reached = false;
    for (std::size_t i = 0; i < facts.size(); ++i) {
        vg::Dictionary* achievement = dictAt(achievementTable.get(), static_cast<long>(i));
        if (!achievement || flagOf(achievement, "owned")) continue;
        if (!achievementReached(facts[i]) && !(facts[i].diamondReward && diamondBought)) continue;
        setFlag(achievement, "owned", true);
        // Added to what the scene has not announced yet.
        if (!reachedAchievements) reachedAchievements = vg::makeRef<vg::Array>();
        reachedAchievements->addObject(vg::makeRef<vg::Integer>(static_cast<int>(i)).get());
        setText(achievement, "progress", "");
        if (facts[i].addSouls) addHerosoul(facts[i].souls);
        reached = true;
    }
    if (reached) calculateGlobalMultipliers();
    return reached ? 1 : 0;
}

void Engine::setAchievementDescriptions() {
    const std::vector<AchievementFacts>& facts = achievementFactsTable();
    const std::string share = localText("Engine_cpp_2");
    for (std::size_t i = 0; i < facts.size(); ++i) {
        vg::Dictionary* achievement = dictAt(achievementTable.get(), static_cast<long>(i));
        if (!achievement) continue;
        setText(achievement, "shareRewardText", share);
        const AchievementFacts& fact = facts[i];
        if (fact.kind == AchievementKind::Unknown) continue;
        const clickerNum value = achievementValue(fact.kind);
        double percent = SpecialCalc::toDouble(SpecialCalc::divTwoNum(value, fact.target)) * 100.0;
        if (!std::isfinite(percent)) percent = 0.0;
        const std::string format = fact.descriptionKey ? localText(fact.descriptionKey) : fact.ownDescription;
        setText(achievement, "description", vg::formatText(format, makeFormatString(fact.target)));
        setText(achievement, "progress", flagOf(achievement, "owned") ? std::string()
                                             : vg::formatText(localText(fact.progressKey),
                                                              makeFormatString(value), percent));
    }
}

vg::RefPtr<vg::Dictionary> Engine::getHistoryInfos() {
    const double now = makeTimeValue();
    clickerNum lastMinute;
    std::size_t skip = goldGainedHistory.size() > 60 ? goldGainedHistory.size() - 60 : 0;
    for (const clickerNum& gold : goldGainedHistory) {
        if (skip > 0) {
            --skip;
            continue;
        }
        lastMinute = add(lastMinute, gold);
    }
    goldGainedLast60Sec = lastMinute;

    auto infos = vg::makeRef<vg::Dictionary>();
    auto count = [&infos](const char* key, int value) { infos->setObject(vg::makeRef<vg::Integer>(value).get(), key); };
    auto real = [&infos](const char* key, double value) { infos->setObject(vg::makeRef<vg::Double>(value).get(), key); };
    auto digits = [&infos](const char* key, clickerNum value) {
        infos->setObject(vg::makeRef<vg::String>(SpecialCalc::toStdString(value)).get(), key);
    };
    count("totalClick", totalClick);
    count("mostClickPerSec", mostClickPerSec);
    count("totalMonsterKill", totalMonsterKill);
    count("totalBossKill", totalBossKill);
    count("treasureChests", treasureChests);
    digits("totalGold", totalGold);
    count("upgradePurchased", upgradePurchased);
    count("highestZone", highestZone);
    count("totalHeroLevels", totalHeroLevels);
    real("criticalClickChance", std::round(criticalClickChance * 100.0));
    count("criticalClickMultiplier", criticalClickMultiplier);
    count("totalCriticalClicks", totalCriticalClicks);
    count("mostCriticalClickPerSec", mostTotalCriticalClicksPerSec);
    count("worldAscensions", worldAscensions);
    digits("goldSacrificedInWA", goldSacrificedInWA);
    digits("dpsSacrificedInWA", dpsSacrificedinWA);
    digits("goldGainedLast60Sec", goldGainedLast60Sec);
    real("timePlaySinceFirstClick", std::floor(now - static_cast<double>(timePlaySinceFirstClick)));
    real("timePlaySinceLastAScension", std::floor(now - static_cast<double>(timePlaySinceLastAscension)));
    real("heroSouls", heroSouls);
    count("heroSoulBonus", getHistoryBonus());
    return infos;
}

double Engine::makeTimeValue() {
    const std::time_t now = static_cast<std::time_t>(clampToLong(std::floor(vg::WallClock::nowSeconds())));
    std::tm local{};
    if (!localtime_r(&now, &local)) return static_cast<double>(now);
    const std::time_t back = std::mktime(&local);
    return back == static_cast<std::time_t>(-1) ? static_cast<double>(now) : static_cast<double>(back);
}

// ===========================================================================
// Saving and loading
// ===========================================================================

namespace {

using SaveWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// A record naming more zones than this is damaged: rebuilding them would
// take minutes and gigabytes.
constexpr int kMaxSavedZones = 100000;

void writeText(SaveWriter& writer, const char* key, const std::string& value) {
    writer.Key(key);
    writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

void writeInt(SaveWriter& writer, const char* key, int value) {
    writer.Key(key);
    writer.Int(value);
}

void writeFlag(SaveWriter& writer, const char* key, bool value) {
    writer.Key(key);
    writer.Bool(value);
}

std::string written(const rapidjson::StringBuffer& buffer) { return std::string(buffer.GetString(), buffer.GetSize()); }

// One saved table: {"key":[rows], then what `tail` writes}. `row` writes a
// whole object for each entry it keeps.
template <typename Row, typename Tail>
std::string savedTable(const char* key, const vg::Array& table, Row row, Tail tail) {
    rapidjson::StringBuffer buffer;
    SaveWriter writer(buffer);
    writer.StartObject();
    writer.Key(key);
    writer.StartArray();
    for (const auto& item : table.items()) row(writer, asDict(item.get()));
    writer.EndArray();
    tail(writer);
    writer.EndObject();
    return written(buffer);
}

template <typename Row>
std::string savedTable(const char* key, const vg::Array& table, Row row) {
    return savedTable(key, table, row, [](SaveWriter&) {});
}

// "%f", however large the value.
std::string realText(double value) {
    const int length = std::snprintf(nullptr, 0, "%f", value);
    if (length <= 0) return "0.000000";
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), "%f", value);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string bigText(clickerNum value) { return SpecialCalc::toStdString(value); }

// The leading decimal integer of a text (optional sign), saturated; 0 when
// there are no digits.
long leadingLong(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const int digit = text[at] - '0';
        if (value > (LONG_MAX - digit) / 10) return negative ? LONG_MIN : LONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

int memberInt(const vg::Dictionary* record, const char* key) { return TypeConverter::leadingInt(textOf(record, key)); }

bool holds(const vg::Dictionary* record, const char* key) { return valueOf(record, key) != nullptr; }

// A nested save text (a JSON text inside a string value), read straight
// from RapidJSON: the tables of a late game hold hundreds of entries, and
// engine dictionaries for them would cost more than the rest of the load.
class NestedText {
public:
    NestedText(const vg::Dictionary* record, const char* key) {
        if (!holds(record, key)) return;
        text_ = textOf(record, key);
        if (text_.empty()) return;
        // Iterative: a deeply nested text must not run the stack out. In
        // place, on this copy, spares a copy of every string; a text with a
        // zero byte would end there in place, so it is read as it is.
        if (text_.find('\0') == std::string::npos) {
            document_.ParseInsitu<rapidjson::kParseIterativeFlag>(&text_[0]);
        } else {
            document_.Parse<rapidjson::kParseIterativeFlag>(text_.data(), text_.size());
        }
        parsed_ = !document_.HasParseError() && document_.IsObject();
    }
    NestedText(const NestedText&) = delete;
    NestedText& operator=(const NestedText&) = delete;

    // An object was read.
    explicit operator bool() const { return parsed_; }
    const rapidjson::Value* member(const char* key) const {
        if (!parsed_) return nullptr;
        const auto found = document_.FindMember(key);
        return found == document_.MemberEnd() ? nullptr : &found->value;
    }
    const rapidjson::Value* array(const char* key) const {
        const rapidjson::Value* value = member(key);
        return value && value->IsArray() ? value : nullptr;
    }

private:
    std::string text_;  // the parsed values point into it
    rapidjson::Document document_;
    bool parsed_ = false;
};

// Saved values read as leniently as the engine's own values are: numbers,
// numeric texts and flags stand for each other.
int jsonInt(const rapidjson::Value& value) {
    if (value.IsInt()) return value.GetInt();
    if (value.IsNumber()) return vg::JsonNumber::truncateToInt(value.GetDouble());
    if (value.IsString()) return TypeConverter::leadingInt(std::string(value.GetString(), value.GetStringLength()));
    if (value.IsBool()) return value.GetBool() ? 1 : 0;
    return 0;
}
bool jsonFlag(const rapidjson::Value& value) {
    if (value.IsBool()) return value.GetBool();
    if (value.IsNumber()) return value.GetDouble() != 0.0;
    if (value.IsString()) return TypeConverter::textAsBool(std::string(value.GetString(), value.GetStringLength()));
    return false;
}
std::string jsonText(const rapidjson::Value& value) {
    if (value.IsString()) return std::string(value.GetString(), value.GetStringLength());
    if (value.IsNumber() || value.IsBool()) return std::to_string(jsonInt(value));
    return {};
}
const rapidjson::Value* jsonMember(const rapidjson::Value* object, const char* key) {
    if (!object || !object->IsObject()) return nullptr;
    const auto found = object->FindMember(key);
    return found == object->MemberEnd() ? nullptr : &found->value;
}

using SavedEntries = std::unordered_map<int, const rapidjson::Value*>;

// The entries of a nested table by "id", the first of each id winning.
SavedEntries entriesById(const NestedText& nested, const char* arrayKey) {
    SavedEntries entries;
    const rapidjson::Value* array = nested.array(arrayKey);
    if (!array) return entries;
    for (const auto& entry : array->GetArray()) {
        if (const rapidjson::Value* id = jsonMember(&entry, "id")) entries.emplace(jsonInt(*id), &entry);
    }
    return entries;
}

const rapidjson::Value* entryFor(const SavedEntries& entries, const vg::Dictionary* row) {
    const auto found = entries.find(intOf(row, "id"));
    return found == entries.end() ? nullptr : found->second;
}

// Each saved member present replaces the row's value; absent ones keep it.
void restoreNumbers(vg::Dictionary* row, const rapidjson::Value* entry, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (const rapidjson::Value* value = jsonMember(entry, key)) setNumber(row, key, jsonInt(*value));
    }
}
void restoreFlags(vg::Dictionary* row, const rapidjson::Value* entry, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (const rapidjson::Value* value = jsonMember(entry, key)) setFlag(row, key, jsonFlag(*value));
    }
}
void restoreTexts(vg::Dictionary* row, const rapidjson::Value* entry, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (const rapidjson::Value* value = jsonMember(entry, key)) setText(row, key, jsonText(*value));
    }
}

// A nested text as engine dictionaries, for the readers that take those;
// null when it is absent, empty or not a JSON object.
vg::RefPtr<vg::Dictionary> nestedDictionary(const vg::Dictionary* record, const char* key) {
    if (!holds(record, key)) return {};
    const std::string text = textOf(record, key);
    if (text.empty()) return {};
    return vg::RefPtr<vg::Dictionary>(vg::JsonConverter::dictionaryFrom(text));
}

// The zone count a record rebuilds and whether it reaches the record's
// current zone (and at least zone 1). A record without "zoneList" has the
// start list, zones 1 .. current zone.
int savedZoneCount(const vg::Dictionary* record) {
    const int level = holds(record, "currentLevel") ? memberInt(record, "currentLevel") : 1;
    return holds(record, "zoneList") ? memberInt(record, "zoneList") : level;
}
bool zonesReachCurrentZone(const vg::Dictionary* record) {
    const int level = holds(record, "currentLevel") ? memberInt(record, "currentLevel") : 1;
    const int zones = savedZoneCount(record);
    return zones >= std::max(level, 1) && zones <= kMaxSavedZones;
}

// The first element of a parsed save's "result" array.
vg::Dictionary* firstResult(const vg::Dictionary* parsed) {
    return parsed ? dictAt(asArray(parsed->objectForKey("result")), 0) : nullptr;
}

int localDayOfMonth() {
    const std::time_t now = static_cast<std::time_t>(std::floor(vg::WallClock::nowSeconds()));
    std::tm local{};
    return ::localtime_r(&now, &local) ? local.tm_mday : 0;
}

}  // namespace

// The values of one save, each as its save text.
struct Engine::SaveTexts {
    std::string currentDps, currentDamage, currentLevel, currentGold, totalClick, mostClickPerSec, totalMonsterKill,
        totalBossKill, treasureChests, totalGold, totalHeroLevels, upgradePurchased, highestZone,
        criticalClickChance, criticalClickMultiplier, totalCriticalClicks, mostTotalCriticalClicksPerSec,
        worldAscensions, goldSacrificedInWA, dpsSacrificedinWA, goldGainedLast60Sec, timePlaySinceFirstClick,
        timePlaySinceLastAscension, heroSouls, achievements, ascendCount, heroData, zoneList, upgradeData, skillData,
        ancientData, bossData, cardData, treasureGilded, offlinetime, currentStep, dpsCoefficient, diamond, equip,
        userid, unfinishTrade;
};

Engine::SaveTexts Engine::makeSaveTexts() const {
    SaveTexts t;
    t.currentDps = bigText(currentDps);
    t.currentDamage = bigText(currentDamage);
    t.currentLevel = std::to_string(currentLevel);
    t.currentGold = bigText(currentGold);
    t.totalClick = std::to_string(totalClick);
    t.mostClickPerSec = std::to_string(mostClickPerSec);
    t.totalMonsterKill = std::to_string(totalMonsterKill);
    t.totalBossKill = std::to_string(totalBossKill);
    t.treasureChests = std::to_string(treasureChests);
    t.totalGold = bigText(totalGold);
    t.totalHeroLevels = std::to_string(totalHeroLevels);
    t.upgradePurchased = std::to_string(upgradePurchased);
    t.highestZone = std::to_string(highestZone);
    t.criticalClickChance = realText(criticalClickChance);
    t.criticalClickMultiplier = std::to_string(criticalClickMultiplier);
    t.totalCriticalClicks = std::to_string(totalCriticalClicks);
    t.mostTotalCriticalClicksPerSec = std::to_string(mostTotalCriticalClicksPerSec);
    t.worldAscensions = std::to_string(worldAscensions);
    t.goldSacrificedInWA = bigText(goldSacrificedInWA);
    t.dpsSacrificedinWA = bigText(dpsSacrificedinWA);
    t.goldGainedLast60Sec = bigText(goldGainedLast60Sec);
    t.timePlaySinceFirstClick = std::to_string(timePlaySinceFirstClick);
    t.timePlaySinceLastAscension = std::to_string(timePlaySinceLastAscension);
    t.heroSouls = std::to_string(heroSouls);
    t.ascendCount = std::to_string(ascendCount);
    t.zoneList = std::to_string(zoneList->count());
    // The nested texts in the order every writer builds them.
    t.heroData = getSaveHeroData();
    t.achievements = getSaveAchievData();
    t.upgradeData = getSaveUpgradeData();
    t.skillData = getSaveSkillData();
    t.ancientData = getSaveAncientData();
    t.bossData = getSaveBossData();
    t.cardData = getSaveMonsterCardData();
    t.treasureGilded = getSaveTreasureGildedData();
    t.offlinetime = realText(std::floor(vg::WallClock::nowSeconds()));
    t.currentStep = std::to_string(currenStep);
    t.dpsCoefficient = realText(dpsCoefficient);
    t.diamond = std::to_string(diamond);
    t.equip = RelicItemHandle::getInstance()->getRelicJsonString();
    t.userid = std::to_string(userId);
    t.unfinishTrade = getSaveTradeData();
    return t;
}

std::string Engine::getSaveDataLocalString() const {
    const SaveTexts t = makeSaveTexts();
    rapidjson::StringBuffer buffer;
    SaveWriter writer(buffer);
    writer.StartObject();
    writer.Key("result");
    writer.StartArray();
    writer.StartObject();
    writeText(writer, "currentDps", t.currentDps);
    writeText(writer, "currentDamage", t.currentDamage);
    writeText(writer, "currentLevel", t.currentLevel);
    writeText(writer, "currentGold", t.currentGold);
    writeText(writer, "totalClick", t.totalClick);
    writeText(writer, "mostClickPerSec", t.mostClickPerSec);
    writeText(writer, "totalMonsterKill", t.totalMonsterKill);
    writeText(writer, "totalBossKill", t.totalBossKill);
    writeText(writer, "treasureChests", t.treasureChests);
    writeText(writer, "totalGold", t.totalGold);
    writeText(writer, "totalHeroLevels", t.totalHeroLevels);
    writeText(writer, "upgradePurchased", t.upgradePurchased);
    writeText(writer, "highestZone", t.highestZone);
    writeText(writer, "criticalClickChance", t.criticalClickChance);
    writeText(writer, "criticalClickMultiplier", t.criticalClickMultiplier);
    writeText(writer, "totalCriticalClicks", t.totalCriticalClicks);
    writeText(writer, "mostTotalCriticalClicksPerSec", t.mostTotalCriticalClicksPerSec);
    writeText(writer, "worldAscensions", t.worldAscensions);
    writeText(writer, "goldSacrificedInWA", t.goldSacrificedInWA);
    writeText(writer, "dpsSacrificedinWA", t.dpsSacrificedinWA);
    writeText(writer, "goldGainedLast60Sec", t.goldGainedLast60Sec);
    writeText(writer, "timePlaySinceFirstClick", t.timePlaySinceFirstClick);
    writeText(writer, "timePlaySinceLastAscension", t.timePlaySinceLastAscension);
    writeText(writer, "heroSouls", t.heroSouls);
    writeText(writer, "achievements", t.achievements);
    writeText(writer, "ascendCount", t.ascendCount);
    writeText(writer, "heroData", t.heroData);
    writeText(writer, "zoneList", t.zoneList);
    writeText(writer, "upgradeData", t.upgradeData);
    writeText(writer, "skillData", t.skillData);
    writeText(writer, "ancientData", t.ancientData);
    writeText(writer, "bossData", t.bossData);
    writeText(writer, "cardData", t.cardData);
    writeText(writer, "treasureGilded", t.treasureGilded);
    writeText(writer, "offlinetime", t.offlinetime);
    writeText(writer, "currentStep", t.currentStep);
    writeText(writer, "dpsCoefficient", t.dpsCoefficient);
    writeText(writer, "diamond", t.diamond);
    writeText(writer, "equip", t.equip);
    writeText(writer, "userid", t.userid);
    writeText(writer, "unfinishTrade", t.unfinishTrade);
    writer.EndObject();
    writer.EndArray();
    writer.EndObject();
    return written(buffer);
}

IGameServer::SaveValues Engine::getSaveServerValues() const {
    SaveTexts t = makeSaveTexts();
    return {std::move(t.currentDps),
            std::move(t.currentDamage),
            std::move(t.currentLevel),
            std::move(t.currentGold),
            std::move(t.totalClick),
            std::move(t.mostClickPerSec),
            std::move(t.totalMonsterKill),
            std::move(t.totalBossKill),
            std::move(t.treasureChests),
            std::move(t.totalGold),
            std::move(t.totalHeroLevels),
            std::move(t.upgradePurchased),
            std::move(t.highestZone),
            std::move(t.criticalClickChance),
            std::move(t.criticalClickMultiplier),
            std::move(t.totalCriticalClicks),
            std::move(t.mostTotalCriticalClicksPerSec),
            std::move(t.worldAscensions),
            std::move(t.goldSacrificedInWA),
            std::move(t.dpsSacrificedinWA),
            std::move(t.goldGainedLast60Sec),
            std::move(t.timePlaySinceFirstClick),
            std::move(t.timePlaySinceLastAscension),
            std::move(t.heroSouls),
            std::move(t.ascendCount),
            std::move(t.heroData),
            std::move(t.achievements),
            std::move(t.zoneList),
            std::move(t.upgradeData),
            std::move(t.skillData),
            std::move(t.ancientData),
            std::move(t.bossData),
            std::move(t.cardData),
            std::move(t.treasureGilded),
            std::move(t.currentStep),
            std::move(t.dpsCoefficient)};
}

std::string Engine::getSaveHeroData() const {
    return savedTable("heroesKey", *heroTable, [](SaveWriter& writer, const vg::Dictionary* hero) {
        writer.StartObject();
        writeInt(writer, "id", intOf(hero, "id"));
        writeInt(writer, "level", intOf(hero, "level"));
        writeInt(writer, "gilded", intOf(hero, "gilded"));
        writeFlag(writer, "viewState", flagOf(hero, "viewState"));
        writeFlag(writer, "unlockState", flagOf(hero, "unlockState"));
        writeFlag(writer, "enabled", flagOf(hero, "enabled"));
        writer.EndObject();
    }, [](SaveWriter& writer) {
        writeText(writer, "taskKey", taskLogic::getInstance()->getTaskJsonString());
    });
}

std::string Engine::getSaveAchievData() const {
    return savedTable("achievementKey", *achievementTable, [](SaveWriter& writer, const vg::Dictionary* achievement) {
        writer.StartObject();
        writeInt(writer, "id", intOf(achievement, "id"));
        writeFlag(writer, "owned", flagOf(achievement, "owned"));
        writer.EndObject();
    });
}

std::string Engine::getSaveUpgradeData() const {
    return savedTable("upgradeKey", *upgradeTable, [](SaveWriter& writer, const vg::Dictionary* upgrade) {
        writer.StartObject();
        writeInt(writer, "id", intOf(upgrade, "id"));
        writeFlag(writer, "owned", flagOf(upgrade, "owned"));
        writeText(writer, "cost", textOf(upgrade, "cost"));
        writeText(writer, "efficiency", textOf(upgrade, "efficiency"));
        writeFlag(writer, "viewState", flagOf(upgrade, "viewState"));
        writeFlag(writer, "enabled", flagOf(upgrade, "enabled"));
        writer.EndObject();
    });
}

std::string Engine::getSaveSkillData() const {
    return savedTable("skillKey", *skillTable, [](SaveWriter& writer, const vg::Dictionary* skill) {
        writer.StartObject();
        writeInt(writer, "id", intOf(skill, "id"));
        writeFlag(writer, "owned", flagOf(skill, "owned"));
        writeInt(writer, "time", intOf(skill, "time"));
        writer.EndObject();
    });
}

std::string Engine::getSaveAncientData() const {
    return savedTable("ancientKey", *ancientTable, [](SaveWriter& writer, const vg::Dictionary* ancient) {
        if (!flagOf(ancient, "showView")) return;
        writer.StartObject();
        writeInt(writer, "id", intOf(ancient, "id"));
        writeInt(writer, "level", intOf(ancient, "level"));
        writeInt(writer, "order", intOf(ancient, "order"));
        writeInt(writer, "nextCost", intOf(ancient, "nextCost"));
        writeFlag(writer, "owned", flagOf(ancient, "owned"));
        writeFlag(writer, "levelUpState", flagOf(ancient, "levelUpState"));
        writer.EndObject();
    }, [this](SaveWriter& writer) {
        std::string offered;
        for (const auto& item : ancientCells->items()) {
            if (!offered.empty()) offered += ',';
            offered += std::to_string(intOf(asDict(item.get()), "id"));
        }
        writeText(writer, "ancientCell", offered);
        writeInt(writer, "respacCount", respacCount);
    });
}

std::string Engine::getSaveBossData() const {
    return savedTable("bossKey", *primalBossList, [](SaveWriter& writer, const vg::Dictionary* boss) {
        writer.StartObject();
        writeInt(writer, "zoneLevelHeroSoul", intOf(boss, "zoneLevelHeroSoul"));
        writeFlag(writer, "zoneLevelHeroSoulState", flagOf(boss, "zoneLevelHeroSoulState"));
        writer.EndObject();
    });
}

std::string Engine::getSaveMonsterCardData() const {
    return savedTable("cardKey", *monsterCardTable, [](SaveWriter& writer, const vg::Dictionary* card) {
        const int held = intOf(card, "cardNumber");
        if (held <= 0) return;
        writer.StartObject();
        writeInt(writer, "id", intOf(card, "id"));
        writeInt(writer, "cardNumber", held);
        writer.EndObject();
    });
}

std::string Engine::getSaveTreasureGildedData() const {
    // This one has always been cJSON's formatted print.
    auto gilds = vg::makeRef<vg::Dictionary>();
    gilds->setObject(vg::JsonNumber::createWithInt(gildedMaxLevel), "gildedMaxLevel");
    gilds->setObject(vg::JsonNumber::createWithInt(treasureGildedCount), "gildedLevelCount");
    return vg::JsonConverter::formattedJsonFrom(gilds.get());
}

std::string Engine::getSaveTradeData() const { return TradeOrder::listToSaveText(pendingTrades); }

std::string Engine::encodeLocalData(const std::string& text) { return vg::Base64::encode(text); }

std::string Engine::localCheckValue(const std::string& encoded) {
    return vg::Md5::hex(encoded + ConfigData::getInstance()->getSignSalt());
}

std::string Engine::checkValueKey(const std::string& prefix) const { return prefix + std::to_string(userId); }

void Engine::saveStep(const char* step) const {
    if (saveStepProbe) saveStepProbe(step);
}

// ---- Local save ------------------------------------------------------------

bool Engine::saveDataToLocal() {
    const std::string text = getSaveDataLocalString();
    if (savingBlocked) return false;
    // The backup is the same save, written after the main file is in place;
    // nothing changes the state in between, so the text is built once.
    const std::string encoded = encodeLocalData(text);
    const std::string check = localCheckValue(encoded);
    const bool mainSaved = writeLocalFile(false, encoded, check);
    const bool backupSaved = writeLocalFile(true, encoded, check);
    return mainSaved && backupSaved;
}

bool Engine::saveDataToLocalBackUp() {
    const std::string text = getSaveDataLocalString();
    if (savingBlocked) return false;
    const std::string encoded = encodeLocalData(text);
    return writeLocalFile(true, encoded, localCheckValue(encoded));
}

// The file first, its check value after it: whatever step a crash stops,
// the other file still matches its own check value.
bool Engine::writeLocalFile(bool backup, const std::string& encoded, const std::string& check) {
    const bool written =
        backup ? FileOperation::saveFileBackUp(encoded, userId) : FileOperation::saveFile(encoded, userId);
    if (!written) {
        vg::Log::print("Engine: the %s save was not written; the previous one is kept", backup ? "backup" : "main");
        return false;
    }
    saveStep(backup ? "backupWritten" : "mainWritten");
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    settings.setStringForKey(checkValueKey(backup ? "backup" : ""), check);
    saveStep(backup ? "backupChecked" : "mainChecked");
    const bool stored = settings.flush();
    if (!stored) vg::Log::print("Engine: the %s save's check value was not stored", backup ? "backup" : "main");
    saveStep(backup ? "backupStored" : "mainStored");
    if (!backup) noteSaveTime("local:");
    return stored;
}

void Engine::noteSaveTime(const char* kind) const {
    if (ConfigData::getInstance()->isRecordSaveTime()) FileOperation::recordSaveTime(kind, userId);
}

// ---- Cadence and immediate saves ---------------------------------------------

void Engine::setGoldGaindPerSec(clickerNum gold) {
    if (goldGainedHistory.size() >= 60) goldGainedHistory.pop_front();
    goldGainedHistory.push_back(gold);

    if (localSaveCounter >= savelocalTime) {
        saveDataToLocal();
        localSaveCounter = 0;
    }
    ++localSaveCounter;

    if (serverSaveCounter >= saveTime) {
        if (saveAllowed) {
            saveDataToServer(false);
            saveAllowed = false;
        }
        serverSaveCounter = 0;
    }
    ++serverSaveCounter;

    if (!shareRewardAvailable && shareDay != 0) {
        const int today = localDayOfMonth();
        if (today != shareDay) {
            shareRewardAvailable = true;
            shareDay = today;
            if (gamePlay) gamePlay->UpdateTodayShareTag();
        }
    }
}

void Engine::saveData() {
    if (saveAllowed) {
        saveDataToServer(false);
        saveAllowed = false;
    }
    saveDataToLocal();
    recordComboCount();
}

void Engine::saveLastData(vg::Ref*) {
    recordComboCount();
    if (saveAllowed) {
        saveDataToServer(false);
        saveAllowed = false;
    }
    saveDataToLocal();
}

// ---- Server save ---------------------------------------------------------------

void Engine::saveDataToServer(bool shop) {
    if (savingBlocked) return;
    if (serverSaveInFlight) {
        serverSaveQueued = true;
        queuedShopMark = queuedShopMark || shop;
        return;
    }
    sendServerSave(shop);
}

void Engine::sendServerSave(bool shop) {
    const IGameServer::SaveValues values = getSaveServerValues();
    const std::string equip = RelicItemHandle::getInstance()->getRelicJsonString();
    if (savingBlocked) return;
    vg::UserDefault::getInstance().flush();
    if (server) {
        serverSaveInFlight = true;
        server->saveDataToServer(values, equip, shop);
    }
    noteSaveTime("server:");
}

void Engine::getSavedStateFromServer(int state) {
    saveAllowed = true;
    serverSaveInFlight = false;
    switch (state) {
        case 0:
            failedSaves = 0;
            break;
        case 1:
            if (++failedSaves > 3) {
                savingBlocked = true;
                showEndError("Engine_cpp_78");
            }
            break;
        case 2:
            savingBlocked = true;
            showEndError("Engine_cpp_79");
            break;
        case 3:
            savingBlocked = true;
            showEndError("Engine_cpp_80");
            break;
        case -1:
            saveDataToLocalBackUp();
            break;
        default:
            break;
    }
    if (serverSaveQueued && !savingBlocked) {
        const bool shop = queuedShopMark;
        serverSaveQueued = false;
        queuedShopMark = false;
        sendServerSave(shop);
    }
}

void Engine::SaveEndError(const std::string& key, const std::string& value, bool stop) {
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    settings.setStringForKey(key, value);
    // The login page reads it after the game has ended.
    settings.flush();
    // Never cleared within a run.
    if (!stop) return;
    savingBlocked = true;
    serverSaveQueued = false;
    showEndError("GamePlayScene_cpp_18");
}

void Engine::showEndError(const std::string& textKey) {
    if (gamePlay) gamePlay->EndErrorExitGameTip(textKey);
}

void Engine::downloaded(int state) {
    if (gamePlay) gamePlay->DownloadedAllServerInfos(state);
}

std::string Engine::setCountryType(int type) {
    switch (type) {
        case 0: return "USA";
        case 1: return "CHN";
        case 2: return "FRA";
        case 3: return "ITA";
        case 4: return "GER";
        case 7: return "RUS";
        case 8: return "KOR";
        case 9: return "JPN";
        case 11: return "POR";
        case CurrentLanguage::kOtherCountry: return "U.N.";
        default: return "";
    }
}

// ---- Load at login -------------------------------------------------------------

void Engine::getCheckData(const std::string& body, const std::string& status, int code, const std::string& check) {
    if (status == "NoData" && code == 0) {
        loadNewAccount(body, check);
    } else if (status == "Success" && code == 0) {
        loadExistingAccount(body, check);
    } else if (status == "Error" && code == 1) {
        downloaded(1);
    }
}

vg::RefPtr<vg::Dictionary> Engine::readLocalRecord(bool backup) const {
    vg::RefPtr<vg::Dictionary> record = signedLocalRecord(backup);
    if (!record || !zonesReachCurrentZone(record.get())) return {};
    return record;
}

vg::RefPtr<vg::Dictionary> Engine::signedLocalRecord(bool backup) const {
    const std::string stored =
        vg::UserDefault::getInstance().getStringForKey(checkValueKey(backup ? "backup" : ""), "");
    if (stored.empty()) return {};
    const std::string content = backup ? FileOperation::readFileBackUp(userId) : FileOperation::readFile(userId);
    if (content.empty() || localCheckValue(content) != stored) return {};
    if (!backup) vg::Log::write("getCheckData:checkMd5:true");
    std::string text;
    if (!vg::Base64::decode(content, text)) return {};
    vg::RefPtr<vg::Dictionary> parsed(vg::JsonConverter::dictionaryFrom(text));
    return vg::RefPtr<vg::Dictionary>(firstResult(parsed.get()));
}

vg::RefPtr<vg::Dictionary> Engine::readLocalCopy() const {
    if (vg::RefPtr<vg::Dictionary> record = readLocalRecord(false)) return record;
    return readLocalRecord(true);
}

void Engine::loadNewAccount(const std::string& body, const std::string& check) {
    vg::RefPtr<vg::Dictionary> reply(vg::JsonConverter::dictionaryFrom(body));
    const std::string idText = textOf(reply.get(), "result");
    userId = TypeConverter::leadingInt(idText);
    ConfigData::getInstance()->userId = idText;
    rewardDiamond = intOf(reply.get(), "rewardDiamond");
    if (!check.empty() && check != localCheckValue(std::to_string(userId))) {
        SaveEndError("endError", "checkDataError", true);
        return;
    }
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    countryName = setCountryType(CurrentLanguage::getInstance()->getCountryType());
    nickName = settings.getStringForKey("SuccessLoginUsername", "");
    loginStatus = settings.getStringForKey("loginstatus", "");

    // The server has no game yet but this device has one of this account
    // (its first server save never arrived): that game goes on.
    vg::RefPtr<vg::Dictionary> local = readLocalCopy();
    if (local && textOf(local.get(), "userid") == std::to_string(userId)) {
        if (!initArrays()) return;
        getJsonStringFromLocalData(local.get(), LONG_MAX);
        saveDataToServer(false);
        return;
    }

    newAccount = true;
    if (!init()) return;
    resumeSavedTrades(nullptr, local);
    downloaded(0);
    saveDataToServer(false);
    makeAncientViewData();
    ReUpdateAncientCellData();
}

void Engine::loadExistingAccount(const std::string& body, const std::string& check) {
    // A copy nobody signed is not applied; the scene offers to load again.
    if (check.empty()) {
        vg::Log::write("Engine: the saved game came without its check value");
        downloaded(1);
        return;
    }
    static const std::string kResultKey = "\"result\":";
    const std::size_t start = body.find(kResultKey);
    const std::size_t end = body.rfind(']');
    if (start == std::string::npos || end == std::string::npos || end < start + kResultKey.size() ||
        localCheckValue(body.substr(start + kResultKey.size(), end + 1 - start - kResultKey.size())) != check) {
        SaveEndError("endError", "checkDataError", true);
        return;
    }
    vg::RefPtr<vg::Dictionary> reply(vg::JsonConverter::dictionaryFrom(body));
    vg::RefPtr<vg::Dictionary> server(firstResult(reply.get()));
    if (!server) {
        vg::Log::write("Engine: the saved game holds no record");
        downloaded(1);
        return;
    }
    if (!initArrays()) return;
    const vg::Dictionary* s = server.get();

    const std::string idText = textOf(s, "userid");
    userId = TypeConverter::leadingInt(idText);
    ConfigData::getInstance()->userId = idText;
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    loginStatus = settings.getStringForKey("loginstatus", "");
    rewardDiamond = intOf(reply.get(), "rewardDiamond");
    // No balance in the record means no override, never zero diamonds.
    const int serverDiamond = holds(s, "diamond") ? intOf(s, "diamond") : -1;
    shareRewardAvailable = intOf(s, "todayshare") == 0;

    auto* country = exactly<vg::String>(valueOf(s, "country"));
    auto* nick = exactly<vg::String>(valueOf(s, "nickName"));
    if (country && nick) {
        const std::string& name = country->getString();
        countryName = name == "HERO" || name == "U N" || name == "???" ? "U.N." : name;
        nickName = nick->getString();
        nickNameKnown = true;
    } else {
        countryName = setCountryType(CurrentLanguage::getInstance()->getCountryType());
        nickName = settings.getStringForKey("SuccessLoginUsername", "");
    }
    if (auto* items = exactly<vg::String>(valueOf(s, "getItems"))) boughtItems = items->getString();
    boxHeroOwned = CheckBoxHeroOwned();
    atlasHeroOwned = CheckIsItemId(",53,");

    const bool serverUsable = zonesReachCurrentZone(s);
    vg::RefPtr<vg::Dictionary> local = readLocalCopy();
    const bool localWins = local && textOf(local.get(), "userid") == std::to_string(userId) &&
                           (!serverUsable || SpecialCalc::compareTwoNum(bigOf(s, "totalGold"),
                                                                        bigOf(local.get(), "totalGold")) <= 0);
    if (localWins) {
        getJsonStringFromLocalData(local.get(), clampToLong(numberOf(s, "offlinetime")));
        if (serverDiamond >= 0) diamond = serverDiamond;
    } else if (serverUsable) {
        getJsonStringFromServer(server.get());
        resumeSavedTrades(s, local);
    } else {
        SaveEndError("endError", "checkDataError", true);
        return;
    }
    reportLogin();
    saveDataToServer(false);
}

void Engine::reportLogin() {
    const std::string id = std::to_string(userId);
    DataAnalyzeSupport* analytics = Singleton<DataAnalyzeSupport>::instance();
    analytics->onLoginOK(id.c_str(), id.c_str(), "", "", "", 1);
    analytics->SendCrashInfo(id.c_str(), ConfigData::getInstance()->getServerUrl().c_str());
}

// ---- Save readers ----------------------------------------------------------------

void Engine::getJsonStringFromServer(vg::Dictionary* record) { applySavedRecord(record, true, 0); }

void Engine::getJsonStringFromLocalData(vg::Dictionary* record, long serverOfflineSeconds) {
    applySavedRecord(record, false, serverOfflineSeconds);
    // Trades that had no answer when this was saved go out again, with
    // their numbers: the server settles a number only once.
    if (holds(record, "unfinishTrade")) {
        restorePendingTrades(TradeOrder::listFromSaveText(textOf(record, "unfinishTrade")));
    }
}

void Engine::applySavedRecord(vg::Dictionary* record, bool fromServer, long serverOfflineSeconds) {
    // Held for the whole load: the scene or a handler may let go of it.
    const vg::RefPtr<vg::Dictionary> held(record);
    const vg::Dictionary* r = record;

    initVariable();
    zoneList->removeAllObjects();
    primalBossList->removeAllObjects();

    const NestedText heroData(r, "heroData");
    const NestedText achievementData(r, "achievements");
    const NestedText upgradeData(r, "upgradeData");
    const NestedText skillData(r, "skillData");
    const NestedText ancientData(r, "ancientData");
    const NestedText bossData(r, "bossData");
    const NestedText cardData(r, "cardData");
    const NestedText gildData(r, "treasureGilded");

    // Heroes, upgrades, achievements and skills.
    const SavedEntries heroes = entriesById(heroData, "heroesKey");
    for (const auto& item : heroTable->items()) {
        vg::Dictionary* hero = asDict(item.get());
        const rapidjson::Value* saved = entryFor(heroes, hero);
        restoreNumbers(hero, saved, {"level", "gilded"});
        restoreFlags(hero, saved, {"viewState", "unlockState", "enabled"});
    }
    const SavedEntries upgrades = entriesById(upgradeData, "upgradeKey");
    for (const auto& item : upgradeTable->items()) {
        vg::Dictionary* upgrade = asDict(item.get());
        const rapidjson::Value* saved = entryFor(upgrades, upgrade);
        restoreFlags(upgrade, saved, {"owned"});
        restoreTexts(upgrade, saved, {"cost", "efficiency"});
        restoreFlags(upgrade, saved, {"viewState", "enabled"});
    }
    const SavedEntries achievements = entriesById(achievementData, "achievementKey");
    for (const auto& item : achievementTable->items()) {
        vg::Dictionary* achievement = asDict(item.get());
        restoreFlags(achievement, entryFor(achievements, achievement), {"owned"});
    }
    const SavedEntries skills = entriesById(skillData, "skillKey");
    for (const auto& item : skillTable->items()) {
        vg::Dictionary* skill = asDict(item.get());
        const rapidjson::Value* saved = entryFor(skills, skill);
        restoreFlags(skill, saved, {"owned"});
        restoreNumbers(skill, saved, {"time"});
    }

    // Ancients: every owned one moves the next summon number on.
    const SavedEntries ancients = entriesById(ancientData, "ancientKey");
    for (const auto& item : ancientTable->items()) {
        vg::Dictionary* ancient = asDict(item.get());
        const rapidjson::Value* saved = entryFor(ancients, ancient);
        if (!saved) continue;
        restoreNumbers(ancient, saved, {"level", "order", "nextCost"});
        restoreFlags(ancient, saved, {"owned", "levelUpState"});
        if (flagOf(ancient, "owned")) {
            ++summonNumber;
            setNumber(ancient, "next100Cost",
                      calculateAncientLevelCost(intOf(ancient, "id"), intOf(ancient, "maxLevel"),
                                                intOf(ancient, "level"), 100));
        }
        setFlag(ancient, "showView", true);
    }
    if (CheckIsItemId(",11,") || CheckIsItemId(",14,")) {
        for (int id : {29, 30, 31}) addAncientViewData(id);
    }

    if (const rapidjson::Value* bosses = bossData.array("bossKey")) {
        for (const auto& saved : bosses->GetArray()) {
            if (!saved.IsObject()) continue;
            const rapidjson::Value* zone = jsonMember(&saved, "zoneLevelHeroSoul");
            const rapidjson::Value* claimed = jsonMember(&saved, "zoneLevelHeroSoulState");
            auto boss = vg::makeRef<vg::Dictionary>();
            setValue(boss.get(), "zoneLevelHeroSoul", vg::makeRef<vg::Integer>(zone ? jsonInt(*zone) : 0));
            setFlag(boss.get(), "zoneLevelHeroSoulState", claimed && jsonFlag(*claimed));
            primalBossList->addObject(boss.get());
        }
    }

    const SavedEntries cards = entriesById(cardData, "cardKey");
    for (const auto& item : monsterCardTable->items()) {
        vg::Dictionary* card = asDict(item.get());
        restoreNumbers(card, entryFor(cards, card), {"cardNumber"});
    }

    if (holds(r, "highestZone")) highestZone = memberInt(r, "highestZone");
    if (const rapidjson::Value* older = gildData.array("gildedKey")) {
        for (const auto& gild : older->GetArray()) {
            const rapidjson::Value* used = jsonMember(&gild, "usedState");
            if (!(used && jsonFlag(*used))) ++treasureGildedCount;
        }
        gildedMaxLevel = clampToInt(10L * static_cast<long>(older->Size()) + 90);
    } else if (gildData) {
        if (const rapidjson::Value* count = gildData.member("gildedLevelCount")) treasureGildedCount = jsonInt(*count);
        if (const rapidjson::Value* bound = gildData.member("gildedMaxLevel")) gildedMaxLevel = jsonInt(*bound);
    } else {
        gildedMaxLevel = highestZone;
    }

    // The run values; a missing one keeps its start value.
    auto readBig = [r](const char* key, clickerNum& field) {
        if (holds(r, key)) field = SpecialCalc::toClickerNum(textOf(r, key));
    };
    auto readInt = [r](const char* key, int& field) {
        if (holds(r, key)) field = memberInt(r, key);
    };
    auto readLong = [r](const char* key, long& field) {
        if (holds(r, key)) field = leadingLong(textOf(r, key));
    };
    readBig("currentDps", currentDps);
    readBig("currentDamage", currentDamage);
    readInt("currentLevel", currentLevel);
    ShowBoxHero(false);
    readBig("currentGold", currentGold);
    readInt("totalClick", totalClick);
    readInt("mostClickPerSec", mostClickPerSec);
    readInt("totalMonsterKill", totalMonsterKill);
    readInt("totalBossKill", totalBossKill);
    readInt("treasureChests", treasureChests);
    readBig("totalGold", totalGold);
    readInt("totalHeroLevels", totalHeroLevels);
    heroLevelSoulsGranted = std::min(std::max(totalHeroLevels, 0) / 2000, 5000);
    readInt("upgradePurchased", upgradePurchased);
    if (holds(r, "criticalClickChance")) criticalClickChance = TypeConverter::leadingDouble(textOf(r, "criticalClickChance"));
    readInt("criticalClickMultiplier", criticalClickMultiplier);
    readInt("totalCriticalClicks", totalCriticalClicks);
    readInt("mostTotalCriticalClicksPerSec", mostTotalCriticalClicksPerSec);
    readInt("worldAscensions", worldAscensions);
    readBig("goldSacrificedInWA", goldSacrificedInWA);
    readBig("dpsSacrificedinWA", dpsSacrificedinWA);
    readBig("goldGainedLast60Sec", goldGainedLast60Sec);
    readLong("timePlaySinceFirstClick", timePlaySinceFirstClick);
    readLong("timePlaySinceLastAscension", timePlaySinceLastAscension);
    readInt("heroSouls", heroSouls);
    readInt("ascendCount", ascendCount);
    if (holds(r, "currentStep")) setCurrenStep(memberInt(r, "currentStep"));
    const std::string coefficient = textOf(r, "dpsCoefficient");
    dpsCoefficient = coefficient.empty() ? 1.0 : TypeConverter::leadingDouble(coefficient);
    if (holds(r, "diamond")) diamond = intOf(r, "diamond");

    // Seconds away: the server's count, or the local one bounded by it.
    if (fromServer) {
        offlineTime = clampToLong(numberOf(r, "offlinetime"));
    } else if (holds(r, "offlinetime")) {
        const long savedAt = clampToLong(TypeConverter::leadingDouble(textOf(r, "offlinetime")));
        const long now = clampToLong(std::floor(vg::WallClock::nowSeconds()));
        const long away = savedAt > 0 && now > savedAt ? now - savedAt : 0;
        offlineTime = std::max(0L, std::min(away, serverOfflineSeconds));
    }

    const int zones = std::min(holds(r, "zoneList") ? memberInt(r, "zoneList") : currentLevel, kMaxSavedZones);
    zoneList->reserve(static_cast<std::size_t>(std::max(zones, 0)));
    ZoneRecordMaker zoneRecords(zoneTable.get());
    for (int zone = 1; zone <= zones; ++zone) zoneList->addObject(zoneRecords.make(zone).get());
    setAchievementDescriptions();
    makeTreasureChest();
    make10xMonster();
    recalculate();
    changeHeroState();
    changeSkillState(offlineTime);

    if (const vg::RefPtr<vg::Dictionary> equip = nestedDictionary(r, "equip")) {
        RelicItemHandle::getInstance()->setRelicItemByJsonString(equip.get());
    }
    const rapidjson::Value* taskText = heroData.member("taskKey");
    if (taskText && taskText->IsString()) {
        vg::RefPtr<vg::Dictionary> tasks(vg::JsonConverter::dictionaryFrom(jsonText(*taskText)));
        if (vg::Array* taskKey = tasks ? asArray(tasks->objectForKey("taskKey")) : nullptr) {
            taskLogic::getInstance()->setTaskDataByJsonString(taskKey);
        }
    }

    downloaded(0);

    makeAncientViewData();
    if (const rapidjson::Value* respecs = ancientData.member("respacCount")) respacCount = jsonInt(*respecs);
    if (const rapidjson::Value* offered = ancientData.member("ancientCell")) {
        makeAncientCellDataByStr(jsonText(*offered));
    } else {
        ReUpdateAncientCellData();
    }

    calculateOfflineGold();
    setComboClickCount(clampToInt(offlineTime));
}

// ===========================================================================
// Diamond trades
// ===========================================================================

namespace {

// Items bought with real money through the SDK; their trade number is the
// SDK's order, which is finished once the server has settled the trade.
bool isMoneyItem(int itemId) { return (itemId >= 5 && itemId <= 10) || itemId == 14; }

// The price sent for a money product when the SDK's result names none.
float moneyPrice(int itemId) {
    switch (itemId) {
        case 5: return 6.0f;
        case 6: return 18.0f;
        case 7: return 60.0f;
        case 8: return 108.0f;
        case 9: return 258.0f;
        case 10: return 588.0f;
        case 14: return 30.0f;
        default: return 0.0f;
    }
}

std::string alreadyGetDiamondKey(int userId) { return "alreadyGetDiamond" + std::to_string(userId); }

std::string resendKey(const std::string& tradeNo) { return "tradeResend:" + tradeNo; }

// The local calendar time of the wall clock, with its microseconds.
struct LocalMoment {
    std::tm local{};
    int micros = 0;
};

LocalMoment localMoment() {
    const double now = vg::WallClock::nowSeconds();
    const double whole = std::floor(now);
    LocalMoment moment;
    const std::time_t seconds = static_cast<std::time_t>(clampToLong(whole));
    if (!::localtime_r(&seconds, &moment.local)) moment.local = std::tm{};
    moment.micros = std::clamp(static_cast<int>((now - whole) * 1.0e6), 0, 999999);
    return moment;
}

std::string printed(const char* format, int a, int b, int c, int d = 0, int e = 0, int f = 0, int g = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c, d, e, f, g);
    return text;
}

}  // namespace

Engine::ServerFactory Engine::gameServer() {
    return [](Engine* engine) -> std::shared_ptr<IGameServer> {
        return std::make_shared<ServerConnect>(static_cast<IServerConnectEngine*>(engine));
    };
}

Engine::TimerOwner::~TimerOwner() { vg::Director::getInstance().getScheduler().unscheduleAllForTarget(this); }

std::string Engine::GetTime() {
    const LocalMoment m = localMoment();
    return printed("%d%d%d%d%d%d%d", m.local.tm_year + 1900, m.local.tm_mon + 1, m.local.tm_mday, m.local.tm_hour,
                   m.local.tm_min, m.local.tm_sec, m.micros);
}

std::string Engine::GetTodayDate() {
    const LocalMoment m = localMoment();
    return printed("%d%d%d", m.local.tm_year + 1900, m.local.tm_mon + 1, m.local.tm_mday);
}

int Engine::getTimeDay() { return localMoment().local.tm_mday; }

std::string Engine::getTimeString() {
    const LocalMoment m = localMoment();
    return printed("%04d-%02d-%02d %02d:%02d:%02d", m.local.tm_year + 1900, m.local.tm_mon + 1, m.local.tm_mday,
                   m.local.tm_hour, m.local.tm_min, m.local.tm_sec);
}

void Engine::showAlert(const std::string& text) {
    if (gamePlay) gamePlay->ShowAlertMessage(text);
}

void Engine::busyOff() {
    if (gamePlay) gamePlay->RemoveProgressLayer();
}

TradeOrder* Engine::pendingTrade(const std::string& tradeNo) {
    for (TradeOrder& trade : pendingTrades) {
        if (trade.tradeNo == tradeNo) return &trade;
    }
    return nullptr;
}

// ---- Sending -------------------------------------------------------------------

void Engine::tradeDiamond(const std::string& tradeNo, int itemId, float price) {
    if (tradeNo.empty()) {
        vg::Log::write("Engine: a trade without a number is not sent");
        busyOff();
        return;
    }
    // A confirmed number answers its first result again: it must not be
    // applied twice, so it is not asked for again.
    if (confirmedTrades.count(tradeNo) != 0) {
        vg::Log::write("Engine: that trade is settled already");
        busyOff();
        return;
    }
    if (tradeNo != currentTradeNo) {
        currentTradeNo = tradeNo;
        currentTradeItem = itemId;
        currentTradePrice = price;
        if (!pendingTrade(tradeNo)) pendingTrades.push_back({tradeNo, itemId, price});
    }
    sendTrade({tradeNo, itemId, price});
}

void Engine::sendTrade(const TradeOrder& trade) {
    const std::string userid = std::to_string(userId);
    const std::string balance = std::to_string(diamond);
    const std::string item = std::to_string(trade.itemId);
    const std::string fee = realText(trade.price);
    const std::string sign =
        vg::Md5::hex(trade.tradeNo + userid + balance + item + fee + ConfigData::getInstance()->getSignSalt());
    if (!server) return;
    awaitedReplies.push_back({true, trade.tradeNo});
    server->saveBuyDiamondToServer(sign, trade.tradeNo, userid, balance, item, fee);
}

// The server record holds no trade list of its own: the trades the local
// save still waited for would be lost with the local game, paid ones too.
void Engine::resumeSavedTrades(const vg::Dictionary* loaded, vg::RefPtr<vg::Dictionary> local) {
    if (holds(loaded, "unfinishTrade")) {
        restorePendingTrades(TradeOrder::listFromSaveText(textOf(loaded, "unfinishTrade")));
        return;
    }
    // A game too damaged to load still names its trades truly: it passed its check.
    if (!local) local = signedLocalRecord(false);
    if (!local) local = signedLocalRecord(true);
    // Another account's trades are not ours to send.
    if (!local || textOf(local.get(), "userid") != std::to_string(userId)) return;
    if (holds(local.get(), "unfinishTrade")) {
        restorePendingTrades(TradeOrder::listFromSaveText(textOf(local.get(), "unfinishTrade")));
    }
}

void Engine::restorePendingTrades(std::vector<TradeOrder> trades) {
    std::vector<TradeOrder> restored;
    for (TradeOrder& trade : trades) {
        if (trade.tradeNo.empty() || confirmedTrades.count(trade.tradeNo) != 0 || pendingTrade(trade.tradeNo)) continue;
        pendingTrades.push_back(trade);
        restored.push_back(std::move(trade));
    }
    for (const TradeOrder& trade : restored) sendTrade(trade);
}

// Unanswered (or answered with an HTTP error): the trade stays pending and
// goes out again, with its number, after a while; a few times per run, then
// it waits for the next load.
void Engine::resendLater(const std::string& tradeNo) {
    if (!pendingTrade(tradeNo)) return;
    int& sent = tradeResends[tradeNo];
    if (sent >= kTradeResendLimit) return;
    ++sent;
    vg::Director::getInstance().getScheduler().scheduleOnce(
        [this, tradeNo](float) {
            if (const TradeOrder* trade = pendingTrade(tradeNo)) sendTrade(TradeOrder(*trade));
        },
        &tradeTimers, kTradeResendDelay, resendKey(tradeNo));
}

// ---- Matching replies to requests ------------------------------------------------

std::string Engine::takeTradeReply() {
    for (auto it = awaitedReplies.begin(); it != awaitedReplies.end(); ++it) {
        if (!it->trade) continue;
        std::string tradeNo = std::move(it->tradeNo);
        awaitedReplies.erase(it);
        return tradeNo;
    }
    return {};
}

// A trade answer names its trade: it answers the oldest request for that
// number. One for no request, or for a trade no longer pending, is about
// nothing of ours.
const TradeOrder* Engine::answeredTrade(const std::string& tradeNo) {
    const auto awaited = std::find_if(awaitedReplies.begin(), awaitedReplies.end(), [&](const AwaitedReply& reply) {
        return reply.trade && reply.tradeNo == tradeNo;
    });
    const TradeOrder* trade = nullptr;
    if (!tradeNo.empty() && awaited != awaitedReplies.end()) {
        awaitedReplies.erase(awaited);
        trade = pendingTrade(tradeNo);
    }
    if (!trade) vg::Log::write("Engine: a trade answer for no pending trade was not applied");
    return trade;
}

void Engine::takePostReply() {
    for (auto it = awaitedReplies.begin(); it != awaitedReplies.end(); ++it) {
        if (it->trade) continue;
        awaitedReplies.erase(it);
        return;
    }
}

void Engine::settleTrade(const std::string& tradeNo, Settled how) {
    int itemId = 0;
    bool found = false;
    for (auto it = pendingTrades.begin(); it != pendingTrades.end(); ++it) {
        if (it->tradeNo != tradeNo) continue;
        itemId = it->itemId;
        pendingTrades.erase(it);
        found = true;
        break;
    }
    if (tradeNo == currentTradeNo) currentTradeNo.clear();
    vg::Director::getInstance().getScheduler().unschedule(resendKey(tradeNo), &tradeTimers);
    tradeResends.erase(tradeNo);
    if (!found) return;
    // The local save must not name a settled trade: sent again after a load,
    // its number is answered with its first result, granted a second time.
    saveDataToLocal();
    if (how == Settled::Dropped) return;
    if (how == Settled::Confirmed) confirmedTrades.insert(tradeNo);
    // The server has settled a paid order either way: the SDK may let it go.
    if (isMoneyItem(itemId)) {
        purchaseInProgress = false;
        Singleton<PurchaseSupport>::instance()->finishOrder(tradeNo.c_str());
    }
}

// ---- Answers ---------------------------------------------------------------------

void Engine::RemoveProgressLayer() {
    // No answer to a trade (or a post the server answered with an unknown code).
    if (!awaitedReplies.empty()) {
        if (awaitedReplies.front().trade) {
            resendLater(takeTradeReply());
        } else {
            awaitedReplies.pop_front();
        }
    }
    busyOff();
}

void Engine::GameCheckTradeOrder(const std::string& tradeNo) {
    const TradeOrder* trade = answeredTrade(tradeNo);
    if (!trade) {
        // About no trade still pending: nothing to send again.
        busyOff();
        return;
    }
    // The scene sends the current trade again: make it the one not settled yet.
    currentTradeNo = trade->tradeNo;
    currentTradeItem = trade->itemId;
    currentTradePrice = trade->price;
    if (!gamePlay) {
        resendLater(tradeNo);
        return;
    }
    gamePlay->GameCheckTradeOrder();
}

void Engine::failedBuyGoods() {
    const std::string tradeNo = takeTradeReply();
    if (!tradeNo.empty()) resendLater(tradeNo);
    showAlert(localText("Engine_cpp_54"));
    busyOff();
}

void Engine::ShowBuyDiamondError(int itemId, int code) {
    if (itemId >= 1 && itemId <= 4) {
        showAlert(localText("Engine_cpp_49"));
    } else if (itemId == 51) {
        if (gamePlay) gamePlay->newHeroEnableBuyButton();
        showAlert(localText("Engine_cpp_55"));
    } else if (itemId == 52) {
        const char* key = "Engine_cpp_61";
        switch (code) {
            case 1000: key = "Engine_cpp_56"; break;
            case 1001: key = "Engine_cpp_57"; break;
            case 1002: key = "Engine_cpp_58"; break;
            case 1003: key = "Engine_cpp_59"; break;
            case 1004: key = "Engine_cpp_60"; break;
            default: break;
        }
        showAlert(localText(key));
    } else if (itemId == 53) {
        showAlert(localText("Engine_cpp_66"));
    } else if (itemId == 61 && code == 1) {
        // Today's share reward was taken already.
        shareRewardAvailable = false;
        shareDay = getTimeDay();
        if (gamePlay) gamePlay->UpdateTodayShareTag();
    } else if (itemId == 62 && code == 0) {
        showAlert(localText("Engine_cpp_70"));
        vg::UserDefault::getInstance().setStringForKey(alreadyGetDiamondKey(userId), GetTodayDate());
        if (gamePlay) gamePlay->storeClickButtonsCallback();
    }
    busyOff();
    // The CompleteTrade that follows settles a refused trade.
    refusalReply = std::any_of(awaitedReplies.begin(), awaitedReplies.end(),
                               [](const AwaitedReply& awaited) { return awaited.trade; });
}

void Engine::CompleteTrade(const std::string& tradeNo) {
    if (tradeReply.open) {
        // The end of a confirmation (its number was matched as it opened).
        const TradeReply reply = std::move(tradeReply);
        tradeReply = TradeReply{};
        if (reply.applies) {
            settleTrade(reply.tradeNo, Settled::Confirmed);
        } else {
            busyOff();
        }
    } else if (answeredTrade(tradeNo)) {
        // A refusal, or an answer that failed its check.
        settleTrade(tradeNo, refusalReply ? Settled::Refused : Settled::Dropped);
    }
    refusalReply = false;
    if (gamePlay) gamePlay->setTradeRetryCount(0);
}

void Engine::CompleteTrade() {
    if (!currentTradeNo.empty()) settleTrade(currentTradeNo, Settled::Dropped);
    refusalReply = false;
    if (gamePlay) gamePlay->setTradeRetryCount(0);
}

void Engine::updateUIByItemid(int itemId, const std::string& tradeNo) {
    // A confirmation that passed its check; it ends with CompleteTrade.
    tradeReply = TradeReply{};
    tradeReply.open = true;
    // Late, repeated or not ours: nothing is granted again.
    const TradeOrder* trade = answeredTrade(tradeNo);
    if (!trade) return;
    if (trade->itemId != itemId) {
        vg::Log::write("Engine: a trade confirmation for another item was not applied");
        return;
    }
    tradeReply.applies = true;
    tradeReply.tradeNo = tradeNo;
    applyItemEffect(itemId);
}

void Engine::applyItemEffect(int itemId) {
    switch (itemId) {
        case 1: {
            const clickerNum gold = getInAppGold(14400);
            if (gamePlay) gamePlay->UpdateTotalGold(gold);
            showAlert(vg::formatText(localText("StoreLayer_cpp_14"), makeFormatString(gold)));
            if (gamePlay && gamePlay->isStoreOpen()) gamePlay->storeUpdateGoldLabel(getInAppGold(14400));
            break;
        }
        case 2: {
            const int souls = gamePlay ? gamePlay->getSoulPurchaseAmount() : 0;
            if (gamePlay) gamePlay->UpdateHeroSouls(souls);
            showAlert(vg::formatText(localText("BuySoulLayer_cpp_4"), souls));
            break;
        }
        case 3:
            if (gamePlay) gamePlay->buyGildedType(0);
            break;
        case 4:
            if (gamePlay) gamePlay->ResetCoolDownTimes();
            showAlert(localText("StoreLayer_cpp_15"));
            if (gamePlay && gamePlay->isStoreOpen()) gamePlay->storeClearResetMark();
            break;
        case 13:
            if (gamePlay) gamePlay->buyCardType(0);
            break;
        case 14:
            showAlert(localText("StoreLayer_cpp_28"));
            for (int id : {29, 30, 31}) addAncientViewData(id);
            ReUpdateAncientCellData();
            if (!CheckIsItemId(",14,")) boughtItems += ",14";
            break;
        case 15:
            setAllHeroLevelTo150();
            if (gamePlay) {
                gamePlay->UpdateGameInfosFromEngineData();
                gamePlay->UpdateLeftPanel(false);
                gamePlay->UpdateSkillButtons();
                if (gamePlay->isStoreOpen()) gamePlay->storeUpdateGoldLabel(getInAppGold(14400));
            }
            break;
        case 16:
            if (gamePlay) {
                gamePlay->createBuyRelicItemLayer();
                gamePlay->buyRelicItem(false);
                gamePlay->buyRelicItem(false);
                gamePlay->buyRelicItem(true);
            }
            break;
        case 41: case 42: case 43: case 44: case 45: case 46:
            boughtItems += "," + std::to_string(itemId);
            if (gamePlay) gamePlay->CheckAchieveReward();
            break;
        case 51:
            if (gamePlay) gamePlay->newHeroCloseCallBack();
            boxHeroOwned = true;
            showAlert(localText("Engine_cpp_52"));
            ChangeBoxHeroState();
            if (gamePlay) {
                gamePlay->UpdateGameInfosFromEngineData();
                gamePlay->UpdateLeftPanel(false);
            }
            busyOff();
            break;
        case 52:
            showAlert(localText("Engine_cpp_62"));
            busyOff();
            break;
        case 53:
            atlasHeroOwned = true;
            showAlert(localText("Engine_cpp_65"));
            ChangeAtlasHeroState();
            if (gamePlay) {
                gamePlay->UpdateGameInfosFromEngineData();
                gamePlay->UpdateLeftPanel(false);
            }
            busyOff();
            if (gamePlay) gamePlay->newHeroCloseCallBack();
            break;
        case 61:
            shareRewardAvailable = false;
            shareDay = getTimeDay();
            showAlert(vg::formatText(localText("Engine_cpp_69"), 50));
            if (gamePlay) gamePlay->UpdateTodayShareTag();
            break;
        case 62:
            showAlert(localText("Engine_cpp_77"));
            vg::UserDefault::getInstance().setStringForKey(alreadyGetDiamondKey(userId), GetTodayDate());
            break;
        case 94:
            if (gamePlay) gamePlay->taskServerDealCallBack();
            break;
        default:
            break;
    }
    if (itemId >= 5 && itemId <= 40 && itemId != 12 && (itemId < 21 || itemId > 23)) {
        showAlert(localText("Engine_cpp_48"));
    }
}

void Engine::addTotalDiamond(int newTotal, int mode) {
    if (skippingTradeReply()) return;
    const long long change = static_cast<long long>(newTotal) - diamond;
    if (mode >= 2 && gamePlay) {
        const float width = gamePlay->getVisibleWidth();
        const float height = gamePlay->getVisibleHeight();
        gamePlay->playGetDiamondAction({0.5f * width, 0.6f * height}, gamePlay->getDiamondCounterPoint(),
                                       saturatedInt(change));
    }
    if (mode >= 1) {
        if (change < 0) {
            showAlert(vg::formatText(localText("Engine_cpp_64"), -change, diamond));
        } else if (change > 0) {
            showAlert(vg::formatText(localText("Engine_cpp_63"), change, diamond));
        }
    }
    diamond = newTotal;
    busyOff();
}

void Engine::updateStoreLayerState() {
    if (skippingTradeReply() || !gamePlay) return;
    if (gamePlay->isStoreOpen()) gamePlay->storeUpdateButtonState();
    if (gamePlay->isDiamondShopOpen()) gamePlay->diamondShopSetBalance(diamond);
}

void Engine::buyDiamondCallBack1(int itemId) {
    if (skippingTradeReply()) return;
    busyOff();
    if (gamePlay && gamePlay->isStoreOpen()) {
        gamePlay->storeClickButtonsCallback();
        if (itemId == 14) gamePlay->storeGetDiamondGuide();
    }
    // The ancient pack is a paid purchase like the diamond packs.
    if (itemId == 14) purchaseInProgress = false;
}

void Engine::buyDiamondCallBack2() {
    if (skippingTradeReply()) return;
    if (gamePlay && gamePlay->isStoreOpen() && gamePlay->isDiamondShopOpen()) {
        gamePlay->diamondShopSetButtonsStateback();
        checkAchievement(0);
    }
    busyOff();
    purchaseInProgress = false;
}

void Engine::redBagDiamondBack() {
    if (skippingTradeReply()) return;
    const int base = gamePlay ? gamePlay->getRedBagDiamondBase() : 0;
    const std::string text =
        vg::formatText(localText("randomLabel_5"), static_cast<long long>(diamond) - base);
    if (gamePlay) {
        gamePlay->redBagSetDescText(text);
        gamePlay->redBagAction();
    }
}

void Engine::startSendBarrageData() {
    if (skippingTradeReply()) return;
    if (gamePlay) gamePlay->sendMsgSaveBarrageDataToServer();
}

// ---- SDK purchases -----------------------------------------------------------------

void Engine::onSdkPurchaseResult(int code, vg::Dictionary* result) {
    if (code != 0) {
        if (!purchaseInProgress) busyOff();
        return;
    }
    const std::string order = textOf(result, "order");
    if (!holds(result, "order") || !holds(result, "type") || order.empty()) return;
    const int type = intOf(result, "type");
    // Delivered again after the server confirmed it: only let it go.
    if (confirmedTrades.count(order) != 0) {
        Singleton<PurchaseSupport>::instance()->finishOrder(order.c_str());
        busyOff();
        return;
    }
    purchaseInProgress = true;
    switch (type) {
        case 1: {
            const clickerNum gold = getInAppGold(14400);
            if (gamePlay) gamePlay->UpdateTotalGold(gold);
            showAlert(vg::formatText(localText("Engine_cpp_45"), makeFormatString(gold)));
            savePurchase(1, 1, SpecialCalc::toAbbrevStdString(gold));
            break;
        }
        case 2: {
            const int souls = gamePlay ? gamePlay->getSoulPurchaseAmount() : 0;
            if (gamePlay) {
                gamePlay->UpdateHeroSouls(souls);
                gamePlay->storeCloseLayer();
            }
            showAlert(vg::formatText(localText("Engine_cpp_46"), souls));
            savePurchase(2, 1, std::to_string(souls));
            break;
        }
        case 3:
            if (gamePlay) gamePlay->buyGildedType(0);
            savePurchase(3, 1, "1");
            break;
        case 4:
            if (gamePlay) gamePlay->ResetCoolDownTimes();
            showAlert(localText("Engine_cpp_47"));
            if (gamePlay) gamePlay->storeCloseLayer();
            savePurchase(4, 1, "1");
            break;
        case 5: case 6: case 7: case 8: case 9: case 10: case 14: {
            const float price =
                holds(result, "price") ? static_cast<float>(numberOf(result, "price")) : moneyPrice(type);
            // The order is finished once the server has settled the trade.
            tradeDiamond(order, type, std::isfinite(price) ? price : moneyPrice(type));
            return;
        }
        default:
            showAlert(localText("Engine_cpp_48"));
            busyOff();
            break;
    }
    // Granted at once: nothing is left in progress.
    purchaseInProgress = false;
    Singleton<PurchaseSupport>::instance()->finishOrder(order.c_str());
}

void Engine::savePurchase(int itemId, int count, const std::string& amount) {
    const std::string item = std::to_string(itemId);
    const std::string number = std::to_string(count);
    if (server) server->savePurchaseToServer(item, number, encrypt(item + number + amount), amount);
    saveDataToServer(false);
    saveDataToLocal();
}

std::string Engine::encrypt(const std::string& text) {
    const std::string key = ConfigData::getInstance()->getEncryptKey();
    if (key.empty()) {
        vg::Log::write("Engine: no purchase-record key is configured");
        return {};
    }
    std::string combined(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        combined[i] = static_cast<char>(text[i] ^ key[i % key.size()]);
    }
    return combined;
}

// ===========================================================================
// Server relays
// ===========================================================================

void Engine::getPayInfo() {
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
    awaitedReplies.push_back({false, {}});
    server->saveMessageToServer(text, mcolor, mtype);
}

void Engine::saveBarrageDataToServer(const std::string& text, int mcolor, int mzone) {
    if (!server) return;
    awaitedReplies.push_back({false, {}});
    server->saveBarrageToServer(text, mcolor, mzone);
}

void Engine::requestBarrageData(int mzone) {
    if (server) server->requestBarrageFromServer(mzone);
}

// ---- Rewards and pay information -------------------------------------------------

void Engine::getRewardFromServer(const std::string& body, const std::string& check) {
    if (check.empty()) {
        vg::Log::write("Engine: a reward list came without its check value");
        return;
    }
    static const std::string kResultKey = "\"result\":";
    const std::size_t start = body.find(kResultKey);
    const std::size_t end = body.rfind(']');
    if (start == std::string::npos || end == std::string::npos || end < start + kResultKey.size() ||
        localCheckValue(body.substr(start + kResultKey.size(), end + 1 - start - kResultKey.size())) != check) {
        SaveEndError("endError", "getRewardError", true);
        return;
    }
    vg::RefPtr<vg::Dictionary> reply(vg::JsonConverter::dictionaryFrom(body));
    const vg::RefPtr<vg::Array> entries(reply ? asArray(reply->objectForKey("result")) : nullptr);
    if (!entries || entries->count() == 0) return;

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

        auto row = [this](int kind, int amount) {
            if (gamePlay) gamePlay->rewardLayerAddReward(kind, amount);
        };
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
    rewardCallBack();
}

void Engine::rewardCallBack() {
    recalculate();
    changeHeroState();
    if (gamePlay) {
        gamePlay->UpdateGameInfosFromEngineData();
        gamePlay->UpdateLeftPanel(false);
    }
}

void Engine::setPayInfo(const std::string& body) {
    vg::RefPtr<vg::Dictionary> config(vg::JsonConverter::dictionaryFrom(body));
    if (!config) return;
    StoreItemHandle* store = StoreItemHandle::getInstance();
    if (const vg::Array* purchases = asArray(config->objectForKey("purchases"))) {
        for (const auto& item : purchases->items()) {
            const vg::Dictionary* purchase = asDict(item.get());
            if (!purchase) continue;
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
    rankingList = list ? vg::RefPtr<vg::Array>(list) : vg::makeRef<vg::Array>();
    vg::Array* mine = reply ? asArray(reply->objectForKey("resultme")) : nullptr;
    if (mine) {
        updateRankDataMe(mine);
        rankingMe = vg::RefPtr<vg::Array>(mine);
    } else {
        rankingMe = vg::makeRef<vg::Array>();
    }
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
    messageBoardText = body;
    if (gamePlay) gamePlay->setMessagesMayLoad(true);
}

void Engine::openMessageLayer() {
    if (gamePlay) gamePlay->openMessageLayer();
}

void Engine::requestMsgFailed() { busyOff(); }

void Engine::SaveMessageResult() {
    takePostReply();
    if (gamePlay) gamePlay->closeSendMsgLayer();
}

void Engine::failedSaveMsgData(const std::string& text) {
    takePostReply();
    showAlert(text);
    busyOff();
}

void Engine::SaveBarrageResult() {
    takePostReply();
    if (gamePlay) gamePlay->saveBarrageResult();
}

void Engine::getBarrageData(const std::string& body) {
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
    shareMsgResult(code, result ? textOf(result, "target") : std::string());
}

void Engine::shareMsgResult(int code, const std::string& channel) {
    if (code != 0) {
        showAlert(localText("Engine_cpp_68"));
        return;
    }
    showAlert(localText("Engine_cpp_67"));
    if (channel == "wechat") {
        if (!gamePlay) return;
        gamePlay->shareMsgCloseLayer();
        gamePlay->UpdateTotalGold(gamePlay->getShareGold());
        if (gamePlay->isShareGivesDiamonds()) tradeDiamond(GetTime(), 60, 0.0f);
    } else if (shareRewardAvailable) {
        tradeDiamond(GetTime(), 61, 0.0f);
    }
}

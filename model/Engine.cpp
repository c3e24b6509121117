// Engine: construction, the start of a run and the common values.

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
#include <vector>

#include "model/EngineInternal.h"
#include "model/RelicItemHandle.h"
#include "model/base/BigNumbers.h"
#include "model/base/ConfigData.h"
#include "model/base/RecordAccess.h"
#include "model/base/TypeConverter.h"
#include "model/taskLogic.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/UserDefault.h"
#include "platform/system/WallClock.h"
#include "services/bridge/PurchaseSupport.h"
#include "services/bridge/Singleton.h"
#include "services/bridge/SocialSupport.h"

using namespace bigNumbers;
using namespace engineInternal;
using namespace recordAccess;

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
    // The callbacks below capture this, so the destructor must remove every observer registered
    // under it before the engine goes.
    auto& notifications = vg::NotificationCenter::getInstance();
    notifications.addObserver(this, "lastSave", [this](vg::Ref* sender) { saveLastData(sender); });
    notifications.addObserver(this, "loginState", [this](vg::Ref* seconds) {
        getLoginStatus(clampToLong(types().getDoubleValue(seconds)));
    });
    notifications.addObserver(this, "setComboClickCount",
                              [this](vg::Ref* seconds) { setComboClickCount(intOfValue(seconds)); });
    notifications.addObserver(this, "changeEquipRelicItem",
                              [this](vg::Ref* sender) { changeEquipRelicItem(sender); });

    // The SDK singletons outlive any engine, so they are given this small forwarder instead of the
    // engine itself. The sdkForwarder member keeps it referenced, and the destructor cuts its link
    // back.
    auto forwarder = vg::makeRef<SdkResultForwarder>(this);
    Singleton<PurchaseSupport>::instance()->purchaseEvent.setResultHandler(forwarder.get(),
                                                                           &SdkResultForwarder::onPurchase);
    Singleton<SocialSupport>::instance()->shareEvent.setResultHandler(forwarder.get(), &SdkResultForwarder::onShare);
    sdkForwarder = forwarder;

    // Results are not checked here: a failure stays in loadError, which initArrays() tests first,
    // so a broken file surfaces as a failed init() rather than a failed construction.
    acquireAncientReadJsonData();
    acquireStoreReadJsonData();

    // The server must be in place before getData(), which silently does nothing when the factory
    // was empty or returned no server.
    if (makeServer) server = makeServer(this);
    getData();

    taskLogic::getInstance()->setOwner(this);
}

Engine::~Engine() {
    // The server is held by shared_ptr and may have other holders, so resetting the pointer alone
    // need not destroy it. Detaching first makes it let go of this engine whatever its remaining
    // lifetime.
    if (server) {
        server->detachOwner();
        server.reset();
    }
    vg::NotificationCenter::getInstance().removeAllObservers(this);
    if (sdkForwarder) {
        // The forwarder is reference counted too; with a null engine pointer, a holder that keeps
        // it longer has no way back to the destroyed model.
        static_cast<SdkResultForwarder*>(sdkForwarder.get())->engine = nullptr;
        Singleton<PurchaseSupport>::instance()->purchaseEvent.clearResultHandler();
        Singleton<SocialSupport>::instance()->shareEvent.clearResultHandler();
    }
    RelicItemHandle::destoryInstance();
    // Ownership is given up only if it is still ours: another engine constructed meanwhile has
    // already made itself the owner and must keep that place.
    if (taskLogic::getInstance()->getOwner() == this) taskLogic::getInstance()->setOwner(nullptr);
}

void Engine::getData() {
    if (server) server->getDataFromServer();
}

// ===========================================================================
// Start of a run
// ===========================================================================

bool Engine::init() {
    // Tables come first because initVariable() reads ancient levels from them, and the zone loop
    // then needs the currentLevel which that call sets. A start zone of 4, for example, lists
    // zones 1 to 4.
    if (!initArrays()) return false;
    initVariable();
    for (int zone = 1; zone <= currentLevel; ++zone) makeZoneList(zone);
    setAchievementDescriptions();
    // initVariable() left the chest and tenfold-monster targets at 0, so the first ones are set up
    // here, before the values are calculated.
    makeTreasureChest();
    make10xMonster();
    recalculate();
    changeHeroState();
    changeSkillState(0);
    // Both clocks start at the same whole second; this has to follow initVariable(), which zeroes
    // them.
    const long now = clampToLong(std::floor(vg::WallClock::nowSeconds()));
    timePlaySinceFirstClick = now;
    timePlaySinceLastAscension = now;
    return true;
}

namespace {

// Copies table records as trees of new containers: the values in them are
// only ever replaced, never changed in place, so they are shared. Types are
// told apart once per kind of value, not once per value (exact types:
// nothing derives from either container).
class TreeCopier {
public:
    // Recursive copy: arrays and dictionaries are rebuilt, while any other object is returned as
    // it is with one more reference. Null stays null.
    vg::RefPtr<vg::Ref> copy(vg::Ref* node) {
        if (!node) return nullptr;
        switch (kindOf(*node)) {
            case Kind::Array: {
                auto* array = static_cast<vg::Array*>(node);
                auto copied = vg::makeRef<vg::Array>();
                copied->reserve(array->count());
                for (const auto& item : array->items()) copied->addObject(copy(item.get()).get());
                return copied;
            }
            case Kind::Dictionary: {
                auto* dictionary = static_cast<vg::Dictionary*>(node);
                auto copied = vg::makeRef<vg::Dictionary>();
                // Taking over all entries first puts the keys in the source's order, which reset()
                // relies on when it compares entries by position. The loop then only swaps nested
                // containers for their own copies.
                copied->addEntriesFrom(*dictionary);
                // Then the containers among its values, changed in place.
                for (const auto& [key, value] : dictionary->entries()) {
                    if (value && kindOf(*value) != Kind::Value) copied->setObject(copy(value.get()).get(), key);
                }
                return copied;
            }
            case Kind::Value: break;
        }
        return vg::RefPtr<vg::Ref>(node);
    }

    // Makes `target`, a copy of `source` changed since, equal to it again
    // without new containers where it can; false when its shape changed
    // (other length, keys or kinds), when it must be copied anew.
    bool reset(vg::Ref& target, const vg::Ref& source) {
        // Works by pointer identity: an untouched leaf is still the very object the source holds.
        // A false result can leave the target partly reset, so the caller has to discard or
        // replace it.
        const Kind kind = kindOf(source);
        if (kind == Kind::Value || kindOf(target) != kind) return false;
        if (kind == Kind::Array) {
            const auto& to = static_cast<vg::Array&>(target).items();
            const auto& from = static_cast<const vg::Array&>(source).items();
            if (to.size() != from.size()) return false;
            for (std::size_t i = 0; i < to.size(); ++i) {
                // Equal pointers, two nulls included, need no work. A replaced leaf in an array is
                // not put back: the recursive call returns false for plain values, and so the
                // whole array counts as changed.
                if (to[i] == from[i]) continue;
                if (!to[i] || !from[i] || !reset(*to[i], *from[i])) return false;
            }
            return true;
        }
        auto& to = static_cast<vg::Dictionary&>(target);
        const auto& from = static_cast<const vg::Dictionary&>(source).entries();
        // An entry added since the copy was made shows up here as a different count.
        if (to.count() != from.size()) return false;
        for (std::size_t i = 0; i < from.size(); ++i) {
            const auto& [key, value] = from[i];
            const auto& [toKey, toValue] = to.entries()[i];
            // A null in the source also gives up, even if the target holds null at the same key.
            if (toKey != key || !value) return false;
            if (toValue == value) continue;
            // Failure inside a nested container stops here instead of spreading to the parent: the
            // next line replaces just that value. So a record whose "level" was replaced gets the
            // old object back, and one whose inner array grew gets a fresh copy of that array.
            if (toValue && kindOf(*value) != Kind::Value && reset(*toValue, *value)) continue;
            to.setObject(kindOf(*value) == Kind::Value ? value.get() : copy(value.get()).get(), key);
        }
        return true;
    }

private:
    enum class Kind { Array, Dictionary, Value };

    // Looks the type up by the address of its type_info in a short list. An address not met before
    // costs one full comparison; if a type had two addresses, it would merely take two entries.
    Kind kindOf(const vg::Ref& node) {
        const std::type_info* type = &typeid(node);
        for (const auto& [seen, kind] : kinds_)
            if (seen == type) return kind;
        const Kind kind = *type == typeid(vg::Array)        ? Kind::Array
                          : *type == typeid(vg::Dictionary) ? Kind::Dictionary
                                                            : Kind::Value;
        kinds_.emplace_back(type, kind);
        return kind;
    }

    std::vector<std::pair<const std::type_info*, Kind>> kinds_;
};

}  // namespace

// Either copies the eight tables from the prototype or builds them from the data files. Both ways
// append, so loading twice into the same engine doubles the rows.
bool Engine::initArrays() {
    // table.json and store.json come with the constructor; a failure there
    // stops this load as well.
    if (!loadError.empty()) return false;
    if (tablePrototype) {
        const Engine& from = *tablePrototype;
        // A prototype that failed to load may have incomplete tables, so its error is passed on as
        // this engine's own.
        if (!from.loadError.empty()) return fail(from.loadError);
        TreeCopier copier;
        for (std::size_t i = 0; i < tableMembers().size(); ++i) {
            vg::Array& to = *(this->*tableMembers()[i]);
            const vg::Array& table = *(from.*tableMembers()[i]);
            // The spare leaves its slot whether or not it gets used, so one set serves one load at
            // most; a later load copies from the prototype.
            vg::RefPtr<vg::Array> spare = std::move(spareTables[i]);
            to.reserve(to.count() + table.count());
            // releaseTables() already reset them to these very records.
            if (to.empty() && spare) {
                for (const auto& record : spare->items()) to.addObject(record.get());
                continue;
            }
            for (const auto& record : table.items()) to.addObject(copier.copy(record.get()).get());
        }
        // The task and relic singletons are filled from the prototype's data each time.
        return acquiresTaskReadJsonData() && acquiresRelicItemReadJsonData();
    }
    // The chain stops at the first failure, leaving tables that were already filled as they are.
    return populateHeroArray() && populateArrays() && populateCardArray() && populateAchievementArray() &&
           populateAncientArray() && acquiresTaskReadJsonData() && acquiresRelicItemReadJsonData();
}

const std::array<vg::RefPtr<vg::Array> Engine::*, 8>& Engine::tableMembers() {
    // The position in this list is the index into every TableSet: releaseTables(), spareTables and
    // the copy loop all pair tables by it, so reordering must keep engines that exchange sets in
    // agreement.
    static const std::array<vg::RefPtr<vg::Array> Engine::*, 8> members = {
        &Engine::heroTable,        &Engine::upgradeTable,     &Engine::monsterTable, &Engine::zoneTable,
        &Engine::skillTable,       &Engine::monsterCardTable, &Engine::achievementTable, &Engine::ancientTable};
    return members;
}

Engine::TableSet Engine::releaseTables() {
    TableSet released;
    TreeCopier copier;
    for (std::size_t i = 0; i < tableMembers().size(); ++i) {
        vg::RefPtr<vg::Array>& table = this->*tableMembers()[i];
        // An empty table beside a spare means the set was never loaded, so the spare itself is
        // passed on.
        if (table->empty() && spareTables[i]) {
            released[i] = std::move(spareTables[i]);
        } else {
            // Exchanging in a new empty array keeps the member non-null, since other methods
            // dereference the tables without checking.
            released[i] = std::exchange(table, vg::makeRef<vg::Array>());
        }
        // Reset now, so that what this run made goes with it; a table whose
        // shape changed is not handed over.
        if (tablePrototype && !copier.reset(*released[i], *(tablePrototype->*tableMembers()[i]))) released[i] = nullptr;
    }
    return released;
}

// Needs the ancient table and relic data loaded beforehand, because the start zone, start gold,
// boss time and monsters per zone are derived from them.
void Engine::initVariable() {
    // Summed in single precision, as the zone always has been.
    currentLevel = static_cast<int>(static_cast<float>(ancientLevel(27)) + 1.0f + std::ceil(relicRate(6)));
    highestZone = 0;
    // The starting gold counts as balance only; totalGold begins at zero and grows with what is
    // earned.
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
    // Ancient 18 at level 3, for instance, leaves 7 monsters per zone.
    monstersPerZone = 10 - ancientLevel(18);
    monstersPerBossZone = 1;
    // With target and counter both 0, chestDue() is false, as it wants the target one above the
    // counter. The tenfold monster below follows the same rule, so neither can appear before its
    // target is drawn.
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
    // The name must match the one given to debugStop() below, which is how the two calls are
    // paired.
    debugStart("recalculate");
    calculateGlobalMultipliers();
    calculateHeroData();
    calculateClickingInfo();
    debugStop("recalculate");
}

void Engine::debugStart(const char* name) {
    // The scene sets gamePlay only after construction and may leave it null, so the timing calls
    // are skipped without one.
    if (gamePlay) gamePlay->debugTimeStart(name);
}

void Engine::debugStop(const char* name) {
    if (gamePlay) gamePlay->debugTimeStop(name);
}


// ===========================================================================
// Common values and getters
// ===========================================================================

void Engine::setChangeCurrentGold(clickerNum gold) {
    // Earned gold raises the balance and the lifetime total together, and both are updated before
    // the achievement check and the hero refresh read them. checkCurrentGold() moves the balance
    // alone and triggers neither.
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
    // The loop has no end condition because the terminator also closes the last piece: "3, 7,12"
    // gives 3, 7 and 12. Empty pieces count as well, so "5," gives two values and an empty text
    // gives one; only null gives none.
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
    // The setting is read on every call, so a change shows in the next formatted number; suffix
    // letters are the default.
    return vg::UserDefault::getInstance().getBoolForKey("UseScientNotation", false)
               ? SpecialCalc::toExpStdString(value)
               : SpecialCalc::toAbbrevStdString(value);
}

// The user id is part of the key, so accounts on one device keep separate combo times.
std::string Engine::comboLocalTimeKey() { return "ComboLocalTime" + ConfigData::getInstance()->userId; }

vg::Dictionary* Engine::getUpgradeInfoByIndex(int index) const { return dictAt(upgradeTable.get(), index); }

// Levels divisible by 5 are boss levels: 5 and 10 use the boss count, 6 to 9 the normal one.
int Engine::getMonsterCount(int level) const { return level % 5 == 0 ? monstersPerBossZone : monstersPerZone; }

int Engine::getBossKillTime(int) const {
    // Rounds down to whole seconds, 30.9 giving 30. Infinite, NaN and non-positive times become 0,
    // and huge ones are capped at INT_MAX, since casting an out-of-range double to int is
    // undefined.
    const double seconds = std::floor(bossKillTime);
    if (!std::isfinite(seconds) || seconds <= 0.0) return 0;
    return seconds >= INT_MAX ? INT_MAX : static_cast<int>(seconds);
}

int Engine::ancientLevel(int n) const { return intOf(dictAt(ancientTable.get(), n), "level"); }

clickerNum Engine::makeAncientEffectVal(int level) {
    static const double kStartGold[] = {50,     250,     1000,    4000,     20000,
                                        100000, 400000, 2500000, 15000000, 100000000};
    // Level 1 gives 50 and level 10 gives 100000000. Level 0, which ancientLevel() reports for a
    // missing row, falls outside the table and gives no starting gold.
    if (level < 1 || level > 10) return clickerNum{};
    return big(kStartGold[level - 1]);
}

// Rates come from a process-wide singleton, not from this engine, and ~Engine() destroys it; the
// relic data has to be loaded again for the next engine.
float Engine::relicRate(int propertyId) const { return RelicItemHandle::getInstance()->getPropertyRate(propertyId); }

// Prices shown and paid: 1 - 1 % per point of relic property 19.
float Engine::relicDiscount() const { return 1.0f - 0.01f * relicRate(19); }

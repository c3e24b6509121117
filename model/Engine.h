#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/IGamePlay.h"
#include "model/base/SpecialCalc.h"
#include "model/base/clickerNum.h"
#include "platform/Array.h"
#include "platform/Dictionary.h"
#include "platform/Ref.h"
#include "platform/RefPtr.h"

class IGameServer;

// The game model of one battle scene: every value of the run, the game data
// tables and the rules that change them. The scene creates exactly one,
// sets `gamePlay` right after construction and drops it with itself.
//
// Tables are arrays of dictionaries in data-file order; hero, upgrade,
// monster and card records are handed to the panels by reference.
// Notation in the comments: An is the "level" of row n of ancientTable,
// Rn the equipped relic rate of property n (percent).
class Engine : public vg::Ref {
public:
    // Builds the server link bound to this model (ServerConnect in the game).
    using ServerFactory = std::function<std::shared_ptr<IGameServer>(Engine*)>;

    // Reads "table.json" and "store.json", installs the observers and the SDK
    // handlers and asks the server for the saved game. The data tables are
    // loaded later by init() or the save loader.
    explicit Engine(ServerFactory makeServer = nullptr);
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const char* className() const override { return "Engine"; }

    // ---- Lifecycle -------------------------------------------------------
    // Start of a new game; false (nothing started) when a data file failed.
    bool init();
    // Loads every data table; false at the first data file that is missing
    // or malformed (see lastLoadError). Appends, never clears.
    bool initArrays();
    // Every run value to its start value.
    void initVariable();
    // Global multipliers, hero data, click values, in that order.
    void recalculate();
    // The first data-file error ("" when every file loaded).
    const std::string& lastLoadError() const { return loadError; }
    // Asks the server for the saved game (nothing without a server).
    void getData();

    // ---- Data tables -----------------------------------------------------
    bool populateHeroArray();
    // Upgrades, monsters, zones and skills.
    bool populateArrays();
    bool populateCardArray();
    bool populateAchievementArray();
    bool populateAncientArray();
    bool acquiresTaskReadJsonData();
    bool acquiresRelicItemReadJsonData();
    // "table.json" and "store.json"; the constructor reads them.
    bool acquireAncientReadJsonData();
    bool acquireStoreReadJsonData();

    // ---- Common values ---------------------------------------------------
    int getCurrenStep() const { return currenStep; }
    // Adds n (the step digits never carry).
    void setCurrenStep(int n) { currenStep += n; }
    void setChangeCurrentGold(clickerNum gold);
    // Offline gold paid on return.
    void comeBackAddGold(clickerNum gold);
    // subtract 0 adds, anything else takes away.
    void checkCurrentGold(clickerNum amount, int subtract);
    // Spaces dropped, split at commas, each piece read as a decimal integer.
    static std::vector<int> splitParams(const char* text);
    // Exponent form when "UseScientNotation" is set, else suffix letters.
    std::string makeFormatString(clickerNum value) const;
    // The stored-settings key that keeps the moment a combo was paused.
    static std::string comboLocalTimeKey();

    vg::Array* getZoneList() const { return zoneList.get(); }
    bool getHeroInfoUpdateState() const { return heroInfoUpdateState; }
    vg::Array* getHeroInfos() const { return visibleHeroes.get(); }
    vg::Array* getGildedInfos() const { return heroTable.get(); }
    int getTreasureGildedInfos() const { return treasureGildedCount; }
    // Null outside the table (negative indices included).
    vg::Dictionary* getUpgradeInfoByIndex(int index) const;
    vg::Array* getAchievementInfos() const { return achievementTable.get(); }
    vg::Array* getRichedAchievementArray() const { return reachedAchievements.get(); }
    vg::Array* getSkillInfos() const { return skillTable.get(); }
    vg::Array* getMonsterCardInfo() const { return monsterCardTable.get(); }
    int getCurrentLevel() const { return currentLevel; }
    clickerNum getCurrentGold() const { return currentGold; }
    clickerNum getCriticalDamage() const { return criticalDamage; }
    int getTotalDiamond() const { return diamond; }
    int getMonsterCount(int level) const;
    int getBossKillTime(int ignored) const;
    int getTotalBossKillCount() const { return totalBossKill; }
    int getTotalMonsterKillCount() const { return totalMonsterKill; }
    int getHistoryHighestZone() const { return highestZone; }
    int getHeroSouls() const { return heroSouls; }
    long getOfflineTime() const { return offlineTime; }

    // Level of ancient n (row n of ancientTable); 0 for a missing row.
    int ancientLevel(int n) const;
    // Gold at the start of a run for a level of ancient 3.
    static clickerNum makeAncientEffectVal(int level);

    // ---- Heroes and upgrades ---------------------------------------------
    // Rows up to 997 are heroTable rows; any larger one is the box hero.
    clickerNum calculateLevelUpCost(int row, int level) const;
    clickerNum calculateUpgradeCost(int requiredLevel, int heroId) const;
    std::string calculateBaseDPS(const std::string& baseCost, int id) const;
    clickerNum calculateNextDPSChange(int row, int level) const;
    void calculateOneHeroData(int heroId);
    void calculateHeroData();
    void calculateHeroDPS();
    void changeHeroState();
    void setHeroMaxLevel(int heroId);
    // mode 0 one level, 1 ten, 2 twenty-five, 3 a hundred (or as many as
    // the gold buys); returns the levels bought.
    int setHeroLevelUp(int heroId, int mode);
    // True when the upgrade was chosen (bought, or the ascension entry).
    bool setUpgradeLevelUp(int index);
    void setAllHeroLevelTo150();
    bool isVisibleAllHeroLevel150() const;
    void addHeroLevel(int n) { totalHeroLevels += n; }
    static bool getAsecensionState(int upgradeId) { return upgradeId == kAscensionUpgradeId; }

    // ---- Gilds and special heroes ----------------------------------------
    int getGildedBonus() const;
    void makeTreasureGilded(int zone);
    void addTreasureGildedCount(int n, int zone);
    void setRandGilded(int heroId, int source);
    // False (nothing charged) when the gild cannot be moved.
    bool setOtherHeroGilded(int heroId, int souls);
    // Searched from the end; the first record when none matches.
    vg::Dictionary* getSpecialHeroData(int id) const;
    bool CheckBoxHeroOwned() const;
    // Whether ",<boughtItems>," contains the text (such as ",53,").
    bool CheckIsItemId(const std::string& text) const;
    void ShowBoxHero(bool alert);
    void ChangeBoxHeroState();
    void ChangeAtlasHeroState();

    // ---- Click damage, critical hits, combo and DPS ----------------------
    double calculateGlobalMultipliers();
    void calculateClickingInfo();
    clickerNum getCurrentDamage() const { return currentDamage; }
    double getCriticalChance() const { return criticalClickChance; }
    // DPS of the heroes plus the idle bonus.
    clickerNum getCurrentDPS() const;
    void checkTotalDps(clickerNum delta);
    void checkCriticalClickChance(double delta) { criticalClickChance += delta; }
    void checkCriticalClickMultiplier(int delta) { criticalClickMultiplier += delta; }
    void checkDpsCofficient(double delta) { dpsCoefficient += delta; }
    double getDpsCoefficient() const { return dpsCoefficient; }
    // Adds x (it does not replace the coefficient).
    void setDpsCoefficient(float x) { dpsCoefficient += x; }
    double getBonusRateDpsAndDamage() const;
    void recordComboCount();
    void setComboClickCount(int secondsAway);
    void setClickCount(int clicks, int criticalClicks);

    // ---- Monsters, zones and bosses --------------------------------------
    void makeZoneList(int zone);
    vg::RefPtr<vg::Dictionary> makeCurrentZone(const vg::Dictionary* zoneTemplate) const;
    void addZoneList(int zone);
    void setCurrentLevel(int level);
    // Null only when the monster table is empty.
    vg::Dictionary* getCurrentMonster();
    int getMonsterId(int level) const;
    clickerNum calculateMonsterLife(int level) const;
    clickerNum calculateMonsterGold(int level, bool plain) const;
    void setMonsterKillState(int level);
    void makeTreasureChest();
    void checkNextTreasureChest();
    void make10xMonster();
    void checkNext10xMonster();
    void makePrimalBossLevel(int zone);
    void addHightestZone(int n) { highestZone += n; }
    void addTreasureChests(int n) { treasureChests += n; }
    void checkCurrentLevel(int n) { currentLevel += n; }

    // ---- Skills and monster cards ----------------------------------------
    void checkSkills(const std::string& filename);
    void changeSkillState(long elapsed);
    void setHeroSkill(int row, int time);
    void addMonsterCardNum(int cardId, int n);
    // A new array holding every card record (the flag is not used).
    vg::RefPtr<vg::Array> getMonsterCard(bool bossPool) const;
    // A random card id below 15 copies, 0 when all are full; full cards
    // are removed from the given array as they are met.
    int getRandomId(vg::Array* cards) const;
    void RewardMonsterCard(int count);

    // ---- Idle income and offline gold ------------------------------------
    static double calculateIdleDesc(int level);
    int getIdleState() const;
    clickerNum getIdleGold() const { return idleGold; }
    clickerNum calculateIdleDPS() const;
    void calculateIdleGold();
    void setIdleCancel();
    clickerNum getInAppGold(double seconds) const;
    void checkOfflineTime(long seconds) { offlineTime = seconds; }
    void getLoginStatus(long secondsAway);
    int calculateOfflineGold();

    // ---- Relic items -----------------------------------------------------
    // The equipped relic items may have changed; the sender is ignored.
    void changeEquipRelicItem(vg::Ref* sender);

    // ---- Filled in by later parts of the model ---------------------------
    // Filled in with achievements: 1 when an achievement was newly reached.
    int checkAchievement(int clicks);
    // Filled in with achievements.
    void setAchievementDescriptions();
    // Filled in with hero souls.
    int checkHeroLevelHeroSouls();
    // Filled in with hero souls.
    void checkZoneLevelHeroSouls();
    // Observer of "lastSave"; the saves are filled in with saving.
    void saveLastData(vg::Ref* sender);
    // Filled in with diamond trades.
    void onSdkPurchaseResult(int code, vg::Dictionary* result);
    // Filled in with the server relays.
    void onSdkSocialShareResult(int code, vg::Dictionary* result);

    // ---- Constants -------------------------------------------------------
    static constexpr int kAscensionUpgradeId = 106;
    static constexpr int kBoxHeroId = 999;
    static constexpr int kAtlasHeroId = 28;
    static constexpr int kMaxCardNumber = 15;
    static constexpr int kSkillCount = 9;

    // ---- Scene link ------------------------------------------------------
    IGamePlay* gamePlay = nullptr;  // not owned; may stay null

    // ---- Tables ----------------------------------------------------------
    vg::RefPtr<vg::Array> heroTable;
    vg::RefPtr<vg::Array> visibleHeroes;  // null until the first changeHeroState
    vg::RefPtr<vg::Array> upgradeTable;
    vg::RefPtr<vg::Array> monsterTable;
    vg::RefPtr<vg::Array> zoneTable;
    vg::RefPtr<vg::Array> zoneList;
    vg::RefPtr<vg::Array> skillTable;
    vg::RefPtr<vg::Array> monsterCardTable;
    vg::RefPtr<vg::Array> achievementTable;
    vg::RefPtr<vg::Array> reachedAchievements;  // null until a check reaches one
    vg::RefPtr<vg::Array> ancientTable;
    vg::RefPtr<vg::Array> ancientTables;
    vg::RefPtr<vg::Array> primalBossList;
    vg::RefPtr<vg::Array> storeItems;
    vg::RefPtr<vg::Array> ancientViewList;
    vg::RefPtr<vg::Array> ancientCells;

    // ---- Run values (reset by initVariable) ------------------------------
    int currentLevel = 1;
    int highestZone = 0;
    clickerNum currentGold;
    clickerNum totalGold;
    clickerNum currentDps;
    clickerNum currentDamage;
    clickerNum criticalDamage;
    double criticalClickChance = 0.0;
    int criticalClickMultiplier = 0;
    double dpsCoefficient = 1.0;
    int totalMonsterKill = 0;
    int totalBossKill = 0;
    int treasureChests = 0;
    int totalHeroLevels = 0;
    int upgradePurchased = 0;
    int totalClick = 0;
    int totalCriticalClicks = 0;
    int mostClickPerSec = 0;
    int mostTotalCriticalClicksPerSec = 0;
    int worldAscensions = 0;
    int heroSouls = 0;
    int ascendCount = 0;
    clickerNum goldSacrificedInWA;
    clickerNum dpsSacrificedinWA;
    clickerNum goldGainedLast60Sec;
    long timePlaySinceFirstClick = 0;
    long timePlaySinceLastAscension = 0;
    int diamond = 0;
    int currenStep = 0;
    double bossKillTime = 30.0;
    int monstersPerZone = 10;
    int monstersPerBossZone = 1;
    int treasureChestTarget = 0;
    int treasureChestCounter = 0;
    int tenXMonsterTarget = 0;
    int tenXMonsterCounter = 0;
    clickerNum heroDpsSum;
    bool heroInfoUpdateState = false;
    double globalDpsMultiplier = 1.0;
    double goldFoundMultiplier = 1.0;
    double clickDpsPercent = 0.0;
    clickerNum clickDpsShare;
    float randomBoxChance = 0.0f;
    float randomBoxGoldRate = 1.0f;
    float flyBoxChance = 0.0f;
    float flyBoxGoldRate = 1.0f;
    bool idleState = false;
    bool idleDpsActive = false;
    bool idleGoldActive = false;
    clickerNum idleDps;
    clickerNum idleGold;
    long offlineTime = 0;
    int summonNumber = 1;
    int respacCount = 0;
    int heroLevelSoulsGranted = 0;
    bool saveAllowed = false;
    int serverSaveCounter = 0;

    // ---- Kept across initVariable ----------------------------------------
    int treasureGildedCount = 0;
    int gildedMaxLevel = 0;
    bool boxHeroOwned = false;
    bool atlasHeroOwned = false;
    int movedGildHeroIndex = -1;
    int saveTime = 0;
    int savelocalTime = 0;
    int localSaveCounter = 0;
    int failedSaves = 0;
    bool savingBlocked = false;
    int userId = 0;
    // Ids bought once, comma-separated (the server's "getItems").
    std::string boughtItems;

    // Hits of each of the last seconds, oldest first (at most 60).
    std::deque<int> clickHistory;
    // Gold gained in each of the last 60 one-second ticks.
    std::deque<clickerNum> goldGainedHistory;

private:
    // How a hero's level-up price is made.
    struct CostRule {
        bool clickingHero = false;
        clickerNum baseCost;
        double factor = 1.0;  // 1 - 0.02 x A8
    };
    // A level multiplier as 4^fours x 10^tens.
    struct MultiplierPowers {
        int fours = 0;
        int tens = 0;
    };
    // The localised milestone hints (x4, x10), each taking the milestone level.
    struct HintFormats {
        std::string fourTimes;
        std::string tenTimes;
    };
    // What the recomputations need of one upgrade or achievement, taken
    // from the data once per table.
    enum class UpgradeKind {
        Other, HeroPercent, EveryonePercent, GoldFoundPercent, ClickPercent, ClickDpsPercent, CriticalChance,
        CriticalDamage, GetRandomBox, RandomBoxFoundPercent, GoldRandomBoxPercent, GetFlyBox, FlyBoxFoundPercent,
        GoldFlyBoxPercent,
    };
    struct UpgradeFacts {
        UpgradeKind kind = UpgradeKind::Other;
        double param = 0.0;  // the percent, for HeroPercent its second number
        int requiredLevel = 0;
        bool needsPrevious = false;  // "upgradeRequired"
    };
    enum class RewardKind { Other, AddDps, AddClickDamage };
    struct RewardFacts {
        RewardKind kind = RewardKind::Other;
        double param = 0.0;
    };
    // One hero's DPS inputs besides its level.
    struct HeroFacts {
        bool clickingHero = false;
        clickerNum baseDPS;
        double gildFactor = 1.0;
        double percentProduct = 1.0;
    };
    // A row of the hero list and the record values it was made from.
    struct HeroView {
        vg::RefPtr<vg::Dictionary> view;
        std::vector<vg::RefPtr<vg::Ref>> source;
    };
    using RecordReader = std::function<void(int keyIndex, vg::Dictionary* record)>;

    // Data files: false with lastLoadError set when one is missing or malformed.
    bool fail(const std::string& message);
    bool readDataFile(const std::string& name, vg::RefPtr<vg::Dictionary>& out);
    bool readBaseData(vg::RefPtr<vg::Dictionary>& out);
    // Walks the "chdata" sections; each section gives the records of the
    // first of the keys it holds.
    bool forEachRecord(const vg::Dictionary* base, std::initializer_list<const char*> keys, bool firstSectionOnly,
                       const RecordReader& reader);

    int boxHeroRow() const;
    vg::Dictionary* heroRecordAtRow(int row) const;
    vg::Dictionary* heroRecordForId(int heroId) const;
    int rowOfHeroId(int heroId) const;
    float relicRate(int propertyId) const;
    float relicDiscount() const;

    CostRule costRuleOf(const vg::Dictionary* hero) const;
    // 1.07^level, the growth of every hero's price.
    clickerNum priceGrowth(int level) const;
    static clickerNum levelUpCost(const CostRule& rule, int level);
    static clickerNum levelUpCost(const CostRule& rule, int level, clickerNum growth);
    static MultiplierPowers levelMultiplierPowers(bool clickingHero, int level);
    static clickerNum multiplierValue(MultiplierPowers powers);
    const std::vector<UpgradeFacts>& upgradeFactsTable() const;
    const std::vector<RewardFacts>& rewardFactsTable() const;
    HeroFacts heroFacts(const vg::Dictionary* hero) const;
    clickerNum heroDps(const HeroFacts& facts, int level) const;
    static clickerNum nextDpsChange(const HeroFacts& facts, int level, clickerNum currentDPS);
    static HintFormats hintFormats(const char* fourTimesKey, const char* tenTimesKey);
    void updateMultipleText(vg::Dictionary* hero, bool clickingHero, int level, const HintFormats& hints) const;
    // Returns the hero's new DPS.
    clickerNum recomputeHero(vg::Dictionary* hero, const HintFormats& hints);
    vg::RefPtr<vg::Dictionary> makeHeroView(const vg::Dictionary* hero) const;
    void listUpgrades(const vg::Dictionary* hero, int level, std::vector<vg::Ref*>& listed);
    static bool viewMatches(const HeroView& cached, const vg::Dictionary& hero, const std::vector<vg::Ref*>& listed);
    HeroView heroView(const vg::Dictionary* hero, const std::vector<vg::Ref*>& listed) const;
    bool buyLevels(vg::Dictionary* hero, const char* costKey, int levels);

    void checkIdleState();
    bool chestDue() const { return treasureChestTarget == treasureChestCounter + 1; }
    bool tenXDue() const { return tenXMonsterTarget == tenXMonsterCounter + 1; }
    float tenXChanceSum() const;
    vg::Dictionary* zoneRecord(int level) const;
    vg::Dictionary* monsterWithId(int id) const;
    clickerNum goldEstimate(double seconds, clickerNum dps) const;
    void debugStart(const char* name);
    void debugStop(const char* name);

    std::string loadError;
    std::shared_ptr<IGameServer> server;
    vg::RefPtr<vg::Ref> sdkForwarder;
    // The hero list's rows of the last pass, by hero record.
    std::unordered_map<const vg::Dictionary*, HeroView> heroViews;
    mutable std::unordered_map<int, clickerNum> priceGrowthByLevel;
    mutable const vg::Array* upgradeFactsSource = nullptr;
    mutable std::vector<UpgradeFacts> upgradeFacts;
    mutable const vg::Array* rewardFactsSource = nullptr;
    mutable std::vector<RewardFacts> rewardFacts;
};

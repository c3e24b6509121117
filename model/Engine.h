#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/IGamePlay.h"
#include "model/TradeBook.h"
#include "model/TradeOrder.h"
#include "model/base/SpecialCalc.h"
#include "model/base/clickerNum.h"
#include "platform/base/Array.h"
#include "platform/base/Dictionary.h"
#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"
#include "services/net/IGameServer.h"
#include "services/net/IServerConnectEngine.h"

// The game model of one battle scene: every value of the run, the game data
// tables and the rules that change them. The scene creates exactly one,
// sets `gamePlay` right after construction and drops it with itself.
//
// Tables are arrays of dictionaries in data-file order; hero, upgrade,
// monster and card records are handed to the panels by reference.
// Notation in the comments: An is the "level" of row n of ancientTable,
// Rn the equipped relic rate of property n (percent).
class Engine : public vg::Ref, public IServerConnectEngine {
public:
    // Builds the server link bound to this model (ServerConnect in the game).
    using ServerFactory = std::function<std::shared_ptr<IGameServer>(Engine*)>;
    // A real ServerConnect bound to the model: the default. An empty
    // factory leaves the model without a server.
    static ServerFactory gameServer();

    // Reads "table.json" and "store.json", installs the observers and the SDK
    // handlers and asks the server for the saved game. The data tables are
    // loaded later by init() or the save loader.
    explicit Engine(ServerFactory makeServer = gameServer());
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
    // From now on initArrays() appends copies of the tables of `prototype`
    // (an engine whose only load so far was initArrays(), on the same data
    // files) instead of building them: programs that make an engine per
    // short run, such as the fuzz targets, build the tables once. The
    // prototype must outlive this engine's loads.
    void copyTablesFrom(const Engine& prototype) { tablePrototype = &prototype; }
    // The eight copied tables, in the order of tableMembers().
    using TableSet = std::array<vg::RefPtr<vg::Array>, 8>;
    // For an engine that is done: hands over its copied tables (or the set
    // it was given and never used), keeping empty ones. With a prototype
    // they are reset to its records first; one whose shape changed is left
    // out (null).
    TableSet releaseTables();
    // Tables another engine of the same prototype let go of (releaseTables()
    // reset them to its records): the next copy takes them as they are
    // instead of building new ones (those left out are copied anew).
    void reuseTables(TableSet tables) { spareTables = std::move(tables); }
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
    // Adds the id to boughtItems unless it is there.
    void recordBoughtItem(int itemId);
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
    // The seconds of play the store's gold item (and the SDK's gold) is worth.
    static constexpr double kInAppGoldSeconds = 14400;
    void checkOfflineTime(long seconds) { offlineTime = seconds; }
    void getLoginStatus(long secondsAway);
    int calculateOfflineGold();

    // ---- Relic items -----------------------------------------------------
    // The equipped relic items may have changed; the sender is ignored.
    void changeEquipRelicItem(vg::Ref* sender);

    // ---- Ancients --------------------------------------------------------
    // Levels reached by a level-up and the hero souls they cost together.
    struct AncientUpLevel {
        int level = 0;
        int cost = 0;
    };
    // Hero souls to raise ancient id from level - 1 to level.
    static int currentLevelCost(int id, int level);
    // Souls for the count levels above level, never past a maxLevel other than 0.
    static int calculateAncientLevelCost(int id, int maxLevel, int level, int count);
    // The highest level within count (and "maxLevel" when positive) that the
    // hero souls pay for level by level, and its cost; the level unchanged
    // and cost 0 when not even one is affordable.
    AncientUpLevel getAncientUpLevel(const vg::Dictionary* ancient, int count) const;
    // Buys what getAncientUpLevel finds for an owned ancient; -1 only
    // refreshes the ancient-dependent values. Without a maximum level the
    // recalculation is left to the scene's deferred updateAncientLevelUp.
    void setAncientLevelUp(int id, int count);
    // The full recalculation and hero refresh after a burst of level-ups.
    void updateAncientLevelUp();
    // Summons ancient id for the current summon cost; false (nothing spent)
    // when the hero souls do not cover it or no ancient has that id.
    bool setAcceptAncient(int id);
    // Pays for a new choice; false (nothing spent) when fewer than five
    // ancients are unowned or the souls do not cover the cost.
    bool setRerollAncient();
    // The respec refund; from the fourth respec on 75 % of it, the rest
    // noted in respecWithheldSouls.
    int getRespecHeroSouls();
    // Refunds the souls and starts the ancients over (bought offline
    // ancients stay candidates); false, nothing changed, when the ancients
    // cannot be read again from the data.
    bool setRespec(int souls);
    // The owned ancients with their texts and states, by summon order.
    vg::RefPtr<vg::Array> getAncientInfos();
    // The current summon choice with texts and costs; replaceFirst may
    // rotate a bought offline ancient into it.
    vg::Array* getAncientCellData(bool replaceFirst);
    void makeAncientViewData();
    // Makes ancient id (1 .. table size) a candidate.
    void addAncientViewData(int id);
    void makeAncientCellData();
    void ReUpdateAncientCellData();
    // Restores the choice from the saved ids ("3,7,12").
    void makeAncientCellDataByStr(const std::string& text);
    std::string makeAncientDescription(int id, int level, double rewardParams) const;
    // Index in ancientViewList of an offline ancient to offer, or -1.
    int getNewAncientCellDataIdx() const;
    // Souls kept back by the last respec that kept any back.
    int respecWithheldSouls = 0;

    // ---- Hero souls and ascension ----------------------------------------
    void addHerosoul(int delta);
    void addAscend(int delta);
    int getAscends() const { return ascendCount; }
    // The store's soul offer: the pending souls, at most 100000.
    int getInAppHeroSouls() const;
    void addWorldAscensions(int delta);
    // The pending souls become hero souls; one more ascension.
    void ascendToHeroSoul(int souls);
    // The hero-soul DPS bonus in percent.
    int getHistoryBonus() const;
    // Pending souls for every 2000 hero levels of the run (at most 5000).
    int checkHeroLevelHeroSouls();
    // What the unclaimed primal boss of the zone is worth, else 0.
    int getHeroSoulsFromPrimalBoss(int zone) const;
    // Claims the primal boss of the current zone.
    void checkZoneLevelHeroSouls();
    // A primal boss's souls at the current zone, without the list.
    int calculateZoneLevelAscend() const;
    // The ascension; the kind is the scene's, the model's part is the same.
    void setResetGame(int type = 0);
    // The run starts over, keeping souls, ancients, gilds and records.
    void resetGame();

    // ---- Achievements and records ----------------------------------------
    // 1 when an achievement was newly reached. The reached ones wait in
    // getRichedAchievementArray until the scene takes them.
    int checkAchievement(int clicks);
    // The scene has announced the reached achievements.
    void setRichedArrayNullPointer() { reachedAchievements.reset(); }
    void setAchievementDescriptions();
    // The statistics panel's values.
    vg::RefPtr<vg::Dictionary> getHistoryInfos();
    // The local time in seconds.
    static double makeTimeValue();

    // ---- Diamond trades --------------------------------------------------
    // Diamonds change only as the game server's answers say. Every trade is
    // kept pending until the server settles it; an answer is applied only
    // to a pending trade, and settles that one.
    //
    // Starts a trade, or sends the current one again (same number: nothing
    // is added). A number the server confirmed in this run is never sent
    // again.
    //
    // `done` hears once how the trade ended for the asker: Confirmed after
    // the item is applied and the balance set, Refused, Failed (HTTP error,
    // no answer, an answer failing its check, or a trade that cannot be
    // sent; the model may still send a pending one again quietly and apply
    // its item when it is confirmed) or GivenUp (the last "not yet"). A
    // trade the model never hears about again (no server) never ends.
    using TradeOutcome = TradeBook::Outcome;
    using TradeDone = TradeBook::Completion;
    void tradeDiamond(const std::string& tradeNo, int itemId, float price, TradeDone done = {});
    // Pending trades, oldest first (saved as "unfinishTrade").
    const std::vector<TradeOrder>& getPendingTrades() const { return trades.pending(); }
    // The pending trades of a loaded save replace the list and are sent
    // again with their numbers (the server answers a known number with its
    // first result).
    void restorePendingTrades(std::vector<TradeOrder> trades);
    const std::string& getCurrentTradeNo() const { return currentTradeNo; }
    int getCurrentTradeItem() const { return currentTradeItem; }
    float getCurrentTradePrice() const { return currentTradePrice; }
    bool isPurchaseInProgress() const { return purchaseInProgress; }
    bool isPayInfoLoaded() const { return payInfoLoaded; }

    // The trade answers (called by the reply handler, in this order for a
    // confirmation: updateUIByItemid ... CompleteTrade). An answer with a
    // trade number applies only to the pending trade of that number.
    void RemoveProgressLayer() override;
    void GameCheckTradeOrder(const std::string& tradeNo) override;
    void failedBuyGoods() override;
    void ShowBuyDiamondError(int itemId, int code) override;
    void CompleteTrade(const std::string& tradeNo) override;
    void updateUIByItemid(int itemId, const std::string& tradeNo) override;
    // The scene gives up the current trade (after its last "not yet").
    void CompleteTrade();
    void addTotalDiamond(int newTotal, int mode) override;
    void updateStoreLayerState() override;
    void buyDiamondCallBack1(int itemId) override;
    void buyDiamondCallBack2() override;
    void startSendBarrageData() override;
    void redBagDiamondBack() override;

    // Receiver of the SDK's "purchase" event.
    void onSdkPurchaseResult(int code, vg::Dictionary* result);
    // The purchase record of an SDK product granted at once.
    void savePurchase(int itemId, int count, const std::string& amount);
    // The text's bytes each XORed with the purchase-record key, repeated;
    // as long as the text (zero bytes included). Empty without a key.
    static std::string encrypt(const std::string& text);

    // Local time texts: "%d%d%d%d%d%d%d" of year, month, day, hour, minute,
    // second, microsecond (the trade number of the game's own trades);
    // "%d%d%d" of year, month, day; the day of the month; and
    // "%04d-%02d-%02d %02d:%02d:%02d".
    static std::string GetTime();
    static std::string GetTodayDate();
    // The stored setting holding the day the month card's diamonds were last
    // taken ("alreadyGetDiamond" and the user id), and whether that is today.
    static std::string monthCardClaimKey(int userId);
    bool isMonthCardDiamondTaken() const;
    static int getTimeDay();
    static std::string getTimeString();

    // Seconds an unanswered trade waits before it is sent again, and how
    // often that is done in one run.
    static constexpr float kTradeResendDelay = 30.0f;
    static constexpr int kTradeResendLimit = TradeBook::kResendLimit;

    // ---- Server relays ---------------------------------------------------
    // Requests.
    void getPayInfo();
    void saveRankData();
    void saveNickData(const std::string& country, const std::string& nickname);
    void requestMessage(int mid, int mtype);
    void saveMessageToServer(const std::string& text, int mcolor, int mtype);
    void saveBarrageDataToServer(const std::string& text, int mcolor, int mzone);
    void requestBarrageData(int mzone);

    // Answers.
    void getRewardFromServer(const std::string& body, const std::string& check) override;
    void rewardCallBack();
    void setPayInfo(const std::string& body) override;
    void getRankData(const std::string& body, const std::string& errorstr) override;
    // Renumbers the player's ranking rows below the owner row.
    static void updateRankDataMe(vg::Array* rows);
    void openRankingLayer() override;
    void failedOpenRaningLayer() override;
    void closeNicknameAlertLayer() override;
    void failedSaveNickData(const std::string& text) override;
    void getMessageData(const std::string& body) override;
    void openMessageLayer() override;
    void requestMsgFailed() override;
    void SaveMessageResult() override;
    void failedSaveMsgData(const std::string& text) override;
    void SaveBarrageResult() override;
    void getBarrageData(const std::string& body) override;

    // Receiver of the SDK's "share" event, and the share result itself
    // (the store-page button passes code 0 and "appstore").
    void onSdkSocialShareResult(int code, vg::Dictionary* result);
    void shareMsgResult(int code, const std::string& channel);

    const std::string& getMessageBoardText() const { return messageBoardText; }
    int getMessageType() const { return messageType; }
    const std::string& getBarrageText() const { return barrageText; }
    vg::Array* getRankingList() const { return rankingList.get(); }
    vg::Array* getRankingMe() const { return rankingMe.get(); }
    const std::string& getRankingGroup() const { return rankingGroup; }
    bool isNoRank() const { return noRank; }

    // ---- Saving and loading ----------------------------------------------
    // The battle scene's one-second tick with the gold of that second: the
    // last-60-s gold list, the local and server save cadence, the share day.
    void setGoldGaindPerSec(clickerNum gold);
    // Immediate save: server (when allowed), local, then the combo record.
    void saveData();
    // Observer of "lastSave" (going to the background): combo record,
    // server save (when allowed), local save.
    void saveLastData(vg::Ref* sender);
    // Sends the server record unless saving is blocked. One save is in
    // flight at a time: one asked for meanwhile goes out when the reply
    // comes, with the state of that moment (and the shop mark if any asked).
    void saveDataToServer(bool shop) override;
    // The reply to a server save: its "errorcode", -1 without a usable reply.
    void getSavedStateFromServer(int state) override;
    // Writes the main file, then its check value, then the backup. False
    // when saving is blocked or a write failed (the old file and its check
    // value stay).
    bool saveDataToLocal();
    bool saveDataToLocalBackUp();
    // Base64 of a save text (what the files hold).
    static std::string encodeLocalData(const std::string& text);
    // The check value of a file's content: MD5 hex of content + salt.
    static std::string localCheckValue(const std::string& encoded);
    // Stored-settings key of a check value: prefix ("" or "backup") + user id.
    std::string checkValueKey(const std::string& prefix) const;

    // The save texts, built from the current state.
    std::string getSaveDataLocalString() const;
    std::string getSaveHeroData() const;
    std::string getSaveAchievData() const;
    std::string getSaveUpgradeData() const;
    std::string getSaveSkillData() const;
    std::string getSaveAncientData() const;
    std::string getSaveBossData() const;
    std::string getSaveMonsterCardData() const;
    std::string getSaveTreasureGildedData() const;
    std::string getSaveTradeData() const;
    // The values of a server save in posting order.
    IGameServer::SaveValues getSaveServerValues() const;

    // The reply to the saved-game request: body, "errorstr", "errorcode" and
    // "chkToken". Chooses between the server copy and the local files.
    void getCheckData(const std::string& body, const std::string& status, int code,
                      const std::string& check) override;
    // Stored settings [key] := value; with stop, saving ends for this run and
    // the scene ends the game with a message.
    void SaveEndError(const std::string& key, const std::string& value, bool stop);
    // Apply a saved record over a fresh run (the tables must be loaded); a
    // local one also sends its unanswered trades ("unfinishTrade") again.
    void getJsonStringFromServer(vg::Dictionary* record);
    void getJsonStringFromLocalData(vg::Dictionary* record, long serverOfflineSeconds);
    // The country code of a country type ("" for an unknown type).
    static std::string setCountryType(int type);
    int getUserId() const override { return userId; }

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

    // Account values set by the load; the scene reads them.
    bool newAccount = false;     // a fresh game was started for a new account
    std::string loginStatus;     // the "loginstatus" text of the login reply
    int rewardDiamond = 0;       // the load reply's "rewardDiamond"
    std::string countryName;
    std::string nickName;
    bool nickNameKnown = false;  // the server holds a nickname
    bool shareRewardAvailable = false;
    int shareDay = 0;            // day of the month the share reward was taken; 0 none
    // Crash tests only: called after each step of a local save with its name.
    std::function<void(const char* step)> saveStepProbe;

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
    // Not owned; see copyTablesFrom().
    const Engine* tablePrototype = nullptr;
    TableSet spareTables;
    // The base data file's tree as this engine last read it; an engine
    // copying its tables reads its prototype's instead of the file.
    vg::RefPtr<vg::Dictionary> baseData;
    static const std::array<vg::RefPtr<vg::Array> Engine::*, 8>& tableMembers();
    std::shared_ptr<IGameServer> server;
    vg::RefPtr<vg::Ref> sdkForwarder;
    // The hero list's rows of the last pass, by hero record.
    std::unordered_map<const vg::Dictionary*, HeroView> heroViews;
    mutable std::unordered_map<int, clickerNum> priceGrowthByLevel;
    mutable const vg::Array* upgradeFactsSource = nullptr;
    mutable std::vector<UpgradeFacts> upgradeFacts;
    mutable const vg::Array* rewardFactsSource = nullptr;
    mutable std::vector<RewardFacts> rewardFacts;

    // ---- Ancients --------------------------------------------------------
    // A value of the summon-table row of the current summon number; 0 when none.
    int summonTableValue(const char* key) const;
    // Moves one random candidate not yet offered into the choice; false when none is left.
    bool drawAncientCandidate();
    // Boss time limit and kills per zone, as the ancients and relics set them.
    void refreshAncientLimits();
    // The zone a run starts at.
    // Boss time limit in seconds: ancient 14 and relic property 3.
    double bossTimeLimit() const;
    int startingZone() const;

    // ---- Achievements and records ----------------------------------------
    enum class AchievementKind {
        Unknown, Gold, HighestZone, MaxDps, MostClicks, MostCrits, Ascensions, BossKills, Clicks, TotalGold,
        HeroLevels, Kills, Chests, Upgrades,
    };
    // What the check needs of one achievement, taken from the data once per table.
    struct AchievementFacts {
        AchievementKind kind = AchievementKind::Unknown;
        bool counted = false;  // compared as an int
        long long countTarget = 0;
        clickerNum target;
        const char* descriptionKey = nullptr;  // null: the achievement's own format
        const char* progressKey = nullptr;
        std::string ownDescription;
        bool diamondReward = false;  // also reached by a diamond purchase
        bool addSouls = false;
        int souls = 0;
    };
    const std::vector<AchievementFacts>& achievementFactsTable() const;
    clickerNum achievementValue(AchievementKind kind) const;
    long long achievementCount(AchievementKind kind) const;
    bool achievementReached(const AchievementFacts& facts) const;
    mutable const vg::Array* achievementFactsSource = nullptr;
    mutable std::vector<AchievementFacts> achievementFacts;

    // ---- Saving and loading ----------------------------------------------
    // The saved record's values (their names, kinds and order); one save's
    // values as their save texts, in that order; one value read back.
    struct RunField;
    static const std::vector<RunField>& runFields();
    std::vector<std::string> makeSaveTexts() const;
    void readRunValue(const RunField& field, const vg::Dictionary* record);
    // A local file's record when the file passes its check, decodes,
    // parses and holds a usable record; null otherwise.
    vg::RefPtr<vg::Dictionary> readLocalRecord(bool backup) const;
    vg::RefPtr<vg::Dictionary> readLocalCopy() const;
    // The save step hook of the crash tests.
    void saveStep(const char* step) const;
    bool writeLocalFile(bool backup, const std::string& encoded, const std::string& check);
    void applySavedRecord(vg::Dictionary* record, bool fromServer, long serverOfflineSeconds);
    void loadNewAccount(const std::string& body, const std::string& check);
    void loadExistingAccount(const std::string& body, const std::string& check);
    void reportLogin();
    void sendServerSave(bool shop);
    void noteSaveTime(const char* kind) const;
    void showEndError(const std::string& textKey);
    void downloaded(int state);

    bool serverSaveInFlight = false;
    bool serverSaveQueued = false;
    bool queuedShopMark = false;
    // Progress trades waiting for the next save to be sent, and those sent
    // after the save in flight has been answered.
    std::vector<TradeOrder> tradesBeforeSave;
    std::vector<TradeOrder> tradesAfterSave;
    // The last trade answer refused a progress grant for its unsaved
    // progress; the numbers asked again after a save for that.
    bool unsavedProgressReply = false;
    std::unordered_set<std::string> progressRetried;

    // ---- Diamond trades --------------------------------------------------
    // How a trade left the pending list.
    using Settled = TradeBook::Settled;
    // The confirmation under way, from updateUIByItemid to CompleteTrade.
    struct TradeReply {
        bool open = false;
        bool applies = false;
        std::string tradeNo;  // the pending trade it answers, empty for none
    };
    // Unschedules this model's timers when the model goes.
    struct TimerOwner {
        TimerOwner() = default;
        TimerOwner(const TimerOwner&) = delete;
        TimerOwner& operator=(const TimerOwner&) = delete;
        ~TimerOwner();
    };

    void sendTrade(const TradeOrder& trade);
    // Trades the server allows only for progress its stored save shows
    // (the boss diamonds of zones 50-150, the achievement milestones, every
    // hero to level 150).
    static bool tradeNeedsSavedProgress(int itemId);
    // The server's refusal of such a grant when its stored save lacks the progress.
    static constexpr int kUnsavedProgress = 10;
    const TradeOrder* answeredTrade(const std::string& tradeNo);
    void settleTrade(const std::string& tradeNo, Settled how);
    void resendLater(const std::string& tradeNo);
    // Calls the completions of the trade (a copy of the number: callers
    // pass fields that the completions may change).
    void reportTradeEnd(std::string tradeNo, TradeOutcome outcome);
    // A local file's record when the file passes its check, decodes and
    // parses, whatever state its game is in; null otherwise.
    vg::RefPtr<vg::Dictionary> signedLocalRecord(bool backup) const;
    // After a load that did not take the local copy: the pending trades of
    // the loaded record, or else those of this user's signed local save
    // (`local` when the load choice read one), go out again.
    void resumeSavedTrades(const vg::Dictionary* loaded, vg::RefPtr<vg::Dictionary> local);
    void applyItemEffect(int itemId);
    bool skippingTradeReply() const { return tradeReply.open && !tradeReply.applies; }
    void showAlert(const std::string& text);
    void busyOff();

    // Pending trades, replies to come, confirmed numbers, re-sends.
    TradeBook trades;
    std::string currentTradeNo;
    int currentTradeItem = 0;
    float currentTradePrice = 0.0f;
    bool purchaseInProgress = false;
    bool payInfoLoaded = false;
    TradeReply tradeReply;
    // The next CompleteTrade ends a refusal (not a reply failing its check).
    bool refusalReply = false;

    // ---- Server relays ---------------------------------------------------
    std::string messageBoardText;
    int messageType = 0;
    std::string barrageText;
    vg::RefPtr<vg::Array> rankingList;
    vg::RefPtr<vg::Array> rankingMe;
    std::string rankingGroup;
    bool noRank = false;

    // Last, so its timers go first.
    TimerOwner tradeTimers;
};

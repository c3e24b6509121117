#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/ItemCatalog.h"
#include "server/RankingIndex.h"
#include "server/SaveBatch.h"
#include "server/SqliteDatabase.h"

// The most zones a game can have reached a time after its account was
// registered: freeZones at once, then one every secondsPerZone.
struct RankReachBound {
    std::int64_t freeZones = 100;
    std::int64_t secondsPerZone = 5;
    std::int64_t zonesAfter(std::int64_t seconds) const;
};

// Everything the game server keeps, in one SQLite file: accounts, sessions,
// saved games, diamonds and trades, purchase orders, rewards, ranking,
// messages, barrage, redeem codes and purchase records. Each operation is
// one transaction, and operations never overlap (one connection, one lock),
// so a trade is applied or not at all; saves arriving together share one
// transaction, each answered only once it has committed. Session look-ups
// read on a connection of their own, never waiting for a write. Failures
// throw std::runtime_error.
class ServerStore {
public:
    struct Login {
        std::int64_t accountId = 0;
        std::string passwordHash;
    };

    // What a saved-game download needs.
    struct Load {
        std::int64_t loginVersion = 0;
        bool hasSave = false;
        std::string saveFields;  // JSON object of the saved texts
        std::int64_t savedAt = 0;
        std::int64_t diamond = 0;
        std::int64_t awayDiamond = 0;  // granted since the last download
        std::string items;             // ids bought once, comma separated
        std::optional<std::string> nickname;
        std::optional<std::string> country;
        bool sharedToday = false;
        bool rewardsWaiting = false;
    };

    enum class SaveOutcome { Saved, LoggedInElsewhere, OutOfStep };

    struct TradeInput {
        std::int64_t accountId = 0;
        std::string tradeNo;
        int itemId = 0;
        ItemCatalog::Rule rule;
        std::optional<std::int64_t> price;  // for priced items
        std::string today;                  // for daily items
        std::int64_t now = 0;
        bool trustUnknownOrders = false;
        int redBagDiamonds = 0;
    };

    struct TradeResult {
        bool settled = true;    // false: not settled yet, ask again later
        bool replayed = false;  // the trade number was applied before
        std::string errorcode = "0";
        std::string errorstr = "Success";
        std::int64_t diamond = 0;  // balance after the trade
    };

    struct Reward {
        int rewardType = 0;
        std::int64_t gold = 0;
        std::int64_t diamond = 0;
        std::int64_t heroSouls = 0;
        std::int64_t ascend = 0;
        std::int64_t monsterCard = 0;
        std::string other;
        std::string memo;
    };

    struct RankRow {
        std::int64_t rank = 0;
        std::int64_t accountId = 0;
        std::string nickname;
        std::string country;
        std::int64_t highestZone = 0;
    };

    struct Message {
        std::int64_t mid = 0;
        std::string name;
        std::string memo;
        int mcolor = 0;
    };

    enum class PostOutcome { Posted, NoNickname, NoDiamonds };

    struct Barrage {
        std::string memo;
        int mcolor = 0;
    };

    struct Order {
        std::string order;
        int itemId = 0;
        std::string price;
    };

    enum class NickOutcome { Saved, Taken };
    enum class CompleteOutcome { Completed, NotCredited, Unknown };

    // Saves are written in batches of at most `maxBatchBytes` (a single
    // save above it goes alone).
    explicit ServerStore(const std::string& path, std::size_t maxBatchBytes = SaveBatch::kDefaultMaxBytes);
    ~ServerStore();
    ServerStore(const ServerStore&) = delete;
    ServerStore& operator=(const ServerStore&) = delete;

    // Accounts and sessions.
    std::optional<std::int64_t> createAccount(const std::string& username, const std::string& passwordHash,
                                              std::int64_t initialDiamonds, std::int64_t now);
    std::optional<Login> findLogin(const std::string& username);
    // Replaces the account's other sessions: one device plays at a time.
    void createSession(std::int64_t accountId, const std::string& tokenDigest, std::int64_t now,
                       std::int64_t expiresAt);
    std::optional<std::int64_t> sessionAccount(const std::string& tokenDigest, std::int64_t now);
    std::optional<std::int64_t> accountByName(const std::string& username);
    bool accountExists(std::int64_t accountId);

    // Saved game. A download starts a new login version; a save must carry
    // the latest one.
    Load beginLoad(std::int64_t accountId, const std::string& today);
    // `savedZone` is the save's highest zone, the most its account is
    // ranked at.
    SaveOutcome storeSave(std::int64_t accountId, const std::string& loginVersion, const std::string& saveFields,
                          std::int64_t now, std::int64_t localTime, std::int64_t savedZone = 0);

    // Diamonds.
    TradeResult trade(const TradeInput& input);
    std::int64_t diamonds(std::int64_t accountId);
    void grantDiamonds(std::int64_t accountId, std::int64_t amount);

    // Purchase orders paid outside the game (money packs).
    bool addOrder(const std::string& order, std::int64_t accountId, int itemId, const std::string& price,
                  std::int64_t now);
    std::vector<Order> openOrders(std::int64_t accountId);
    CompleteOutcome completeOrder(const std::string& order);

    // Rewards: delivered once; their diamonds join the balance on delivery.
    void addReward(std::int64_t accountId, const Reward& reward, std::int64_t now);
    std::vector<Reward> takeRewards(std::int64_t accountId, std::int64_t now);

    // Nickname and ranking. The ranking is read from an index in memory and
    // a connection of its own, never waiting for the writers' lock; a
    // posted zone is written only when it raises the account's place.
    NickOutcome setNickname(std::int64_t accountId, const std::string& nickname, const std::string& country);
    // A zone beyond what the time since registration allows is not ranked.
    using ReachBound = RankReachBound;
    void updateRanking(std::int64_t accountId, std::int64_t highestZone, bool shown, std::int64_t now,
                       ReachBound bound = {});
    std::vector<RankRow> topRanking(int count);
    // The player's place, when the player is ranked.
    std::optional<RankRow> rankOf(std::int64_t accountId);
    std::vector<RankRow> rankingAround(std::int64_t rank, int before, int after);

    // Message board.
    PostOutcome postMessage(std::int64_t accountId, int mtype, const std::string& memo, int mcolor,
                            std::int64_t price, std::int64_t now, std::int64_t& balance);
    // Newest first; `beforeMid` 0 for the newest.
    std::vector<Message> messages(int mtype, std::int64_t beforeMid, int count);

    // Barrage. A repeated barrage (same account, time and text) is kept once.
    void addBarrage(std::int64_t accountId, int zone, const std::string& memo, int mcolor, std::int64_t sentTime,
                    std::int64_t now);
    // The newest `count` of a zone, oldest first.
    std::vector<Barrage> barrages(int zone, int count);

    // Redeem codes; `uses` 0 for unlimited, `expiresAt` 0 for never.
    bool addExchangeCode(const std::string& code, std::int64_t diamond, int uses, std::int64_t expiresAt);

    // Items granted by the SDK directly (recorded, nothing changes).
    void recordPurchase(std::int64_t accountId, int itemId, const std::string& count, const std::string& amount,
                        bool verified, std::int64_t now);

    // The most bytes of saves one committed transaction of several saves
    // held, since the store opened.
    std::size_t largestSharedBatchBytes();

private:
    // One save waiting for its transaction.
    struct PendingSave {
        PendingSave(std::int64_t accountId, const std::string& loginVersion, const std::string& saveFields,
                    std::int64_t now, std::int64_t localTime, std::int64_t savedZone)
            : accountId(accountId),
              loginVersion(loginVersion),
              saveFields(saveFields),
              now(now),
              localTime(localTime),
              savedZone(savedZone) {}

        std::int64_t accountId;
        const std::string& loginVersion;
        const std::string& saveFields;
        std::int64_t now;
        std::int64_t localTime;
        std::int64_t savedZone;
        SaveOutcome outcome = SaveOutcome::OutOfStep;
        std::exception_ptr error;
        bool done = false;
        std::condition_variable wake;
    };

    void createSchema();
    // Fills the ranking index from the accounts table.
    void loadRanking();
    // Puts the account's committed ranking state into the index (under mutex_).
    void refreshRanking(std::int64_t accountId);
    // A ranked account's row as the ranking shows it.
    std::optional<RankRow> rankRow(std::int64_t accountId, RankingIndex::Entry* entry);
    TradeResult applyTrade(const TradeInput& input);
    // Whether the account's stored save shows the progress a grant needs.
    bool savedProgressReaches(std::int64_t accountId, const ItemCatalog::Rule& rule);
    SaveOutcome applySave(const PendingSave& save);
    // Writes the batch in one transaction (under mutex_); sets each one's
    // outcome, or error when the transaction did not commit.
    void commitSaves(const std::vector<PendingSave*>& batch);
    void writeSaves();
    // Moves the saves of the next batch from pending_ (under pendingMutex_).
    std::vector<PendingSave*> takeBatch();

    std::mutex mutex_;
    SqliteDatabase db_;
    // Reads that need no snapshot shared with a write.
    std::mutex readMutex_;
    SqliteDatabase reader_;
    // The ranking's reads, on a connection of their own.
    std::mutex rankReadMutex_;
    SqliteDatabase rankReader_;
    RankingIndex ranking_;
    // Saves not yet taken into a transaction. One thread writes them: it
    // takes those that came while it wrote the last batch into the next
    // (within batch_'s bounds), so no save waits for another request's
    // thread to be scheduled.
    std::mutex pendingMutex_;
    std::condition_variable saveArrived_;
    std::vector<PendingSave*> pending_;
    SaveBatch batch_;
    std::size_t largestSharedBatch_ = 0;
    bool stopping_ = false;
    std::thread saveWriter_;
};

/*
 * Keeps accounts, sessions, saved games, trades, orders, rewards, messages, barrages and exchange
 * codes in one SQLite file, and the order of the ranking in memory. The file is reached through
 * three connections, each with its own mutex: db_ for writes and general reads, reader_ for
 * session lookups, rankReader_ for ranking rows. A request thread's save waits in a queue until
 * the single writer thread commits it with others, while other writes run directly on db_ under
 * mutex_. Trades go through one method that checks, charges and records in a single transaction,
 * so balance, owned items and trade record change together. The in-memory ranking is filled at
 * start and refreshed after commits that can change an account's place, so the file must be
 * written first.
 */
#include "server/ServerStore.h"

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "server/SavedMercenaries.h"
#include "server/TextCheck.h"

namespace {

// A progress grant refused because the stored save does not show the
// progress yet: the client saves and asks again.
const char kUnsavedProgress[] = "10";

// The commas put around both sides make only whole ids match: in "11,14" the id 1 is not found,
// because ",11,14," does not contain ",1,". An empty list becomes ",,", which holds no id.
bool hasItem(const std::string& items, int itemId) {
    return ("," + items + ",").find("," + std::to_string(itemId) + ",") != std::string::npos;
}

// Adding an id the list already has returns it unchanged, so the list stays free of duplicates. An
// empty list gets no leading comma: "" with 11 gives "11", and "5" with 11 gives "5,11".
std::string withItem(const std::string& items, int itemId) {
    if (hasItem(items, itemId)) return items;
    return items.empty() ? std::to_string(itemId) : items + "," + std::to_string(itemId);
}

// The month card comes with item 11, or with the 30-yuan offer (14).
bool ownsMonthCard(const std::string& items) { return hasItem(items, 11) || hasItem(items, 14); }

// The one rule for the form of a code, used when a code is added and again when it is redeemed, so
// both ends must keep agreeing on it. The length limit is 1 to 64 bytes, and the plain ranges do
// not depend on the locale.
bool validCode(const std::string& code) {
    if (code.empty() || code.size() > 64) return false;
    return std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// Says which accounts are ranked, for the queries that fill, refresh and read the ranking. It
// repeats the WHERE of the partial index accounts_ranking, which SQLite uses only for queries that
// imply that condition, so the two must change together. The outer spaces let it follow WHERE or
// AND directly.
const char kRanked[] = " nickname IS NOT NULL AND show_in_ranking = 1 AND highest_zone > 0 ";

// SQLite's own mark for a checkpoint (about 4 MB of log), taken off the
// requests' path.
constexpr int kCheckpointPages = 1000;

// A save's account is not there (a storage error otherwise ends the whole
// batch of saves).
struct NoSuchAccount : std::runtime_error {
    NoSuchAccount() : std::runtime_error("no such account") {}
};

}  // namespace

// The order of the steps matters: loadRanking queries accounts, so the schema comes first, and the
// writer thread starts last because it uses the connection and the queue as soon as it runs.
ServerStore::ServerStore(const std::string& path, std::size_t maxBatchBytes)
    : db_(path), reader_(path), rankReader_(path), batch_(maxBatchBytes, SaveBatch::kDefaultMaxCount) {
    createSchema();
    loadRanking();
    db_.checkpointInBackground(kCheckpointPages);
    saveWriter_ = std::thread([this] { writeSaves(); });
}

// The flag is set under pendingMutex_ so the writer cannot miss it between testing its condition
// and going to sleep. The join then lasts until the writer has emptied the queue, so the
// connections outlive the last commit.
ServerStore::~ServerStore() {
    {
        std::lock_guard<std::mutex> pending(pendingMutex_);
        stopping_ = true;
    }
    saveArrived_.notify_one();
    saveWriter_.join();
}

// Body of the writer thread. It holds pendingMutex_ while it touches the queue or reports results
// and lets go of it during the commit; saves that arrive meanwhile gather in pending_ and can
// share the next batch.
void ServerStore::writeSaves() {
    std::unique_lock<std::mutex> pending(pendingMutex_);
    for (;;) {
        saveArrived_.wait(pending, [this] { return stopping_ || !pending_.empty(); });
        // Saves still waiting are written before the store closes.
        if (pending_.empty()) return;
        const std::vector<PendingSave*> batch = takeBatch();
        // From here until the lock is taken back, the saves of the batch belong to this thread
        // alone: they are out of pending_, and their owners sleep until done is set.
        pending.unlock();
        try {
            // The batch shares db_ with the request methods, so it needs the same mutex; without
            // it another method's statements could fall inside this transaction.
            std::lock_guard<std::mutex> lock(mutex_);
            commitSaves(batch);
        } catch (...) {
            // Never left waiting: whatever failed, every save hears of it.
            for (PendingSave* save : batch) save->error = std::current_exception();
        }
        pending.lock();
        // Notified under the lock: a waiter can only leave, and take its
        // save off its stack, once this thread lets go of it.
        for (PendingSave* save : batch) {
            // done is the condition storeSave waits on, so it must be set before the wake-up and
            // under the same mutex; a notification alone would send the waiter back to sleep.
            save->done = true;
            save->wake.notify_one();
        }
    }
}

// Moves the saves chosen by batch_ out of the queue and leaves the others in their order. The
// caller must hold pendingMutex_. With four saves waiting and indexes 0 and 2 picked, the batch is
// saves 0 and 2, and pending_ keeps 1 and 3.
std::vector<ServerStore::PendingSave*> ServerStore::takeBatch() {
    std::vector<SaveBatch::Waiting> waiting;
    waiting.reserve(pending_.size());
    for (const PendingSave* save : pending_)
        waiting.push_back({save->saveFields.size() + save->loginVersion.size(), save->accountId});
    const std::vector<std::size_t> taken = batch_.pick(waiting);
    std::vector<PendingSave*> batch;
    batch.reserve(taken.size());
    std::vector<PendingSave*> left;
    left.reserve(pending_.size() - taken.size());
    std::size_t bytes = 0;
    // One cursor moves through the picked indexes while i rises, so they must come in ascending
    // order. An index lower than one before it would never be met, and its save would stay in the
    // queue.
    auto next = taken.begin();
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        if (next != taken.end() && *next == i) {
            batch.push_back(pending_[i]);
            bytes += waiting[i].bytes;
            ++next;
        } else {
            left.push_back(pending_[i]);
        }
    }
    pending_.swap(left);
    // A batch of one shares its commit with nobody, so a single large save does not raise this
    // figure.
    if (batch.size() > 1) largestSharedBatch_ = std::max(largestSharedBatch_, bytes);
    return batch;
}

// Takes pendingMutex_ rather than mutex_, because takeBatch updates the figure under that lock.
std::size_t ServerStore::largestSharedBatchBytes() {
    std::lock_guard<std::mutex> pending(pendingMutex_);
    return largestSharedBatch_;
}

// Runs at each start. IF NOT EXISTS leaves existing tables as they are, which also means a new
// column in a CREATE TABLE here does not reach an older file; each such column needs its own check
// and ALTER TABLE, as at the end of this method.
void ServerStore::createSchema() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Some keys back up checks made in the methods: (account_id, trade_no) allows a trade number
    // once per account, (account_id, item_id, day) one claim a day, and (account_id, sent_time,
    // memo) one copy of a barrage. The UNIQUE nickname still allows many accounts without one,
    // since SQLite treats NULLs as distinct.
    db_.exec(R"(
CREATE TABLE IF NOT EXISTS accounts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    username TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    login_version INTEGER NOT NULL DEFAULT 0,
    diamond INTEGER NOT NULL DEFAULT 0,
    away_diamond INTEGER NOT NULL DEFAULT 0,
    items TEXT NOT NULL DEFAULT '',
    nickname TEXT UNIQUE,
    country TEXT,
    highest_zone INTEGER NOT NULL DEFAULT 0,
    zone_reached_at INTEGER NOT NULL DEFAULT 0,
    show_in_ranking INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX IF NOT EXISTS accounts_ranking ON accounts(highest_zone DESC, zone_reached_at, id)
    WHERE nickname IS NOT NULL AND show_in_ranking = 1 AND highest_zone > 0;
CREATE TABLE IF NOT EXISTS sessions (
    token_digest TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    created_at INTEGER NOT NULL,
    expires_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_account ON sessions(account_id);
CREATE TABLE IF NOT EXISTS saves (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    fields TEXT NOT NULL,
    saved_at INTEGER NOT NULL,
    local_time INTEGER NOT NULL,
    highest_zone INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS trades (
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    trade_no TEXT NOT NULL,
    item_id INTEGER NOT NULL,
    errorcode TEXT NOT NULL,
    errorstr TEXT NOT NULL,
    diamond_after INTEGER NOT NULL,
    created_at INTEGER NOT NULL,
    PRIMARY KEY (account_id, trade_no)
);
CREATE INDEX IF NOT EXISTS trades_item ON trades(account_id, item_id, created_at);
CREATE TABLE IF NOT EXISTS claims (
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    item_id INTEGER NOT NULL,
    day TEXT NOT NULL,
    PRIMARY KEY (account_id, item_id, day)
);
CREATE TABLE IF NOT EXISTS orders (
    order_id TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    item_id INTEGER NOT NULL,
    price TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    credited INTEGER NOT NULL DEFAULT 0,
    completed INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS rewards (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    reward_type INTEGER NOT NULL,
    gold INTEGER NOT NULL, diamond INTEGER NOT NULL, hero_souls INTEGER NOT NULL,
    ascend INTEGER NOT NULL, monster_card INTEGER NOT NULL,
    other TEXT NOT NULL, memo TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    delivered_at INTEGER
);
CREATE TABLE IF NOT EXISTS messages (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    mtype INTEGER NOT NULL,
    name TEXT NOT NULL,
    memo TEXT NOT NULL,
    mcolor INTEGER NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS barrages (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    zone INTEGER NOT NULL,
    memo TEXT NOT NULL,
    mcolor INTEGER NOT NULL,
    sent_time INTEGER NOT NULL,
    created_at INTEGER NOT NULL,
    paid INTEGER NOT NULL DEFAULT 0,
    UNIQUE (account_id, sent_time, memo)
);
CREATE INDEX IF NOT EXISTS barrages_zone ON barrages(zone, id);
CREATE INDEX IF NOT EXISTS barrages_account ON barrages(account_id, created_at);
CREATE TABLE IF NOT EXISTS exchange_codes (
    code TEXT PRIMARY KEY,
    diamond INTEGER NOT NULL,
    uses_left INTEGER NOT NULL,
    expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS exchange_uses (
    code TEXT NOT NULL,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    PRIMARY KEY (code, account_id)
);
CREATE TABLE IF NOT EXISTS purchase_records (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    item_id INTEGER NOT NULL,
    count TEXT NOT NULL,
    amount TEXT NOT NULL,
    verified INTEGER NOT NULL,
    created_at INTEGER NOT NULL
);
)");
    // A file from before paid barrages: every barrage in it was free.
    auto paid = db_.prepare("SELECT 1 FROM pragma_table_info('barrages') WHERE name = 'paid'");
    // The default of 0 marks the rows already there as free, so they use up no trade 93 when
    // addBarrage compares bought with spent.
    if (!paid.step()) db_.exec("ALTER TABLE barrages ADD COLUMN paid INTEGER NOT NULL DEFAULT 0");
    // A file from before the saved zone had its column: filled once from
    // the saved games.
    auto column = db_.prepare("SELECT 1 FROM pragma_table_info('saves') WHERE name = 'highest_zone'");
    // Column and fill commit together. If the column could stay behind after a failed fill, the
    // next start would find it, skip this block and leave the old saves at zone 0.
    if (!column.step()) {
        db_.transaction([&] {
            db_.exec("ALTER TABLE saves ADD COLUMN highest_zone INTEGER NOT NULL DEFAULT 0");
            // The cast takes the zone whether the save holds it as a number or as text, so "120"
            // becomes 120; a save without the field gets 0 instead of NULL, which the column does
            // not allow.
            db_.exec("UPDATE saves SET highest_zone = "
                     "COALESCE(CAST(json_extract(fields, '$.highestZone') AS INTEGER), 0)");
        });
    }
}

// Reads the ranked accounts once; from then on refreshRanking keeps single entries up to date, so
// a change to the ranking columns made elsewhere needs a call to it.
void ServerStore::loadRanking() {
    std::lock_guard<std::mutex> lock(rankReadMutex_);
    auto rows = rankReader_.prepare((std::string("SELECT highest_zone, zone_reached_at, id FROM accounts WHERE") +
                                     kRanked).c_str());
    while (rows.step()) ranking_.set(RankingIndex::Entry{rows.integer(0), rows.integer(1), rows.integer(2)});
}

// Reads the account again and either sets its entry or removes it, so the file decides and not the
// caller's values. Call it with mutex_ held and after the transaction has committed: after a
// rollback, an entry set too early would show a place the file does not have.
void ServerStore::refreshRanking(std::int64_t accountId) {
    auto row = db_.prepare((std::string("SELECT highest_zone, zone_reached_at FROM accounts WHERE id = ? AND") +
                            kRanked).c_str());
    row.bind(1, accountId);
    if (row.step())
        ranking_.set(RankingIndex::Entry{row.integer(0), row.integer(1), accountId});
    else
        ranking_.remove(accountId);
}

// Returns nothing when the name is taken. The check and the insert share one lock and one
// transaction, so two registrations of the same name cannot both pass, and the id read at the end
// belongs to this insert.
std::optional<std::int64_t> ServerStore::createAccount(const std::string& username, const std::string& passwordHash,
                                                       std::int64_t initialDiamonds, std::int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    return db_.transaction([&]() -> std::optional<std::int64_t> {
        auto exists = db_.prepare("SELECT 1 FROM accounts WHERE username = ?");
        exists.bind(1, username);
        if (exists.step()) return std::nullopt;
        auto insert = db_.prepare("INSERT INTO accounts (username, password_hash, created_at, diamond) VALUES (?, ?, ?, ?)");
        insert.bind(1, username).bind(2, passwordHash).bind(3, now).bind(4, initialDiamonds).run();
        return db_.lastInsertId();
    });
}

// Hands back the stored hash and compares nothing, so mutex_ is not held while a password is
// hashed.
std::optional<ServerStore::Login> ServerStore::findLogin(const std::string& username) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto query = db_.prepare("SELECT id, password_hash FROM accounts WHERE username = ?");
    query.bind(1, username);
    if (!query.step()) return std::nullopt;
    return Login{query.integer(0), query.text(1)};
}

// A new login ends the account's earlier sessions, which leaves one session per account. Delete
// and insert are one transaction, so a failed insert does not cost the account the session it had.
void ServerStore::createSession(std::int64_t accountId, const std::string& tokenDigest, std::int64_t now,
                                std::int64_t expiresAt) {
    std::lock_guard<std::mutex> lock(mutex_);
    db_.transaction([&] {
        // Also clears the expired sessions of other accounts. The bound mirrors sessionAccount,
        // which accepts expires_at > now: a session that ends exactly now is already over in both.
        db_.prepare("DELETE FROM sessions WHERE account_id = ? OR expires_at <= ?").bind(1, accountId).bind(2, now).run();
        db_.prepare("INSERT INTO sessions (token_digest, account_id, created_at, expires_at) VALUES (?, ?, ?, ?)")
            .bind(1, tokenDigest)
            .bind(2, accountId)
            .bind(3, now)
            .bind(4, expiresAt)
            .run();
    });
}

std::optional<std::int64_t> ServerStore::sessionAccount(const std::string& tokenDigest, std::int64_t now) {
    // Sees every committed session; a save in progress does not hold it up.
    std::lock_guard<std::mutex> lock(readMutex_);
    auto query = reader_.prepare("SELECT account_id FROM sessions WHERE token_digest = ? AND expires_at > ?");
    query.bind(1, tokenDigest).bind(2, now);
    if (!query.step()) return std::nullopt;
    return query.integer(0);
}

std::optional<std::int64_t> ServerStore::accountByName(const std::string& username) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto query = db_.prepare("SELECT id FROM accounts WHERE username = ?");
    query.bind(1, username);
    if (!query.step()) return std::nullopt;
    return query.integer(0);
}

bool ServerStore::accountExists(std::int64_t accountId) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto query = db_.prepare("SELECT 1 FROM accounts WHERE id = ?");
    query.bind(1, accountId);
    return query.step();
}

// Each download raises login_version by one, and applySave accepts only the newest number. If one
// device downloads and gets 4 and a second then gets 5, a save from the first with 4 is answered
// LoggedInElsewhere. An account that does not exist throws.
ServerStore::Load ServerStore::beginLoad(std::int64_t accountId, const std::string& today) {
    std::lock_guard<std::mutex> lock(mutex_);
    return db_.transaction([&] {
        Load load;
        db_.prepare("UPDATE accounts SET login_version = login_version + 1 WHERE id = ?").bind(1, accountId).run();
        auto account = db_.prepare(
            "SELECT login_version, diamond, away_diamond, items, nickname, country FROM accounts WHERE id = ?");
        account.bind(1, accountId);
        if (!account.step()) throw std::runtime_error("no such account");
        load.loginVersion = account.integer(0);
        load.diamond = account.integer(1);
        // Must be read before the update below sets the column to 0. The amount is already part of
        // diamond, since grantDiamonds raises both columns; it only tells the client how much came
        // in since its last download.
        load.awayDiamond = account.integer(2);
        load.items = account.text(3);
        if (!account.isNull(4)) load.nickname = account.text(4);
        if (!account.isNull(5)) load.country = account.text(5);
        // Reported once, with the download that follows the grant.
        db_.prepare("UPDATE accounts SET away_diamond = 0 WHERE id = ?").bind(1, accountId).run();

        auto save = db_.prepare("SELECT fields, saved_at FROM saves WHERE account_id = ?");
        save.bind(1, accountId);
        if (save.step()) {
            load.hasSave = true;
            load.saveFields = save.text(0);
            load.savedAt = save.integer(1);
        }
        // The day is compared as text with what applyTrade stored in claims, so today must be
        // written in the same form as the today of a trade.
        auto shared = db_.prepare("SELECT 1 FROM claims WHERE account_id = ? AND item_id = 61 AND day = ?");
        shared.bind(1, accountId).bind(2, today);
        load.sharedToday = shared.step();
        // Only asks whether something is waiting. The rewards stay undelivered, and their diamonds
        // uncredited, until takeRewards is called.
        auto rewards = db_.prepare("SELECT 1 FROM rewards WHERE account_id = ? AND delivered_at IS NULL LIMIT 1");
        rewards.bind(1, accountId);
        load.rewardsWaiting = rewards.step();
        return load;
    });
}

// Blocks until the writer thread has dealt with this save. pending_ holds a pointer to an object
// on this stack, so the method must not return between the push and done, or the writer would use
// a dead object.
ServerStore::SaveOutcome ServerStore::storeSave(std::int64_t accountId, const std::string& loginVersion,
                                                const std::string& saveFields, std::int64_t now,
                                                std::int64_t localTime, std::int64_t savedZone) {
    PendingSave mine(accountId, loginVersion, saveFields, now, localTime, savedZone);
    std::unique_lock<std::mutex> pending(pendingMutex_);
    // The writer ends once it is stopping and the queue is empty; a save queued after that would
    // wait for ever.
    if (stopping_) throw std::runtime_error("the store is closing");
    pending_.push_back(&mine);
    saveArrived_.notify_one();
    // Waiting releases pendingMutex_, which the writer needs to take the batch. The condition also
    // covers spurious wake-ups.
    mine.wake.wait(pending, [&] { return mine.done; });
    pending.unlock();
    // The failure happened on the writer thread; rethrown here, it reaches the request that asked
    // for the save. It is looked at before outcome, which may have been set in a batch that did
    // not commit.
    if (mine.error) std::rethrow_exception(mine.error);
    return mine.outcome;
}

// Writes a whole batch with one commit; the caller holds mutex_. A missing account is caught
// inside the transaction, so the other saves go on. Any other error leaves the transaction and is
// given to every save, including those applied before it.
void ServerStore::commitSaves(const std::vector<PendingSave*>& batch) {
    try {
        db_.transaction([&] {
            for (PendingSave* save : batch) {
                // A save for an account that is gone changes nothing: it
                // fails alone.
                try {
                    // NoSuchAccount is thrown before applySave writes anything, which is why the
                    // transaction can continue after it.
                    save->outcome = applySave(*save);
                } catch (const NoSuchAccount&) {
                    save->error = std::current_exception();
                }
            }
        });
    } catch (...) {
        // Nothing of the batch committed: every save in it failed.
        for (PendingSave* save : batch) save->error = std::current_exception();
    }
}

// Compares the posted version with the account's current one before writing. With 5 as the current
// version, "5" is saved, "3" gives LoggedInElsewhere, and "6" or text that is no number gives
// OutOfStep. Must run inside the transaction of commitSaves.
ServerStore::SaveOutcome ServerStore::applySave(const PendingSave& save) {
    auto account = db_.prepare("SELECT login_version FROM accounts WHERE id = ?");
    account.bind(1, save.accountId);
    if (!account.step()) throw NoSuchAccount();
    const std::int64_t current = account.integer(0);
    // For an account that has never downloaded, current is 0; the upper bound of 1 keeps the range
    // from being empty, and the test for 0 below refuses the save in any case.
    const auto posted = TextCheck::toInteger(save.loginVersion, 1, current > 0 ? current : 1);
    // A version never handed out (no download before, or a made-up
    // one) is out of step; an older one means another device has
    // downloaded the game since.
    if (!posted || current == 0) return SaveOutcome::OutOfStep;
    if (*posted < current) return SaveOutcome::LoggedInElsewhere;
    // One row per account: the new save replaces the old one whole. The saved zone follows it even
    // downwards, unlike accounts.highest_zone, which updateRanking only raises.
    db_.prepare(
           "INSERT INTO saves (account_id, fields, saved_at, local_time, highest_zone) VALUES (?, ?, ?, ?, ?) "
           "ON CONFLICT(account_id) DO UPDATE SET fields = excluded.fields, saved_at = excluded.saved_at, "
           "local_time = excluded.local_time, highest_zone = excluded.highest_zone")
        .bind(1, save.accountId)
        .bind(2, save.saveFields)
        .bind(3, save.now)
        .bind(4, save.localTime)
        .bind(5, save.savedZone)
        .run();
    return SaveOutcome::Saved;
}

// An account that does not exist also gives 0, so the result does not show whether there is one.
std::int64_t ServerStore::diamonds(std::int64_t accountId) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto query = db_.prepare("SELECT diamond FROM accounts WHERE id = ?");
    query.bind(1, accountId);
    return query.step() ? query.integer(0) : 0;
}

// Adds to the balance at once and also to away_diamond, which beginLoad reports and clears. For an
// unknown account the update matches no row and nothing happens.
void ServerStore::grantDiamonds(std::int64_t accountId, std::int64_t amount) {
    std::lock_guard<std::mutex> lock(mutex_);
    db_.prepare("UPDATE accounts SET diamond = diamond + ?, away_diamond = away_diamond + ? WHERE id = ?")
        .bind(1, amount)
        .bind(2, amount)
        .bind(3, accountId)
        .run();
}

ServerStore::TradeResult ServerStore::trade(const TradeInput& input) {
    std::lock_guard<std::mutex> lock(mutex_);
    return db_.transaction([&] { return applyTrade(input); });
}

// Tests a rule against the stored save, not against anything the trade itself claims. A limit of 0
// asks for nothing, and each limit that is set must be met. The zone must lie above its limit, so
// 100 needs a saved zone of 101, while ascensions and percentage need only reach theirs.
bool ServerStore::savedProgressReaches(std::int64_t accountId, const ItemCatalog::Rule& rule) {
    if (rule.savedZoneAbove == 0 && rule.savedAchievedPercent == 0 && rule.savedAscensions == 0) return true;
    // The achievements value is a table of rows {"id", "owned"}; a save
    // without a readable one owns none. The ascensions are saved as text.
    auto saved = db_.prepare(
        "SELECT highest_zone, "
        "CASE WHEN json_valid(json_extract(fields, '$.achievements')) THEN "
        "(SELECT COUNT(*) FROM json_each(json_extract(fields, '$.achievements'), '$.achievementKey')) ELSE 0 END, "
        "CASE WHEN json_valid(json_extract(fields, '$.achievements')) THEN "
        "(SELECT COUNT(*) FROM json_each(json_extract(fields, '$.achievements'), '$.achievementKey') "
        "WHERE json_extract(value, '$.owned') = 1) ELSE 0 END, "
        "CASE WHEN json_valid(fields) THEN CAST(json_extract(fields, '$.worldAscensions') AS INTEGER) ELSE 0 END "
        "FROM saves WHERE account_id = ?");
    saved.bind(1, accountId);
    // Without a save there is no progress to show; the trade is refused with "10" and can be sent
    // again after a save.
    if (!saved.step()) return false;
    if (rule.savedZoneAbove > 0 && saved.integer(0) <= rule.savedZoneAbove) return false;
    if (rule.savedAscensions > 0 && saved.integer(3) < rule.savedAscensions) return false;
    if (rule.savedAchievedPercent == 0) return true;
    // With 7 of 40 owned, 700 / 40 gives 17, so a rule of 17 passes and one of 18 does not. With
    // no rows total is 0, and the test on it comes first to prevent a division by zero.
    const std::int64_t total = saved.integer(1);
    // As the client counts: the owned share, truncated to a percentage.
    return total > 0 && saved.integer(2) * 100 / total >= rule.savedAchievedPercent;
}

// Works on copies of balance and items: each kind of item either refuses or changes the copies,
// and the end writes both back together with the trade record. It relies on trade for the lock and
// the transaction.
ServerStore::TradeResult ServerStore::applyTrade(const TradeInput& input) {
    using Kind = ItemCatalog::Kind;
    TradeResult result;

    auto account = db_.prepare("SELECT diamond, items FROM accounts WHERE id = ?");
    account.bind(1, input.accountId);
    if (!account.step()) throw std::runtime_error("no such account");
    std::int64_t balance = account.integer(0);
    std::string items = account.text(1);
    // Set this early so that refusals and repeated answers carry the current balance too.
    result.diamond = balance;

    // A trade number already applied answers its first result again (a
    // re-send after a lost answer), with the balance as it is now.
    auto prior = db_.prepare("SELECT errorcode, errorstr, item_id FROM trades WHERE account_id = ? AND trade_no = ?");
    // Trade numbers are looked up per account, so two accounts can use the same number without
    // meeting each other's trades.
    prior.bind(1, input.accountId).bind(2, input.tradeNo);
    if (prior.step()) {
        // A number names one trade: the same number for another item would
        // be answered "Success" for something never charged.
        if (prior.integer(2) != input.itemId) {
            result.errorcode = "1";
            result.errorstr = "7";
            return result;
        }
        // A code grants once per account: its number again is a second use.
        if (input.rule.kind == Kind::ExchangeCode) {
            result.errorcode = "1";
            result.errorstr = "1001";
            return result;
        }
        result.replayed = true;
        result.errorcode = prior.text(0);
        result.errorstr = prior.text(1);
        return result;
    }

    // Refusals are not recorded: the same number may be tried again.
    auto refuse = [&](const std::string& reason) {
        // A refusal returns normally, so the transaction still commits. Each kind must therefore
        // make all its checks before its first write, or a refused trade would leave part of
        // itself behind.
        result.errorcode = "1";
        result.errorstr = reason;
        return result;
    };
    auto claimedToday = [&] {
        auto claim = db_.prepare("SELECT 1 FROM claims WHERE account_id = ? AND item_id = ? AND day = ?");
        claim.bind(1, input.accountId).bind(2, input.itemId).bind(3, input.today);
        return claim.step();
    };
    // Call only after claimedToday returned false: a second row for the same account, item and day
    // breaks the primary key and throws.
    auto claim = [&] {
        db_.prepare("INSERT INTO claims (account_id, item_id, day) VALUES (?, ?, ?)")
            .bind(1, input.accountId)
            .bind(2, input.itemId)
            .bind(3, input.today)
            .run();
    };

    const auto& rule = input.rule;
    // For money packs, once does not forbid buying again; there the entry in items only shows that
    // the first purchase, with its bonus, has been made.
    if (rule.once && rule.kind != Kind::Money && hasItem(items, input.itemId)) return refuse("1");

    switch (rule.kind) {
    case Kind::Unknown: return refuse("6");
    case Kind::Hire:
        // A hire has this one extra check and then falls through to be charged like any priced
        // item.
        if (mercenariesHeld(input.accountId, input.itemId) >= rule.bandLimit) return refuse("1");
        [[fallthrough]];
    case Kind::Priced:
        if (!input.price) return refuse("6");
        if (rule.needsMonthCard && !ownsMonthCard(items)) return refuse("2");
        if (!savedProgressReaches(input.accountId, rule)) return refuse(kUnsavedProgress);
        // A balance equal to the price is enough and leaves 0. This check comes last, so a missing
        // month card or unsaved progress is reported before a lack of diamonds.
        if (balance < *input.price) return refuse("3");
        balance -= *input.price;
        break;
    case Kind::Money: {
        // What the trade says was paid: the pack's price, or the price its order was paid at.
        constexpr double kCent = 0.005;
        // For a money pack the trade number is the order id. The order must belong to this account
        // and item, and credited lets it pay out once.
        auto order = db_.prepare("SELECT account_id, item_id, credited, price FROM orders WHERE order_id = ?");
        order.bind(1, input.tradeNo);
        if (order.step()) {
            if (order.integer(0) != input.accountId || order.integer(1) != input.itemId) return refuse("2");
            if (order.integer(2) != 0) return refuse("1");
            const std::string paid = order.text(3);
            char* end = nullptr;
            const double paidPrice = std::strtod(paid.c_str(), &end);
            // strtod stops at the first character it cannot read, so the text counts as a price
            // only if it was read to its end: "6.00" does, "6 yuan" does not. For a priced order
            // of 6.00 a fee of 5.996 is within kCent, while 5.99 is refused.
            const bool pricedOrder = !paid.empty() && end && *end == '\0';
            if (pricedOrder && (!input.fee || std::fabs(*input.fee - paidPrice) > kCent)) return refuse("8");
            // Committed together with the new balance, so an order cannot be marked credited
            // without its diamonds. completeOrder closes an order only after this mark is set.
            db_.prepare("UPDATE orders SET credited = 1 WHERE order_id = ?").bind(1, input.tradeNo).run();
        } else if (input.trustUnknownOrders) {
            // Here the pack's own price is a lower limit: for a pack of 30, 29.996 passes and
            // 29.99 is refused, while a higher fee is accepted. The order is then stored as
            // already credited, so the same id cannot pay again and completeOrder can close it.
            if (!input.fee || *input.fee < input.rule.yuan - kCent) return refuse("8");
            db_.prepare("INSERT INTO orders (order_id, account_id, item_id, price, created_at, credited) "
                        "VALUES (?, ?, ?, '', ?, 1)")
                .bind(1, input.tradeNo)
                .bind(2, input.accountId)
                .bind(3, input.itemId)
                .bind(4, input.now)
                .run();
        } else {
            // The payment has not reached the server yet: the client asks again.
            result.settled = false;
            result.errorcode = "9";
            result.errorstr = "9";
            return result;
        }
        // items still is the list from before this trade, so the first purchase counts as first. A
        // pack of 60 diamonds with a first bonus of 60 adds 120 then, and 60 once the item is in
        // the list.
        balance += rule.diamonds + (hasItem(items, input.itemId) ? 0 : rule.firstBonus);
        break;
    }
    case Kind::Grant:
        if (!savedProgressReaches(input.accountId, rule)) return refuse(kUnsavedProgress);
        balance += rule.diamonds;
        break;
    case Kind::Daily:
        // The code for "already claimed" comes from the rule, since it differs between items. The
        // check must come before claim(), which records the day.
        if (claimedToday()) return refuse(rule.refusedToday);
        claim();
        balance += rule.diamonds;
        break;
    case Kind::MonthCard:
        if (!ownsMonthCard(items)) return refuse("2");
        if (claimedToday()) return refuse(rule.refusedToday);
        claim();
        balance += rule.diamonds;
        break;
    case Kind::FirstGift: {
        bool boughtPack = false;
        // One of the items 5 to 10 in the list is enough. The gift leaves the balance as it is.
        for (int pack = 5; pack <= 10; ++pack) boughtPack = boughtPack || hasItem(items, pack);
        if (!boughtPack) return refuse("2");
        break;
    }
    case Kind::ExchangeCode: {
        // The code itself travels as the trade number. The refusals run from form to state: 1004
        // malformed, 1000 unknown, 1001 already used by this account, 1002 expired, 1003 used up.
        if (!validCode(input.tradeNo)) return refuse("1004");
        auto code = db_.prepare("SELECT diamond, uses_left, expires_at FROM exchange_codes WHERE code = ?");
        code.bind(1, input.tradeNo);
        if (!code.step()) return refuse("1000");
        auto used = db_.prepare("SELECT 1 FROM exchange_uses WHERE code = ? AND account_id = ?");
        used.bind(1, input.tradeNo).bind(2, input.accountId);
        if (used.step()) return refuse("1001");
        // An expiry of 0 means the code does not expire; otherwise it is refused from the very
        // second of expires_at on.
        if (code.integer(2) != 0 && code.integer(2) <= input.now) return refuse("1002");
        // Only exactly 0 is used up. A code without a limit is stored with -1, which passes here
        // and which the update's uses_left > 0 leaves alone; a code with 1 use left drops to 0 and
        // is refused next time.
        if (code.integer(1) == 0) return refuse("1003");
        balance += code.integer(0);
        db_.prepare("UPDATE exchange_codes SET uses_left = uses_left - 1 WHERE code = ? AND uses_left > 0")
            .bind(1, input.tradeNo)
            .run();
        db_.prepare("INSERT INTO exchange_uses (code, account_id) VALUES (?, ?)")
            .bind(1, input.tradeNo)
            .bind(2, input.accountId)
            .run();
        break;
    }
    case Kind::RedBag: {
        // The next red bag comes no sooner than the shortest countdown.
        auto last = db_.prepare("SELECT MAX(created_at) FROM trades WHERE account_id = ? AND item_id = ?");
        last.bind(1, input.accountId).bind(2, input.itemId);
        // MAX over no trades still returns one row holding NULL, so the null test is what lets the
        // first red bag through. With minSeconds at 300 and the last one at 1000, 1299 is refused
        // and 1300 accepted.
        if (last.step() && !last.isNull(0) && input.now - last.integer(0) < rule.minSeconds) return refuse("1");
        balance += input.redBagDiamonds;
        break;
    }
    case Kind::Free: break;
    }
    // Added only after the switch, because the checks and the first bonus in it depend on the list
    // as it was before this trade.
    if (rule.once) items = withItem(items, input.itemId);

    // Writes the computed balance, not a difference. That is correct only because mutex_ is held
    // from the read at the top to this line; a change made in between would be lost.
    db_.prepare("UPDATE accounts SET diamond = ?, items = ? WHERE id = ?")
        .bind(1, balance)
        .bind(2, items)
        .bind(3, input.accountId)
        .run();
    // This row is what a re-sent trade number finds. It also feeds other rules: the hires counted
    // by mercenariesHeld, the red bag's waiting time and the trades 93 that pay for barrages.
    db_.prepare("INSERT INTO trades (account_id, trade_no, item_id, errorcode, errorstr, diamond_after, created_at) "
                "VALUES (?, ?, ?, '0', 'Success', ?, ?)")
        .bind(1, input.accountId)
        .bind(2, input.tradeNo)
        .bind(3, input.itemId)
        .bind(4, balance)
        .bind(5, input.now)
        .run();
    result.diamond = balance;
    return result;
}

// A save that holds 3, stored at 500, and hires confirmed at 480 and 520 give 4: the first hire is
// older than the save and not counted again. Without a save, savedAt stays 0 and the recorded
// hires alone count.
int ServerStore::mercenariesHeld(std::int64_t accountId, int hireItem) {
    // The last save's band, plus the hires confirmed after it was stored.
    std::int64_t savedAt = 0;
    int held = 0;
    auto save = db_.prepare("SELECT fields, saved_at FROM saves WHERE account_id = ?");
    save.bind(1, accountId);
    if (save.step()) {
        held = SavedMercenaries::count(save.text(0));
        savedAt = save.integer(1);
    }
    auto hires = db_.prepare(
        "SELECT COUNT(*) FROM trades WHERE account_id = ? AND item_id = ? AND errorcode = '0' AND created_at > ?");
    hires.bind(1, accountId).bind(2, hireItem).bind(3, savedAt);
    if (hires.step()) held += static_cast<int>(hires.integer(0));
    return held;
}

// Returns false when the order id is already known and leaves the first entry untouched. The count
// of changed rows is read under the same lock, so it belongs to this insert.
bool ServerStore::addOrder(const std::string& order, std::int64_t accountId, int itemId, const std::string& price,
                           std::int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto insert = db_.prepare(
        "INSERT OR IGNORE INTO orders (order_id, account_id, item_id, price, created_at) VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, order).bind(2, accountId).bind(3, itemId).bind(4, price).bind(5, now).run();
    return db_.changes() == 1;
}

// Lists orders not yet completed, whether or not their diamonds have been credited. rowid keeps
// orders of the same second in the order they were added.
std::vector<ServerStore::Order> ServerStore::openOrders(std::int64_t accountId) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Order> orders;
    auto query = db_.prepare(
        "SELECT order_id, item_id, price FROM orders WHERE account_id = ? AND completed = 0 ORDER BY created_at, rowid");
    query.bind(1, accountId);
    while (query.step()) orders.push_back(Order{query.text(0), static_cast<int>(query.integer(1)), query.text(2)});
    return orders;
}

// Calling it again for a completed order answers Completed once more, so a repeated request does
// no harm.
ServerStore::CompleteOutcome ServerStore::completeOrder(const std::string& order) {
    std::lock_guard<std::mutex> lock(mutex_);
    return db_.transaction([&] {
        auto query = db_.prepare("SELECT credited FROM orders WHERE order_id = ?");
        query.bind(1, order);
        if (!query.step()) return CompleteOutcome::Unknown;
        // An order whose diamonds never arrived stays open, so the next
        // pending-order check delivers it again.
        if (query.integer(0) == 0) return CompleteOutcome::NotCredited;
        db_.prepare("UPDATE orders SET completed = 1 WHERE order_id = ?").bind(1, order).run();
        return CompleteOutcome::Completed;
    });
}

// Only stores the reward; the balance does not change until takeRewards hands it out.
void ServerStore::addReward(std::int64_t accountId, const Reward& reward, std::int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    db_.prepare(
           "INSERT INTO rewards (account_id, reward_type, gold, diamond, hero_souls, ascend, monster_card, other, memo, "
           "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(1, accountId)
        .bind(2, reward.rewardType)
        .bind(3, reward.gold)
        .bind(4, reward.diamond)
        .bind(5, reward.heroSouls)
        .bind(6, reward.ascend)
        .bind(7, reward.monsterCard)
        .bind(8, reward.other)
        .bind(9, reward.memo)
        .bind(10, now)
        .run();
}

// Hands out the waiting rewards, marks them delivered and credits their diamonds in one
// transaction. A second call finds none left and returns an empty list.
std::vector<ServerStore::Reward> ServerStore::takeRewards(std::int64_t accountId, std::int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    return db_.transaction([&] {
        std::vector<Reward> rewards;
        auto query = db_.prepare(
            "SELECT reward_type, gold, diamond, hero_souls, ascend, monster_card, other, memo FROM rewards "
            "WHERE account_id = ? AND delivered_at IS NULL ORDER BY id");
        query.bind(1, accountId);
        std::int64_t diamonds = 0;
        while (query.step()) {
            Reward reward;
            reward.rewardType = static_cast<int>(query.integer(0));
            reward.gold = query.integer(1);
            reward.diamond = query.integer(2);
            reward.heroSouls = query.integer(3);
            reward.ascend = query.integer(4);
            reward.monsterCard = query.integer(5);
            reward.other = query.text(6);
            reward.memo = query.text(7);
            if (reward.diamond > 0) diamonds += reward.diamond;
            rewards.push_back(std::move(reward));
        }
        // Matches the same rows the query has just read, because mutex_ keeps addReward out in
        // between; otherwise a reward could be marked delivered without being returned.
        db_.prepare("UPDATE rewards SET delivered_at = ? WHERE account_id = ? AND delivered_at IS NULL")
            .bind(1, now)
            .bind(2, accountId)
            .run();
        // The client adds the reward's diamonds itself; keep the balance equal.
        db_.prepare("UPDATE accounts SET diamond = diamond + ? WHERE id = ?").bind(1, diamonds).bind(2, accountId).run();
        return rewards;
    });
}

// The account's own row is left out of the check, so a player can send the current nickname again,
// for example to change only the country.
ServerStore::NickOutcome ServerStore::setNickname(std::int64_t accountId, const std::string& nickname,
                                                  const std::string& country) {
    std::lock_guard<std::mutex> lock(mutex_);
    const NickOutcome outcome = db_.transaction([&] {
        auto taken = db_.prepare("SELECT 1 FROM accounts WHERE nickname = ? AND id <> ?");
        taken.bind(1, nickname).bind(2, accountId);
        if (taken.step()) return NickOutcome::Taken;
        db_.prepare("UPDATE accounts SET nickname = ?, country = ? WHERE id = ?")
            .bind(1, nickname)
            .bind(2, country)
            .bind(3, accountId)
            .run();
        return NickOutcome::Saved;
    });
    // The first nickname can bring an account into the ranking, since kRanked asks for one. This
    // is done after the commit and still under mutex_.
    if (outcome == NickOutcome::Saved) refreshRanking(accountId);
    return outcome;
}

// The highest zone believable after that much time. With 100 free zones and 5 seconds per zone, 62
// seconds give 100 + 12 = 112. Negative time, as after a clock set back, counts as 0, and a
// secondsPerZone below 1 counts as 1, which prevents a division by zero.
std::int64_t RankReachBound::zonesAfter(std::int64_t seconds) const {
    return freeZones + std::max<std::int64_t>(seconds, 0) / std::max<std::int64_t>(secondsPerZone, 1);
}

// Works in two steps: a check on the ranking's read connection that ends most calls, then the same
// calculation again under mutex_ before writing. The read lock is released before mutex_ is taken,
// so this method never holds both.
void ServerStore::updateRanking(std::int64_t accountId, std::int64_t highestZone, bool shown, std::int64_t now,
                                ReachBound bound) {
    // Other players see the ranking: no zone beyond what the account's
    // saved game has reached, and none the time since registration cannot
    // have reached (that zone is not ranked at all).
    const auto rankedZone = [&](std::int64_t saved, std::int64_t createdAt) -> std::int64_t {
        // If 500 is reported and the save shows 300, the zone is 300. If the time allows only 250,
        // the result is 0 and not 250, and 0 never raises a stored zone.
        const std::int64_t zone = std::min(highestZone, saved);
        return zone > bound.zonesAfter(now - createdAt) ? 0 : zone;
    };
    {
        // Most calls change nothing and write nothing.
        std::lock_guard<std::mutex> read(rankReadMutex_);
        auto state = rankReader_.prepare(
            "SELECT a.highest_zone, a.show_in_ranking, COALESCE(s.highest_zone, 0), a.created_at FROM accounts a "
            "LEFT JOIN saves s ON s.account_id = a.id WHERE a.id = ?");
        state.bind(1, accountId);
        if (!state.step()) return;
        const std::int64_t zone = rankedZone(state.integer(2), state.integer(3));
        // Nothing to do when the zone is not higher than the ranked one and the visibility stays
        // the same. An unranked result of 0 ends here too, unless the visibility changes.
        if (zone <= state.integer(0) && (state.integer(1) != 0) == shown) return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    db_.transaction([&] {
        auto saved = db_.prepare(
            "SELECT COALESCE(s.highest_zone, 0), a.created_at FROM accounts a "
            "LEFT JOIN saves s ON s.account_id = a.id WHERE a.id = ?");
        saved.bind(1, accountId);
        if (!saved.step()) return;
        // Calculated again because a save may have been committed since the check above, which ran
        // without mutex_.
        const std::int64_t zone = rankedZone(saved.integer(0), saved.integer(1));
        // Only a higher zone is written, so zone_reached_at keeps the time the zone was first
        // ranked. Between accounts with equal zones that time decides the order in
        // accounts_ranking, and a repeated report must not move it.
        db_.prepare("UPDATE accounts SET highest_zone = ?, zone_reached_at = ? WHERE id = ? AND highest_zone < ?")
            .bind(1, zone)
            .bind(2, now)
            .bind(3, accountId)
            .bind(4, zone)
            .run();
        db_.prepare("UPDATE accounts SET show_in_ranking = ? WHERE id = ?").bind(1, shown ? 1 : 0).bind(2, accountId).run();
    });
    refreshRanking(accountId);
}

// With a count of 10 this asks for place 1 and the 9 after it, which rankingAround turns into 1 +
// 9 - 1 + 1 = 10 entries.
std::vector<ServerStore::RankRow> ServerStore::topRanking(int count) { return rankingAround(1, 0, count - 1); }

// The caller must hold rankReadMutex_. Returns nothing for an account that is not ranked and
// leaves rank for the caller to fill; entry may be null when the sort key is not needed.
std::optional<ServerStore::RankRow> ServerStore::rankRow(std::int64_t accountId, RankingIndex::Entry* entry) {
    auto row = rankReader_.prepare((std::string("SELECT highest_zone, zone_reached_at, nickname, country FROM accounts "
                                                "WHERE id = ? AND") + kRanked).c_str());
    row.bind(1, accountId);
    if (!row.step()) return std::nullopt;
    RankRow rank;
    rank.accountId = accountId;
    rank.highestZone = row.integer(0);
    rank.nickname = row.text(2);
    rank.country = row.text(3);
    if (entry) *entry = RankingIndex::Entry{rank.highestZone, row.integer(1), accountId};
    return rank;
}

std::optional<ServerStore::RankRow> ServerStore::rankOf(std::int64_t accountId) {
    std::lock_guard<std::mutex> read(rankReadMutex_);
    RankingIndex::Entry entry;
    auto row = rankRow(accountId, &entry);
    // The place is looked up with the key just read from the file, not with a key remembered in
    // memory.
    if (row) row->rank = ranking_.placeOf(entry);
    return row;
}

// The window is cut off at the top: for rank 3 with 5 before and 5 after, first is max(1, -2) = 1
// and the length 3 + 5 - 1 + 1 = 8, so places 1 to 8 are asked for.
std::vector<ServerStore::RankRow> ServerStore::rankingAround(std::int64_t rank, int before, int after) {
    const std::int64_t first = std::max<std::int64_t>(1, rank - before);
    const auto entries = ranking_.from(first, static_cast<std::size_t>(rank + after - first + 1));
    std::vector<RankRow> rows;
    std::lock_guard<std::mutex> read(rankReadMutex_);
    std::int64_t place = first;
    for (const auto& entry : entries) {
        // An account that left the ranking since keeps no row.
        auto row = rankRow(entry.accountId, nullptr);
        if (!row) continue;
        // The place moves on only for rows that are returned, so the numbers stay consecutive when
        // an entry is skipped.
        row->rank = place++;
        rows.push_back(std::move(*row));
    }
    return rows;
}

// Charges for the message and stores it in one transaction. balance is an output on each outcome:
// the unchanged balance when the post is refused, the reduced one when it is posted. A missing
// nickname is reported before a lack of diamonds.
ServerStore::PostOutcome ServerStore::postMessage(std::int64_t accountId, int mtype, const std::string& memo,
                                                  int mcolor, std::int64_t price, std::int64_t now,
                                                  std::int64_t& balance) {
    std::lock_guard<std::mutex> lock(mutex_);
    return db_.transaction([&] {
        auto account = db_.prepare("SELECT diamond, nickname FROM accounts WHERE id = ?");
        account.bind(1, accountId);
        if (!account.step()) throw std::runtime_error("no such account");
        balance = account.integer(0);
        if (account.isNull(1)) return PostOutcome::NoNickname;
        if (balance < price) return PostOutcome::NoDiamonds;
        balance -= price;
        db_.prepare("UPDATE accounts SET diamond = ? WHERE id = ?").bind(1, balance).bind(2, accountId).run();
        // The name is copied into the message, so messages already posted keep the old name after
        // a nickname change.
        db_.prepare("INSERT INTO messages (account_id, mtype, name, memo, mcolor, created_at) VALUES (?, ?, ?, ?, ?, ?)")
            .bind(1, accountId)
            .bind(2, mtype)
            .bind(3, account.text(1))
            .bind(4, memo)
            .bind(5, mcolor)
            .bind(6, now)
            .run();
        return PostOutcome::Posted;
    });
}

// Pages backwards from the newest. With ids 1 to 50 and a count of 20, beforeMid 0 gives 50 down
// to 31, and passing 31 next gives 30 down to 11.
std::vector<ServerStore::Message> ServerStore::messages(int mtype, std::int64_t beforeMid, int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto query = db_.prepare("SELECT id, name, memo, mcolor FROM messages WHERE mtype = ? AND (? <= 0 OR id < ?) "
                             "ORDER BY id DESC LIMIT ?");
    query.bind(1, mtype).bind(2, beforeMid).bind(3, beforeMid).bind(4, count);
    std::vector<Message> list;
    while (query.step())
        list.push_back(Message{query.integer(0), query.text(1), query.text(2), static_cast<int>(query.integer(3))});
    return list;
}

// A barrage with the same account, sent time and text counts as a re-send: it is not stored twice
// and uses up neither a free one nor a payment. The returns inside the lambda come before any
// write, so Repeated and Unpaid change nothing.
ServerStore::BarrageOutcome ServerStore::addBarrage(std::int64_t accountId, int zone, const std::string& memo,
                                                    int mcolor, std::int64_t sentTime, std::int64_t now,
                                                    std::int64_t dayStart, int freePerDay) {
    std::lock_guard<std::mutex> lock(mutex_);
    BarrageOutcome outcome = BarrageOutcome::Added;
    db_.transaction([&] {
        auto repeated = db_.prepare("SELECT 1 FROM barrages WHERE account_id = ? AND sent_time = ? AND memo = ?");
        repeated.bind(1, accountId).bind(2, sentTime).bind(3, memo);
        if (repeated.step()) {
            outcome = BarrageOutcome::Repeated;
            return;
        }
        // Paid barrages count towards the day's number as well. With 3 free a day the fourth needs
        // a trade 93; once that is spent, bought 1 is not more than spent 1, and the fifth is
        // Unpaid.
        auto sent = db_.prepare("SELECT COUNT(*) FROM barrages WHERE account_id = ? AND created_at >= ?");
        sent.bind(1, accountId).bind(2, dayStart);
        const bool free = sent.step() && sent.integer(0) < freePerDay;
        if (!free) {
            // Every confirmed trade 93 pays for one barrage.
            auto bought = db_.prepare("SELECT COUNT(*) FROM trades WHERE account_id = ? AND item_id = 93 AND errorcode = '0'");
            bought.bind(1, accountId);
            // Both counts cover the account's whole history, so a payment not used today still
            // pays for a barrage on a later day.
            auto spent = db_.prepare("SELECT COUNT(*) FROM barrages WHERE account_id = ? AND paid = 1");
            spent.bind(1, accountId);
            if (!bought.step() || !spent.step() || bought.integer(0) <= spent.integer(0)) {
                outcome = BarrageOutcome::Unpaid;
                return;
            }
        }
        // The paid mark is what spends a trade 93; without it one purchase would pay for any
        // number of barrages.
        db_.prepare("INSERT INTO barrages (account_id, zone, memo, mcolor, sent_time, created_at, paid) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)")
            .bind(1, accountId)
            .bind(2, zone)
            .bind(3, memo)
            .bind(4, mcolor)
            .bind(5, sentTime)
            .bind(6, now)
            .bind(7, free ? 0 : 1)
            .run();
    });
    return outcome;
}

// Counts the way addBarrage does for its free limit, paid ones included, so the two agree on how
// many free ones are left.
int ServerStore::barragesSince(std::int64_t accountId, std::int64_t dayStart) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto sent = db_.prepare("SELECT COUNT(*) FROM barrages WHERE account_id = ? AND created_at >= ?");
    sent.bind(1, accountId).bind(2, dayStart);
    return sent.step() ? static_cast<int>(sent.integer(0)) : 0;
}

std::vector<ServerStore::Barrage> ServerStore::barrages(int zone, int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto query = db_.prepare("SELECT memo, mcolor FROM barrages WHERE zone = ? ORDER BY id DESC LIMIT ?");
    query.bind(1, zone).bind(2, count);
    std::vector<Barrage> list;
    while (query.step()) list.push_back(Barrage{query.text(0), static_cast<int>(query.integer(1))});
    // The query must sort newest first for LIMIT to keep the latest ones; turning the list round
    // returns them oldest first. Of ids 1 to 50 with a count of 3, the result is 48, 49, 50.
    std::reverse(list.begin(), list.end());
    return list;
}

// Returns false only for a malformed code. Adding an existing code replaces its diamonds, uses and
// expiry, but exchange_uses is left alone, so accounts that have used the code still cannot use it
// again.
bool ServerStore::addExchangeCode(const std::string& code, std::int64_t diamond, int uses, std::int64_t expiresAt) {
    if (!validCode(code)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    db_.prepare("INSERT OR REPLACE INTO exchange_codes (code, diamond, uses_left, expires_at) VALUES (?, ?, ?, ?)")
        .bind(1, code)
        .bind(2, diamond)
        .bind(3, uses <= 0 ? -1 : uses)
        .bind(4, expiresAt)
        .run();
    return true;
}

// Only keeps a record: neither the balance nor the orders change here. count and amount are stored
// as the text received.
void ServerStore::recordPurchase(std::int64_t accountId, int itemId, const std::string& count,
                                 const std::string& amount, bool verified, std::int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    db_.prepare("INSERT INTO purchase_records (account_id, item_id, count, amount, verified, created_at) "
                "VALUES (?, ?, ?, ?, ?, ?)")
        .bind(1, accountId)
        .bind(2, itemId)
        .bind(3, count)
        .bind(4, amount)
        .bind(5, verified ? 1 : 0)
        .bind(6, now)
        .run();
}

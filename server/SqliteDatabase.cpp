#include "server/SqliteDatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <thread>

namespace {

sqlite3* openConnection(const std::string& path) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(raw);
        throw std::runtime_error("the database cannot be opened");
    }
    sqlite3_busy_timeout(raw, 5000);
    return raw;
}

}  // namespace

// Copies the log into the database file when a commit asks for it. A
// passive checkpoint never blocks the writer; with synchronous=NORMAL it
// flushes the log before copying and the database file after.
class SqliteDatabase::Checkpointer {
public:
    Checkpointer(const std::string& path, int pages) : db_(openConnection(path)), pages_(pages) {
        sqlite3_exec(db_.get(), "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        thread_ = std::thread([this] { run(); });
    }
    ~Checkpointer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // The log hook of the writing connection, called after each commit.
    static int afterCommit(void* self, sqlite3*, const char*, int pages) {
        auto* checkpointer = static_cast<Checkpointer*>(self);
        checkpointer->logPages_ = pages;
        if (pages >= checkpointer->pages_) {
            {
                std::lock_guard<std::mutex> lock(checkpointer->mutex_);
                checkpointer->due_ = true;
            }
            checkpointer->wake_.notify_one();
        }
        return SQLITE_OK;
    }

    // Before a write on the writing connection. The log starts again from
    // its beginning only when a write begins with all of it copied, which
    // never happens while commits keep coming faster than the copy: the log
    // would grow without end. So once it holds twice the mark, the writer
    // waits for a copy under way and copies the rest itself (a few commits'
    // worth), and its write starts the log again.
    void beforeWrite(sqlite3* writer) {
        if (logPages_ < 2 * pages_) return;
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return !copying_; });
        sqlite3_wal_checkpoint_v2(writer, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        // Asked again by the next commit if a reader kept the log in use.
        logPages_ = 0;
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return due_ || stopping_; });
            if (stopping_) return;
            due_ = false;
            copying_ = true;
            lock.unlock();
            // Busy or short of a reader's snapshot: the next commit asks again.
            sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
            copying_ = false;
            idle_.notify_all();
        }
    }

    std::unique_ptr<sqlite3, Closer> db_;
    const int pages_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    // Pages in the log after the last commit.
    std::atomic<int> logPages_{0};
    bool due_ = false;
    bool copying_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

SqliteDatabase::SqliteDatabase(const std::string& path) : path_(path) {
    // Create the file ourselves so it is never readable by others, even
    // for a moment.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("the database file cannot be created");
    ::close(fd);

    db_.reset(openConnection(path));
    exec("PRAGMA foreign_keys = ON");
    // A commit is in the log, written to the system, before it is answered:
    // it survives the process. Only a power loss can take the last commits
    // since the log was last flushed (at a checkpoint); the file stays whole.
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = NORMAL");
}

SqliteDatabase::~SqliteDatabase() {
    if (checkpointer_) {
        sqlite3_wal_hook(db_.get(), nullptr, nullptr);
        checkpointer_.reset();
    }
    std::lock_guard<std::mutex> lock(idleMutex_);
    for (auto& [sql, statement] : idle_) sqlite3_finalize(statement);
    idle_.clear();
}

void SqliteDatabase::checkpointInBackground(int pages) {
    if (checkpointer_) return;
    checkpointer_ = std::make_unique<Checkpointer>(path_, pages);
    // Replaces SQLite's own checkpoint in the committing call.
    sqlite3_wal_hook(db_.get(), &Checkpointer::afterCommit, checkpointer_.get());
}

void SqliteDatabase::beforeWrite() {
    if (checkpointer_) checkpointer_->beforeWrite(db_.get());
}

void SqliteDatabase::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error("database: " + text);
    }
}

SqliteStatement SqliteDatabase::prepare(const char* sql) {
    {
        std::lock_guard<std::mutex> lock(idleMutex_);
        if (const auto found = idle_.find(sql); found != idle_.end()) {
            sqlite3_stmt* statement = found->second;
            idle_.erase(found);
            return SqliteStatement(db_.get(), statement, this);
        }
    }
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db_.get()));
    }
    return SqliteStatement(db_.get(), raw, this);
}

void SqliteDatabase::giveBack(sqlite3_stmt* statement) noexcept {
    try {
        std::lock_guard<std::mutex> lock(idleMutex_);
        idle_.emplace(sqlite3_sql(statement), statement);
    } catch (...) {
        sqlite3_finalize(statement);
    }
}

/*
 * Wraps one compiled sqlite3_stmt as a move-only handle. Values are bound first, step() or run()
 * then drives the statement, and the column readers look at the row step() has just reached. The
 * destructor and move assignment go through release(), which hands the statement to its owner or
 * finalises it. A null statement_ marks a handle that has been moved from or released.
 */
#include "server/SqliteStatement.h"

#include <stdexcept>
#include <utility>

#include "server/SqliteDatabase.h"

SqliteStatement::SqliteStatement(sqlite3* db, sqlite3_stmt* statement, SqliteDatabase* owner)
    : db_(db), statement_(statement), owner_(owner) {}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_),
      statement_(std::exchange(other.statement_, nullptr)),
      owner_(std::exchange(other.owner_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        release();
        db_ = other.db_;
        // Nulling the source leaves one handle responsible for the statement, so it is not given
        // back twice.
        statement_ = std::exchange(other.statement_, nullptr);
        owner_ = std::exchange(other.owner_, nullptr);
    }
    return *this;
}

SqliteStatement::~SqliteStatement() { release(); }

void SqliteStatement::release() noexcept {
    if (!statement_) return;
    // A reset also ends the read a half-stepped query holds open.
    sqlite3_reset(statement_);
    // sqlite3_reset keeps bound values; uncleared, they would leak into the next use of the same
    // text.
    sqlite3_clear_bindings(statement_);
    if (owner_) {
        owner_->giveBack(statement_);
    } else {
        sqlite3_finalize(statement_);
    }
    statement_ = nullptr;
    owner_ = nullptr;
}

void SqliteStatement::check(int rc) const {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db_));
}

SqliteStatement& SqliteStatement::bind(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `value` may be a temporary.
    check(sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
    check(sqlite3_bind_int64(statement_, index, value));
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
    check(sqlite3_bind_null(statement_, index));
    return *this;
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(statement_);
    check(rc);
    return rc == SQLITE_ROW;
}

void SqliteStatement::run() {
    while (step()) {
    }
}

std::int64_t SqliteStatement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

std::string SqliteStatement::text(int column) const {
    // The text is fetched before its size because this call may convert the value, and the size
    // must be that of the converted form. SQL NULL reads as an empty string; isNull() tells them
    // apart.
    const auto* data = sqlite3_column_text(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return data ? std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
}

bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

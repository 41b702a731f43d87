/*
 * Runs the host's SQL on one SQLite connection with a cache of prepared statements. `open` narrows
 * the file modes, sets the wait for locks and then the journal mode. `execute` is `query` with its
 * rows dropped, and both go through `prepared`, which finds or compiles the statement and binds
 * its parameters. The connection is opened without SQLite's own mutex and nothing here locks, so
 * one instance must not be used by two threads at once.
 */
#include "server/sqlite_database.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

namespace {
// A missing file is skipped and a failed change is ignored, unlike the folder's mode in `open`,
// which must succeed.
void owner_only(const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored))
        std::filesystem::permissions(path,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ignored);
}
}  // namespace

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const std::string& data_folder,
                                                     const DatabaseTimeouts& timeouts, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(data_folder, ec);
    // Saves and key hashes are for this host alone: the folder and its files are the owner's.
    if (!ec)
        std::filesystem::permissions(data_folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ec);
    if (ec) {
        error = "cannot create the data folder: " + ec.message();
        return nullptr;
    }
    const std::string path = (std::filesystem::path(data_folder) / FILE_NAME).string();
    sqlite3* handle = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
        error = "cannot open " + path + ": " + (handle ? sqlite3_errmsg(handle) : "out of memory");
        // SQLite usually gives a handle even when opening fails, to carry the message, so it still
        // has to be closed; closing null does nothing.
        sqlite3_close(handle);
        return nullptr;
    }
    // From here the object owns the handle, so the failure return below closes it through the
    // destructor.
    std::unique_ptr<SqliteDatabase> database(new SqliteDatabase(handle));
    database->limit_wait(timeouts.connect);
    // SQLite makes its journal files with the database file's mode, so this one is set first.
    owner_only(path);
    if (!database->plain("PRAGMA journal_mode=WAL", error) ||
        !database->plain("PRAGMA synchronous=FULL", error))
        return nullptr;
    // Side files left by an earlier run keep the mode they had, whatever the database file's is
    // now.
    for (const char* suffix : {"-wal", "-shm"}) owner_only(path + suffix);
    return database;
}

SqliteDatabase::~SqliteDatabase() {
    // Statements go first: `sqlite3_close` refuses to close a connection that still has any, and
    // the handle would leak.
    for (auto& [sql, statement] : statements) sqlite3_finalize(statement);
    sqlite3_close(db);
}

void SqliteDatabase::limit_wait(std::chrono::milliseconds limit) {
    // SQLite takes 0 or less as no waiting at all, so the limit is at least 1 ms.
    sqlite3_busy_timeout(db, static_cast<int>(std::max<std::int64_t>(1, limit.count())));
}

bool SqliteDatabase::plain(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// Takes the write lock at once. A plain BEGIN would take it at the first write, where a
// transaction that has already read can fail as busy without the wait helping.
bool SqliteDatabase::begin(std::string& error) { return plain("BEGIN IMMEDIATE", error); }

bool SqliteDatabase::commit(std::string& error) {
    if (plain("COMMIT", error)) return true;
    // A COMMIT refused as busy leaves the transaction open, and the next `begin` would then fail
    // inside it.
    rollback();
    return false;
}

void SqliteDatabase::rollback() {
    std::string ignored;
    // Some errors make SQLite roll back by itself; autocommit is then on again and a second
    // ROLLBACK would be an error.
    if (!sqlite3_get_autocommit(db)) plain("ROLLBACK", ignored);
}

sqlite3_stmt* SqliteDatabase::prepared(std::string_view sql, std::span<const SqlParam> params,
                                       std::string& error) {
    // The key is the whole text and entries stay until the connection closes, so changing values
    // belong in `params`, not in the text.
    auto found = statements.find(sql);
    if (found == statements.end()) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
            SQLITE_OK) {
            error = sqlite3_errmsg(db);
            return nullptr;
        }
        found = statements.emplace(std::string(sql), statement).first;
    }
    sqlite3_stmt* statement = found->second;
    // A statement has to be reset before it can be bound again, and a reset alone keeps the old
    // values, hence the separate clearing.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // Bound by name, so "$2" is the second parameter wherever it first appears in the text.
    for (std::size_t i = 0; i < params.size(); ++i) {
        const std::string name = "$" + std::to_string(i + 1);
        const int index = sqlite3_bind_parameter_index(statement, name.c_str());
        if (index == 0) continue;
        const int bound = std::visit(
            [&](const auto& value) {
                // SQLITE_TRANSIENT makes SQLite copy the text, so the parameters need not outlive
                // this call.
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::int64_t>)
                    return sqlite3_bind_int64(statement, index, value);
                else
                    return sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()),
                                             SQLITE_TRANSIENT);
            },
            params[i]);
        if (bound != SQLITE_OK) {
            error = sqlite3_errmsg(db);
            return nullptr;
        }
    }
    return statement;
}

bool SqliteDatabase::execute(std::string_view sql, std::span<const SqlParam> params, std::int64_t& changed,
                             std::string& error) {
    std::vector<SqlRow> rows;
    if (!query(sql, params, rows, error)) return false;
    // Counts the rows of the latest INSERT, UPDATE or DELETE; a statement of another kind, such as
    // CREATE TABLE, leaves the earlier count standing.
    changed = sqlite3_changes64(db);
    return true;
}

bool SqliteDatabase::query(std::string_view sql, std::span<const SqlParam> params, std::vector<SqlRow>& rows,
                           std::string& error) {
    sqlite3_stmt* statement = prepared(sql, params, error);
    if (!statement) return false;
    rows.clear();
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        SqlRow row;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            // The text is asked for before its length, since the call may convert the value: an
            // integer 42 becomes "42" with 2 bytes. NULL comes out as an empty string, the same as
            // empty text.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            row.emplace_back(text ? std::string(text, sqlite3_column_bytes(statement, column))
                                  : std::string());
        }
        rows.push_back(std::move(row));
    }
    // Ends the statement's hold on the database, even after a failure. Resetting a failed
    // statement keeps the step's error, so the message read below is still the right one.
    sqlite3_reset(statement);
    if (step == SQLITE_DONE) return true;
    error = sqlite3_errmsg(db);
    return false;
}

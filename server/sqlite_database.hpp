#pragma once
// The embedded default: one SQLite file in the host's data folder, in WAL mode with full
// syncing, so an acknowledged write survives the process being killed at any moment.

#include <map>
#include <memory>
#include <string>

#include "server/database.hpp"

struct sqlite3;
struct sqlite3_stmt;

class SqliteDatabase final : public Database {
public:
    static constexpr const char* FILE_NAME = "vesk-host.sqlite3";
    static std::unique_ptr<SqliteDatabase> open(const std::string& data_folder,
                                                const DatabaseTimeouts& timeouts, std::string& error);
    ~SqliteDatabase() override;

    bool begin(std::string& error) override;
    bool commit(std::string& error) override;
    void rollback() override;
    bool lock_schema(std::string&) override { return true; }  // `begin` already holds the file
    bool execute(std::string_view sql, std::span<const SqlParam> params, std::int64_t& changed,
                 std::string& error) override;
    bool query(std::string_view sql, std::span<const SqlParam> params, std::vector<SqlRow>& rows,
               std::string& error) override;
    std::string_view row_lock() const override { return ""; }
    std::string_view engine() const override { return "sqlite"; }
    // A writer waits this long for another process's or host's write lock.
    void limit_wait(std::chrono::milliseconds limit) override;

private:
    explicit SqliteDatabase(sqlite3* handle) : db(handle) {}
    bool plain(const char* sql, std::string& error);
    sqlite3_stmt* prepared(std::string_view sql, std::span<const SqlParam> params, std::string& error);

    sqlite3* db = nullptr;
    // Statements are few and fixed; keeping them prepared saves a parse per request.
    std::map<std::string, sqlite3_stmt*, std::less<>> statements;
};

#pragma once
// One SQL connection as the host's stores see it, whichever engine holds the data. Every
// statement takes its outside values as bound parameters, written $1, $2, ... in the text,
// so nothing a client sends can change what a statement does. A store runs each request's
// writes between `begin` and `commit`, so a request lands whole or not at all.

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

using SqlParam = std::variant<std::int64_t, std::string>;
// Every column as text; the schema holds no nulls.
using SqlRow = std::vector<std::string>;

class Database {
public:
    virtual ~Database() = default;

    // A write transaction: on SQLite it takes the write lock at once, so two writers never
    // both read a revision and then race to replace it.
    virtual bool begin(std::string& error) = 0;
    virtual bool commit(std::string& error) = 0;
    virtual void rollback() = 0;
    // Serialises schema changes of several hosts starting on one database; inside `begin`.
    virtual bool lock_schema(std::string& error) = 0;

    // `changed` receives the rows a statement changed.
    virtual bool execute(std::string_view sql, std::span<const SqlParam> params, std::int64_t& changed,
                         std::string& error) = 0;
    virtual bool query(std::string_view sql, std::span<const SqlParam> params, std::vector<SqlRow>& rows,
                       std::string& error) = 0;

    // Appended to a SELECT inside a write transaction: the row stays locked until commit.
    // Empty where the transaction already holds the whole database.
    virtual std::string_view row_lock() const = 0;
    virtual std::string_view engine() const = 0;

    // How long the statements that follow may wait, in all, on locks or on the server before
    // they fail with the engine's error (or, for a server that stops answering, our own).
    virtual void limit_wait(std::chrono::milliseconds limit) = 0;
};

struct DatabaseTimeouts {
    std::chrono::milliseconds statement{2000};  // one request's statements, waits included
    std::chrono::milliseconds connect{5000};    // reaching the server and signing in
};

// Opens the engine a connection text names: empty for SQLite in `data_folder`, anything else
// is a PostgreSQL connection string. Statements may wait the connect time-out until the
// first `limit_wait`, so the schema can be brought up to date on a busy database.
std::unique_ptr<Database> open_database(const std::string& data_folder, const std::string& connection,
                                        const DatabaseTimeouts& timeouts, std::string& error);

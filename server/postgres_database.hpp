#pragma once
// The backend for scale: a PostgreSQL database named by a libpq connection string, shared by
// any number of hosts. Every wait on the server is bounded: the server cancels a statement
// past its `statement_timeout`, and a server that stops answering altogether (stopped, or cut
// off) is given up by our own deadline; the connection is then dropped and made again by the
// next request.

#include <chrono>
#include <memory>
#include <string>

#include "server/database.hpp"

struct pg_conn;
struct pg_result;

class PostgresDatabase final : public Database {
public:
    using Clock = std::chrono::steady_clock;

    // The advisory lock that serialises schema changes across hosts.
    static constexpr std::int64_t SCHEMA_LOCK = 0x56455348;
    // Past the statement time-out, how long we still wait for the server's own refusal, whose
    // words are better for the operator than ours.
    static constexpr std::chrono::milliseconds ANSWER_GRACE{500};

    // Nothing, with `error` set, when the server cannot be reached and signed in to within the
    // connect time-out.
    static std::unique_ptr<PostgresDatabase> open(const std::string& connection,
                                                  const DatabaseTimeouts& timeouts, std::string& error);
    ~PostgresDatabase() override;

    bool begin(std::string& error) override;
    bool commit(std::string& error) override;
    void rollback() override;
    bool lock_schema(std::string& error) override;
    bool execute(std::string_view sql, std::span<const SqlParam> params, std::int64_t& changed,
                 std::string& error) override;
    bool query(std::string_view sql, std::span<const SqlParam> params, std::vector<SqlRow>& rows,
               std::string& error) override;
    std::string_view row_lock() const override { return " FOR UPDATE"; }
    std::string_view engine() const override { return "postgresql"; }
    void limit_wait(std::chrono::milliseconds limit) override { deadline = Clock::now() + limit; }

private:
    PostgresDatabase(std::string connection, const DatabaseTimeouts& timeouts)
        : connection(std::move(connection)), timeouts(timeouts) {}
    bool connect(std::string& error);
    void disconnect();
    bool run(std::string_view sql, std::span<const SqlParam> params, std::vector<SqlRow>* rows,
             std::int64_t* changed, std::string& error);
    // The next result of the statement sent, or nothing when the server's answer is late.
    pg_result* next_result(Clock::time_point limit, bool& late);
    std::string late_text() const;

    std::string connection;
    DatabaseTimeouts timeouts;
    pg_conn* conn = nullptr;  // nothing after the server stopped answering
    Clock::time_point deadline;
};

#pragma once
// The backend for scale: a PostgreSQL database named by a libpq connection string, shared by
// any number of hosts.

#include <memory>
#include <string>

#include "server/database.hpp"

struct pg_conn;

class PostgresDatabase final : public Database {
public:
    // The advisory lock that serialises schema changes across hosts.
    static constexpr std::int64_t SCHEMA_LOCK = 0x56455348;

    static std::unique_ptr<PostgresDatabase> open(const std::string& connection, std::string& error);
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

private:
    explicit PostgresDatabase(pg_conn* handle) : conn(handle) {}
    bool run(std::string_view sql, std::span<const SqlParam> params, std::vector<SqlRow>* rows,
             std::int64_t* changed, std::string& error);

    pg_conn* conn = nullptr;
};

#include "server/postgres_database.hpp"

#include <libpq-fe.h>

std::unique_ptr<PostgresDatabase> PostgresDatabase::open(const std::string& connection, std::string& error) {
    PGconn* handle = PQconnectdb(connection.c_str());
    if (!handle || PQstatus(handle) != CONNECTION_OK) {
        // libpq's message names the server, never the password.
        error = handle ? PQerrorMessage(handle) : "out of memory";
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        PQfinish(handle);
        return nullptr;
    }
    return std::unique_ptr<PostgresDatabase>(new PostgresDatabase(handle));
}

PostgresDatabase::~PostgresDatabase() { PQfinish(conn); }

bool PostgresDatabase::begin(std::string& error) { return run("BEGIN", {}, nullptr, nullptr, error); }

bool PostgresDatabase::commit(std::string& error) {
    if (run("COMMIT", {}, nullptr, nullptr, error)) return true;
    rollback();
    return false;
}

void PostgresDatabase::rollback() {
    std::string ignored;
    if (PQtransactionStatus(conn) != PQTRANS_IDLE) run("ROLLBACK", {}, nullptr, nullptr, ignored);
}

bool PostgresDatabase::lock_schema(std::string& error) {
    const SqlParam key[] = {SCHEMA_LOCK};
    std::vector<SqlRow> rows;
    return run("SELECT pg_advisory_xact_lock($1::bigint)", key, &rows, nullptr, error);
}

bool PostgresDatabase::execute(std::string_view sql, std::span<const SqlParam> params, std::int64_t& changed,
                               std::string& error) {
    return run(sql, params, nullptr, &changed, error);
}

bool PostgresDatabase::query(std::string_view sql, std::span<const SqlParam> params,
                             std::vector<SqlRow>& rows, std::string& error) {
    return run(sql, params, &rows, nullptr, error);
}

bool PostgresDatabase::run(std::string_view sql, std::span<const SqlParam> params, std::vector<SqlRow>* rows,
                           std::int64_t* changed, std::string& error) {
    std::vector<std::string> texts;
    texts.reserve(params.size());
    for (const SqlParam& param : params)
        texts.push_back(std::visit(
            [](const auto& value) {
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::int64_t>)
                    return std::to_string(value);
                else
                    return value;
            },
            param));
    std::vector<const char*> values;
    for (const std::string& text : texts) values.push_back(text.c_str());
    // A server restart leaves the connection broken; the next request gets a fresh one.
    if (PQstatus(conn) == CONNECTION_BAD) PQreset(conn);
    const std::string statement(sql);
    PGresult* result = PQexecParams(conn, statement.c_str(), static_cast<int>(values.size()), nullptr,
                                    values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok) {
        // The primary line only: a DETAIL line may quote a row's values.
        const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        error = primary ? std::string(primary) + (state ? std::string(" (") + state + ")" : "")
                        : std::string(PQerrorMessage(conn));
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    } else {
        if (rows) {
            rows->clear();
            for (int r = 0; r < PQntuples(result); ++r) {
                SqlRow row;
                for (int c = 0; c < PQnfields(result); ++c)
                    row.emplace_back(PQgetvalue(result, r, c),
                                     static_cast<std::size_t>(PQgetlength(result, r, c)));
                rows->push_back(std::move(row));
            }
        }
        if (changed) {
            const char* tuples = PQcmdTuples(result);
            *changed = tuples && *tuples ? std::stoll(tuples) : 0;
        }
    }
    PQclear(result);
    return ok;
}

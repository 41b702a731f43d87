#include "server/postgres_database.hpp"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace {
using Clock = PostgresDatabase::Clock;

// Waits until the socket is ready for `events` or `limit` passes; false when it passed.
bool wait_for(int socket, short events, Clock::time_point limit) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count();
        if (left <= 0 || socket < 0) return false;
        pollfd entry{socket, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<std::int64_t>(left, 1000)));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

std::string whole_seconds(std::chrono::milliseconds span) {
    return std::to_string((span.count() + 999) / 1000) + " s";
}
}  // namespace

std::unique_ptr<PostgresDatabase> PostgresDatabase::open(const std::string& connection,
                                                         const DatabaseTimeouts& timeouts,
                                                         std::string& error) {
    std::unique_ptr<PostgresDatabase> database(new PostgresDatabase(connection, timeouts));
    database->limit_wait(timeouts.connect);
    if (!database->connect(error)) return nullptr;
    return database;
}

PostgresDatabase::~PostgresDatabase() { disconnect(); }

void PostgresDatabase::disconnect() {
    PQfinish(conn);
    conn = nullptr;
}

std::string PostgresDatabase::late_text() const {
    return "the database did not answer within " + whole_seconds(timeouts.statement);
}

// Without blocking, so the connect time-out (and a request's own deadline) holds even against
// a server that takes the connection and never says a word.
bool PostgresDatabase::connect(std::string& error) {
    disconnect();
    const char* keywords[] = {"dbname", nullptr};
    const char* values[] = {connection.c_str(), nullptr};
    conn = PQconnectStartParams(keywords, values, 1);
    const Clock::time_point started = Clock::now();
    // A request's own deadline may be nearer than the connect time-out.
    const Clock::time_point limit = std::min(deadline, started + timeouts.connect);
    PostgresPollingStatusType polled = PGRES_POLLING_WRITING;
    while (conn && PQstatus(conn) != CONNECTION_BAD && polled != PGRES_POLLING_OK &&
           polled != PGRES_POLLING_FAILED) {
        if (!wait_for(PQsocket(conn), polled == PGRES_POLLING_READING ? POLLIN : POLLOUT, limit)) {
            error = "the database did not answer within " +
                    whole_seconds(std::chrono::duration_cast<std::chrono::milliseconds>(limit - started));
            disconnect();
            return false;
        }
        polled = PQconnectPoll(conn);
    }
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        // libpq's message names the server, never the password.
        error = conn ? trimmed(PQerrorMessage(conn)) : "out of memory";
        disconnect();
        return false;
    }
    PQsetnonblocking(conn, 1);
    // The server's own guard; ours below only catches a server that no longer answers.
    const std::string limit_sql = "SET statement_timeout = " + std::to_string(timeouts.statement.count());
    return run(limit_sql, {}, nullptr, nullptr, error);
}

bool PostgresDatabase::begin(std::string& error) { return run("BEGIN", {}, nullptr, nullptr, error); }

bool PostgresDatabase::commit(std::string& error) {
    if (run("COMMIT", {}, nullptr, nullptr, error)) return true;
    rollback();
    return false;
}

void PostgresDatabase::rollback() {
    std::string ignored;
    if (conn && PQtransactionStatus(conn) != PQTRANS_IDLE) run("ROLLBACK", {}, nullptr, nullptr, ignored);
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

// A broken connection returns nothing with `late` unset; its error is libpq's.
pg_result* PostgresDatabase::next_result(Clock::time_point limit, bool& late) {
    while (PQflush(conn) == 1) {
        if (!wait_for(PQsocket(conn), POLLIN | POLLOUT, limit)) {
            late = true;
            return nullptr;
        }
        if (!PQconsumeInput(conn)) return nullptr;
    }
    while (PQisBusy(conn)) {
        if (!wait_for(PQsocket(conn), POLLIN, limit)) {
            late = true;
            return nullptr;
        }
        if (!PQconsumeInput(conn)) return nullptr;
    }
    return PQgetResult(conn);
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
    // A server restart or a stall leaves the connection broken; the next request gets a fresh one.
    if ((!conn || PQstatus(conn) == CONNECTION_BAD) && !connect(error)) return false;
    const std::string statement(sql);
    if (!PQsendQueryParams(conn, statement.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                           nullptr, nullptr, 0)) {
        error = trimmed(PQerrorMessage(conn));
        return false;
    }
    bool late = false;
    PGresult* result = next_result(deadline + ANSWER_GRACE, late);
    // The rest of the statement's results, up to the end that frees the connection.
    for (PGresult* rest = result; rest && !late;) {
        rest = next_result(deadline + ANSWER_GRACE, late);
        PQclear(rest);
    }
    if (late) {
        // What the server may still send belongs to a statement no one waits for.
        PQclear(result);
        disconnect();
        error = late_text();
        return false;
    }
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok) {
        // The primary line only: a DETAIL line may quote a row's values.
        const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        error = trimmed(primary ? std::string(primary) + (state ? std::string(" (") + state + ")" : "")
                                : std::string(PQerrorMessage(conn)));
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

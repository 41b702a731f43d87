/*
 * Stores uploaded pilots and answers with pages of the ranking, computing positions in SQL on each
 * request instead of storing them. An upload runs write() and then builds its reply through a
 * Reader inside the same transaction, so the page already shows the new values; a read uses the
 * Reader alone. Failures travel as an Outcome whose status decides whether the transaction is
 * kept. Statement texts, parameter lists and the Column enum are tied together by position, so a
 * change to one needs the others changed too.
 */
#include "server/pilot_store.hpp"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <vector>

#include "network/pilot_standing.hpp"
#include "platform/json.hpp"
#include "server/key_hash.hpp"
#include "server/request_sql.hpp"

namespace {
constexpr std::int64_t SECONDS_PER_DAY = 86400;

// The columns every shown row is made of, in this order.
constexpr std::string_view COLUMNS =
    "p.pilot_id, p.name, p.xp, p.honor, p.pilot_points, p.gate_mask, p.gate_alpha, p.gate_beta,"
    " p.gate_gamma, p.gate_delta, p.ship_rating, p.appearance, p.created_at";
// Indexes into a selected row: the first thirteen follow COLUMNS, SCORE is the expression both row
// queries append, and POSITION exists only in the row that Reader::pilot selects.
enum Column {
    PILOT_ID,
    NAME,
    XP,
    HONOR,
    PILOT_POINTS,
    GATE_MASK,
    ALPHA,
    BETA,
    GAMMA,
    DELTA,
    SHIP,
    APPEARANCE,
    CREATED_AT,
    SCORE,
    POSITION
};

// Rank points of the pilot under `alias`, with $1 the host's Unix seconds. Integer division
// on both engines gives whole days of service.
std::string score(std::string_view alias) {
    // With created_at 100000 and $1 at 359199, 259199 seconds have passed, which divides to 2
    // whole days; one second later it is 3. Every statement using this text must bind the clock as
    // its first parameter.
    const std::string a(alias);
    const std::string per_day = std::to_string(static_cast<int>(PilotStanding::POINTS_PER_DAY));
    return "(" + a + ".base_points + " + per_day + " * (($1 - " + a + ".created_at) / " +
           std::to_string(SECONDS_PER_DAY) + "))";
}

// The ranking's order: more points first, then the earlier pilot, then the id.
std::string ahead_of(std::string_view q, std::string_view p) {
    // True when q ranks strictly before p. As the id settles the last tie, no two pilots share a
    // place, and counting the rows ahead gives a unique position. It must stay the same order as
    // the ORDER BY in Reader::page, or a pilot's own position would disagree with the page it
    // appears on.
    const std::string qs = score(q), ps = score(p), qa(q), pa(p);
    return qs + " > " + ps + " OR (" + qs + " = " + ps + " AND (" + qa + ".created_at < " + pa +
           ".created_at OR (" + qa + ".created_at = " + pa + ".created_at AND " + qa + ".pilot_id < " + pa +
           ".pilot_id)))";
}

PilotStore::Outcome refused(int status, const char* reason) { return {status, {}, 0, reason, {}}; }
// Also used when JSON writing fails, so the text is not always the engine's. It goes in
// `database_error` while `reason` keeps its fixed word.
PilotStore::Outcome unavailable(std::string database_error) {
    PilotStore::Outcome outcome = refused(503, "storage_unavailable");
    outcome.database_error = std::move(database_error);
    return outcome;
}

// One shown row; `own` adds the registration time, `profile` the ship appearance, which the
// game judges against its catalogue only on a profile.
Value row_value(const SqlRow& row, std::int64_t position, std::int64_t total, bool own, bool profile) {
    // The level is derived from the stored xp on each read. It also feeds the rank badge below,
    // which is told whether the pilot has reached RANKED_LEVEL.
    const std::int64_t level = PilotStanding::level_for_xp(whole_number(row[XP]));
    Value::Dictionary out{
        {"name", Value(row[NAME])},
        {"pilot_id", Value(row[PILOT_ID])},
        {"pilot_level", Value(level)},
        {"honor", Value(whole_number(row[HONOR]))},
        {"position", Value(position)},
        {"rank_index",
         Value(std::int64_t{PilotStanding::rank_for(position, total, level >= PilotStanding::RANKED_LEVEL)})},
        {"rank_points", Value(std::max(0.0, std::strtod(row[SCORE].c_str(), nullptr)))},
        {"pilot_points", Value(whole_number(row[PILOT_POINTS]))},
        {"gate_mask", Value(whole_number(row[GATE_MASK]))},
        {"gate_completions", Value(Value::Dictionary{{"alpha", Value(whole_number(row[ALPHA]))},
                                                     {"beta", Value(whole_number(row[BETA]))},
                                                     {"gamma", Value(whole_number(row[GAMMA]))},
                                                     {"delta", Value(whole_number(row[DELTA]))}})},
        {"ship_rating", Value(whole_number(row[SHIP]))},
    };
    if (own) out.set("created_at", Value(whole_number(row[CREATED_AT])));
    if (profile) {
        // Stored text that does not parse leaves the key out; the rest of the profile is still
        // sent.
        if (auto appearance = Json::parse(row[APPEARANCE])) out.set("appearance", std::move(*appearance));
    }
    return Value(std::move(out));
}

// The SELECTs behind one reply, all scored at the same `now` so that points and positions agree
// between the page and the single rows. A method that returns false leaves the cause in `error`.
// It borrows the database and opens no transaction itself; the caller does that.
class Reader {
public:
    Reader(Database& database, std::int64_t now_seconds) : database(database), now{now_seconds} {}

    bool total(std::int64_t& count) {
        std::vector<SqlRow> rows;
        if (!database.query("SELECT COUNT(*) FROM pilots", {}, rows, error)) return false;
        // This count must come before any row is built, as the rank badge depends on both position
        // and total.
        count = rows.empty() ? 0 : whole_number(rows[0].at(0));
        return true;
    }

    bool page(std::int64_t page, std::int64_t total, Value::Array& out) {
        // Pages count from 0 and positions from 1: page 2 skips 16 rows, so its first row gets
        // position 2 * 8 + 0 + 1 = 17. A page past the end yields no rows and is still a success.
        const SqlParam params[] = {now, page * PilotStore::PAGE_ROWS};
        std::vector<SqlRow> rows;
        const std::string sql =
            "SELECT " + std::string(COLUMNS) + ", " + score("p") + " FROM pilots p ORDER BY " + score("p") +
            " DESC, p.created_at, p.pilot_id LIMIT " + std::to_string(PilotStore::PAGE_ROWS) + " OFFSET $2";
        if (!database.query(sql, params, rows, error)) return false;
        for (std::size_t i = 0; i < rows.size(); ++i)
            out.push_back(row_value(rows[i], page * PilotStore::PAGE_ROWS + static_cast<std::int64_t>(i) + 1,
                                    total, false, false));
        return true;
    }

    // One pilot with its position; null when the id is not ranked.
    bool pilot(const std::string& pilot_id, std::int64_t total, bool own, Value& out) {
        const SqlParam params[] = {now, pilot_id};
        std::vector<SqlRow> rows;
        // The inner count finds the pilots ahead of this one, so the leader gets 0 and is shown at
        // position 1. The order is spelled out here because a single row has no index in a page to
        // take its place from.
        const std::string sql = "SELECT " + std::string(COLUMNS) + ", " + score("p") +
                                ", (SELECT COUNT(*) FROM pilots q WHERE " + ahead_of("q", "p") +
                                ") FROM pilots p WHERE p.pilot_id = $2";
        if (!database.query(sql, params, rows, error)) return false;
        out = rows.empty() ? Value()
                           : row_value(rows[0], whole_number(rows[0].at(POSITION)) + 1, total, own, !own);
        return true;
    }

    // The reply to a read: the page, the pilot's own row and the profile asked for.
    std::optional<std::string> reply(std::int64_t page_number, const std::string& own_id,
                                     const std::string& profile_id) {
        std::int64_t count = 0;
        Value::Array rows;
        if (!total(count) || !page(page_number, count, rows)) return std::nullopt;
        Value::Dictionary out{{"rows", Value(std::move(rows))}, {"total", Value(count)}};
        for (const auto& [key, id, own] :
             {std::tuple{"own", own_id, true}, std::tuple{"profile", profile_id, false}}) {
            // An empty id means not asked for, while an id without a row is left out of the reply;
            // neither is an error. Only a failed query gives up the whole reply.
            if (id.empty()) continue;
            Value row;
            if (!pilot(id, count, own, row)) return std::nullopt;
            if (!row.is_nil()) out.set(key, std::move(row));
        }
        return Json::write(Value(std::move(out)), error);
    }

    std::string error;

private:
    Database& database;
    std::int64_t now;
};

// What write() needs from the existing row to judge an upload: the key hash it must match and the
// time of the last accepted one.
struct Stored {
    std::string auth_hash;
    std::int64_t uploaded_ms = 0;
};

// The values for $1 to $13, in the order shared by the INSERT and the UPDATE in write(). Each
// statement appends its own from $14 on, so a column added here shifts the numbers in both.
std::vector<SqlParam> columns_of(const PilotPayload& payload, std::string appearance) {
    // A stat the payload does not carry is stored as 0, and so is a gate below.
    const auto stat = [&](const char* key) {
        const auto found = payload.stats.find(key);
        return found == payload.stats.end() ? 0 : found->second;
    };
    const auto gate = [&](const char* key) {
        const auto found = payload.gate_completions.find(key);
        return found == payload.gate_completions.end() ? 0 : found->second;
    };
    const PilotStanding::Career career{static_cast<double>(stat("xp")),
                                       static_cast<double>(stat("honor")),
                                       static_cast<double>(stat("npc_points")),
                                       static_cast<double>(stat("pvp_points")),
                                       static_cast<double>(stat("deaths")),
                                       static_cast<double>(payload.missions),
                                       payload.ship_rating};
    // The points go in as text, which both engines read into their real column exactly.
    char points[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // at most 24 characters, so the buffer holds it. It adds no terminating zero, hence the end
    // pointer.
    const auto end = std::to_chars(points, points + sizeof points, PilotStanding::base_points(career)).ptr;
    return {payload.pilot_id,
            payload.name,
            stat("xp"),
            stat("honor"),
            std::string(points, end),
            std::int64_t{payload.pilot_points},
            std::int64_t{payload.gate_mask},
            gate("alpha"),
            gate("beta"),
            gate("gamma"),
            gate("delta"),
            std::int64_t{payload.ship_rating},
            std::move(appearance)};
}

// Inserts or updates the pilot's row within the caller's transaction, which the caller must end. A
// default Outcome, status 200 with an empty body, means the row was written; upload() then fills
// in the reply.
PilotStore::Outcome write(Database& database, const PilotPayload& payload, std::int64_t now_ms) {
    std::string error;
    const SqlParam id[] = {payload.pilot_id};
    std::vector<SqlRow> rows;
    // Where the engine has a row lock, a second upload for the same pilot waits here until the
    // first one's transaction ends. With no row yet there is nothing to lock, which is why the
    // INSERT handles conflicts itself.
    if (!database.query("SELECT auth_hash, uploaded_ms FROM pilots WHERE pilot_id = $1" +
                            std::string(database.row_lock()),
                        id, rows, error))
        return unavailable(error);
    Value::Dictionary appearance;
    for (const auto& [key, text] : payload.appearance) appearance.set(key, Value(text));
    const auto appearance_text = Json::write(Value(std::move(appearance)), error);
    if (!appearance_text) return unavailable(error);
    std::vector<SqlParam> params = columns_of(payload, *appearance_text);
    std::int64_t changed = 0;
    if (rows.empty()) {
        // created_at is in seconds, the unit score() subtracts in, while uploaded_ms stays in
        // milliseconds for the interval check.
        params.insert(params.end(), {KeyHash::of(payload.auth_key), now_ms / 1000, now_ms});
        // A first upload racing another of the same id: the loser changes nothing and hears 409.
        if (!database.execute(
                "INSERT INTO pilots (pilot_id, name, xp, honor, base_points, pilot_points, gate_mask,"
                " gate_alpha, gate_beta, gate_gamma, gate_delta, ship_rating, appearance, auth_hash,"
                " created_at, uploaded_ms) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12,"
                " $13, $14, $15, $16) ON CONFLICT (pilot_id) DO NOTHING",
                params, changed, error))
            return unavailable(error);
        return changed == 1 ? PilotStore::Outcome{} : refused(409, "sync_conflict");
    }
    const Stored stored{rows[0].at(0), whole_number(rows[0].at(1))};
    // The key is judged before the interval, so a wrong key gets 401 however recent the last
    // upload was.
    if (!KeyHash::matches(payload.auth_key, stored.auth_hash)) return refused(401, "unauthorized");
    // A clock that stepped back counts as a full interval, so no pilot is held out for long.
    const std::int64_t since = now_ms - stored.uploaded_ms;
    if (since >= 0 && since < PilotStore::WRITE_INTERVAL_MS) {
        PilotStore::Outcome outcome = refused(429, "write_interval");
        // Rounded up so that a client waiting this long is not turned away again: 3500 ms after
        // the last upload 6500 ms remain, and (6500 + 999) / 1000 gives 7. With 1 ms left it is 1,
        // never 0.
        outcome.retry_after = static_cast<int>((PilotStore::WRITE_INTERVAL_MS - since + 999) / 1000);
        return outcome;
    }
    params.insert(params.end(), {now_ms, stored.uploaded_ms});
    // The row changes only if uploaded_ms is still the value read above; if another upload got in
    // between, no row matches and the answer is 409. created_at and auth_hash are not set, so days
    // of service and the key carry over from the first upload.
    if (!database.execute(
            "UPDATE pilots SET name = $2, xp = $3, honor = $4, base_points = $5, pilot_points = $6,"
            " gate_mask = $7, gate_alpha = $8, gate_beta = $9, gate_gamma = $10, gate_delta = $11,"
            " ship_rating = $12, appearance = $13, uploaded_ms = $14"
            " WHERE pilot_id = $1 AND uploaded_ms = $15",
            params, changed, error))
        return unavailable(error);
    return changed == 1 ? PilotStore::Outcome{} : refused(409, "sync_conflict");
}
}  // namespace

PilotStore::Outcome PilotStore::upload(Database& database, const PilotPayload& payload, std::int64_t page,
                                       std::int64_t now_ms) {
    std::string error;
    if (!database.begin(error)) return unavailable(error);
    Outcome outcome = write(database, payload, now_ms);
    if (outcome.status == 200) {
        Reader reader(database, now_ms / 1000);
        // The uploader's id goes in as the own id, so the reply carries its row even when it is
        // not on the requested page; no profile is asked for.
        const auto body = reader.reply(page, payload.pilot_id, {});
        outcome = body ? Outcome{200, *body, 0, {}, {}} : unavailable(reader.error);
    }
    // This also catches a reply that failed after a successful write, so a 503 from there leaves
    // no stored change and the pilot's write interval does not start.
    if (outcome.status != 200) {
        database.rollback();
        return outcome;
    }
    return database.commit(error) ? outcome : unavailable(error);
}

PilotStore::Outcome PilotStore::read(Database& database, const PilotQuery& query, std::int64_t now_ms) {
    // Several SELECTs that must agree on one ranking: one transaction.
    std::string error;
    if (!database.begin(error)) return unavailable(error);
    Reader reader(database, now_ms / 1000);
    const auto body = reader.reply(query.page, query.pilot_id, query.profile_id);
    // Nothing was written, so ending with a rollback loses nothing and serves success and failure
    // alike.
    database.rollback();
    return body ? Outcome{200, *body, 0, {}, {}} : unavailable(reader.error);
}

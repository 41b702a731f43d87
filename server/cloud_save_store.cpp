/*
 * Runs one checked cloud-save request against the cloud_saves table and answers with an HTTP
 * status, a revision and, for a load, the envelope. A load is a single SELECT; a save or a delete
 * runs between begin and commit, and a status other than 200 rolls it back. Each operation first
 * reads the row through find, then tests existence, key and revision in that order before it
 * writes. The revision is the guard against lost updates: a client must name the one it last saw.
 */
#include "server/cloud_save_store.hpp"

#include <charconv>
#include <optional>

#include "server/key_hash.hpp"

namespace {
// The columns of one row that the checks need; auth_hash is the digest of the key, not the key.
struct Stored {
    std::string auth_hash;
    std::int64_t revision = 0;
    std::string envelope;
};

CloudSaveStore::Outcome refused(int status, const char* reason) { return {status, 0, {}, reason, {}}; }
CloudSaveStore::Outcome unavailable(std::string database_error) {
    CloudSaveStore::Outcome outcome = refused(503, "storage_unavailable");
    outcome.database_error = std::move(database_error);
    return outcome;
}

// A missing row is nothing; a failed query is reported apart through `failed`.
std::optional<Stored> find(Database& database, const std::string& save_id, bool lock, bool& failed,
                           std::string& error) {
    // The column order matters, because the row is read below by position. The lock clause comes
    // from the database object, since its wording depends on the engine.
    const std::string sql =
        std::string("SELECT auth_hash, revision, envelope FROM cloud_saves WHERE save_id = $1") +
        std::string(lock ? database.row_lock() : "");
    const SqlParam params[] = {save_id};
    std::vector<SqlRow> rows;
    // An empty result has two meanings, so callers must test `failed` before they treat it as a
    // missing save.
    failed = !database.query(sql, params, rows, error);
    if (failed || rows.empty()) return std::nullopt;
    Stored stored{rows[0].at(0), 0, rows[0].at(2)};
    const std::string& revision = rows[0].at(1);
    std::from_chars(revision.data(), revision.data() + revision.size(), stored.revision);
    return stored;
}

bool key_matches(const Stored& stored, const std::string& auth_key) {
    return KeyHash::matches(auth_key, stored.auth_hash);
}

// A failed commit turns a finished 200 into a 503, so a client is not told that a write was kept
// when it was not.
CloudSaveStore::Outcome committed(Database& database, CloudSaveStore::Outcome outcome) {
    std::string error;
    return database.commit(error) ? outcome : unavailable(error);
}
}  // namespace

std::string CloudSaveStore::auth_hash(const std::string& auth_key) { return KeyHash::of(auth_key); }

CloudSaveStore::Outcome CloudSaveStore::run(Database& database, const CloudSaveRequest& request,
                                            std::int64_t now) {
    // One SELECT is consistent by itself; only the writes need the write transaction.
    if (request.operation == "load") return load(database, request);
    std::string error;
    if (!database.begin(error)) return unavailable(error);
    // Whatever is not a save is deleted here, which relies on the request having been limited to
    // "save", "load" and "delete", with the load already answered above.
    Outcome outcome = request.operation == "save" ? save(database, request, now) : remove(database, request);
    if (outcome.status != 200) {
        database.rollback();
        return outcome;
    }
    return committed(database, std::move(outcome));
}

CloudSaveStore::Outcome CloudSaveStore::save(Database& database, const CloudSaveRequest& request,
                                             std::int64_t now) {
    bool failed = false;
    std::string error;
    const std::optional<Stored> stored = find(database, request.save_id, true, failed, error);
    if (failed) return unavailable(error);
    // Revision 0 means the client knows of no stored save and wants to create one. The create
    // writes revision 1; the next save names 1 and stores 2.
    const std::int64_t revision = request.revision.value_or(0);
    std::int64_t changed = 0;
    if (revision == 0) {
        if (stored) return refused(409, "revision_conflict");
        const SqlParam params[] = {request.save_id, auth_hash(request.auth_key), request.envelope_text, now};
        // A create racing another create of the same id: the loser changes nothing and hears 409.
        if (!database.execute("INSERT INTO cloud_saves (save_id, auth_hash, revision, envelope, updated_at)"
                              " VALUES ($1, $2, 1, $3, $4) ON CONFLICT (save_id) DO NOTHING",
                              params, changed, error))
            return unavailable(error);
        return changed == 1 ? Outcome{200, 1, {}, {}, {}} : refused(409, "revision_conflict");
    }
    if (!stored) return refused(404, "not_found");
    // The key is tested before the revision, so a wrong key gets 401 whether or not the revision
    // fits.
    if (!key_matches(*stored, request.auth_key)) return refused(401, "unauthorized");
    // The newest revision a client accepts cannot advance further.
    if (stored->revision != revision || revision >= CloudSaveRequest::MAX_REVISION)
        return refused(409, "revision_conflict");
    // The UPDATE repeats the revision test in its WHERE clause. If the row has moved on since the
    // SELECT, no row changes and the client gets 409 instead of overwriting the newer save.
    const SqlParam params[] = {request.save_id, request.envelope_text, revision + 1, now, revision};
    if (!database.execute("UPDATE cloud_saves SET envelope = $2, revision = $3, updated_at = $4"
                          " WHERE save_id = $1 AND revision = $5",
                          params, changed, error))
        return unavailable(error);
    return changed == 1 ? Outcome{200, revision + 1, {}, {}, {}} : refused(409, "revision_conflict");
}

CloudSaveStore::Outcome CloudSaveStore::load(Database& database, const CloudSaveRequest& request) {
    bool failed = false;
    std::string error;
    // No lock is asked for, as a load runs outside the write transaction and changes nothing.
    std::optional<Stored> stored = find(database, request.save_id, false, failed, error);
    if (failed) return unavailable(error);
    if (!stored) return refused(404, "not_found");
    if (!key_matches(*stored, request.auth_key)) return refused(401, "unauthorized");
    return Outcome{200, stored->revision, std::move(stored->envelope), {}, {}};
}

CloudSaveStore::Outcome CloudSaveStore::remove(Database& database, const CloudSaveRequest& request) {
    bool failed = false;
    std::string error;
    const std::optional<Stored> stored = find(database, request.save_id, true, failed, error);
    if (failed) return unavailable(error);
    if (!stored) return refused(404, "not_found");
    if (!key_matches(*stored, request.auth_key)) return refused(401, "unauthorized");
    // An absent revision counts as 0, which matches no row written here: creates store 1 and
    // updates only raise it.
    if (stored->revision != request.revision.value_or(0)) return refused(409, "revision_conflict");
    const SqlParam params[] = {request.save_id};
    std::int64_t changed = 0;
    if (!database.execute("DELETE FROM cloud_saves WHERE save_id = $1", params, changed, error))
        return unavailable(error);
    // The reply carries the revision that was deleted. The id is free afterwards, so a later save
    // with revision 0 starts again at 1.
    return Outcome{200, stored->revision, {}, {}, {}};
}

#include "server/schema_migrations.hpp"

#include <set>

const std::vector<SchemaMigrations::Step>& SchemaMigrations::steps() {
    // Never edit a step that has shipped: add the next one.
    static const std::vector<Step> list = {
        {1,
         "CREATE TABLE cloud_saves ("
         " save_id TEXT PRIMARY KEY,"
         " auth_hash TEXT NOT NULL,"  // SHA-256 of the auth key: a leaked table opens no save
         " revision BIGINT NOT NULL,"
         " envelope TEXT NOT NULL,"  // the client's sealed envelope, kept as the exact JSON text sent
         " updated_at BIGINT NOT NULL)"},
        {2,
         "CREATE TABLE pilots ("
         " pilot_id TEXT PRIMARY KEY,"
         " auth_hash TEXT NOT NULL,"  // SHA-256 of the pilot's auth key
         " name TEXT NOT NULL,"
         " xp BIGINT NOT NULL,"
         " honor BIGINT NOT NULL,"
         " base_points DOUBLE PRECISION NOT NULL,"  // rank points but the days of service
         " pilot_points BIGINT NOT NULL,"
         " gate_mask BIGINT NOT NULL,"
         " gate_alpha BIGINT NOT NULL,"
         " gate_beta BIGINT NOT NULL,"
         " gate_gamma BIGINT NOT NULL,"
         " gate_delta BIGINT NOT NULL,"
         " ship_rating BIGINT NOT NULL,"
         " appearance TEXT NOT NULL,"       // the checked record as JSON text
         " created_at BIGINT NOT NULL,"     // Unix seconds of the first upload
         " uploaded_ms BIGINT NOT NULL)"},  // Unix milliseconds of the last accepted upload
    };
    return list;
}

bool SchemaMigrations::apply(Database& database, std::string& error) {
    std::int64_t changed = 0;
    std::vector<SqlRow> rows;
    if (!database.begin(error)) return false;
    const bool taken =
        database.lock_schema(error) &&
        database.execute("CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT PRIMARY KEY)", {},
                         changed, error) &&
        database.query("SELECT version FROM schema_migrations", {}, rows, error);
    if (!taken) {
        database.rollback();
        return false;
    }
    std::set<std::string> done;
    for (const SqlRow& row : rows) done.insert(row.at(0));
    for (const Step& step : steps()) {
        if (done.contains(std::to_string(step.version))) continue;
        const SqlParam version[] = {std::int64_t{step.version}};
        if (!database.execute(step.sql, {}, changed, error) ||
            !database.execute("INSERT INTO schema_migrations (version) VALUES ($1)", version, changed,
                              error)) {
            error = "schema step " + std::to_string(step.version) + ": " + error;
            database.rollback();
            return false;
        }
    }
    return database.commit(error);
}

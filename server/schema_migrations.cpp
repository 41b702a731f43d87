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
        // Player accounts. The e-mail and cloud code are sealed under the host's account key
        // and found by keyed digests; the password is an scrypt record; codes are SHA-256.
        {3,
         "CREATE TABLE accounts ("
         " account_id TEXT PRIMARY KEY,"
         " username TEXT NOT NULL,"
         " username_key TEXT NOT NULL UNIQUE,"  // lower case: one name whatever its capitals
         " password TEXT NOT NULL,"
         " email TEXT NOT NULL,"
         " email_index TEXT NOT NULL,"
         " cloud_code TEXT NOT NULL,"
         " cloud_index TEXT NOT NULL UNIQUE,"  // a cloud save has one account at most
         " recovery_hash TEXT NOT NULL,"
         " created_at BIGINT NOT NULL)"},
        {4, "CREATE INDEX accounts_by_email ON accounts (email_index)"},
        // One row per account: a new sign-in replaces the session before it.
        {5,
         "CREATE TABLE account_sessions ("
         " account_id TEXT PRIMARY KEY,"
         " token_hash TEXT NOT NULL UNIQUE,"
         " created_at BIGINT NOT NULL,"
         " seen_at BIGINT NOT NULL)"},
        {6,
         "CREATE TABLE account_resets ("
         " account_id TEXT PRIMARY KEY,"
         " code_hash TEXT NOT NULL,"
         " expires_at BIGINT NOT NULL)"},
        // Failed passwords and reset codes per subject ("login:<name>", ...) in a window.
        {7,
         "CREATE TABLE account_attempts ("
         " subject TEXT PRIMARY KEY,"
         " failures BIGINT NOT NULL,"
         " window_start BIGINT NOT NULL)"},
        {8,
         "CREATE TABLE account_recovery_requests ("
         " email_index TEXT PRIMARY KEY,"
         " sent_at BIGINT NOT NULL)"},
        // Public crews. A member is an account (its id); a pilot is in one crew at most and
        // has one pending application at most.
        {9,
         "CREATE TABLE crews ("
         " crew_id TEXT PRIMARY KEY,"
         " name TEXT NOT NULL,"
         " name_key TEXT NOT NULL UNIQUE,"  // lower case: one name whatever its capitals
         " tag TEXT NOT NULL UNIQUE,"
         " description TEXT NOT NULL,"
         " recruitment TEXT NOT NULL,"  // "open" or "approval"
         " tax_rate BIGINT NOT NULL,"   // percent, 0 to 5
         " balance BIGINT NOT NULL,"
         " taxed_until BIGINT NOT NULL,"  // Unix seconds of the last 8-hour period settled
         " score BIGINT NOT NULL,"        // the members' rank points gained in the last 30 days
         " created_at BIGINT NOT NULL)"},
        {10,
         "CREATE TABLE crew_members ("
         " member_id TEXT PRIMARY KEY,"
         " crew_id TEXT NOT NULL,"
         " name TEXT NOT NULL,"
         " role TEXT NOT NULL,"      // "leader", "officer" or "member"
         " pilot_id TEXT NOT NULL,"  // the shared pilot record the member proved, or ""
         " joined_at BIGINT NOT NULL)"},
        {11, "CREATE INDEX crew_members_by_crew ON crew_members (crew_id)"},
        {12,
         "CREATE TABLE crew_applications ("
         " member_id TEXT PRIMARY KEY,"
         " crew_id TEXT NOT NULL,"
         " name TEXT NOT NULL,"
         " created_at BIGINT NOT NULL)"},
        {13,
         "CREATE TABLE crew_bank_log ("
         " entry_id TEXT PRIMARY KEY,"  // "tax:<crew>:<member>:<period>" or "payout:<request id>"
         " crew_id TEXT NOT NULL,"
         " kind TEXT NOT NULL,"
         " member_id TEXT NOT NULL,"
         " amount BIGINT NOT NULL,"
         " reason TEXT NOT NULL,"
         " name TEXT NOT NULL,"
         " actor TEXT NOT NULL,"
         " created_at BIGINT NOT NULL)"},
        {14, "CREATE INDEX crew_bank_log_by_crew ON crew_bank_log (crew_id, created_at)"},
        // Every payout ever made, so a retried request id is paid once, even after its crew ends.
        {15,
         "CREATE TABLE crew_payouts ("
         " request_id TEXT PRIMARY KEY,"
         " crew_id TEXT NOT NULL,"
         " member_id TEXT NOT NULL,"
         " amount BIGINT NOT NULL,"
         " actor_id TEXT NOT NULL)"},
        // Each member's bank wallet (the sum of payouts less taxes, with its revision) and the
        // shards of the last cloud save, with the bank total that save had applied.
        {16,
         "CREATE TABLE crew_wallets ("
         " member_id TEXT PRIMARY KEY,"
         " saved BIGINT NOT NULL,"
         " saved_total BIGINT NOT NULL,"
         " revision BIGINT NOT NULL,"
         " total BIGINT NOT NULL)"},
        // A member's pilot rank points (without the days of service) as last seen each day.
        {17,
         "CREATE TABLE crew_impact ("
         " member_id TEXT NOT NULL,"
         " day BIGINT NOT NULL,"
         " points DOUBLE PRECISION NOT NULL,"
         " PRIMARY KEY (member_id, day))"},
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

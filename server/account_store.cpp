/*
 * Carries out the account operations against the database, each inside one transaction that run
 * opens and closes. run picks the operation, which works through a shared Work holding the SQL
 * state, the request, the time and a commit flag; the operation returns an Outcome and does not
 * commit by itself. run then keeps the writes for a 200 or a raised commit flag and rolls back the
 * rest, and a storage failure replaces the returned outcome with 503. Plain tokens and codes go to
 * the player, while the database gets digests or sealed text.
 */
#include "server/account_store.hpp"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <optional>
#include <vector>

#include "platform/crypto.hpp"
#include "server/password_record.hpp"
#include "server/request_sql.hpp"

namespace {
constexpr const char* WRONG_LOGIN = "Username or password is incorrect.";
constexpr const char* TOO_MANY = "Too many attempts. Try again in a few minutes.";
constexpr const char* NAME_TAKEN = "That username is taken. Choose another.";
constexpr const char* CODE_TAKEN = "This cloud save already has login details. Sign in instead.";
constexpr const char* SESSION_ENDED = "This device is no longer signed in. Sign in again.";
constexpr const char* WRONG_RESET = "Reset code is wrong or has expired. Request another email.";
constexpr const char* RESEND_WAIT =
    "A recovery email was sent a moment ago. Wait 5 minutes before asking again.";
constexpr const char* WRONG_KEY_PASSWORD =
    "Current password is incorrect. Your recovery code was not replaced.";
constexpr const char* UNAVAILABLE = "Account service is busy. Local progress is safe.";
constexpr const char* MAIL_FAILED =
    "The recovery email could not be sent. Nothing was changed; please retry.";
constexpr const char* UPDATE_REQUIRED = "Update Vesk Korvex to use your player account.";
constexpr const char* RECOVERY_SENT =
    "If an account uses that address, its username and a reset code are on their way. The code works for "
    "15 minutes.";

// Folds ASCII letters only. Name keys and e-mail indexes pass through it both when stored and when
// looked up; dropping it on one side would make lookups miss.
std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string random_hex(std::size_t bytes) {
    const auto random = Crypto::random_bytes(bytes);
    return random ? Crypto::hex(*random) : "";
}

std::string digest(const std::string& secret) { return Crypto::sha256_hex(byte_view(secret)); }

bool same(const std::string& a, const std::string& b) {
    return Crypto::constant_time_equal(byte_view(a), byte_view(b));
}

AccountStore::Outcome refused(int status, const char* error, const char* reason) {
    return {status, Value(Value::Dictionary{{"error", error}, {"reason", reason}}), 0, {}};
}
}  // namespace

struct AccountStore::Account {
    std::string id;
    std::string username;
    std::string password;
    std::string email_index;
    std::string cloud_code;  // opened
};

// State of one request, alive for a single run call. The helpers leave storage errors in
// sql.failed, so an empty optional can mean "none" or "failed", and callers must look at
// sql.failed before acting on it.
struct AccountStore::Work {
    RequestSql sql;
    const AccountRequest& request;
    std::int64_t now;
    bool commit = false;  // a refusal that still keeps its writes: a counted failure

    std::optional<Account> account_named(const AccountKeys& keys, const std::string& name) {
        const auto found = sql.rows(
            std::string("SELECT account_id, username, password, email_index, cloud_code FROM accounts"
                        " WHERE username_key = $1") +
                std::string(sql.db.row_lock()),
            {lower(name)});
        return found.empty() ? std::nullopt : opened(keys, found[0]);
    }
    std::optional<Account> account_of_session(const AccountKeys& keys) {
        if (request.token.empty()) return std::nullopt;
        const auto found = sql.rows(
            "SELECT a.account_id, a.username, a.password, a.email_index, a.cloud_code, s.seen_at"
            " FROM account_sessions s JOIN accounts a ON a.account_id = s.account_id WHERE s.token_hash = $1",
            {digest(request.token)});
        if (found.empty()) return std::nullopt;
        const std::int64_t seen = whole_number(found[0].at(5));
        // The deletion has to outlast the refusal that follows, hence the commit flag; without it
        // a rollback would bring the idle session back.
        if (seen < now - SESSION_IDLE_SECONDS) {
            sql.run("DELETE FROM account_sessions WHERE token_hash = $1", {digest(request.token)});
            commit = true;
            return std::nullopt;
        }
        // A recent seen_at is left alone to spare a write per request. The stored time can
        // therefore trail the last use by up to SEEN_REFRESH_SECONDS, so the idle limit has to
        // stay clearly longer than that.
        if (seen < now - SEEN_REFRESH_SECONDS)
            sql.run("UPDATE account_sessions SET seen_at = $2 WHERE token_hash = $1",
                    {digest(request.token), now});
        return opened(keys, found[0]);
    }
    // A row whose sealed code does not open under this key is storage gone wrong, never a login.
    std::optional<Account> opened(const AccountKeys& keys, const SqlRow& row) {
        const auto code = keys.open(row.at(4));
        if (!code) {
            sql.failed = true;
            sql.error = "an account's cloud code does not open under the account key";
            return std::nullopt;
        }
        return Account{row.at(0), row.at(1), row.at(2), row.at(3), *code};
    }
    // Counts one attempt on `subject`; the seconds to wait when it is one too many, else 0.
    std::int64_t attempt(const std::string& subject) {
        // Both CASE expressions read the row as it was before the update, so they agree on whether
        // the window has run out. A window begun at 1000 restarts with a count of 1 once now
        // reaches 1000 + FAILURE_WINDOW_SECONDS; a second earlier the count still rises.
        sql.run(
            "INSERT INTO account_attempts (subject, failures, window_start) VALUES ($1, 1, $2)"
            " ON CONFLICT (subject) DO UPDATE SET"
            " failures = CASE WHEN account_attempts.window_start <= $3 THEN 1 ELSE account_attempts.failures "
            "+ 1 END,"
            " window_start = CASE WHEN account_attempts.window_start <= $3 THEN $2"
            " ELSE account_attempts.window_start END",
            {subject, now, now - FAILURE_WINDOW_SECONDS});
        const auto row =
            sql.rows("SELECT failures, window_start FROM account_attempts WHERE subject = $1", {subject});
        if (row.empty() || whole_number(row[0].at(0)) <= MAX_FAILURES) return 0;
        // 0 would tell the caller to go on, so the wait is at least 1. With 40 seconds of the
        // window gone it is FAILURE_WINDOW_SECONDS - 40.
        return std::max<std::int64_t>(1, whole_number(row[0].at(1)) + FAILURE_WINDOW_SECONDS - now);
    }
    void forget_attempts(const std::string& subject) {
        sql.run("DELETE FROM account_attempts WHERE subject = $1", {subject});
    }
    // The new session of `account`: any other session of it ends here.
    std::string open_session(const std::string& account_id) {
        const std::string token = random_hex(32);
        if (token.empty()) {
            sql.failed = true;
            sql.error = "no random bytes for a session token";
            return "";
        }
        // The conflict on account_id overwrites the one row an account has, so the previous
        // device's token stops matching. Only the digest is stored; the plain token exists just in
        // the return value.
        sql.run(
            "INSERT INTO account_sessions (account_id, token_hash, created_at, seen_at) VALUES ($1, $2, $3, "
            "$3)"
            " ON CONFLICT (account_id) DO UPDATE SET token_hash = excluded.token_hash,"
            " created_at = excluded.created_at, seen_at = excluded.seen_at",
            {account_id, digest(token), now});
        return token;
    }
    // A new recovery code for the account; its digest replaces the old one.
    std::string replace_recovery(const std::string& account_id) {
        const std::string code = "VKR-" + random_hex(32);
        sql.run("UPDATE accounts SET recovery_hash = $2 WHERE account_id = $1", {account_id, digest(code)});
        return code;
    }
    // Leaves commit unset, so the attempt just counted is rolled back: the stored count rests at
    // MAX_FAILURES, and retries during the wait do not add to it.
    Outcome too_many(std::int64_t wait) {
        Outcome outcome = refused(429, TOO_MANY, "too_many_attempts");
        outcome.retry_after = static_cast<int>(wait);
        return outcome;
    }
    // Raises commit because the count written by attempt must survive the 401; a rollback would
    // undo it and the limit would not be reached.
    Outcome wrong(const char* text) {
        commit = true;
        return refused(401, text, "unauthorized");
    }
};

AccountStore::Outcome AccountStore::signed_in(const Account& account, const std::string& token,
                                              const std::string& recovery) const {
    Value body(Value::Dictionary{{"username", account.username}, {"cloud_code", account.cloud_code}});
    if (!token.empty()) body.set("session_token", token);
    if (!recovery.empty()) body.set("recovery_code", recovery);
    return {200, body, 0, {}};
}

AccountStore::Outcome AccountStore::run(Database& database, const AccountRequest& request,
                                        std::int64_t now) const {
    if (request.version < minimum_code) return refused(409, UPDATE_REQUIRED, "update_required");
    Work work{RequestSql{database, false, {}}, request, now};
    if (!database.begin(work.sql.error)) work.sql.failed = true;
    const std::string& op = request.operation;
    Outcome outcome;
    if (!work.sql.failed) {
        // logout is the fallback, which holds only because the request table admits no operation
        // beyond its list; one added to OPERATIONS needs its own branch here.
        outcome = op == "login"                      ? login(work)
                  : op == "signup" || op == "attach" ? create(work)
                  : op == "request_recovery"         ? request_recovery(work)
                  : op == "recover_email"            ? recover_email(work)
                  : op == "recovery_key"             ? recovery_key(work)
                  : op == "session"                  ? session(work)
                                                     : logout(work);
    }
    // sql.failed overrides the other two conditions, so partial writes are dropped. A wrong
    // password is a 401 with commit set and is kept; a 429 has neither and is undone.
    const bool keep = !work.sql.failed && (outcome.status == 200 || work.commit);
    if (!keep)
        database.rollback();
    else if (!database.commit(work.sql.error))
        work.sql.failed = true;
    // Tested after the commit, since a commit that fails must turn a finished 200 into a 503.
    if (!work.sql.failed) return outcome;
    Outcome unavailable = refused(503, UNAVAILABLE, "storage_unavailable");
    unavailable.database_error = work.sql.error;
    return unavailable;
}

AccountStore::Outcome AccountStore::login(Work& work) const {
    // The prefix keeps this counter apart from the one for resets, and folding makes "Ann" and
    // "ann" share one. The attempt is counted before the lookup, so names without an account are
    // counted too.
    const std::string subject = "login:" + lower(work.request.username);
    if (const std::int64_t wait = work.attempt(subject)) return work.too_many(wait);
    const std::optional<Account> account = work.account_named(keys, work.request.username);
    if (work.sql.failed) return {};
    // An unknown name is compared with an empty record and gets the same reply as a wrong
    // password. The lines below dereference account, so the match has to fail for that empty
    // record.
    if (!PasswordRecord::matches(work.request.password, account ? account->password : "", cost))
        return work.wrong(WRONG_LOGIN);
    work.forget_attempts(subject);
    return signed_in(*account, work.open_session(account->id), "");
}

AccountStore::Outcome AccountStore::create(Work& work) const {
    const AccountRequest& request = work.request;
    const std::string code = request.cloud_code.empty() ? "VK-" + random_hex(32) : request.cloud_code;
    const std::string password = PasswordRecord::make(request.password, cost);
    const std::string recovery = "VKR-" + random_hex(32);
    // This Account holds the plain code for the reply. The row gets the sealed form plus an index,
    // because sealing under a random IV gives different text each time and cannot be searched.
    const Account account{random_hex(16), request.username, password, keys.index(lower(request.email)), code};
    const std::string sealed_code = keys.seal(code), sealed_email = keys.seal(request.email);
    if (password.empty() || account.id.empty() || sealed_code.empty() || sealed_email.empty()) {
        work.sql.failed = true;
        work.sql.error = "the account's secrets could not be made";
        return {};
    }
    // Two sign-ups racing for one name: the unique keys let one row in, the other hears 409.
    const std::int64_t added = work.sql.run(
        "INSERT INTO accounts (account_id, username, username_key, password, email, email_index,"
        " cloud_code, cloud_index, recovery_hash, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, "
        "$10)"
        " ON CONFLICT DO NOTHING",
        {account.id, account.username, lower(account.username), password, sealed_email, account.email_index,
         sealed_code, keys.index(code), digest(recovery), work.now});
    if (work.sql.failed) return {};
    if (added == 0) {
        // An insert that added nothing does not say which key clashed. The name is looked up, and
        // a clash on anything else is reported as the cloud code.
        const bool named =
            !work.sql.rows("SELECT 1 FROM accounts WHERE username_key = $1", {lower(account.username)})
                 .empty();
        return refused(409, named ? NAME_TAKEN : CODE_TAKEN, named ? "username_taken" : "cloud_code_taken");
    }
    const std::string token = work.open_session(account.id);
    if (work.sql.failed) return {};
    // Sent before the commit: a failed mail returns 503 with commit unset, so run takes back the
    // account and its session. The recovery code travels only in this mail; the reply below passes
    // "" for it.
    if (!mail.send(
            request.email, "Your Vesk Korvex recovery code",
            "Username: " + account.username + "\nRecovery code: " + recovery +
                "\n\nKeep this code private. Sign in with your username and password on any device.\n"))
        return refused(503, MAIL_FAILED, "mail_failed");
    Outcome outcome = signed_in(account, token, "");
    if (request.operation == "attach") outcome.body.set("cloud_attached", true);
    return outcome;
}

AccountStore::Outcome AccountStore::request_recovery(Work& work) const {
    const std::string email_index = keys.index(lower(work.request.email));
    // The wait holds for every address asked about, so it tells nothing of which have accounts.
    const auto last =
        work.sql.rows(std::string("SELECT sent_at FROM account_recovery_requests WHERE email_index = $1") +
                          std::string(work.sql.db.row_lock()),
                      {email_index});
    // Sent at 1000, the next mail is allowed at exactly 1000 + RESEND_SECONDS; 100 seconds after
    // the first, retry_after is RESEND_SECONDS - 100.
    if (!last.empty() && whole_number(last[0].at(0)) > work.now - RESEND_SECONDS) {
        Outcome outcome = refused(429, RESEND_WAIT, "recently_sent");
        outcome.retry_after = static_cast<int>(whole_number(last[0].at(0)) + RESEND_SECONDS - work.now);
        return outcome;
    }
    work.sql.run(
        "INSERT INTO account_recovery_requests (email_index, sent_at) VALUES ($1, $2)"
        " ON CONFLICT (email_index) DO UPDATE SET sent_at = excluded.sent_at",
        {email_index, work.now});
    std::string text;
    // One address can belong to several accounts; each gets its own code, and they go out in a
    // single mail. A later request overwrites an account's earlier code.
    for (const SqlRow& row :
         work.sql.rows("SELECT account_id, username FROM accounts WHERE email_index = $1", {email_index})) {
        const std::string reset = "VKE-" + random_hex(12);
        work.sql.run(
            "INSERT INTO account_resets (account_id, code_hash, expires_at) VALUES ($1, $2, $3)"
            " ON CONFLICT (account_id) DO UPDATE SET code_hash = excluded.code_hash,"
            " expires_at = excluded.expires_at",
            {row.at(0), digest(reset), work.now + RESET_CODE_SECONDS});
        text += "Username: " + row.at(1) + "\nReset code: " + reset + "\n\n";
    }
    // Must come before the mail, or codes would be sent whose digests are about to be rolled back.
    if (work.sql.failed) return {};
    // An address without accounts gets no mail but the same reply. When the mail fails, the
    // rollback also takes back the sent_at written above, so the player can retry at once.
    if (!text.empty() &&
        !mail.send(work.request.email, "Your Vesk Korvex username and reset code",
                   text + "Each code works for 15 minutes. If you did not ask for it, ignore this email.\n"))
        return refused(503, MAIL_FAILED, "mail_failed");
    return {200, Value(Value::Dictionary{{"message", RECOVERY_SENT}}), 0, {}};
}

AccountStore::Outcome AccountStore::recover_email(Work& work) const {
    const AccountRequest& request = work.request;
    const std::string subject = "reset:" + lower(request.username);
    if (const std::int64_t wait = work.attempt(subject)) return work.too_many(wait);
    const std::optional<Account> account = work.account_named(keys, request.username);
    const auto reset = account ? work.sql.rows(
                                     "SELECT code_hash, expires_at FROM account_resets"
                                     " WHERE account_id = $1",
                                     {account->id})
                               : std::vector<SqlRow>{};
    if (work.sql.failed) return {};
    // Name, address, expiry and code must all hold, and a miss on any of them gives the same
    // refusal. The order matters: account and the reset row are tested before they are read. A
    // code whose expires_at equals now is already over.
    const bool holds = account && same(account->email_index, keys.index(lower(request.email))) &&
                       !reset.empty() && whole_number(reset[0].at(1)) > work.now &&
                       same(reset[0].at(0), digest(request.recovery_code));
    if (!holds) return work.wrong(WRONG_RESET);
    const std::string password = PasswordRecord::make(request.password, cost);
    if (password.empty()) {
        work.sql.failed = true;
        work.sql.error = "the new password record could not be made";
        return {};
    }
    work.sql.run("UPDATE accounts SET password = $2 WHERE account_id = $1", {account->id, password});
    // Makes the reset code good for one use.
    work.sql.run("DELETE FROM account_resets WHERE account_id = $1", {account->id});
    work.forget_attempts(subject);
    // A reset replaces the password, the recovery code and the session together, so a device
    // signed in before has to sign in again.
    const std::string recovery = work.replace_recovery(account->id);
    return signed_in(*account, work.open_session(account->id), recovery);
}

AccountStore::Outcome AccountStore::recovery_key(Work& work) const {
    const std::optional<Account> account = work.account_of_session(keys);
    if (work.sql.failed) return {};
    if (!account) return work.wrong(SESSION_ENDED);
    // Keyed by account id because the session already settles which account is meant. The password
    // is still demanded, so a token alone cannot replace the recovery code.
    const std::string subject = "key:" + account->id;
    if (const std::int64_t wait = work.attempt(subject)) return work.too_many(wait);
    const bool holds = lower(work.request.username) == lower(account->username) &&
                       PasswordRecord::matches(work.request.password, account->password, cost);
    if (!holds) return work.wrong(WRONG_KEY_PASSWORD);
    work.forget_attempts(subject);
    // The reply carries no token, as the current session goes on unchanged.
    return signed_in(*account, "", work.replace_recovery(account->id));
}

AccountStore::Outcome AccountStore::session(Work& work) const {
    const std::optional<Account> account = work.account_of_session(keys);
    if (work.sql.failed) return {};
    if (!account) return work.wrong(SESSION_ENDED);
    return signed_in(*account, "", "");
}

AccountStore::Outcome AccountStore::logout(Work& work) const {
    if (work.request.token.empty()) return refused(401, SESSION_ENDED, "unauthorized");
    // Deletes by digest without the idle check, so a session past its idle limit still ends with
    // 200. No deleted row means the token is unknown or has already ended.
    const std::int64_t ended =
        work.sql.run("DELETE FROM account_sessions WHERE token_hash = $1", {digest(work.request.token)});
    if (work.sql.failed) return {};
    if (ended == 0) return refused(401, SESSION_ENDED, "unauthorized");
    return {200, Value(Value::Dictionary{}), 0, {}};
}

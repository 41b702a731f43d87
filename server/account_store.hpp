#pragma once
// The player accounts: a name, a password kept as a slow scrypt record, a recovery e-mail and
// the account's cloud code (both sealed under the host's account key), one session per
// account (a new sign-in ends the one before, so the account is open on one device), reset
// codes that live 15 minutes and a recovery code that can be replaced. Session tokens, reset
// codes and recovery codes are kept only as SHA-256 digests. Each request runs in one
// transaction; wrong passwords and reset codes are counted per account name, and a sixth
// within 15 minutes waits out the rest of them.

#include <cstdint>
#include <string>

#include "platform/password_hash.hpp"
#include "platform/value.hpp"
#include "server/account_keys.hpp"
#include "server/account_request.hpp"
#include "server/database.hpp"
#include "server/mail_outbox.hpp"

class AccountStore {
public:
    static constexpr int MAX_FAILURES = 5;
    static constexpr std::int64_t FAILURE_WINDOW_SECONDS = 15 * 60;
    static constexpr std::int64_t RESET_CODE_SECONDS = 15 * 60;
    static constexpr std::int64_t RESEND_SECONDS = 5 * 60;
    // A session not checked for this long has ended.
    static constexpr std::int64_t SESSION_IDLE_SECONDS = 30 * 24 * 3600;
    // How stale a session's last check may grow before it is written again.
    static constexpr std::int64_t SEEN_REFRESH_SECONDS = 3600;

    struct Outcome {
        int status = 200;
        Value body;                  // the reply's JSON object
        int retry_after = 0;         // seconds, for a 429
        std::string database_error;  // the engine's text for the operator's log
    };

    AccountStore(AccountKeys keys, PasswordHash::Cost cost, int minimum_code, MailOutbox& mail)
        : keys(std::move(keys)), cost(cost), minimum_code(minimum_code), mail(mail) {}

    // `now` is Unix seconds.
    Outcome run(Database& database, const AccountRequest& request, std::int64_t now) const;

private:
    struct Account;
    struct Work;

    Outcome login(Work& work) const;
    Outcome create(Work& work) const;
    Outcome request_recovery(Work& work) const;
    Outcome recover_email(Work& work) const;
    Outcome recovery_key(Work& work) const;
    Outcome session(Work& work) const;
    Outcome logout(Work& work) const;

    // The signed-in reply: name, cloud code, and the token and recovery code when given.
    Outcome signed_in(const Account& account, const std::string& token, const std::string& recovery) const;

    AccountKeys keys;
    PasswordHash::Cost cost;
    int minimum_code;
    MailOutbox& mail;
};

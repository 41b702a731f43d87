#pragma once
// The public crews: crews with a unique name and tag, at most 50 pilots, one leader who hands
// the lead on before leaving others behind, officers, applications to crews that want
// approval, a directory and a ranking by the last 30 days' impact, and the crew bank: a tax
// every 8 hours (00:00, 08:00, 16:00 UTC) on each member's cloud-saved shards, periods missed
// caught up at the next request, and payouts within weekly limits, each paid once whatever
// the retries of its `request_id`. A member is a player account, proven by its session.
// Every request runs in one transaction and answers with the player's whole crew view.

#include <cstdint>
#include <string>

#include "platform/value.hpp"
#include "server/crew_request.hpp"
#include "server/database.hpp"

class CrewStore {
public:
    static constexpr std::int64_t MAX_MEMBERS = 50;
    static constexpr std::int64_t DIRECTORY_PAGE = 6;
    static constexpr std::int64_t STANDINGS_PAGE = 8;
    static constexpr std::int64_t TAX_PERIOD_SECONDS = 8 * 3600;
    static constexpr std::int64_t MAX_TAX_RATE = 5;
    static constexpr std::int64_t IMPACT_SECONDS = 30 * 86400;
    static constexpr std::int64_t WEEK_SECONDS = 7 * 86400;
    static constexpr std::int64_t BASE_WEEKLY_LIMIT = 5'000'000;
    static constexpr std::int64_t WEEKLY_LIMIT_PER_WEEK = 10'000'000;
    static constexpr std::int64_t MAX_WEEKLY_LIMIT = 250'000'000;
    static constexpr std::int64_t MAX_AMOUNT = 1'000'000'000'000'000;
    static constexpr std::size_t MAX_REASON_CHARS = 80;
    static constexpr std::size_t MAX_DESCRIPTION_CHARS = 180;
    static constexpr std::size_t LOG_ROWS = 6;

    static constexpr const char* BUSY = "Crew service is busy. Your local progress is safe.";
    static constexpr const char* UPDATE_REQUIRED = "Update Vesk Korvex to use public crews.";

    struct Outcome {
        int status = 200;
        Value body;                  // the reply's JSON object
        std::string database_error;  // the engine's text for the operator's log
    };

    // `now` is Unix seconds.
    static Outcome run(Database& database, const CrewRequest& request, std::int64_t now);

    // A signed-in player's cloud save: its shards (less the debt it records) become that
    // member's tax base, with the bank total the save had applied. A snapshot that names
    // another bank account than the session's is left out.
    static Outcome note_saved_wallet(Database& database, const std::string& token, const Value& snapshot,
                                     std::int64_t now);

    // What a member may be paid in the week that holds `now`, after `joined_at`.
    static std::int64_t weekly_limit(std::int64_t joined_at, std::int64_t now);
    // Unix seconds of the Monday 00:00 UTC that starts the week holding `now`.
    static std::int64_t week_start(std::int64_t now);
    // The end of the last 8-hour period that has closed by `now`.
    static std::int64_t period_end(std::int64_t now);
};

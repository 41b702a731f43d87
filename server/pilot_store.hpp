#pragma once
// The pilot ranking: one row per pilot id, written only by an upload that presents the
// pilot's auth key (kept as its hash) and not sooner than the write interval after the last
// accepted one. Pilots rank by their rank points on the host's clock (the days of service
// counted from the first upload), then by who came first; a position becomes a rank badge
// by the fleet shares. An upload's writes and the page it is answered with share one
// transaction.

#include <cstdint>
#include <string>

#include "network/pilot_payload.hpp"
#include "server/database.hpp"
#include "server/pilot_query.hpp"

class PilotStore {
public:
    static constexpr std::int64_t WRITE_INTERVAL_MS = 10'000;
    static constexpr std::int64_t PAGE_ROWS = 8;

    struct Outcome {
        int status = 200;            // 200, 401, 409, 429 or 503
        std::string body;            // with 200: the reply's JSON text
        int retry_after = 0;         // with 429: whole seconds
        std::string reason;          // a short word for a refusal's body
        std::string database_error;  // with 503: the engine's own text, for the operator's log
    };

    // `now_ms` is Unix milliseconds.
    static Outcome upload(Database& database, const PilotPayload& payload, std::int64_t page,
                          std::int64_t now_ms);
    static Outcome read(Database& database, const PilotQuery& query, std::int64_t now_ms);
};

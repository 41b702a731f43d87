#pragma once
// The cloud saves: one sealed envelope per save id, replaced only by a save that names the
// stored revision. The auth key a save was created with is kept as its SHA-256 and every
// later request must present the key; the comparison takes the same time wherever it differs.

#include <cstdint>
#include <string>

#include "server/cloud_save_request.hpp"
#include "server/database.hpp"

class CloudSaveStore {
public:
    struct Outcome {
        int status = 200;           // 200, 401, 404, 409 or 503
        std::int64_t revision = 0;  // with 200
        std::string envelope;       // with 200 to a load: the exact stored bytes
        std::string reason;         // a short word for a refusal's body
        std::string database_error; // with 503: the engine's own text, for the operator's log
    };

    // Runs the request's operation in one transaction. `now` is Unix seconds.
    static Outcome run(Database& database, const CloudSaveRequest& request, std::int64_t now);

    // The stored form of an auth key.
    static std::string auth_hash(const std::string& auth_key);

private:
    static Outcome save(Database& database, const CloudSaveRequest& request, std::int64_t now);
    static Outcome load(Database& database, const CloudSaveRequest& request);
    static Outcome remove(Database& database, const CloudSaveRequest& request);
};

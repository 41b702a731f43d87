#pragma once
// The pilot career: five lifetime statistics, the leaderboard identity made on this device,
// the last rank badge reported and the pilot skills record, kept in "pilot-career.json"
// beside the profile. Every reward arrives under an event key and is credited once, through
// a bounded ledger.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "network/pilot_payload.hpp"
#include "platform/bytes.hpp"
#include "platform/value.hpp"
#include "progression/store.hpp"

class Cosmetics;
class GalaxyGates;
class Hangar;
class Supplies;
struct Enemy;
struct Run;

class PilotCareer {
public:
    static constexpr std::uintmax_t MAX_FILE_BYTES = 65536;
    static constexpr int FILE_VERSION = 1;
    static constexpr std::size_t LEDGER_LIMIT = 128;
    static constexpr std::size_t KEY_LENGTH = 100;
    static constexpr std::int64_t START_LEVEL_LIMIT = 100000;  // a new career starts at most here
    static constexpr int LAST_RANK = 19;
    static constexpr std::size_t PILOT_ID_BYTES = 16;
    static constexpr std::size_t AUTH_KEY_BYTES = 32;
    static constexpr std::size_t TEAM_SESSION_DIGITS = 16;
    static constexpr std::int64_t SECONDS_PER_DAY = 86400;

    std::string path;
    std::map<std::string, std::int64_t, std::less<>> stats;    // the five statistics
    std::vector<std::pair<std::string, std::int64_t>> ledger;  // event key to count, oldest first
    std::string pilot_id;                                      // 32 lower-case hex digits, public
    std::string auth_key;         // 64 lower-case hex digits, the private leaderboard credential
    std::int64_t created_at = 0;  // Unix seconds
    bool sharing = false;
    std::int64_t last_rank = 0;  // rank badge index 0..19
    Value skills;                // the pilot skills record
    std::int64_t revision = 0;   // accepted commits, in memory only

    PilotCareer();

    // The parts of the game the career works with, handed in once by the game.
    struct Links {
        Cosmetics& profile;        // the file's folder, the notice line and the best level
        const Hangar& hangar;      // the claimed missions and the ship that rate a pilot
        const Supplies& supplies;  // the boosters
        const Run& run;
        const GalaxyGates& gates;
        std::function<int()> gate_factor;  // the active gate's strength, 1 outside gate runs
        std::function<bool()> in_duel;     // the pilot skills leave a duel's rewards alone
        // A co-op host's team progress takes every reward's unboosted changes; null outside.
        std::function<void(const Value& changes)> team_progress;
    };

    // Loads the file (or its ".bak"); else starts a new career and saves it.
    void setup(Links game);
    bool save();
    Value profile_data() const;
    static bool valid(const Value& record);
    // As `valid`; a refused record leaves the key and why in `reason`.
    static bool valid(const Value& record, std::string& reason);
    // The file's bytes as `setup` takes them: within the cap, one JSON value, passing `valid`.
    static std::optional<Value> parse(ByteView bytes, std::string& reason);

    std::int64_t level() const;
    std::int64_t missions() const;  // mission batches claimed so far
    int ship_rating() const;
    std::int64_t days(std::int64_t now) const;  // whole days of service at Unix time `now`
    double points(std::int64_t now) const;      // rank points
    // Wins of each galaxy gate, by gate id.
    std::map<std::string, std::int64_t, std::less<>> gate_completions() const;
    // What the leaderboard publishes of this pilot, its private key included.
    PilotPayload payload() const;
    static std::int64_t now_seconds();  // Unix time now

    // Applies the changes (stat to positive whole amount) and ledger entries as one step.
    bool commit(const Value& changes, const std::vector<std::pair<std::string, std::int64_t>>& entries);
    // A one-off reward, credited once per key.
    bool event(const Value& changes, std::string_view key);
    Value boosted_rewards(const Value& changes) const;
    bool record_enemy(const Enemy& enemy);
    bool record_death();
    // Co-op team progress: the host's totals per stat under a 16-hex-digit session; only the
    // rise over the last credited totals is credited.
    static bool valid_team(const Value& totals, std::string_view session);
    bool credit_team(const Value& totals, std::string_view session);
    // One finished duel round: a PvP point when the own slot won, else a death.
    bool duel_round(std::string_view session, std::int64_t match, std::int64_t round, int winning_slot,
                    int own_slot);
    bool in_ledger(std::string_view key) const;

    static constexpr std::string_view KEPT_ASIDE_NOTICE = "Pilot career file could not be read / kept as ";
    static constexpr std::string_view NEW_IDENTITY_NOTICE = "New pilot identity created.";
    static constexpr std::string_view RESTORED_NOTICE = "Pilot career restored from its backup.";

private:
    // True when the new identity was made and saved.
    bool start_new_career();
    void take_file(const Value& record);
    void tell(const std::string& text);

    std::shared_ptr<const Links> links;  // set by `setup`; a copy of the career shares them
    Store store;
};

#pragma once
// The 24 repeatable missions: their definitions, the progress and ready batches derived from
// the hangar's counters and claims, the events that raise counters, and claiming. No state
// of its own; the counters, claims and event ledger live in the hangar and its file.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/value.hpp"

class Cosmetics;
class Hangar;
struct Enemy;
struct Run;
struct Ship;

struct MissionDefinition {
    std::string_view id;
    std::string_view name;
    std::string_view category;  // "combat", "aliens", "exploration", "gates", "coop"
    std::string_view counter;   // the lifetime counter it watches
    std::int64_t goal = 1;      // counter units per batch
    std::int64_t reward = 0;    // shards per batch
    std::string_view detail;
};

struct ClaimSummary {
    std::int64_t count = 0;   // ready batches over all missions, every repeat counted
    std::int64_t reward = 0;  // their shards
    std::map<std::string, std::int64_t, std::less<>> batches;  // mission id to ready batches
};

class MissionBoard {
public:
    // Counter name (or mission id) to whole number.
    using Counters = std::map<std::string, std::int64_t, std::less<>>;

    static constexpr std::int64_t COUNTER_LIMIT = 100'000'000;
    // The first four are those of the first hangar file version; their ids, counters and
    // order must stay, as old files hold only them.
    static constexpr std::array<MissionDefinition, 24> MISSIONS{{
        {"hunter", "Alien hunter", "combat", "kills", 30, 120, "Destroy 30 aliens"},
        {"route", "Route patrol", "exploration", "sectors", 4, 180, "Complete 4 sectors or gate waves"},
        {"rocketeer", "Rocketeer", "combat", "rocket_kills", 12, 160, "Destroy 12 aliens using rockets"},
        {"gatekeeper", "Gatekeeper", "gates", "gates", 1, 250, "Complete Alpha, Beta, Gamma or Delta"},
        {"duraziru_bounty", "Scout interceptor", "aliens", "duraziru_kills", 15, 70,
         "Destroy 15 Riftlet Scouts"},
        {"zerozavi_bounty", "Stalker sweep", "aliens", "zerozavi_kills", 15, 85, "Destroy 15 Gloamstalkers"},
        {"zoravu_bounty", "Hunter becomes hunted", "aliens", "zoravu_kills", 10, 85,
         "Destroy 10 Vexfang Hunters"},
        {"zuzovu_bounty", "Silence the guns", "aliens", "zuzovu_kills", 10, 90,
         "Destroy 10 Cindermaw Gunners"},
        {"zirorovevu_bounty", "Break the formation", "aliens", "zirorovevu_kills", 8, 100,
         "Destroy 8 Dreadmantle"},
        {"ruzuvazovi_bounty", "Crystal harvest", "aliens", "ruzuvazovi_kills", 12, 110,
         "Destroy 12 Shardwisps"},
        {"rizudor_bounty", "Heavy resistance", "aliens", "rizudor_kills", 6, 120,
         "Destroy 6 Ironhowl Brawlers"},
        {"vovuzeviv_bounty", "Carrier breaker", "aliens", "vovuzeviv_kills", 4, 140,
         "Destroy 4 Broodveil Carriers"},
        {"boss_hunter", "Warden hunter", "combat", "boss_kills", 2, 180, "Defeat 2 bosses in any PvE mode"},
        {"drone_commander", "Drone commander", "combat", "drone_kills", 10, 90,
         "Let your drones finish 10 aliens"},
        {"clean_flight", "Clean flight", "exploration", "healthy_clears", 3, 120,
         "Clear 3 sectors with at least 80% hull"},
        {"blitz", "Blitz route", "exploration", "fast_clears", 3, 140,
         "Clear 3 sectors in 45 seconds or less"},
        {"nightmare_patrol", "Nightmare patrol", "exploration", "nightmare_clears", 3, 180,
         "Complete 3 Nightmare sectors"},
        {"deep_space", "Deep-space patrol", "exploration", "endless_clears", 6, 160,
         "Complete 6 Endless sectors"},
        {"six_sector_finish", "Six-sector specialist", "exploration", "classic_finishes", 1, 170,
         "Finish a Six Sectors run"},
        {"safe_extraction", "Bring it home", "exploration", "banks", 3, 110,
         "Bank at 3 different cleared sectors"},
        {"alpha_runner", "Alpha pathfinder", "gates", "alpha_gates", 1, 100, "Complete an Alpha gate"},
        {"beta_runner", "Beta veteran", "gates", "beta_gates", 1, 160, "Complete a Beta gate"},
        {"gamma_runner", "Gamma conqueror", "gates", "gamma_gates", 1, 230, "Complete a Gamma gate"},
        {"team_sweep", "Wingmates", "coop", "coop_kills", 40, 140, "Destroy 40 aliens together in co-op"},
    }};
    static constexpr std::size_t LEGACY_COUNT = 4;  // LEGACY_COUNTERS / LEGACY_MISSIONS: the first four

    // Bounty counters by enemy archetype; other archetypes have none.
    static constexpr std::array<std::pair<int, std::string_view>, 8> ALIEN_COUNTERS{{
        {0, "duraziru_kills"},
        {1, "zerozavi_kills"},
        {2, "zoravu_kills"},
        {3, "zuzovu_kills"},
        {4, "zirorovevu_kills"},
        {7, "ruzuvazovi_kills"},
        {9, "rizudor_kills"},
        {15, "vovuzeviv_kills"},
    }};

    // The mission page's filters, in button order: id and label.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> FILTERS{{
        {"all", "ALL"},
        {"combat", "COMBAT"},
        {"aliens", "ALIENS"},
        {"exploration", "EXPLORATION"},
        {"gates", "GATES"},
        {"coop", "CO-OP"},
    }};
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> CATEGORY_COLORS{{
        {"combat", "ffba84"},
        {"aliens", "ff9862"},
        {"exploration", "9bd2ff"},
        {"gates", "bb98ff"},
        {"coop", "8cffa9"},
    }};
    static constexpr std::string_view DEFAULT_COLOR = "60eadf";
    static constexpr std::size_t TEAM_SESSION_DIGITS = 16;

    static Counters default_counters();
    static Counters default_claimed();
    static bool is_counter(std::string_view name);
    static bool is_mission(std::string_view id);
    static std::string_view color(std::string_view category);  // DEFAULT_COLOR for any other
    // The definitions of a filter in definition order; all of them for "all".
    static std::vector<const MissionDefinition*> filtered(std::string_view filter);
    static int category_count(std::string_view filter);

    // Batches ready to claim: counter div goal minus the batches claimed.
    static std::int64_t ready_batches(const Hangar& hangar, const MissionDefinition& mission);
    // Progress toward the next claim, 0..goal; ready when it equals the goal.
    static std::int64_t progress(const Hangar& hangar, const MissionDefinition& mission);
    static int ready_count(const Hangar& hangar);
    static ClaimSummary claim_summary(const Hangar& hangar);

    // The events of the running run, each counted once per event key (see the hangar's ledger).
    static bool record_defeat(Hangar& hangar, const Enemy& enemy, const Run& run, bool coop);
    // A gate run's waves are no endless clears.
    static bool record_clear(Hangar& hangar, const Run& run, const Ship& ship, bool gate_run);
    static bool record_bank(Hangar& hangar, const Run& run, bool room_cleared);
    // A completed galaxy gate, once per run: "gates", and the gate's own counter for alpha,
    // beta and gamma; an unknown id raises nothing.
    static bool record_gate(Hangar& hangar, const Run& run, std::string_view gate_id);

    // Co-op team progress: per counter, the host's rise since the co-op run began, under a
    // session of 16 hex digits. Only what rose since the last credited snapshot is credited.
    static bool valid_team_progress(const Value& progress, std::string_view session);
    static bool credit_team_missions(Hangar& hangar, const Value& progress, std::string_view session);

    // Claims are all or nothing, paid into the profile's wallet; each sets the hangar's
    // notice as it ends.
    static std::int64_t claim_rewards(Hangar& hangar, Cosmetics& profile, const Counters& batches);
    static bool claim(Hangar& hangar, Cosmetics& profile, int index);
    static std::int64_t claim_all(Hangar& hangar, Cosmetics& profile);
};

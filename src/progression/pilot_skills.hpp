#pragma once
// The pilot skill tree's rules: eighteen skills in three branches, their values by rank, the
// checks of a skills record and of skill ranks, and the factors a run reads from the ranks
// frozen into its loadout. No state; the record lives in the pilot career.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/value.hpp"

class Cosmetics;
class GalaxyGates;
class Hangar;
class PilotCareer;
struct Run;
struct Ship;

struct SkillNode {
    std::string_view id;
    std::string_view name;
    int max = 5;
    std::array<double, 5> values{};  // by rank 1..max
    std::string_view effect;
};

class PilotSkills {
public:
    static constexpr int LIMIT = 50;  // most pilot points a career can hold and allocate
    static constexpr std::array<SkillNode, 18> NODES{{
        {"hull_weave", "Hull Weave", 5, {5, 10, 15, 20, 25}, "+%d maximum hull"},
        {"field_mending", "Field Mending", 5, {5, 10, 15, 20, 30}, "+%d%% repair effectiveness"},
        {"phase_capacitors", "Phase Capacitors", 5, {4, 8, 12, 18, 25}, "+%d%% shield capacity"},
        {"slipstream", "Slipstream", 5, {2, 4, 6, 8, 12}, "-%d%% dash cooldown"},
        {"reinforced_hull", "Reinforced Hull", 3, {10, 20, 35}, "+%d additional maximum hull"},
        {"barrier_weave", "Barrier Weave", 5, {2, 4, 6, 8, 12}, "+%d%% shield damage resistance"},
        {"flight_analysis", "Flight Analysis", 5, {2, 4, 6, 8, 12}, "+%d%% career XP from combat"},
        {"salvage_optics", "Salvage Optics", 5, {5, 10, 15, 20, 30}, "+%d%% repair pickup reach"},
        {"scavenger", "Scavenger Protocol", 5, {4, 8, 12, 18, 25}, "+%d%% shards from NPC defeats"},
        {"honor_telemetry", "Honor Telemetry", 5, {4, 8, 12, 18, 25}, "+%d%% honor from combat"},
        {"vector_thrusters", "Vector Thrusters", 5, {1, 2, 3, 4, 6}, "+%d%% movement and speed cap"},
        {"neural_link", "Neural Link", 5, {2, 4, 6, 8, 12}, "+%d%% support drone damage"},
        {"payload_tuning", "Payload Tuning", 5, {7, 14, 21, 28, 50}, "+%d%% mine damage"},
        {"blast_lensing", "Blast Lensing", 5, {4, 8, 12, 18, 25}, "+%d%% mine blast radius"},
        {"seeker_calibration",
         "Seeker Calibration",
         5,
         {5, 10, 15, 20, 25},
         "+%d%% homing missile turn rate"},
        {"rocket_weave", "Rocket Weave", 5, {2, 4, 6, 8, 15}, "+%d%% rocket damage"},
        {"kavo_dynamics", "Kavo Dynamics", 5, {2, 4, 6, 8, 12}, "+%d%% damage against NPCs"},
        {"focal_array", "Focal Array", 5, {1, 2, 3, 4, 6}, "+%d%% critical chance"},
    }};
    static constexpr int BRANCH_SIZE = 6;  // skill i belongs to branch i / 6
    static constexpr std::array<std::string_view, 3> BRANCHES = {"DEFENSE", "ENGINEERING", "OFFENSE"};
    static constexpr std::array<std::string_view, 3> COLORS = {"8fcfff", "bb98ff", "ff9862"};
    // Neural Logs earned: per this many mission kills one, per claimed batch two, per gate win
    // the gate's weight (alpha, beta, gamma, delta).
    static constexpr std::int64_t KILLS_PER_LOG = 25;
    static constexpr std::int64_t LOGS_PER_CLAIM = 2;
    static constexpr std::array<std::int64_t, 4> GATE_LOG_WEIGHTS = {2, 4, 10, 8};
    static constexpr std::int64_t LOG_PACK = 10;         // logs bought at once
    static constexpr std::int64_t LOG_PACK_PRICE = 200;  // shards
    static constexpr std::int64_t RESET_BASE_PRICE = 1000;
    static constexpr std::int64_t RESET_DOUBLINGS = 16;  // the reset price stops doubling here
    static constexpr std::string_view SAVE_FAILED = "Could not save pilot skills. Your points are unchanged.";

    // The new-career record: no points, no logs, no resets, no ranks.
    static Value defaults();
    // Price in logs of point n + 1, and of the first p points together.
    static std::int64_t cost(std::int64_t n);
    static std::int64_t total_cost(std::int64_t points);

    static int index_of(std::string_view id);  // -1 for no skill
    static std::int64_t rank(const Value& ranks, std::string_view id);
    static std::int64_t allocated(const Value& ranks);
    // The first skill of a branch is always open; the others need rank 2 in the one before.
    static bool unlocked(const Value& ranks, int index);
    static bool valid_ranks(const Value& ranks);
    static bool valid_data(const Value& record);

    // The skill's value at its rank (0 without rank; ranks above max read the top value).
    static double bonus(const Value& ranks, std::string_view id);
    // The running run's ranks: the run loadout's `pilot_skills`, empty when absent.
    static Value run_ranks(const Run& run);
    static double factor(const Run& run, std::string_view id);
    // The run-start effects of the run's ranks: hull, shield, speed, dash and rig modifiers.
    static void apply(Ship& ship, Run& run);

    // == The career's record ==
    // Where research logs are earned: the hangar's kills, the career's claimed missions and
    // the gates won.
    struct LogSources {
        const Hangar& hangar;
        const PilotCareer& career;
        const GalaxyGates& gates;
    };
    static std::int64_t earned_logs(const LogSources& sources);
    static std::int64_t available_logs(const LogSources& sources);
    static std::int64_t unused(const PilotCareer& career);  // researched points not allocated
    static std::int64_t reset_cost(const PilotCareer& career);

    // What a change of the record works with: the career that holds and saves it, the wallet
    // that pays, where the logs come from and the line a failed save is told on (the
    // leaderboard's status line).
    struct Account {
        PilotCareer& career;
        Cosmetics& profile;
        LogSources logs;
        std::function<void(std::string text)> tell;
    };
    // The four changes; each refuses without change, or saves the career.
    static bool research(const Account& account);
    static bool invest(const Account& account, int index);
    static bool buy_logs(const Account& account);
    static bool reset(const Account& account);
    // Saves the career; a failed save puts `before` back and says so.
    static bool commit(const Account& account, const Value& before);
    // Pays `price`, makes the change and saves the career; a failed save restores the record
    // and refunds the shards.
    static bool buy(const Account& account, std::int64_t price, const std::function<void()>& change);
    // Puts the record back after a failed save and says so.
    static void restore(const Account& account, const Value& before);
};

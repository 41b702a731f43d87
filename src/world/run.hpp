#pragma once
// The current run: its identity (mode, difficulty, seed, loadout), its progress through the
// rooms and waves, and the growth the run has earned. Field names are the checkpoint's keys.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.hpp"
#include "progression/combat_item_defs.hpp"

// Endless goes on through the sectors; classic (Six Sectors) ends after room 6. Files and
// peers carry the mode as its name, in this order.
enum class RunMode : int { endless, classic };
inline constexpr std::array<std::string_view, 2> RUN_MODE_NAMES = {"endless", "classic"};
inline std::string_view run_mode_name(RunMode mode) { return RUN_MODE_NAMES[static_cast<std::size_t>(mode)]; }
inline std::optional<RunMode> run_mode_named(std::string_view name) {
    const auto found = std::find(RUN_MODE_NAMES.begin(), RUN_MODE_NAMES.end(), name);
    if (found == RUN_MODE_NAMES.end()) return std::nullopt;
    return static_cast<RunMode>(found - RUN_MODE_NAMES.begin());
}

struct Run {
    // Counters a run only adds to stop here, far above any run and far enough below INT_MAX
    // that no addition overflows; a level stops lower, where its experience need still fits.
    static constexpr int MAX_COUNT = 1'000'000'000;
    static constexpr int MAX_LEVEL = 10'000'000;
    static constexpr int BOSS_ROOM_EVERY = 6;
    static inline const std::vector<std::string> DIFFICULTIES = {
        "normal", "nightmare"};  // rooms 6, 12, ... hold a boss, outside gates and battle maps
    static int counted(int count, std::int64_t added, int most = MAX_COUNT) {
        return static_cast<int>(std::min<std::int64_t>(std::int64_t{count} + added, most));
    }

    // Room 6 of a Six Sectors run.
    bool final_room() const { return run_mode == RunMode::classic && room == 6; }
    bool nightmare() const { return run_difficulty == "nightmare"; }

    // Identity.
    RunMode run_mode = RunMode::endless;
    std::string run_difficulty = "normal";
    std::int64_t run_seed = 0;
    std::string run_weapon{CombatItemDefs::DEFAULT_WEAPON};
    std::string run_class = "standard";
    std::string run_ability{CombatItemDefs::DEFAULT_ABILITY};
    Value run_loadout;
    std::string run_achievement_id;

    // Progress.
    int room = 1;
    int wave = 0;
    int waves_total = 3;
    double elapsed = 0.0;
    double level_seconds = 0.0;
    int kills = 0;
    int score = 0;
    int run_bosses = 0;
    int run_shards = 0;
    int run_secured = 0;
    int run_rerolls = 0;
    Value last_bonus;
    bool level_paid = false;
    bool clear_announced = false;
    double wave_wait = 0.0;
    double stalker_wave_timer = -1.0;
    double arena_clock = 0.0;

    // Growth.
    int player_level = 1;
    int xp = 0;
    int pending_upgrades = 0;
    bool upgrade_advances = true;
    std::vector<int> offers;
    std::vector<int> upgrades;
    Value rig_mods;
};

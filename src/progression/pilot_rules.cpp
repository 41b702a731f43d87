/*
 * Turns a defeated enemy into career statistics and checks or rates the statistics already earned.
 * `enemy_rewards` takes unscaled amounts from `base_reward`, scales them by the run and rounds
 * only at the end. The level, rank and point functions convert their arguments and hand the
 * arithmetic to `PilotStanding`. Nothing here keeps state, so each result depends on the arguments
 * and the constant tables alone.
 */
#include "progression/pilot_rules.hpp"

#include <algorithm>
#include <cmath>

#include "enemies/enemy_roster.hpp"
#include "network/pilot_standing.hpp"
#include "platform/whole_number.hpp"
#include "world/run.hpp"

namespace {
// By enemy kind (kind_index).
constexpr std::array<double, ENEMY_KIND_COUNT> HONOR_BY_KIND = {4, 8, 12, 120};
constexpr std::array<double, ENEMY_KIND_COUNT> XP_BY_KIND = {20, 35, 50, 250};

// Halves away from zero, as every reward rounds.
std::int64_t round_half_away(double value) { return static_cast<std::int64_t>(std::llround(value)); }

struct BaseReward {
    double xp = 0;
    double honor = 0;
};

// Later assignments override earlier ones, so their order is the precedence: kind or archetype,
// then boss, then the two special archetypes, and an enemy pilot last. An enemy pilot with
// `pilot_variant` 2 ends at 100 honour and 180 xp whatever its archetype.
BaseReward base_reward(const Enemy& enemy) {
    const EnemyKind kind = enemy.kind;
    // The clamp bounds a boss at 120 + 20 * 15 = 420 honour.
    const int variant = std::clamp(enemy.boss_variant, 0, 15);
    const Value* pilot_variant_value = enemy.extra.get("pilot_variant");
    const auto pilot_variant = static_cast<double>(pilot_variant_value ? pilot_variant_value->as_int() : 0);
    const Value* enemy_pilot = enemy.extra.get("enemy_pilot");

    BaseReward reward;
    reward.honor = enemy.archetype >= 0 && enemy.archetype < static_cast<int>(PilotRules::ALIEN_HONOR.size())
                       ? PilotRules::ALIEN_HONOR[enemy.archetype]
                       : HONOR_BY_KIND[kind_index(kind)];
    if (kind == EnemyKind::boss) reward.honor = 120 + 20.0 * variant;
    if (enemy.archetype == EnemyRoster::HEXANEST) reward.honor = 180;
    if (enemy.archetype == EnemyRoster::SHARDLING) reward.honor = 18;
    if (enemy_pilot && enemy_pilot->as_bool()) reward.honor = 60 + 20 * pilot_variant;

    // A boss of variant 3 without an archetype gets 250 + 0 + 150 = 400 xp; any archetype adds 15.
    reward.xp = XP_BY_KIND[kind_index(kind)] + (enemy.archetype >= 0 ? 15 : 0) +
                (kind == EnemyKind::boss ? 50.0 * variant : 0);
    if (enemy.archetype == EnemyRoster::HEXANEST) reward.xp = 450;
    if (enemy.archetype == EnemyRoster::SHARDLING) reward.xp = 30;
    if (enemy_pilot && enemy_pilot->as_bool()) reward.xp = 120 + 30 * pilot_variant;
    return reward;
}
}  // namespace

bool PilotRules::is_stat(std::string_view key) {
    return std::find(STATS.begin(), STATS.end(), key) != STATS.end();
}

bool PilotRules::number(const Value& value) {
    return WholeNumber::check(value, 0, static_cast<double>(LIMIT));
}

bool PilotRules::valid_stats(const Value& value) {
    const Value::Dictionary* stats = value.as_dictionary();
    // With the size fixed at five, finding each of the five names below also proves that no other
    // key is present.
    if (!stats || stats->size() != STATS.size()) return false;
    return std::all_of(STATS.begin(), STATS.end(), [&](std::string_view key) {
        const Value* stat = stats->get(key);
        return stat && number(*stat);
    });
}

std::int64_t PilotRules::xp_at_level(std::int64_t level) { return PilotStanding::xp_at_level(level); }

std::int64_t PilotRules::level_for_xp(std::int64_t xp) { return PilotStanding::level_for_xp(xp); }

double PilotRules::points(const Value& stats, const Standing& standing) {
    const auto stat = [&](std::string_view key) {
        const Value* value = stats.get(key);
        return value ? value->as_float(0) : 0.0;
    };
    // The values go in by position and the first six are all doubles, so swapping two would still
    // compile and silently change the points.
    const PilotStanding::Career career{stat("xp"),          stat("honor"),
                                       stat("npc_points"),  stat("pvp_points"),
                                       stat("deaths"),      static_cast<double>(standing.missions),
                                       standing.ship_rating};
    return PilotStanding::points(career, standing.days);
}

int PilotRules::ship_rating(std::string_view ship) {
    for (const auto& [id, rating] : SHIPS)
        if (id == ship) return rating;
    return 1;
}

int PilotRules::rank_for(std::int64_t position, std::int64_t fleet_size, bool eligible) {
    return PilotStanding::rank_for(position, fleet_size, eligible);
}

std::string_view PilotRules::badge_color(int rank) {
    // Tested from the highest band down, so the first match wins: rank 10 fails the test for 12
    // and takes the colour of 9 to 11.
    if (rank >= 12) return "ffd485";
    if (rank >= 9) return "bddfff";
    if (rank >= 6) return "8fcfff";
    if (rank >= 3) return "60eadf";
    return "b3c4cd";
}

Value PilotRules::enemy_rewards(const Run& run, int gate_factor, const Enemy& enemy) {
    const BaseReward base = base_reward(enemy);
    // Only the room part is capped: it grows by 0.04 a room, is 2 in room 26 and stays at 3 from
    // room 51. Nightmare and gate strength multiply on top, so room 26 in nightmare with gate
    // factor 2 gives 1.5 * 2 * 2 = 6.
    const double multiplier =
        (run.nightmare() ? 1.5 : 1.0) * gate_factor * std::min(3.0, 1 + (run.room - 1) * 0.04);
    const double honor = base.honor * multiplier;
    Value::Dictionary reward;
    reward.set("xp", Value(round_half_away(base.xp * multiplier)));
    // The floor of 1 keeps a weak enemy from paying no honour. `npc_points` below has the same
    // floor and takes a quarter of the unrounded honour: 10 gives 2.5, which rounds to 3.
    reward.set("honor", Value(std::max<std::int64_t>(1, round_half_away(honor))));
    const Value* rival = enemy.extra.get("rival");
    if (rival && rival->as_bool())
        reward.set("pvp_points", Value(1));
    else
        reward.set("npc_points", Value(std::max<std::int64_t>(1, round_half_away(honor / 4))));
    return Value(std::move(reward));
}

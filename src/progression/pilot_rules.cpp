#include "progression/pilot_rules.hpp"

#include <algorithm>
#include <cmath>

#include "enemies/enemy_roster.hpp"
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

BaseReward base_reward(const Enemy& enemy) {
    const EnemyKind kind = enemy.kind;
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
    if (!stats || stats->size() != STATS.size()) return false;
    return std::all_of(STATS.begin(), STATS.end(), [&](std::string_view key) {
        const Value* stat = stats->get(key);
        return stat && number(*stat);
    });
}

std::int64_t PilotRules::xp_at_level(std::int64_t level) {
    const std::int64_t n = std::max<std::int64_t>(0, level - 1);
    return 20 * n * n + 80 * n;
}

std::int64_t PilotRules::level_for_xp(std::int64_t xp) {
    const double x = static_cast<double>(std::max<std::int64_t>(0, xp));
    auto n = std::max<std::int64_t>(
        0, static_cast<std::int64_t>(std::floor((std::sqrt(6400 + 80 * x) - 80) / 40)));
    // The square root may round either way; these two steps make the result exact.
    while (xp_at_level(n + 2) <= xp) ++n;
    while (n > 0 && xp_at_level(n + 1) > xp) --n;
    return n + 1;
}

double PilotRules::points(const Value& stats, const Standing& standing) {
    const auto stat = [&](std::string_view key) {
        const Value* value = stats.get(key);
        return value ? value->as_float(0) : 0.0;
    };
    const double level = static_cast<double>(level_for_xp(static_cast<std::int64_t>(stat("xp"))));
    const double total = stat("xp") / 100'000 + stat("honor") / 100 + stat("pvp_points") * 3 + level * 100 +
                         static_cast<double>(std::max<std::int64_t>(0, standing.days)) * 6 +
                         standing.ship_rating * 1'000.0 + stat("npc_points") / 2 +
                         static_cast<double>(standing.missions) * 100 - stat("deaths") * 4;
    return std::max(0.0, total);
}

int PilotRules::ship_rating(std::string_view ship) {
    for (const auto& [id, rating] : SHIPS)
        if (id == ship) return rating;
    return 1;
}

int PilotRules::rank_for(std::int64_t position, std::int64_t fleet_size, bool eligible) {
    if (!eligible || position < 1 || fleet_size < 1 || position > fleet_size) return 0;
    if (position == 1) return TOP_RANK;
    // A small nudge so that a share landing exactly on a place is not lost to rounding.
    static constexpr double SHARE_NUDGE = 0.00000001;
    double cumulative = 0;
    std::int64_t cutoff = 1;
    for (std::size_t i = 0; i < SHARES.size(); ++i) {
        cumulative += SHARES[i];
        const auto by_share = 1 + static_cast<std::int64_t>(std::floor(
                                      static_cast<double>(fleet_size - 1) * cumulative / 100 + SHARE_NUDGE));
        cutoff = std::min(fleet_size, std::max(cutoff + 1, by_share));
        if (position <= cutoff) return TOP_RANK - 1 - static_cast<int>(i);
    }
    return 0;
}

std::string_view PilotRules::badge_color(int rank) {
    if (rank >= 12) return "ffd485";
    if (rank >= 9) return "bddfff";
    if (rank >= 6) return "8fcfff";
    if (rank >= 3) return "60eadf";
    return "b3c4cd";
}

Value PilotRules::enemy_rewards(const Run& run, int gate_factor, const Enemy& enemy) {
    const BaseReward base = base_reward(enemy);
    const double multiplier =
        (run.nightmare() ? 1.5 : 1.0) * gate_factor * std::min(3.0, 1 + (run.room - 1) * 0.04);
    const double honor = base.honor * multiplier;
    Value::Dictionary reward;
    reward.set("xp", Value(round_half_away(base.xp * multiplier)));
    reward.set("honor", Value(std::max<std::int64_t>(1, round_half_away(honor))));
    const Value* rival = enemy.extra.get("rival");
    if (rival && rival->as_bool())
        reward.set("pvp_points", Value(1));
    else
        reward.set("npc_points", Value(std::max<std::int64_t>(1, round_half_away(honor / 4))));
    return Value(std::move(reward));
}

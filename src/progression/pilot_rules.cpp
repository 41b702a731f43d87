#include "progression/pilot_rules.hpp"

#include <algorithm>
#include <cmath>

#include "core/main.hpp"
#include "enemies/enemy_roster.hpp"
#include "platform/whole_number.hpp"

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

Value PilotRules::enemy_rewards(const Main& g, const Enemy& enemy) {
    const BaseReward base = base_reward(enemy);
    // No galaxy gate run exists yet, so the gate factor is always 1.
    const double multiplier = (g.nightmare() ? 1.5 : 1.0) * std::min(3.0, 1 + (g.run.room - 1) * 0.04);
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

#include "enemies/boss_encounter.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr int BOSS_KIND = 3;

bool whole(const Value* value) { return value && value->is_int(); }
}  // namespace

bool BossEncounter::active(const Enemy& enemy) {
    const Value* pilot = enemy.extra.get("enemy_pilot");
    return enemy.kind == BOSS_KIND && enemy.archetype == -1 && !(pilot && pilot->as_bool());
}

void BossEncounter::configure(Enemy& enemy, bool scale_hull) {
    enemy.extra.set("boss_bars", PHASES);
    enemy.extra.set("boss_phase", 0);
    enemy.extra.set("boss_transition", 0.0);
    enemy.extra.set("boss_fragment", 0);
    if (scale_hull) {
        enemy.hp *= PHASES;
        enemy.max_hp = enemy.hp;
    }
    if (enemy.boss_variant == AEGIS_VARIANT) {
        enemy.max_shield = std::max(enemy.max_shield, AEGIS_SHIELD);
        enemy.shield = enemy.max_shield;
    }
}

// A record without `boss_bars` is an older boss that gets its state on first use; it must then
// hold none of the other three keys.
bool BossEncounter::valid(const Enemy& enemy) {
    const Value* bars = enemy.extra.get("boss_bars");
    const Value* phase = enemy.extra.get("boss_phase");
    const Value* transition = enemy.extra.get("boss_transition");
    const Value* fragment = enemy.extra.get("boss_fragment");
    if (!bars) return !phase && !transition && !fragment;
    if (!active(enemy) || !whole(bars) || !whole(phase) || !whole(fragment)) return false;
    if (!transition || !transition->is_number() || !std::isfinite(transition->as_float())) return false;
    if (transition->as_float() < 0.0 || transition->as_float() > BREAK_TIME) return false;
    const std::int64_t core = fragment->as_int();
    if (core < 0 || core > 2) return false;
    if (bars->as_int() != (core == 0 ? PHASES : 1)) return false;
    if (phase->as_int() < 0 || phase->as_int() >= bars->as_int()) return false;
    return core == 0 || enemy.boss_variant == SPLIT_VARIANT;
}

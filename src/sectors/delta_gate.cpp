#include "sectors/delta_gate.hpp"

#include <cmath>

#include "platform/ui/text_metrics.hpp"
#include "sectors/galaxy_gates.hpp"

namespace {}

bool DeltaGate::valid_entry(const Value& entry) {
    const Value* factor = entry.get("delta_factor");
    const Value* guarded = entry.get("delta_guarded");
    const Value* name = entry.get("alien_name");
    const Value* variant = entry.get("delta_variant");
    if (!factor || !factor->is_number() || !std::isfinite(factor->as_float())) return false;
    if (factor->as_float() < MIN_FACTOR || factor->as_float() > MAX_FACTOR) return false;
    if (!guarded || !guarded->is_bool()) return false;
    if (!name || !name->is_string() || utf8_length(name->as_string()) > MAX_ALIEN_NAME) return false;
    return variant && variant->is_int() && variant->as_int() >= 0 && variant->as_int() <= MAX_VARIANT;
}

void DeltaGate::configure(Enemy& enemy, const WaveSpawn& entry) {
    const Value& keys = entry.extra;
    if (!valid_entry(keys)) return;
    const double scale = keys.get("delta_factor")->as_float() / GalaxyGates::definition("delta").factor;
    enemy.hp *= scale;
    enemy.max_hp = enemy.hp;
    enemy.shield *= scale;
    enemy.max_shield = enemy.shield;
    enemy.extra.set("delta_guarded", keys.get("delta_guarded")->as_bool());
    enemy.extra.set("alien_name", keys.get("alien_name")->as_string());
    if (enemy.kind == EnemyKind::boss)
        enemy.boss_variant = static_cast<int>(keys.get("delta_variant")->as_int());
}

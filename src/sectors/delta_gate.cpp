/*
 * Turns a room's groups into queued spawns and later gives the enemy made from such a spawn its
 * strength, name and guard mark. The two halves meet only in the entry's extra values: wave()
 * writes four keys there, and configure() reads them back once valid_entry() has accepted them. A
 * key renamed or retyped on one side must change on the other too.
 */
#include "sectors/delta_gate.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/text_metrics.hpp"
#include "sectors/galaxy_gates.hpp"
#include "world/run.hpp"
#include "world/world.hpp"

namespace {
WaveSpawn queue_entry(const DeltaGate::Group& group, Vec2 point) {
    WaveSpawn entry;
    entry.kind = group.archetype < 0 ? EnemyKind::boss : EnemyKind::chaser;  // the archetype decides
    entry.archetype = group.archetype;
    entry.spawn_position = point;
    entry.extra.set("delta_factor", Value(group.factor));
    entry.extra.set("delta_guarded", Value(group.guarded));
    entry.extra.set("alien_name", Value(std::string(group.name)));
    entry.extra.set("delta_variant", Value(group.variant));
    return entry;
}

std::string banner_line(int room, const DeltaGate::Room& groups) {
    const char* line = DeltaGate::guarded(groups) ? "DESTROY ESCORTS TO DROP SHIELDS"
                       : room == DeltaGate::ROOMS ? "THREE RIFT SOVEREIGN CORES"
                                                  : "MIXED ALIEN ASSAULT";
    return "DELTA / WAVE " + std::to_string(room) + " / " + line;
}
}  // namespace

const DeltaGate::Room& DeltaGate::room_groups(int room) {
    // Rooms count from 1, so room 1 reads row 0; zero or less also reads row 0, and 11 or more
    // reads room 10's row.
    return WAVES[static_cast<std::size_t>(std::clamp(room - 1, 0, ROOMS - 1))];
}

int DeltaGate::enemy_count(const Room& groups) {
    int total = 0;
    for (const Group& group : groups) total += group.count;
    return total;
}

bool DeltaGate::guarded(const Room& groups) {
    return std::any_of(groups.begin(), groups.end(),
                       [](const Group& group) { return group.guarded && group.count > 0; });
}

// Every room fits the field limit, so the pump lets the whole room in at once.
std::string DeltaGate::wave(Run& run, World& world, const GalaxyGates& gates) {
    run.wave = 1;
    run.waves_total = 1;
    run.stalker_wave_timer = -1.0;
    const Room& groups = room_groups(run.room);
    // One point is requested per enemy because the loops below take one for each; room 1 asks for
    // 3 + 4 + 5 = 12.
    const std::vector<Vec2> points = gates.ring_points(enemy_count(groups));
    std::size_t next = 0;
    for (const Group& group : groups)
        for (int i = 0; i < group.count; ++i)
            world.wave_spawn_queue.push_back(queue_entry(group, points[next++]));
    return banner_line(std::clamp(run.room, 1, ROOMS), groups);
}

// Each key is tested for presence and type before its range, which lets configure() dereference
// all four without checks of its own. The finite test comes first because NaN would pass both
// range comparisons.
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
    // Dividing by the gate's factor cancels the scaling the enemy already has. For an ordinary
    // hull h and gate factor g, an entry of 3.0 turns h × g into 3h.
    const double scale = keys.get("delta_factor")->as_float() / GalaxyGates::definition("delta").factor;
    enemy.hp *= scale;
    // The maximum is taken from the current value, so this must run once, on an undamaged enemy; a
    // second call would scale it again.
    enemy.max_hp = enemy.hp;
    enemy.shield *= scale;
    enemy.max_shield = enemy.shield;
    enemy.extra.set("delta_guarded", keys.get("delta_guarded")->as_bool());
    enemy.extra.set("alien_name", keys.get("alien_name")->as_string());
    if (enemy.kind == EnemyKind::boss)
        enemy.boss_variant = static_cast<int>(keys.get("delta_variant")->as_int());
}

// Gate runs of the galaxy gates: entering, parking and resuming a gate's run with its lives,
// each room's one wave on a ring around the centre, the three-boss finale and the completion.
//
// A gate run is the game's ordinary run. While it is played the component's own
// memory-only checkpoint store stands in for the game's, so the ordinary resumable run and the
// banked runs stay untouched and every gate checkpoint goes into the gates file instead.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/screen_text.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/mission_board.hpp"
#include "progression/pilot_career.hpp"
#include "progression/supplies.hpp"
#include "sectors/delta_gate.hpp"
#include "sectors/galaxy_gates.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/world.hpp"

namespace {
constexpr Vec2 ARENA_CENTRE = World::ARENA.center();
constexpr double COMPLETE_BANNER_SECONDS = 4.0;
constexpr std::string_view COMPLETION_AMMO = "ucb100";

Vec2 on_ring(double angle) {
    const Vec2 radii =
        (World::ARENA.size() - Vec2{2 * GalaxyGates::RING_INSET, 2 * GalaxyGates::RING_INSET}) / 2;
    return ARENA_CENTRE + Vec2{std::cos(angle) * radii.x, std::sin(angle) * radii.y};
}

std::string name_of(const GateDefinition& gate) { return std::string(gate.name); }
}  // namespace

// ---- Entering and leaving ----

bool GalaxyGates::enter(std::string_view id) {
    const int gate = gate_index(id);
    if (gate < 0) return false;
    const Progress kept = progress[gate];
    if (!parked(gate) && ready_count(gate) == 0) {
        notice(ScreenText::format(ASSEMBLE, DEFINITIONS[gate].parts, name_of(DEFINITIONS[gate]).c_str()));
        return false;
    }
    // Leaving persists the run that was active, which may be this gate's own.
    if (playing && !leave()) return false;
    const auto parked_run =
        std::find_if(runs.begin(), runs.end(), [&](const auto& run) { return run.first == id; });
    const bool resuming = parked_run != runs.end();
    swap_in_gate_store();
    gate_id = std::string(id);
    saved = resuming ? GatesRecord::run_value(parked_run->second) : Value(Value::Dictionary{});
    if (resuming) {
        lives_left = parked_run->second.lives;
        if (!links->restore_run(parked_run->second.snapshot)) {
            put_back_vault_store();
            links->show_gates();
            notice(CHECKPOINT_REFUSED);
            return false;
        }
    } else {
        lives_left = START_LIVES;
        consume_portal(gate);
        links->start_run();
    }
    links->show_banner(ScreenText::format("%s GATE / WAVE %d OF 10 / %d LIVES", name_of(current()).c_str(),
                                          links->run.room, lives_left),
                       ENTRY_BANNER_SECONDS);
    if (persist()) return true;
    if (!resuming) {
        progress[gate] = kept;
        drop_run(id);
    }
    put_back_vault_store();
    links->show_gates();
    notice(ENTRY_NOT_SAVED);
    return false;
}

bool GalaxyGates::leave() {
    if (!playing) return true;
    if (!persist()) {
        notice(LEAVE_NOT_SAVED);
        return false;
    }
    put_back_vault_store();
    links->show_home();
    World& world = links->world;
    world.bullets.clear();
    world.enemies.clear();
    world.wave_spawn_queue.clear();
    return true;
}

void GalaxyGates::notice(std::string text) {
    message = std::move(text);
    message_time = NOTICE_SECONDS;
}

void GalaxyGates::swap_in_gate_store() {
    checkpoint.memory_only = true;
    vault_save = links->store_in_use;
    vault_resume = links->resume_data;
    links->store_in_use = &checkpoint;
    links->resume_data = Value(Value::Dictionary{});
    playing = true;
}

void GalaxyGates::put_back_vault_store() {
    links->store_in_use = vault_save ? vault_save : links->solo_store();
    links->resume_data = vault_resume;
    vault_save = nullptr;
    playing = false;
}

void GalaxyGates::drop_run(std::string_view id) {
    std::erase_if(runs, [&](const auto& run) { return run.first == id; });
    saved = Value(Value::Dictionary{});
}

// A finished portal opens the run before a spare does, so spares stay whole.
void GalaxyGates::consume_portal(int gate) {
    Progress& entry = progress[gate];
    if (entry.parts == DEFINITIONS[gate].parts) {
        entry.parts = 0;
        entry.pieces.clear();
    } else {
        entry.stock -= 1;
    }
}

// ---- Lives ----

// The respawn is persisted as a playing run, so resuming later starts from exactly this ship
// and the enemies that survived.
void GalaxyGates::died() {
    lives_left = std::max(0, lives_left - 1);
    links->world.bullets.clear();
    if (lives_left > 0) {
        Ship& ship = links->ship;
        ship.hull = ship.max_hull;
        ship.shield = ship.max_shield;
        ship.player = ARENA_CENTRE;
        ship.invulnerable = RESPAWN_IMMUNITY;
        links->show_play();
        persist();
        links->show_death();
        return;
    }
    drop_run(gate_id);
    checkpoint.clear();
    links->show_death();
    persist();
}

void GalaxyGates::retry() {
    const int gate = gate_index(gate_id);
    if (lives_left > 0 && gate >= 0 && parked(gate)) {
        enter(gate_id);
        return;
    }
    links->open_gate_screen();  // leaves the run first
}

// ---- Waves ----

void GalaxyGates::wave() {
    if (gate_id == "delta") {
        const std::string banner = DeltaGate::wave(links->run, links->world, *this);
        links->pump_wave_spawns();
        links->show_banner(banner, DeltaGate::BANNER_SECONDS);
        links->sound("spawn");
        return;
    }
    Run& run = links->run;
    run.wave = 1;
    run.waves_total = 1;
    run.stalker_wave_timer = -1.0;
    const int stage = std::clamp(run.room - 1, 0, LAST_ROOM - 1);
    const std::vector<Vec2> points = ring_points(COUNTS[stage]);
    if (ARCHETYPES[stage] < 0) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            Enemy& boss = links->spawn_enemy(EnemyKind::boss, points[i]);
            boss.extra.set("alien_name", std::string(FINALE_PREFIX) + std::string(FINALE_NAMES[i]));
            boss.boss_variant = FINALE_VARIANTS[i];
        }
    } else {
        for (const Vec2 point : points) {
            WaveSpawn entry;
            entry.kind = EnemyKind::chaser;  // the archetype decides the real kind
            entry.archetype = ARCHETYPES[stage];
            entry.spawn_position = point;
            links->world.wave_spawn_queue.push_back(std::move(entry));
        }
        links->pump_wave_spawns();
    }
    links->show_banner(ScreenText::format("%s / WAVE %d / %s", name_of(current()).c_str(), run.room,
                                          std::string(ALIENS[stage]).c_str()),
                       WAVE_BANNER_SECONDS);
    links->sound("spawn");
}

// Evenly around an ellipse inside the arena, the first straight above the centre; a point
// in cover slides along the ellipse, alternately each way, until it is clear.
std::vector<Vec2> GalaxyGates::ring_points(int count) const {
    std::vector<Vec2> points;
    for (int i = 0; i < count; ++i) {
        const double angle = -std::numbers::pi / 2 + i * 2 * std::numbers::pi / std::max(1, count);
        Vec2 point = on_ring(angle);
        for (int k = 0; k < RING_ATTEMPTS && links->inside_wall(point, RING_INSET); ++k) {
            const double nudge = std::ceil((k + 1) / 2.0) * RING_NUDGE;
            point = on_ring(angle + (k % 2 == 0 ? nudge : -nudge));
        }
        points.push_back(point);
    }
    return points;
}

// ---- Completion ----

void GalaxyGates::complete() {
    if (!playing || links->won()) return;
    const int gate = gate_index(gate_id);
    progress[gate].wins = std::min(progress[gate].wins + 1, GatesRecord::MAX_WINS);
    drop_run(gate_id);
    checkpoint.clear();
    links->show_win();
    completion_due = CompletionDue{links->run.run_achievement_id, gate};
    if (persist()) return;  // the write paid the rewards
    notice(COMPLETION_NOT_SAVED);
    links->show_notice(COMPLETION_NOT_SAVED);
}

// Taken out before anything is paid, so no later write can pay the same run again.
void GalaxyGates::pay_completion() {
    if (!completion_due || !links) return;
    const CompletionDue due = *completion_due;
    completion_due.reset();
    const Definition& gate = DEFINITIONS[due.gate];
    links->supplies.award(COMPLETION_AMMO, gate.ammo_reward);  // a failed save keeps the old stock
    const std::int64_t paid = links->profile.award(gate.reward);
    Run& run = links->run;
    run.run_shards = Run::counted(run.run_shards, paid);
    run.run_secured = run.run_shards;
    links->profile.secure_run();
    MissionBoard::record_gate(links->hangar, run, gate.id);
    if (gate.id == "delta")
        links->career.event(Value(Value::Dictionary{{"xp", Value(DELTA_XP)}, {"honor", Value(DELTA_HONOR)}}),
                            due.run_key + "/delta-reward");
    links->show_banner(ScreenText::format("%s GATE COMPLETE / +%lld SHARDS", name_of(gate).c_str(),
                                          static_cast<long long>(paid)),
                       COMPLETE_BANNER_SECONDS);
}

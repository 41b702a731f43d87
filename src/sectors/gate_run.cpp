// Gate runs of the galaxy gates: entering, parking and resuming a gate's run with its lives,
// each room's one wave on a ring around the centre, the three-boss finale and the completion.
//
// A gate run is the game object's ordinary run. While it is played the component's own
// memory-only checkpoint store stands in for the game's, so the ordinary resumable run and the
// banked runs stay untouched and every gate checkpoint goes into the gates file instead.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/main.hpp"
#include "platform/screen_text.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/mission_board.hpp"
#include "progression/pilot_career.hpp"
#include "progression/supplies.hpp"
#include "sectors/delta_gate.hpp"
#include "sectors/galaxy_gates.hpp"

namespace {
constexpr Vec2 ARENA_CENTRE = Main::ARENA.center();
constexpr double COMPLETE_BANNER_SECONDS = 4.0;
constexpr std::string_view COMPLETION_AMMO = "ucb100";

Vec2 on_ring(double angle) {
    const Vec2 radii =
        (Main::ARENA.size() - Vec2{2 * GalaxyGates::RING_INSET, 2 * GalaxyGates::RING_INSET}) / 2;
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
        if (!RunSave::restore(*g, parked_run->second.snapshot)) {
            put_back_vault_store();
            g->state = Screen::gates;
            notice(CHECKPOINT_REFUSED);
            return false;
        }
    } else {
        lives_left = START_LIVES;
        consume_portal(gate);
        g->start_run(-1, "endless", "normal");
    }
    g->show_banner(ScreenText::format("%s GATE / WAVE %d OF 10 / %d LIVES", name_of(current()).c_str(),
                                      g->run.room, lives_left),
                   ENTRY_BANNER_SECONDS);
    if (persist()) return true;
    if (!resuming) {
        progress[gate] = kept;
        drop_run(id);
    }
    put_back_vault_store();
    g->state = Screen::gates;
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
    g->state = Screen::menu;
    g->world.bullets.clear();
    g->world.enemies.clear();
    g->world.wave_spawn_queue.clear();
    return true;
}

void GalaxyGates::open() {
    if (!leave()) return;
    g->state = Screen::gates;
    g->reset_focus(selected);  // the targets begin with the gate tabs
}

void GalaxyGates::notice(std::string text) {
    message = std::move(text);
    message_time = NOTICE_SECONDS;
}

void GalaxyGates::swap_in_gate_store() {
    checkpoint.memory_only = true;
    vault_save = g->run_save;
    vault_resume = g->resume_data;
    g->run_save = &checkpoint;
    g->resume_data = Value(Value::Dictionary{});
    playing = true;
}

void GalaxyGates::put_back_vault_store() {
    g->run_save = vault_save ? vault_save : g->run_save_store.get();
    g->resume_data = vault_resume;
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
    g->world.bullets.clear();
    if (lives_left > 0) {
        g->ship.hull = g->ship.max_hull;
        g->ship.shield = g->ship.max_shield;
        g->ship.player = ARENA_CENTRE;
        g->ship.invulnerable = RESPAWN_IMMUNITY;
        g->state = Screen::playing;
        persist();
        g->state = Screen::dead;
        return;
    }
    drop_run(gate_id);
    checkpoint.clear();
    g->state = Screen::dead;
    persist();
}

void GalaxyGates::retry() {
    const int gate = gate_index(gate_id);
    if (lives_left > 0 && gate >= 0 && parked(gate)) {
        enter(gate_id);
        return;
    }
    open();  // leaves the run first
}

// ---- Waves ----

void GalaxyGates::wave() {
    if (gate_id == "delta") {
        const std::string banner = DeltaGate::wave(g->run, g->world, *this);
        g->pump_wave_spawns();
        g->show_banner(banner, DeltaGate::BANNER_SECONDS);
        g->sound("spawn");
        return;
    }
    g->run.wave = 1;
    g->run.waves_total = 1;
    g->run.stalker_wave_timer = -1.0;
    const int stage = std::clamp(g->run.room - 1, 0, LAST_ROOM - 1);
    const std::vector<Vec2> points = ring_points(COUNTS[stage]);
    if (ARCHETYPES[stage] < 0) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            Enemy& boss = g->spawn_enemy(EnemyKind::boss, points[i]);
            boss.extra.set("alien_name", std::string(FINALE_PREFIX) + std::string(FINALE_NAMES[i]));
            boss.boss_variant = FINALE_VARIANTS[i];
        }
    } else {
        for (const Vec2 point : points) {
            WaveSpawn entry;
            entry.kind = EnemyKind::chaser;  // the archetype decides the real kind
            entry.archetype = ARCHETYPES[stage];
            entry.spawn_position = point;
            g->world.wave_spawn_queue.push_back(std::move(entry));
        }
        g->pump_wave_spawns();
    }
    g->show_banner(ScreenText::format("%s / WAVE %d / %s", name_of(current()).c_str(), g->run.room,
                                      std::string(ALIENS[stage]).c_str()),
                   WAVE_BANNER_SECONDS);
    g->sound("spawn");
}

// Evenly around an ellipse inside the arena, the first straight above the centre; a point
// in cover slides along the ellipse, alternately each way, until it is clear.
std::vector<Vec2> GalaxyGates::ring_points(int count) const {
    std::vector<Vec2> points;
    for (int i = 0; i < count; ++i) {
        const double angle = -std::numbers::pi / 2 + i * 2 * std::numbers::pi / std::max(1, count);
        Vec2 point = on_ring(angle);
        for (int k = 0; k < RING_ATTEMPTS && g->inside_wall(point, RING_INSET); ++k) {
            const double nudge = std::ceil((k + 1) / 2.0) * RING_NUDGE;
            point = on_ring(angle + (k % 2 == 0 ? nudge : -nudge));
        }
        points.push_back(point);
    }
    return points;
}

// ---- Completion ----

void GalaxyGates::complete() {
    if (!playing || g->state == Screen::won) return;
    const int gate = gate_index(gate_id);
    progress[gate].wins = std::min(progress[gate].wins + 1, GatesRecord::MAX_WINS);
    drop_run(gate_id);
    checkpoint.clear();
    g->state = Screen::won;
    completion_due = CompletionDue{g->run.run_achievement_id, gate};
    if (persist()) return;  // the write paid the rewards
    notice(COMPLETION_NOT_SAVED);
    g->show_notice(COMPLETION_NOT_SAVED);
}

// Taken out before anything is paid, so no later write can pay the same run again.
void GalaxyGates::pay_completion() {
    if (!completion_due || !g) return;
    const CompletionDue due = *completion_due;
    completion_due.reset();
    const Definition& gate = DEFINITIONS[due.gate];
    g->supplies->award(COMPLETION_AMMO, gate.ammo_reward);  // a failed save keeps the old stock
    const std::int64_t paid = g->cosmetics->award(gate.reward);
    g->run.run_shards = Run::counted(g->run.run_shards, paid);
    g->run.run_secured = g->run.run_shards;
    g->cosmetics->secure_run();
    MissionBoard::record_gate(*g->hangar, g->run, gate.id);
    if (gate.id == "delta")
        g->pilot->event(Value(Value::Dictionary{{"xp", Value(DELTA_XP)}, {"honor", Value(DELTA_HONOR)}}),
                        due.run_key + "/delta-reward");
    g->show_banner(ScreenText::format("%s GATE COMPLETE / +%lld SHARDS", name_of(gate).c_str(),
                                      static_cast<long long>(paid)),
                   COMPLETE_BANNER_SECONDS);
}

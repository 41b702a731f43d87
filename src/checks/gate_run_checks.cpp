#include "checks/gate_run_checks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "checks/checklist.hpp"
#include "checks/fight_staging.hpp"
#include "core/main.hpp"
#include "world/run_checkpoint.hpp"
#include "progression/cosmetics.hpp"
#include "progression/supplies.hpp"
#include "sectors/delta_gate.hpp"
#include "sectors/galaxy_gates.hpp"
#include "presentation/gate_seals.hpp"

namespace {
constexpr Vec2 CENTRE = Main::ARENA.center();
constexpr double RING_X = Main::ARENA.w / 2 - GalaxyGates::RING_INSET;
constexpr double RING_Y = Main::ARENA.h / 2 - GalaxyGates::RING_INSET;
constexpr double SPAWN_CLEARANCE = 26.0;
constexpr double FINALE_DISTANCE = 200.0;
constexpr double HEAVY_HIT = 999999.0;

int gate_of(std::string_view id) { return GalaxyGates::gate_index(id); }

// A finished portal waiting and no run of the gate parked, then the gate entered.
bool enter_fresh(Main& g, std::string_view id) {
    GalaxyGates& gates = *g.gates;
    gates.leave();
    const int gate = gate_of(id);
    std::erase_if(gates.runs, [&](const auto& run) { return run.first == id; });
    gates.progress[gate] = {GalaxyGates::DEFINITIONS[gate].parts, gates.progress[gate].wins, 0, {}};
    gates.progress[gate].pieces = GalaxyGates::piece_ids(gates.progress[gate]);
    g.state = Screen::gates;
    return gates.enter(id);
}

void build_gate_room(Main& g, int room) {
    g.run.room = room;
    g.make_room();
    g.spawn_wave();
    g.ship.invulnerable = RunCheckpoint::LONGEST_WAIT;  // the wave must not end the run under the check
}

bool on_ring(Vec2 p) {
    const Vec2 offset = p - CENTRE;
    return std::abs(std::hypot(offset.x / RING_X, offset.y / RING_Y) - 1.0) < 1e-6;
}

bool ring_wave_holds(const Main& g, int room) {
    const auto& enemies = g.world.enemies;
    if (static_cast<int>(enemies.size()) != GalaxyGates::COUNTS[room - 1] ||
        !g.world.wave_spawn_queue.empty())
        return false;
    return g.ship.player == CENTRE && std::all_of(enemies.begin(), enemies.end(), [&](const Enemy& enemy) {
               return on_ring(enemy.pos) && !g.inside_wall(enemy.pos, SPAWN_CLEARANCE) &&
                      Main::ARENA.grown(-SPAWN_CLEARANCE).contains(enemy.pos);
           });
}

std::string name_of(const Enemy& enemy) {
    const Value* name = enemy.extra.get("alien_name");
    return name && name->is_string() ? name->as_string() : std::string();
}

bool finale_holds(const Main& g, std::string_view prefix, const std::array<int, 3>& variants) {
    const auto& enemies = g.world.enemies;
    if (enemies.size() != variants.size()) return false;
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        const Enemy& boss = enemies[i];
        if (boss.kind != EnemyKind::boss || boss.boss_variant != variants[i] ||
            !name_of(boss).starts_with(prefix) || boss.pos.distance_to(g.ship.player) <= FINALE_DISTANCE)
            return false;
    }
    return fight_staging::checkpoint_valid(g);
}

void check_ring_waves(Main& g, Checklist& list) {
    if (!list.check(enter_fresh(g, "alpha"), "alpha opens with a finished portal")) return;
    bool all_rooms = true;
    for (int room = 1; room < GalaxyGates::LAST_ROOM; ++room) {
        build_gate_room(g, room);
        all_rooms = ring_wave_holds(g, room) && all_rooms;
    }
    list.check(all_rooms,
               "alpha rooms 1 to 9 spawn their counts on the ring, clear of cover, around the centred ship");
    for (const char* id : {"alpha", "beta", "gamma"}) {
        if (!enter_fresh(g, id)) continue;
        build_gate_room(g, GalaxyGates::LAST_ROOM);
        list.check(
            finale_holds(g, GalaxyGates::FINALE_PREFIX, GalaxyGates::FINALE_VARIANTS),
            std::string(id) + " room 10 holds the three Prism Colossus bosses, far from the ship, and saves");
    }
    enter_fresh(g, "gamma");
    build_gate_room(g, 1);
    list.check(!g.world.enemies.empty() && std::all_of(g.world.enemies.begin(), g.world.enemies.end(),
                                                       [](const Enemy& enemy) { return enemy.hp > 100; }),
               "gamma's first room holds enemies of more than 100 hull");
}

// An ordinary room-2 Riftlet of a normal run, for the delta strengths.
Enemy ordinary_riftlet(Main& g) {
    g.gates->leave();
    fight_staging::build_room(g, 2);
    return g.spawn_enemy(EnemyKind::chaser, CENTRE, 0);
}

const Enemy* first_guarded(const Main& g) {
    for (const Enemy& enemy : g.world.enemies)
        if (g.gates->protected_enemy(enemy)) return &enemy;
    return nullptr;
}

void check_delta_rooms(Main& g, Checklist& list) {
    const Enemy riftlet = ordinary_riftlet(g);
    if (!list.check(enter_fresh(g, "delta"), "delta opens with a finished portal")) return;
    bool totals = true;
    for (int room = 1; room <= DeltaGate::ROOMS; ++room) {
        build_gate_room(g, room);
        totals = totals &&
                 static_cast<int>(g.world.enemies.size()) ==
                     DeltaGate::enemy_count(DeltaGate::room_groups(room)) &&
                 g.world.wave_spawn_queue.empty() && fight_staging::checkpoint_valid(g);
    }
    list.check(totals, "every delta room spawns its whole total at once and its checkpoint is accepted");
    list.check(finale_holds(g, "Rift Sovereign", {1, 3, 10}),
               "delta room 10 holds the three Rift Sovereign cores");
    build_gate_room(g, 2);
    const Enemy* elite = first_guarded(g);
    const Enemy& plain = g.world.enemies.front();
    list.check(elite && std::abs(elite->max_hp - 4 * riftlet.max_hp) < 1e-6 &&
                   std::abs(elite->max_shield - 4 * riftlet.max_shield) < 1e-6 &&
                   std::abs(plain.max_hp - 2 * riftlet.max_hp) < 1e-6,
               "the Elite Riftlet has four times an ordinary Riftlet's hull and shield, the others twice");
}

bool escort_holds(Main& g, int room) {
    build_gate_room(g, room);
    const Enemy* guarded = first_guarded(g);
    if (!guarded) return false;
    Enemy& escorted = g.world.enemies[static_cast<std::size_t>(g.world.enemy_index(guarded->id))];
    const double hull = escorted.hp, shield = escorted.shield;
    g.damage_enemy(escorted, HEAVY_HIT);
    if (escorted.hp != hull || escorted.shield != shield) return false;
    std::erase_if(g.world.enemies, [](const Enemy& enemy) {
        const Value* mark = enemy.extra.get("delta_guarded");
        return !(mark && mark->as_bool());
    });
    return !g.gates->protected_enemy(g.world.enemies.front());
}

void check_escort_shields(Main& g, Checklist& list) {
    if (!enter_fresh(g, "delta")) return;
    for (int room : {2, 4, 6, 8, 9})
        list.check(escort_holds(g, room),
                   "delta room " + std::to_string(room) +
                       ": the guarded enemy keeps hull and shield until only guarded ones remain");
}

// Room 10 cleared through the level-clear sequence, as the world step runs it.
bool clear_finale(Main& g, std::string_view id) {
    if (!enter_fresh(g, id)) return false;
    build_gate_room(g, GalaxyGates::LAST_ROOM);
    g.world.enemies.clear();
    g.announce_level_clear();
    return g.state == Screen::won;
}

std::int64_t clear_bonus(const Main& g) {
    const Value* paid = g.run.last_bonus.get("paid");
    return paid ? paid->as_int() : 0;
}

// The gate's shots, its shards beside the room's clear bonus, one win, and its run gone.
bool completion_pays(Main& g, int gate) {
    const GateDefinition& definition = GalaxyGates::DEFINITIONS[static_cast<std::size_t>(gate)];
    const std::int64_t stock = g.supplies->ammo_stock("ucb100"), wallet = g.cosmetics->wallet;
    const std::int64_t wins = g.gates->progress[gate].wins;
    return clear_finale(g, definition.id) &&
           g.supplies->ammo_stock("ucb100") == stock + definition.ammo_reward &&
           g.cosmetics->wallet == wallet + definition.reward + clear_bonus(g) &&
           g.gates->progress[gate].wins == wins + 1 && g.gates->saved.size() == 0 && !g.gates->parked(gate);
}

void check_seals_and_rewards(Main& g, Checklist& list) {
    for (GateProgress& entry : g.gates->progress) entry.wins = 0;
    for (int gate = 0; gate < static_cast<int>(GalaxyGates::DEFINITIONS.size()); ++gate)
        list.check(completion_pays(g, gate), std::string(GalaxyGates::DEFINITIONS[gate].id) +
                                                 " completes once: ammunition, shards, one win, run ended");
    const std::int64_t stock = g.supplies->ammo_stock("ucb100"), wallet = g.cosmetics->wallet;
    g.gates->complete();
    list.check(g.supplies->ammo_stock("ucb100") == stock && g.cosmetics->wallet == wallet,
               "a second completion call pays nothing");
    list.check(
        g.gates->completion_mask() == GateSeals::ALL_GATES &&
            GateSeals::completion_icons(g.gates->completion_mask()) == std::vector<std::string>{"triangle"},
        "four completed gates show the single triangle seal");
    g.gates->leave();
}

bool death_keeps_survivors(Main& g) {
    build_gate_room(g, 1);
    g.defeat_enemy(0);
    const std::size_t survivors = g.world.enemies.size();
    g.ship.invulnerable = 0.0;
    g.take_damage(HEAVY_HIT);
    const GalaxyGates& gates = *g.gates;
    const Value* parked_enemies =
        gates.saved.get("snapshot") ? gates.saved.get("snapshot")->get("enemies") : nullptr;
    const bool kept = g.state == Screen::dead && gates.lives() == GalaxyGates::START_LIVES - 1 &&
                      parked_enemies && parked_enemies->size() == survivors;
    g.retry_run();
    return kept && g.state == Screen::playing && g.world.enemies.size() == survivors;
}

bool leaving_restores_the_vault(Main& g) {
    g.gates->leave();
    RunSave* own_store = g.run_save;
    const Value own_resume = g.resume_data;
    g.state = Screen::gates;
    if (!g.gates->enter("alpha")) return false;
    const bool swapped = g.run_save != own_store;
    return g.gates->leave() && swapped && g.run_save == own_store && g.resume_data == own_resume &&
           g.state == Screen::menu && g.gates->parked(gate_of("alpha"));
}

bool five_deaths_end_the_run(Main& g) {
    if (!enter_fresh(g, "beta")) return false;
    build_gate_room(g, 1);
    for (int death = 0; death < GalaxyGates::START_LIVES; ++death) {
        if (death > 0) g.retry_run();
        g.ship.invulnerable = 0.0;
        g.take_damage(HEAVY_HIT);
    }
    const bool ended =
        g.gates->lives() == 0 && g.gates->saved.size() == 0 && !g.gates->parked(gate_of("beta"));
    g.retry_run();  // no life left: back to the gate screen
    return ended && g.state == Screen::gates && !g.gates->active() && g.gates->parked(gate_of("alpha"));
}
}  // namespace

void GateRunChecks::waves_and_finales(Main& g, Checklist& list) {
    check_ring_waves(g, list);
    check_delta_rooms(g, list);
    check_escort_shields(g, list);
    check_seals_and_rewards(g, list);
}

void GateRunChecks::assembly_lives_and_seals(Main& g, Checklist& list) {
    const bool opened = enter_fresh(g, "alpha");
    list.check(opened && g.gates->active() && g.gates->lives() == GalaxyGates::START_LIVES &&
                   g.gates->progress[gate_of("alpha")].parts == 0,
               "a finished alpha portal opens a run of five lives and is used up");
    list.check(opened && death_keeps_survivors(g),
               "a death costs one life, keeps the surviving enemies and resumes as they were");
    list.check(leaving_restores_the_vault(g),
               "leaving parks the gate run and puts the game's own checkpoint back");
    list.check(five_deaths_end_the_run(g), "five deaths end beta's run and leave alpha's parked run alone");
    for (GateProgress& entry : g.gates->progress) entry.wins = 0;
    g.gates->progress[gate_of("alpha")].wins = 1;
    g.gates->progress[gate_of("delta")].wins = 1;
    list.check(g.gates->completion_mask() == 1 && GateSeals::completion_icons(1).size() == 1,
               "alpha's win is one ring; delta alone adds no seal");
}

void GateRunChecks::completion_prizes(Main& g, Checklist& list) {
    for (int gate = 0; gate < static_cast<int>(GalaxyGates::DEFINITIONS.size()); ++gate) {
        const GateDefinition& definition = GalaxyGates::DEFINITIONS[static_cast<std::size_t>(gate)];
        const std::int64_t stock = g.supplies->ammo_stock("ucb100");
        list.check(clear_finale(g, definition.id) &&
                       g.supplies->ammo_stock("ucb100") == stock + definition.ammo_reward,
                   std::string(definition.id) + " completion adds " + std::to_string(definition.ammo_reward) +
                       " UCB100 shots");
    }
    g.gates->leave();
}

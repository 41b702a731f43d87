/*
 * Enters galaxy gates on the live game, builds their rooms, and records in a Checklist whether
 * waves, bosses, shields, lives and rewards come out as expected. Most checks follow one path:
 * enter_fresh completes a portal and enters it, build_gate_room fills a room, and the check then
 * compares the world, wallet, stock or saved run. The live game reached through Links is shared
 * state, so order matters: some checks use the run that an earlier one left active or parked.
 */
#include "checks/gate_run_checks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "checks/checklist.hpp"
#include "presentation/gate_seals.hpp"
#include "progression/cosmetics.hpp"
#include "progression/supplies.hpp"
#include "sectors/delta_gate.hpp"
#include "sectors/galaxy_gates.hpp"
#include "world/damage_rewards.hpp"
#include "world/run_checkpoint.hpp"

namespace {
constexpr Vec2 CENTRE = World::ARENA.center();
// Half-axes of the spawn ring, measured from CENTRE and pulled in from the arena's edges by
// RING_INSET. They differ when the arena is not square, which makes the ring an ellipse.
constexpr double RING_X = World::ARENA.w / 2 - GalaxyGates::RING_INSET;
constexpr double RING_Y = World::ARENA.h / 2 - GalaxyGates::RING_INSET;
// Used twice in ring_wave_holds: as the radius kept free of walls and as the margin kept from the
// arena's edge.
constexpr double SPAWN_CLEARANCE = 26.0;
constexpr double FINALE_DISTANCE = 200.0;
constexpr double HEAVY_HIT = 999999.0;

int gate_of(std::string_view id) { return GalaxyGates::gate_index(id); }

// A hit the ship cannot survive, with nothing to keep it off.
void take_heavy_hit(const fight_staging::Links& fight) {
    // build_gate_room leaves the ship invulnerable for a long time, so this has to be cleared
    // before the hit.
    fight.ship.invulnerable = 0.0;
    DamageRewards::take_damage(fight.world, fight.ship, fight.run, fight.context(), HEAVY_HIT);
}

// A finished portal waiting and no run of the gate parked, then the gate entered.
bool enter_fresh(const GateRunChecks::Links& game, std::string_view id) {
    GalaxyGates& gates = game.gates;
    // Leaving comes before the erase because leaving parks the active run. In the other order a
    // run of this same gate would be parked again and then resumed in place of a new one.
    gates.leave();
    const int gate = gate_of(id);
    std::erase_if(gates.runs, [&](const auto& run) { return run.first == id; });
    // The win count is carried over, as completion_pays compares it before and after a run entered
    // through here. The pieces are filled in by a second statement because piece_ids works from
    // the entry with its parts already set.
    gates.progress[gate] = {GalaxyGates::DEFINITIONS[gate].parts, gates.progress[gate].wins, 0, {}};
    gates.progress[gate].pieces = GalaxyGates::piece_ids(gates.progress[gate]);
    game.fight.screen = Screen::gates;
    return gates.enter(id);
}

// The room number is stored first because make_room and spawn_wave take no argument and have to
// work from the run.
void build_gate_room(const GateRunChecks::Links& game, int room) {
    game.fight.run.room = room;
    game.fight.make_room();
    game.spawn_wave();
    game.fight.ship.invulnerable =
        RunCheckpoint::LONGEST_WAIT;  // the wave must not end the run under the check
}

// Divides each offset by its half-axis, which turns the ellipse into a unit circle. A point RING_X
// to the right of CENTRE gives hypot(1, 0) = 1 and passes, while one half as far out gives 0.5 and
// fails.
bool on_ring(Vec2 p) {
    const Vec2 offset = p - CENTRE;
    return std::abs(std::hypot(offset.x / RING_X, offset.y / RING_Y) - 1.0) < 1e-6;
}

// An empty spawn queue is required along with the count, so a wave that is still arriving does not
// pass.
bool ring_wave_holds(const GateRunChecks::Links& game, int room) {
    const auto& enemies = game.fight.world.enemies;
    // Rooms count from 1 and COUNTS from 0, so room 1 reads COUNTS[0].
    if (static_cast<int>(enemies.size()) != GalaxyGates::COUNTS[room - 1] ||
        !game.fight.world.wave_spawn_queue.empty())
        return false;
    return game.fight.ship.player == CENTRE &&
           std::all_of(enemies.begin(), enemies.end(), [&](const Enemy& enemy) {
               return on_ring(enemy.pos) && !game.inside_wall(enemy.pos, SPAWN_CLEARANCE) &&
                      World::ARENA.grown(-SPAWN_CLEARANCE).contains(enemy.pos);
           });
}

// A missing or non-string name becomes an empty string, which fails the prefix test in
// finale_holds for a non-empty prefix.
std::string name_of(const Enemy& enemy) {
    const Value* name = enemy.extra.get("alien_name");
    return name && name->is_string() ? name->as_string() : std::string();
}

// The variants are matched by position, so the bosses must stand in the enemy list in the same
// order as in the array. The size is compared first, which keeps the index within both.
bool finale_holds(const GateRunChecks::Links& game, std::string_view prefix,
                  const std::array<int, 3>& variants) {
    const auto& enemies = game.fight.world.enemies;
    if (enemies.size() != variants.size()) return false;
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        const Enemy& boss = enemies[i];
        if (boss.kind != EnemyKind::boss || boss.boss_variant != variants[i] ||
            !name_of(boss).starts_with(prefix) ||
            boss.pos.distance_to(game.fight.ship.player) <= FINALE_DISTANCE)
            return false;
    }
    return fight_staging::checkpoint_valid(game.fight);
}

void check_ring_waves(const GateRunChecks::Links& game, Checklist& list) {
    // check hands back the result it records, so a portal that does not open ends this group here.
    if (!list.check(enter_fresh(game, "alpha"), "alpha opens with a finished portal")) return;
    bool all_rooms = true;
    for (int room = 1; room < GalaxyGates::LAST_ROOM; ++room) {
        build_gate_room(game, room);
        // The room's test stands on the left of the && so that it still runs after an earlier room
        // has failed.
        all_rooms = ring_wave_holds(game, room) && all_rooms;
    }
    list.check(all_rooms,
               "alpha rooms 1 to 9 spawn their counts on the ring, clear of cover, around the centred ship");
    for (const char* id : {"alpha", "beta", "gamma"}) {
        if (!enter_fresh(game, id)) continue;
        build_gate_room(game, GalaxyGates::LAST_ROOM);
        list.check(
            finale_holds(game, GalaxyGates::FINALE_PREFIX, GalaxyGates::FINALE_VARIANTS),
            std::string(id) + " room 10 holds the three Prism Colossus bosses, far from the ship, and saves");
    }
    // Gamma is entered afresh because the loop above left its run in the last room.
    enter_fresh(game, "gamma");
    build_gate_room(game, 1);
    // The list must not be empty, since all_of is true for an empty range and a room without
    // enemies would pass.
    list.check(!game.fight.world.enemies.empty() &&
                   std::all_of(game.fight.world.enemies.begin(), game.fight.world.enemies.end(),
                               [](const Enemy& enemy) { return enemy.hp > 100; }),
               "gamma's first room holds enemies of more than 100 hull");
}

// An ordinary room-2 Riftlet of a normal run, for the delta strengths.
Enemy ordinary_riftlet(const GateRunChecks::Links& game) {
    // Leaves any gate first, so that the gate's own strengths do not reach the enemy used as the
    // yardstick. Callers must enter their gate after this call. The enemy is returned by value and
    // stays usable when later rooms replace the world's enemies.
    game.gates.leave();
    fight_staging::build_room(game.fight, 2);
    return game.fight.spawn_enemy(EnemyKind::chaser, CENTRE, 0);
}

// The pointer leads into the world's enemy list, so it must be used before that list changes. Null
// means that no enemy is protected at the moment.
const Enemy* first_guarded(const GateRunChecks::Links& game) {
    for (const Enemy& enemy : game.fight.world.enemies)
        if (game.gates.protected_enemy(enemy)) return &enemy;
    return nullptr;
}

void check_delta_rooms(const GateRunChecks::Links& game, Checklist& list) {
    const Enemy riftlet = ordinary_riftlet(game);
    if (!list.check(enter_fresh(game, "delta"), "delta opens with a finished portal")) return;
    bool totals = true;
    for (int room = 1; room <= DeltaGate::ROOMS; ++room) {
        build_gate_room(game, room);
        // Once one room has failed, the && skips the tests of the later ones, but build_gate_room
        // still runs for each.
        totals = totals &&
                 static_cast<int>(game.fight.world.enemies.size()) ==
                     DeltaGate::enemy_count(DeltaGate::room_groups(room)) &&
                 game.fight.world.wave_spawn_queue.empty() && fight_staging::checkpoint_valid(game.fight);
    }
    list.check(totals, "every delta room spawns its whole total at once and its checkpoint is accepted");
    // The loop has just built the last room, so the finale is read from the world as it stands.
    list.check(finale_holds(game, "Rift Sovereign", {1, 3, 10}),
               "delta room 10 holds the three Rift Sovereign cores");
    // The yardstick was also spawned in room 2, so a difference in room number cannot explain a
    // difference in strength. If the ordinary Riftlet had 50 hull, the elite would need 200 and
    // the first enemy in the list 100.
    build_gate_room(game, 2);
    const Enemy* elite = first_guarded(game);
    const Enemy& plain = game.fight.world.enemies.front();
    list.check(elite && std::abs(elite->max_hp - 4 * riftlet.max_hp) < 1e-6 &&
                   std::abs(elite->max_shield - 4 * riftlet.max_shield) < 1e-6 &&
                   std::abs(plain.max_hp - 2 * riftlet.max_hp) < 1e-6,
               "the Elite Riftlet has four times an ordinary Riftlet's hull and shield, the others twice");
}

// Tests both halves of the rule: the guarded enemy takes nothing while its escorts live, and loses
// its protection once they are gone. A room without a guarded enemy fails.
bool escort_holds(const GateRunChecks::Links& game, int room) {
    build_gate_room(game, room);
    const Enemy* guarded = first_guarded(game);
    if (!guarded) return false;
    // first_guarded gives a const pointer, so the enemy is looked up again by id to get one that
    // can be hit.
    Enemy& escorted =
        game.fight.world.enemies[static_cast<std::size_t>(game.fight.world.enemy_index(guarded->id))];
    // Copied before the hit and compared exactly afterwards, because a protected enemy must not
    // lose even a fraction.
    const double hull = escorted.hp, shield = escorted.shield;
    fight_staging::hit(game.fight, escorted, HEAVY_HIT);
    if (escorted.hp != hull || escorted.shield != shield) return false;
    // Removes the enemies without a true delta_guarded mark, a missing mark counting as unguarded.
    // This moves entries in the list, so guarded and escorted must not be used after it.
    std::erase_if(game.fight.world.enemies, [](const Enemy& enemy) {
        const Value* mark = enemy.extra.get("delta_guarded");
        return !(mark && mark->as_bool());
    });
    return !game.gates.protected_enemy(game.fight.world.enemies.front());
}

void check_escort_shields(const GateRunChecks::Links& game, Checklist& list) {
    if (!enter_fresh(game, "delta")) return;
    for (int room : {2, 4, 6, 8, 9})
        list.check(escort_holds(game, room),
                   "delta room " + std::to_string(room) +
                       ": the guarded enemy keeps hull and shield until only guarded ones remain");
}

// Room 10 cleared through the level-clear sequence, as the world step runs it.
bool clear_finale(const GateRunChecks::Links& game, std::string_view id) {
    if (!enter_fresh(game, id)) return false;
    build_gate_room(game, GalaxyGates::LAST_ROOM);
    // The enemies are removed rather than defeated, so nothing a kill might pay is mixed into the
    // sums that completion_pays compares.
    game.fight.world.enemies.clear();
    game.announce_level_clear();
    return game.fight.screen == Screen::won;
}

// Reads 0 when the run has recorded no bonus, so the sum in completion_pays still works.
std::int64_t clear_bonus(const GateRunChecks::Links& game) {
    const Value* paid = game.fight.run.last_bonus.get("paid");
    return paid ? paid->as_int() : 0;
}

// The gate's shots, its shards beside the room's clear bonus, one win, and its run gone.
bool completion_pays(const GateRunChecks::Links& game, int gate) {
    const GateDefinition& definition = GalaxyGates::DEFINITIONS[static_cast<std::size_t>(gate)];
    // The values before the run. clear_finale has to stay first in the return below, because the
    // operands after it read what the completion changed. With 1000 in the wallet, a reward of 500
    // and a clear bonus of 40, the wallet must read 1540.
    const std::int64_t stock = game.supplies.ammo_stock("ucb100"), wallet = game.profile.wallet;
    const std::int64_t wins = game.gates.progress[gate].wins;
    return clear_finale(game, definition.id) &&
           game.supplies.ammo_stock("ucb100") == stock + definition.ammo_reward &&
           game.profile.wallet == wallet + definition.reward + clear_bonus(game) &&
           game.gates.progress[gate].wins == wins + 1 && game.gates.saved.size() == 0 &&
           !game.gates.parked(gate);
}

void check_seals_and_rewards(const GateRunChecks::Links& game, Checklist& list) {
    // Wins from earlier checks are wiped so that the full mask tested further down can come only
    // from the completions made here.
    for (GateProgress& entry : game.gates.progress) entry.wins = 0;
    for (int gate = 0; gate < static_cast<int>(GalaxyGates::DEFINITIONS.size()); ++gate)
        list.check(completion_pays(game, gate),
                   std::string(GalaxyGates::DEFINITIONS[gate].id) +
                       " completes once: ammunition, shards, one win, run ended");
    // The last gate's run has already ended, so this further call to complete must leave stock and
    // wallet as they are.
    const std::int64_t stock = game.supplies.ammo_stock("ucb100"), wallet = game.profile.wallet;
    game.gates.complete();
    list.check(game.supplies.ammo_stock("ucb100") == stock && game.profile.wallet == wallet,
               "a second completion call pays nothing");
    list.check(
        game.gates.completion_mask() == GateSeals::ALL_GATES &&
            GateSeals::completion_icons(game.gates.completion_mask()) == std::vector<std::string>{"triangle"},
        "four completed gates show the single triangle seal");
    game.gates.leave();
}

// Needs a gate run to be active already. One enemy is defeated before the ship dies, so a room
// refilled with its whole wave would show up as a wrong count.
bool death_keeps_survivors(const GateRunChecks::Links& game) {
    build_gate_room(game, 1);
    fight_staging::defeat(game.fight, 0);
    const std::size_t survivors = game.fight.world.enemies.size();
    take_heavy_hit(game.fight);
    const GalaxyGates& gates = game.gates;
    const Value* parked_enemies =
        gates.saved.get("snapshot") ? gates.saved.get("snapshot")->get("enemies") : nullptr;
    // Judged before the retry, because retrying moves the game from the dead screen back to play.
    const bool kept = game.fight.screen == Screen::dead && gates.lives() == GalaxyGates::START_LIVES - 1 &&
                      parked_enemies && parked_enemies->size() == survivors;
    game.retry_run();
    return kept && game.fight.screen == Screen::playing && game.fight.world.enemies.size() == survivors;
}

// Starts by parking the run still active from the death check. Alpha's portal is used up by then,
// so entering it again relies on that parked run.
bool leaving_restores_the_vault(const GateRunChecks::Links& game) {
    game.gates.leave();
    RunSave* own_store = game.store_in_use;
    // A copy, because resume_data refers to the game's own value, which can change while the gate
    // is entered.
    const Value own_resume = game.resume_data;
    game.fight.screen = Screen::gates;
    if (!game.gates.enter("alpha")) return false;
    const bool swapped = game.store_in_use != own_store;
    // leave must be evaluated first, as the operands after it look at the store, the checkpoint
    // and the screen it puts back.
    return game.gates.leave() && swapped && game.store_in_use == own_store &&
           game.resume_data == own_resume && game.fight.screen == Screen::menu &&
           game.gates.parked(gate_of("alpha"));
}

bool five_deaths_end_the_run(const GateRunChecks::Links& game) {
    if (!enter_fresh(game, "beta")) return false;
    build_gate_room(game, 1);
    for (int death = 0; death < GalaxyGates::START_LIVES; ++death) {
        // A retry comes before each death but the first, so five lives take five hits and four
        // retries. The last death is left without one so that the ended run can be examined before
        // the screen changes.
        if (death > 0) game.retry_run();
        take_heavy_hit(game.fight);
    }
    const bool ended =
        game.gates.lives() == 0 && game.gates.saved.size() == 0 && !game.gates.parked(gate_of("beta"));
    game.retry_run();  // no life left: back to the gate screen
    // Alpha's parked run comes from leaving_restores_the_vault, so that check has to run before
    // this one.
    return ended && game.fight.screen == Screen::gates && !game.gates.active() &&
           game.gates.parked(gate_of("alpha"));
}
}  // namespace

void GateRunChecks::waves_and_finales(const Links& game, Checklist& list) {
    check_ring_waves(game, list);
    check_delta_rooms(game, list);
    check_escort_shields(game, list);
    check_seals_and_rewards(game, list);
}

// The order is part of the test: alpha is opened, dies once, is parked and resumed, and must still
// be parked after beta's run has ended. The wins are then set by hand, without playing the gates.
void GateRunChecks::assembly_lives_and_seals(const Links& game, Checklist& list) {
    const bool opened = enter_fresh(game, "alpha");
    list.check(opened && game.gates.active() && game.gates.lives() == GalaxyGates::START_LIVES &&
                   game.gates.progress[gate_of("alpha")].parts == 0,
               "a finished alpha portal opens a run of five lives and is used up");
    list.check(opened && death_keeps_survivors(game),
               "a death costs one life, keeps the surviving enemies and resumes as they were");
    list.check(leaving_restores_the_vault(game),
               "leaving parks the gate run and puts the game's own checkpoint back");
    list.check(five_deaths_end_the_run(game),
               "five deaths end beta's run and leave alpha's parked run alone");
    for (GateProgress& entry : game.gates.progress) entry.wins = 0;
    game.gates.progress[gate_of("alpha")].wins = 1;
    game.gates.progress[gate_of("delta")].wins = 1;
    list.check(game.gates.completion_mask() == 1 && GateSeals::completion_icons(1).size() == 1,
               "alpha's win is one ring; delta alone adds no seal");
}

void GateRunChecks::completion_prizes(const Links& game, Checklist& list) {
    for (int gate = 0; gate < static_cast<int>(GalaxyGates::DEFINITIONS.size()); ++gate) {
        const GateDefinition& definition = GalaxyGates::DEFINITIONS[static_cast<std::size_t>(gate)];
        // Read anew for each gate, since the gates before it have already added their shots.
        const std::int64_t stock = game.supplies.ammo_stock("ucb100");
        list.check(clear_finale(game, definition.id) &&
                       game.supplies.ammo_stock("ucb100") == stock + definition.ammo_reward,
                   std::string(definition.id) + " completion adds " + std::to_string(definition.ammo_reward) +
                       " UCB100 shots");
    }
    game.gates.leave();
}

/*
 * Plays the mothership's encounter in staged rooms and records each rule as a pass or fail in one
 * Checklist. dedeviz() runs the groups in turn; those defined here share one fight, and each
 * builds the room it needs first, so what the group before left behind does not matter. Time is
 * moved on by enemy_ticks() or skipped by calling deploy() directly. Enemies are looked up anew
 * after such steps, since deploys, defeats and restores change the list they live in. Figures
 * measured on the way join the verdicts in the report.
 */
#include "checks/hexanest_checks.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "checks/checklist.hpp"
#include "enemies/dedeviz_encounter.hpp"
#include "enemies/enemy_roster.hpp"
#include "sectors/space_backdrop.hpp"

namespace {
using namespace fight_staging;
constexpr double STEP = 0.01;
constexpr double INTERVAL = DedevizEncounter::DEPLOY_INTERVAL;

// The first sector that holds a mothership, or -1.
int hexanest_map() {
    for (int map = 0; map < SpaceBackdrop::COUNT; ++map)
        if (DedevizEncounter::sector_has_dedeviz(map)) return map;
    return -1;
}

// The list must not be empty: without a mothership the first enemy is returned. The reference
// points into the world's enemies, so fetch it again after anything that adds or removes some.
Enemy& mothership_of(const HexanestChecks::Links& game) {
    for (Enemy& enemy : game.fight.world.enemies)
        if (enemy.archetype == EnemyRoster::HEXANEST) return enemy;
    return game.fight.world.enemies.front();
}
int escorts(const HexanestChecks::Links& game) {
    return DedevizEncounter::live_escorts(game.fight.world, mothership_of(game));
}

// Builds room 1 anew, with a mothership that is not engaged and has no escorts; each check changes
// it from there.
void stage(const HexanestChecks::Links& game, const std::string& difficulty = "normal") {
    build_room(game.fight, 1, hexanest_map(), difficulty);
    game.fight.ship.invulnerable =
        RunCheckpoint::LONGEST_WAIT;  // the escorts' bursts must not end the run under the check
}

Value check_sectors(const HexanestChecks::Links& game, Checklist& list) {
    Value::Array maps;
    bool only_three = true;
    for (int map = 0; map < SpaceBackdrop::COUNT; ++map) {
        build_room(game.fight, 1, map);
        const bool mothership = game.fight.world.enemies.size() == 1 &&
                                game.fight.world.enemies.front().archetype == EnemyRoster::HEXANEST;
        if (mothership) {
            maps.push_back(Value(std::string(SpaceBackdrop::NAMES[static_cast<std::size_t>(map)])));
            only_three = only_three && game.fight.run.wave == 1 && game.fight.run.waves_total == 1;
        }
    }
    // The loop alone cannot notice a sector that lacks its mothership. The count against the
    // encounter's own table does, and it fails on one too many as well.
    only_three = only_three && maps.size() == DedevizEncounter::SECTORS.size();
    list.check(only_three, "exactly 1-6, 2-6 and 3-6 open with one mothership, wave 1 of 1");
    build_room(game.fight, 6, hexanest_map());
    list.check(game.fight.world.enemies.size() == 1 &&
                   game.fight.world.enemies.front().archetype == EnemyRoster::HEXANEST,
               "room 6 on an x-6 sector holds the mothership and no boss");
    return Value(std::move(maps));
}

// Reads the escort count on both sides of two deploys. After the hit and its single step, the
// waits add up to INTERVAL - 0.1, INTERVAL + 0.02, twice INTERVAL less 0.2, and twice INTERVAL:
// about 0.67, 0.79, 1.33 and 1.53 s. The counts there must be 0, 5, 5 and 10.
void check_rhythm(const HexanestChecks::Links& game, Checklist& list, const std::string& difficulty,
                  int& batch_min, int& batch_max) {
    stage(game, difficulty);
    const std::string label = " (" + difficulty + ")";
    enemy_ticks(game.fight, 10.0);
    // The flag may be absent, so the pointer is tested first; passive means a stored false, and an
    // absent flag fails.
    const Value* engaged = mothership_of(game).extra.get("engaged");
    list.check(engaged && !engaged->as_bool() && game.fight.world.enemies.size() == 1 &&
                   game.fight.world.bullets.empty(),
               "left alone for 10 s the mothership stays passive" + label);
    hit(game.fight, mothership_of(game), 10);
    enemy_ticks(game.fight, STEP, STEP);
    list.check(mothership_of(game).extra.get("engaged")->as_bool() && escorts(game) == 0,
               "a hit of 10 engages it with no escort yet" + label);
    enemy_ticks(game.fight, INTERVAL - 0.1, STEP);
    const int before = escorts(game);
    enemy_ticks(game.fight, 0.12, STEP);
    const int first = escorts(game);
    enemy_ticks(game.fight, INTERVAL - 0.22, STEP);
    const int held = escorts(game);
    enemy_ticks(game.fight, 0.2, STEP);
    const int second = escorts(game);
    // The second batch is the growth since `held`, 10 - 5 = 5, not the total. Both bounds carry
    // over from one call to the next, so they cover both difficulties.
    batch_min = std::min({batch_min, first, second - held});
    batch_max = std::max({batch_max, first, second - held});
    list.check(before == 0 && first == 5 && held == 5 && second == 10,
               "batches of five come one interval apart" + label);
}

void check_restored_timers(const HexanestChecks::Links& game, Checklist& list) {
    stage(game);
    Enemy& mothership = mothership_of(game);
    mothership.extra.set("engaged", true);
    // With the timer at zero this one turn is due to deploy. Were `summons` read as the number of
    // living escorts, 6 would exceed a batch and could hold it back; the live count is what
    // matters.
    mothership.summons = 6;
    mothership.timer = 0.0;
    game.roster.movement(enemy_turn(game.fight), mothership, STEP, {-1, 0}, 700);
    list.check(escorts(game) == 5, "an old escort count of 6 never blocks a batch");

    stage(game);
    mothership_of(game).extra.set("engaged", true);
    // The readings fall about 0.67 and 0.79 s after the restore and must be 0 and 5. Without the
    // cap both would be 0, as most of the 4.5 s would still be running.
    mothership_of(game).timer = 4.5;
    const Value saved = game.fight.checkpoint();
    const bool restored = game.fight.restore_checkpoint(saved);
    // Set again after the restore, so that the ship's protection does not depend on what the
    // checkpoint carries.
    game.fight.ship.invulnerable = RunCheckpoint::LONGEST_WAIT;
    enemy_ticks(game.fight, INTERVAL - 0.1, STEP);
    const int early = escorts(game);
    enemy_ticks(game.fight, 0.12, STEP);
    list.check(restored && early == 0 && escorts(game) == 5,
               "a restored timer of 4.5 s is capped to the interval");
}

// A saved mothership of `revision` (none when 0) with this hull, restored.
bool restores_to(const HexanestChecks::Links& game, const std::string& difficulty, int revision,
                 double max_hp, double share, double want_max) {
    // Restores twice on purpose: the first must bring the hull to `want_max` with the same share
    // left, and the second must not convert it again. At 2,800 hull and a share of 0.4, the saved
    // 1,120 becomes 2,800 of 7,000 and stays so.
    stage(game, difficulty);
    Enemy& mothership = mothership_of(game);
    mothership.max_hp = max_hp;
    mothership.hp = max_hp * share;
    if (revision == 0)
        mothership.extra.erase("dedeviz_hp_revision");
    else
        mothership.extra.set("dedeviz_hp_revision", revision);
    if (!game.fight.restore_checkpoint(game.fight.checkpoint())) return false;
    // Compared before the second restore, while the reference still belongs to the enemies of the
    // first.
    const Enemy& once = mothership_of(game);
    const bool right = std::abs(once.max_hp - want_max) < 1e-6 && std::abs(once.hp - want_max * share) < 1e-6;
    if (!game.fight.restore_checkpoint(game.fight.checkpoint())) return false;
    return right && std::abs(mothership_of(game).hp - want_max * share) < 1e-6;
}

void check_revisions(const HexanestChecks::Links& game, Checklist& list) {
    // One hull is far too large, 140,000, and the next two are too small. The Nightmare one is
    // saved with 2,625 left and must come back with 31,250 of 125,000.
    list.check(restores_to(game, "normal", 0, 7000.0 * 20, 0.25, 7000),
               "a save without a revision restores to 7,000");
    list.check(restores_to(game, "normal", 2, 2800, 0.4, 7000),
               "a revision-2 save of 2,800 restores to 7,000");
    list.check(restores_to(game, "nightmare", 4, 10500, 0.25, 125000),
               "a Nightmare revision-4 save of 10,500 restores to 125,000, once");
    stage(game);
    // Only validity is asked here and nothing is restored; the next stage() replaces the refused
    // state.
    mothership_of(game).extra.set("brood_id", -1);
    list.check(!checkpoint_valid(game.fight), "a saved brood id of -1 is refused");
}

int check_escort_limit(const HexanestChecks::Links& game, Checklist& list) {
    stage(game);
    // Twelve batches of five would make 60, so calling deploy() past the timer is sure to meet the
    // limit.
    for (int i = 0; i < 12; ++i)
        DedevizEncounter::deploy(game.fight.world, game.fight.context(), mothership_of(game));
    const int most = escorts(game);
    list.check(most >= 18 && most <= DedevizEncounter::ESCORT_LIMIT &&
                   game.fight.world.enemies.size() <= World::ENEMY_LIMIT,
               "twelve deploys leave 18 to 20 escorts and at most 22 enemies");
    list.check(DedevizEncounter::deploy(game.fight.world, game.fight.context(), mothership_of(game)) == 0,
               "a thirteenth deploy brings none");
    // Takes away the escorts and keeps the mothership. The five that follow show that the limit
    // counts living escorts, not all that were ever sent.
    std::erase_if(game.fight.world.enemies,
                  [](const Enemy& e) { return e.archetype == EnemyRoster::SHARDLING; });
    list.check(DedevizEncounter::deploy(game.fight.world, game.fight.context(), mothership_of(game)) == 5,
               "with the escorts destroyed a batch brings five");
    return most;
}

void check_the_end(const HexanestChecks::Links& game, Checklist& list) {
    stage(game);
    DedevizEncounter::deploy(game.fight.world, game.fight.context(), mothership_of(game));
    defeat(game.fight, game.fight.world.enemy_index(mothership_of(game).id));
    // Taken once the mothership is defeated. The ten seconds that follow span about thirteen
    // intervals, time enough for a further batch to raise the count.
    const std::size_t left = game.fight.world.enemies.size();
    enemy_ticks(game.fight, 10.0);
    list.check(game.fight.world.enemies.size() <= left, "no escort comes once the mothership is destroyed");
    while (!game.fight.world.enemies.empty()) defeat(game.fight, 0);
    // The loop above relies on defeat() taking the enemy at index 0 off the list each time;
    // otherwise it would not end.
    list.check(game.room_cleared(), "destroying the remaining escorts clears the room");
}

// The guest's enemies: the engaged mothership first, then the `sent` escorts it deployed.
bool mothership_then_batch(const HexanestChecks::Links& game, int sent) {
    // The exact size comes first, which also makes front() valid: for 5 sent there must be 6
    // enemies. The live count at the end ties those five to this very mothership.
    if (game.fight.world.enemies.size() != 1 + static_cast<std::size_t>(sent)) return false;
    const Enemy& first = game.fight.world.enemies.front();
    const Value* engaged = first.extra.get("engaged");
    return first.archetype == EnemyRoster::HEXANEST && engaged && engaged->as_bool() &&
           DedevizEncounter::live_escorts(game.fight.world, first) == sent;
}

// A local co-op host on the mothership's sector draws one batch; an online guest that has no
// run yet then takes the host's snapshot: the mothership first, its five escorts behind it.
void check_coop_guest(const HexanestChecks::Links& game, Checklist& list) {
    Duel& duel = coop_staging::local_run(game.coop);
    // The loadout entries and the room number have to stand before make_room(), which builds the
    // room from the run.
    game.fight.run.run_loadout.set("map_origin", Value(hexanest_map()));
    game.fight.run.run_loadout.set("repeat_map", Value(true));
    game.fight.run.room = 1;
    game.fight.make_room();
    game.fight.ship.invulnerable = RunCheckpoint::LONGEST_WAIT;
    mothership_of(game).extra.set("engaged", true);
    const int sent = DedevizEncounter::deploy(game.fight.world, game.fight.context(), mothership_of(game));
    // The order of the conditions matters: until hand_to_guest() has succeeded the enemies are
    // still the host's, so they are compared last.
    list.check(sent == DedevizEncounter::DEPLOY_BATCH && coop_staging::hand_to_guest(duel) &&
                   game.coop_guest() && mothership_then_batch(game, sent),
               "a co-op guest receives the mothership first and its batch of five behind it");
    coop_staging::leave(game.coop);
}

double base_hull(const HexanestChecks::Links& game, const std::string& difficulty) {
    stage(game, difficulty);
    return mothership_of(game).max_hp;
}
}  // namespace

Value HexanestChecks::dedeviz(const Links& game) {
    Checklist list;
    const Value maps = check_sectors(game, list);
    const double base = base_hull(game, "normal"), nightmare = base_hull(game, "nightmare");
    list.check(base == 7000.0 && std::abs(nightmare - 125000.0) < 1e-6,
               "the mothership has 7,000 hull, 125,000 in Nightmare");
    list.check(std::abs(1.1875 / INTERVAL - 1.55) < 1e-12, "batches come 1.55 times as often as 1.1875 s");
    // The lowest starts at a full batch and can only fall, the highest at 0 and can only rise.
    int batch_min = DedevizEncounter::DEPLOY_BATCH, batch_max = 0;
    check_rhythm(game, list, "normal", batch_min, batch_max);
    check_rhythm(game, list, "nightmare", batch_min, batch_max);
    check_restored_timers(game, list);
    check_revisions(game, list);
    const int most = check_escort_limit(game, list);
    check_the_end(game, list);
    GateRunChecks::waves_and_finales(game.gate_runs, list);
    check_coop_guest(game, list);
    Value report = list.report();
    report.set("maps", maps);
    report.set("wave_seconds", Value(INTERVAL));
    report.set("batch_min", Value(batch_min));
    report.set("batch_max", Value(batch_max));
    report.set("maximum_living_escorts", Value(most));
    report.set("base_hp", Value(base));
    report.set("nightmare_base_hp", Value(nightmare));
    report.set("spawn_rate_increase", Value(1.1875 / INTERVAL));
    report.set("hp_multiplier", Value(DedevizEncounter::NIGHTMARE_HULL_RATIO));
    return report;
}

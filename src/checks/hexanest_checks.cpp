#include "checks/hexanest_checks.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "checks/checklist.hpp"
#include "checks/coop_staging.hpp"
#include "checks/self_check_registry.hpp"
#include "checks/fight_staging.hpp"
#include "checks/gate_run_checks.hpp"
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

Enemy& mothership_of(Main& g) {
    for (Enemy& enemy : g.world.enemies)
        if (enemy.archetype == EnemyRoster::HEXANEST) return enemy;
    return g.world.enemies.front();
}
int escorts(Main& g) { return DedevizEncounter::live_escorts(g.world, mothership_of(g)); }

void stage(Main& g, const std::string& difficulty = "normal") {
    build_room(g, 1, hexanest_map(), difficulty);
    g.ship.invulnerable =
        RunCheckpoint::LONGEST_WAIT;  // the escorts' bursts must not end the run under the check
}

Value check_sectors(Main& g, Checklist& list) {
    Value::Array maps;
    bool only_three = true;
    for (int map = 0; map < SpaceBackdrop::COUNT; ++map) {
        build_room(g, 1, map);
        const bool mothership =
            g.world.enemies.size() == 1 && g.world.enemies.front().archetype == EnemyRoster::HEXANEST;
        if (mothership) {
            maps.push_back(Value(std::string(SpaceBackdrop::NAMES[static_cast<std::size_t>(map)])));
            only_three = only_three && g.run.wave == 1 && g.run.waves_total == 1;
        }
    }
    only_three = only_three && maps.size() == DedevizEncounter::SECTORS.size();
    list.check(only_three, "exactly 1-6, 2-6 and 3-6 open with one mothership, wave 1 of 1");
    build_room(g, 6, hexanest_map());
    list.check(g.world.enemies.size() == 1 && g.world.enemies.front().archetype == EnemyRoster::HEXANEST,
               "room 6 on an x-6 sector holds the mothership and no boss");
    return Value(std::move(maps));
}

void check_rhythm(Main& g, Checklist& list, const std::string& difficulty, int& batch_min, int& batch_max) {
    stage(g, difficulty);
    const std::string label = " (" + difficulty + ")";
    enemy_ticks(g, 10.0);
    const Value* engaged = mothership_of(g).extra.get("engaged");
    list.check(engaged && !engaged->as_bool() && g.world.enemies.size() == 1 && g.world.bullets.empty(),
               "left alone for 10 s the mothership stays passive" + label);
    g.damage_enemy(mothership_of(g), 10);
    enemy_ticks(g, STEP, STEP);
    list.check(mothership_of(g).extra.get("engaged")->as_bool() && escorts(g) == 0,
               "a hit of 10 engages it with no escort yet" + label);
    enemy_ticks(g, INTERVAL - 0.1, STEP);
    const int before = escorts(g);
    enemy_ticks(g, 0.12, STEP);
    const int first = escorts(g);
    enemy_ticks(g, INTERVAL - 0.22, STEP);
    const int held = escorts(g);
    enemy_ticks(g, 0.2, STEP);
    const int second = escorts(g);
    batch_min = std::min({batch_min, first, second - held});
    batch_max = std::max({batch_max, first, second - held});
    list.check(before == 0 && first == 5 && held == 5 && second == 10,
               "batches of five come one interval apart" + label);
}

void check_restored_timers(Main& g, Checklist& list) {
    stage(g);
    Enemy& mothership = mothership_of(g);
    mothership.extra.set("engaged", true);
    mothership.summons = 6;
    mothership.timer = 0.0;
    g.roster->movement(g.enemy_turn(), mothership, STEP, {-1, 0}, 700);
    list.check(escorts(g) == 5, "an old escort count of 6 never blocks a batch");

    stage(g);
    mothership_of(g).extra.set("engaged", true);
    mothership_of(g).timer = 4.5;
    const Value saved = g.checkpoint();
    const bool restored = g.restore_checkpoint(saved);
    g.ship.invulnerable = RunCheckpoint::LONGEST_WAIT;
    enemy_ticks(g, INTERVAL - 0.1, STEP);
    const int early = escorts(g);
    enemy_ticks(g, 0.12, STEP);
    list.check(restored && early == 0 && escorts(g) == 5,
               "a restored timer of 4.5 s is capped to the interval");
}

// A saved mothership of `revision` (none when 0) with this hull, restored.
bool restores_to(Main& g, const std::string& difficulty, int revision, double max_hp, double share,
                 double want_max) {
    stage(g, difficulty);
    Enemy& mothership = mothership_of(g);
    mothership.max_hp = max_hp;
    mothership.hp = max_hp * share;
    if (revision == 0)
        mothership.extra.erase("dedeviz_hp_revision");
    else
        mothership.extra.set("dedeviz_hp_revision", revision);
    if (!g.restore_checkpoint(g.checkpoint())) return false;
    const Enemy& once = mothership_of(g);
    const bool right = std::abs(once.max_hp - want_max) < 1e-6 && std::abs(once.hp - want_max * share) < 1e-6;
    if (!g.restore_checkpoint(g.checkpoint())) return false;
    return right && std::abs(mothership_of(g).hp - want_max * share) < 1e-6;
}

void check_revisions(Main& g, Checklist& list) {
    list.check(restores_to(g, "normal", 0, 7000.0 * 20, 0.25, 7000),
               "a save without a revision restores to 7,000");
    list.check(restores_to(g, "normal", 2, 2800, 0.4, 7000), "a revision-2 save of 2,800 restores to 7,000");
    list.check(restores_to(g, "nightmare", 4, 10500, 0.25, 125000),
               "a Nightmare revision-4 save of 10,500 restores to 125,000, once");
    stage(g);
    mothership_of(g).extra.set("brood_id", -1);
    list.check(!checkpoint_valid(g), "a saved brood id of -1 is refused");
}

int check_escort_limit(Main& g, Checklist& list) {
    stage(g);
    for (int i = 0; i < 12; ++i) DedevizEncounter::deploy(g.world, g.step_context(), mothership_of(g));
    const int most = escorts(g);
    list.check(
        most >= 18 && most <= DedevizEncounter::ESCORT_LIMIT && g.world.enemies.size() <= World::ENEMY_LIMIT,
        "twelve deploys leave 18 to 20 escorts and at most 22 enemies");
    list.check(DedevizEncounter::deploy(g.world, g.step_context(), mothership_of(g)) == 0,
               "a thirteenth deploy brings none");
    std::erase_if(g.world.enemies, [](const Enemy& e) { return e.archetype == EnemyRoster::SHARDLING; });
    list.check(DedevizEncounter::deploy(g.world, g.step_context(), mothership_of(g)) == 5,
               "with the escorts destroyed a batch brings five");
    return most;
}

void check_the_end(Main& g, Checklist& list) {
    stage(g);
    DedevizEncounter::deploy(g.world, g.step_context(), mothership_of(g));
    g.defeat_enemy(g.world.enemy_index(mothership_of(g).id));
    const std::size_t left = g.world.enemies.size();
    enemy_ticks(g, 10.0);
    list.check(g.world.enemies.size() <= left, "no escort comes once the mothership is destroyed");
    while (!g.world.enemies.empty()) g.defeat_enemy(0);
    list.check(g.room_cleared(), "destroying the remaining escorts clears the room");
}

// The guest's enemies: the engaged mothership first, then the `sent` escorts it deployed.
bool mothership_then_batch(const Main& g, int sent) {
    if (g.world.enemies.size() != 1 + static_cast<std::size_t>(sent)) return false;
    const Enemy& first = g.world.enemies.front();
    const Value* engaged = first.extra.get("engaged");
    return first.archetype == EnemyRoster::HEXANEST && engaged && engaged->as_bool() &&
           DedevizEncounter::live_escorts(g.world, first) == sent;
}

// A local co-op host on the mothership's sector draws one batch; an online guest that has no
// run yet then takes the host's snapshot: the mothership first, its five escorts behind it.
void check_coop_guest(Main& g, Checklist& list) {
    Duel& duel = coop_staging::local_run(coop_links(g));
    g.run.run_loadout.set("map_origin", Value(hexanest_map()));
    g.run.run_loadout.set("repeat_map", Value(true));
    g.run.room = 1;
    g.make_room();
    g.ship.invulnerable = RunCheckpoint::LONGEST_WAIT;
    mothership_of(g).extra.set("engaged", true);
    const int sent = DedevizEncounter::deploy(g.world, g.step_context(), mothership_of(g));
    list.check(sent == DedevizEncounter::DEPLOY_BATCH && coop_staging::hand_to_guest(duel) &&
                   g.coop_guest() && mothership_then_batch(g, sent),
               "a co-op guest receives the mothership first and its batch of five behind it");
    coop_staging::leave(coop_links(g));
}

double base_hull(Main& g, const std::string& difficulty) {
    stage(g, difficulty);
    return mothership_of(g).max_hp;
}
}  // namespace

Value HexanestChecks::dedeviz(Main& g) {
    Checklist list;
    const Value maps = check_sectors(g, list);
    const double base = base_hull(g, "normal"), nightmare = base_hull(g, "nightmare");
    list.check(base == 7000.0 && std::abs(nightmare - 125000.0) < 1e-6,
               "the mothership has 7,000 hull, 125,000 in Nightmare");
    list.check(std::abs(1.1875 / INTERVAL - 1.55) < 1e-12, "batches come 1.55 times as often as 1.1875 s");
    int batch_min = DedevizEncounter::DEPLOY_BATCH, batch_max = 0;
    check_rhythm(g, list, "normal", batch_min, batch_max);
    check_rhythm(g, list, "nightmare", batch_min, batch_max);
    check_restored_timers(g, list);
    check_revisions(g, list);
    const int most = check_escort_limit(g, list);
    check_the_end(g, list);
    GateRunChecks::waves_and_finales(g, list);
    check_coop_guest(g, list);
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

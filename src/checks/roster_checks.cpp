/*
 * Stages enemies, boss rooms, hazards and a wave on the game's own fight and records each
 * expectation in one Checklist, which becomes the report. The public method hands the same Links
 * to one check after another, so they work on one shared world. The archetype, hazard, slime and
 * wave checks therefore start a new run with SEED and open the arena before they place anything,
 * while the boss check builds each room by its number. Archetype brains are driven through think,
 * one tick at a time, without the world's own step; the boss check lets the fight run its enemy
 * tick instead.
 */
#include "checks/roster_checks.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "checks/checklist.hpp"
#include "checks/fight_staging.hpp"
#include "enemies/enemy_roster.hpp"

namespace {
using namespace fight_staging;
constexpr Vec2 SPOT{700, 380};
constexpr Vec2 LEFT{-1, 0};
// Table entries 0 to 19 are the ones treated as wave archetypes; check_tables compares with a
// literal 20, so both numbers change together.
constexpr int WAVE_ARCHETYPES = 20;

std::string named(int archetype) {
    return std::string(EnemyRoster::ENEMIES[static_cast<std::size_t>(archetype)].name);
}

constexpr int CYCLES_TO_ATTACK = 50;

// The brain alone, with the target straight to the enemy's left; the way it wants to move.
Vec2 think(const RosterChecks::Links& game, Enemy& enemy) {
    const fight_staging::Links& fight = game.fight;
    // The direction is given as LEFT whatever the positions are, so the player has to stand
    // straight to the left of the enemy for it to agree with the measured distance.
    return game.roster.movement(enemy_turn(fight), enemy, TICK, LEFT,
                                enemy.pos.distance_to(fight.ship.player));
}

void check_archetype(const RosterChecks::Links& game, Checklist& list, int archetype) {
    game.fight.start_endless(SEED, "normal");
    open_arena(game.fight);
    // 300 to the left of (700, 380) puts the player at (400, 380), in line with the direction
    // think passes.
    game.fight.ship.player = SPOT + LEFT * 300;
    const RecordId id = game.fight.spawn_enemy(EnemyKind::chaser, SPOT, archetype).id;
    Enemy* enemy = game.fight.world.find_enemy(id);
    const std::string name = named(archetype);
    list.check(enemy->kind == EnemyRoster::ENEMIES[static_cast<std::size_t>(archetype)].role && enemy->hp > 0,
               name + " spawns as its role with hull");
    // A timer at zero makes the brain decide on this tick: it either starts a telegraph, seen as a
    // cast above zero, or refills the timer with CYCLE_WAIT.
    enemy->timer = 0.0;
    think(game, *enemy);
    const bool quiet = enemy->cast == 0.0;
    list.check(quiet ? enemy->timer == EnemyRoster::CYCLE_WAIT
                     : (enemy->cast == 0.65 || enemy->cast == 0.9) && enemy->locked_aim == LEFT,
               name + " telegraphs along its locked aim or waits another cycle");
    // A brain that waited is given more cycles, so the budget check below sees a real attack.
    for (int cycle = 0; cycle < CYCLES_TO_ATTACK && game.fight.world.find_enemy(id)->cast == 0.0; ++cycle) {
        game.fight.world.find_enemy(id)->timer = 0.0;
        think(game, *game.fight.world.find_enemy(id));
    }
    // Noted before the next loop runs the cast down, since afterwards zero could mean either a
    // finished telegraph or none at all.
    const bool telegraphed = game.fight.world.find_enemy(id)->cast > 0.0;
    for (int i = 0; i < 120 && game.fight.world.find_enemy(id)->cast > 0.0; ++i)
        think(game, *game.fight.world.find_enemy(id));
    // A pattern without a telegraph (flanking, orbiting) attacks by its movement.
    const bool attacked = telegraphed ? game.fight.world.find_enemy(id)->cast == 0.0
                                      : think(game, *game.fight.world.find_enemy(id)).length() > 0.0;
    list.check(attacked && game.fight.world.bullets.size() <= World::HOSTILE_ROUND_LIMIT &&
                   game.fight.world.hazards.size() <= World::HAZARD_LIMIT,
               name + " attacks within the round and hazard budgets");
    // Taken while the enemy lives, so its own state and its hazards are part of the validated
    // checkpoint.
    list.check(checkpoint_valid(game.fight), name + " and its hazards pass the checkpoint validator");
    // Both are kept because a reward that crosses a level can change the level and leave xp at an
    // equal number.
    const int xp = game.fight.run.xp, level = game.fight.run.player_level;
    defeat(game.fight, game.fight.world.enemy_index(id));
    list.check(game.fight.run.xp != xp || game.fight.run.player_level != level,
               name + " gives experience when defeated");
}

void check_tables(Checklist& list) {
    // A set drops repeats, so a size of 20 proves the entries distinct; two archetypes with one
    // attack would give 19.
    std::set<std::string_view> names, attacks, bosses;
    for (int i = 0; i < WAVE_ARCHETYPES; ++i) {
        names.insert(EnemyRoster::ENEMIES[static_cast<std::size_t>(i)].name);
        attacks.insert(EnemyRoster::ENEMIES[static_cast<std::size_t>(i)].attack);
    }
    for (const EnemyRoster::Boss& boss : EnemyRoster::BOSSES) bosses.insert(boss.name);
    list.check(names.size() == 20 && attacks.size() == 20,
               "twenty wave archetypes, twenty names, twenty attacks");
    list.check(bosses.size() == 16, "sixteen bosses with sixteen names");
}

void check_boss_rooms(const fight_staging::Links& fight, Checklist& list) {
    // Variant i belongs to room (i + 1) * 6: variant 0 to room 6, variant 15 to room 96, and room
    // 102 wraps round to variant 0.
    for (int i = 0; i < 16; ++i) {
        build_room(fight, (i + 1) * 6);
        const bool one = fight.world.enemies.size() == 1 && fight.world.enemies.front().boss_variant == i;
        list.check(one, "room " + std::to_string((i + 1) * 6) + " holds boss variant " + std::to_string(i) +
                            " alone");
        // Without the lone boss, front() below could read an empty list. Variant 0 gets the room
        // check but no telegraph check.
        if (!one || i == 0) continue;
        for (const double share : {1.0, 0.4}) {
            Enemy& boss = fight.world.enemies.front();
            boss.hp = boss.max_hp * share;
            boss.extra.set("boss_phase", share < 1.0 ? 1 : 0);
            boss.timer = 0.0;
            enemy_ticks(fight, TICK);
            list.check(fight.world.enemies.front().cast > 0.0,
                       EnemyRoster::display_name(boss) + " telegraphs at " +
                           std::to_string(static_cast<int>(share * 100)) + " % hull");
        }
    }
    build_room(fight, 102);
    list.check(fight.world.enemies.size() == 1 && fight.world.enemies.front().boss_variant == 0,
               "room 102 starts the boss cycle again");
}

void check_hazard_timing(const fight_staging::Links& fight, Checklist& list) {
    fight.start_endless(SEED, "normal");
    open_arena(fight);
    EnemyRoster::disk(fight.world, fight.ship.player, 40, 1.0, 20);
    // The steps add up to 1.1, past the warning of 1.0, yet the crossing step itself must return
    // no hit; the 0.01 step after it returns the 20.
    const bool quiet = EnemyRoster::update_hazards(fight.world.hazards, fight.ship.player, 0.5).empty() &&
                       EnemyRoster::update_hazards(fight.world.hazards, fight.ship.player, 0.6).empty();
    const std::vector<double> hits =
        EnemyRoster::update_hazards(fight.world.hazards, fight.ship.player, 0.01);
    list.check(quiet && hits == std::vector<double>{20.0},
               "a disk hurts only in the step after its warning ends");
    EnemyRoster::update_hazards(fight.world.hazards, fight.ship.player, 3.0);
    list.check(fight.world.hazards.empty(), "an expired disk is removed");
    // Disks fill the list to 64 and the line would be the 65th, so the limit is seen to hold
    // across both shapes.
    for (int i = 0; i < 64; ++i) EnemyRoster::disk(fight.world, {300, 300}, 10, 1, 1);
    EnemyRoster::line(fight.world, {300, 300}, {600, 300}, 10, 1, 0.35, 1);
    list.check(fight.world.hazards.size() == World::HAZARD_LIMIT, "no hazard past 64");
}

void check_slime(const fight_staging::Links& fight, Checklist& list) {
    for (const int others : {0, 20}) {
        fight.start_endless(SEED, "normal");
        open_arena(fight);
        const RecordId slime = fight.spawn_enemy(EnemyKind::chaser, SPOT, EnemyRoster::SLIME).id;
        for (int i = 0; i < others; ++i) fight.spawn_enemy(EnemyKind::chaser, {300.0 + 30 * i, 200}, -1);
        defeat(fight, fight.world.enemy_index(slime));
        const bool scouts = std::all_of(fight.world.enemies.begin(), fight.world.enemies.end(),
                                        [](const Enemy& e) { return e.archetype == EnemyRoster::SCOUT; });
        if (others == 0)
            list.check(fight.world.enemies.size() == 2 && scouts,
                       "a lone Fission Slime leaves two Riftlet Scouts");
        else
            list.check(fight.world.enemies.size() == 20, "a Fission Slime in a crowd of 20 leaves nothing");
    }
}

void check_waves(const RosterChecks::Links& game, Checklist& list) {
    game.fight.start_endless(SEED, "normal");
    open_arena(game.fight);
    game.fight.run.room = 9;
    game.fight.run.wave = 0;
    game.spawn_wave();
    bool some = false, within = true;
    for (const Enemy& enemy : game.fight.world.enemies) {
        some = some || enemy.archetype >= 0;
        // In room 9 the bound is archetype < 8. Enemies without an archetype carry -1 and pass,
        // which is why `some` asks for at least one real archetype.
        within = within && enemy.archetype < game.fight.run.room - 1;
    }
    for (const WaveSpawn& entry : game.fight.world.wave_spawn_queue)
        within = within && entry.archetype < game.fight.run.room - 1;
    list.check(some && within, "room 9 waves bring archetypes 0 to 7 only");
}

Value names_of_archetypes() {
    Value::Array names;
    for (int i = 0; i < WAVE_ARCHETYPES; ++i) names.push_back(Value(named(i)));
    return Value(std::move(names));
}

Value names_of_bosses() {
    Value::Array names;
    for (const EnemyRoster::Boss& boss : EnemyRoster::BOSSES) names.push_back(Value(std::string(boss.name)));
    return Value(std::move(names));
}
}  // namespace

Value RosterChecks::roster(const Links& game) {
    Checklist list;
    for (int archetype = 0; archetype < WAVE_ARCHETYPES; ++archetype) check_archetype(game, list, archetype);
    check_tables(list);
    check_boss_rooms(game.fight, list);
    check_hazard_timing(game.fight, list);
    check_slime(game.fight, list);
    check_waves(game, list);
    Value report = list.report();
    report.set("enemy_names", names_of_archetypes());
    report.set("boss_names", names_of_bosses());
    return report;
}

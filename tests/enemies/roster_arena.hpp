#pragma once
// A fight at every budget with the roster's brains at work: 21 archetypes of every kind in
// the middle of their cycles (choosing, telegraphing, charging) and a boss fighting its second
// bar, 400 hostile rounds and 64 hazards. The ship is immune, so the scene stays a fight.
// Tests check steps of it; the world step benchmark times it.

#include "core/main.hpp"
#include "enemies/boss_encounter.hpp"
#include "enemies/enemy_roster.hpp"
#include "world/run_checkpoint.hpp"

namespace scenes {
inline constexpr double ROSTER_ARENA_TOUGH_HULL = 1e9;  // no enemy dies, so the scene holds
inline constexpr int ROSTER_ARENA_BOSS_ROOM = 30;       // EMBER MATRIARCH

inline void roster_arena(Main& g) {
    g.start_run(74192);
    g.run.run_loadout.set("map_origin", Value(0));
    g.run.run_loadout.set("repeat_map", Value(true));
    g.run.room = ROSTER_ARENA_BOSS_ROOM;
    g.make_room();
    // Open ground, as the full arena has: what is timed is the fight, not the cover.
    g.world.walls.clear();
    g.world.base_walls.clear();
    g.world.arena_movers.clear();
    g.ship.player = {150, 380};
    g.ship.invulnerable = RunCheckpoint::LONGEST_WAIT;
    Enemy& boss = g.world.enemies.front();
    boss.shield = 0.0;
    g.damage_enemy(boss, 1e12);  // into the second bar
    boss.extra.set("boss_transition", 0.0);
    boss.timer = 0.0;
    boss.hp = boss.max_hp = ROSTER_ARENA_TOUGH_HULL;
    for (int i = 0; i < 21; ++i) {
        Enemy& enemy = g.spawn_enemy(EnemyKind::chaser, {420.0 + 70.0 * (i % 11), 220.0 + 320.0 * (i / 11)},
                                     i % EnemyRoster::HEXANEST);
        enemy.hp = enemy.max_hp = ROSTER_ARENA_TOUGH_HULL;
        // A third choose an attack this step, a third finish a telegraph, a third wait.
        if (i % 3 == 0) enemy.timer = 0.0;
        if (i % 3 == 1) {
            enemy.attack_name = std::string(EnemyRoster::chosen_attack(enemy, g.run.room));
            enemy.cast = 0.001;
        }
    }
    for (int i = 0; i < 400; ++i) {
        const Vec2 at{360.0 + 40.0 * (i % 20), 150.0 + 23.0 * (i / 20)};
        g.add_bullet(at, Vec2{1, 0.1}.normalized(), false, 10.0, 30.0);
    }
    g.world.hazards.clear();
    for (int i = 0; i < 64; ++i)
        g.world.hazards.push_back(Hazard{
            HazardKind::disk, {640.0 + 8.0 * (i % 16), 200.0 + 90.0 * (i / 16)}, {}, 10.0, 0.0, 2.0, 5.0});
}
}  // namespace scenes

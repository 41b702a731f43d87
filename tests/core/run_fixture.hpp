#pragma once
// A game object with a run staged on a chosen map, by default an ordinary one ("1-1": no
// arena, no Hexanest, no battle map), so waves, cover and bosses follow the plain room rules.

#include <string>

#include "game_fixture.hpp"
#include "world/run_save.hpp"

class RunFixture : public GameFixture {
protected:
    static constexpr double TICK = 1.0 / 60.0;
    static constexpr double QUARTER = 0.25;  // adds up exactly, so countdowns end on a step

    Main& stage_room(int room, const std::string& difficulty = "normal", RunMode mode = RunMode::endless,
                     std::int64_t seed = 74192, int map = 0) {
        Main& g = game();
        g.start_run(seed, mode, difficulty);
        g.run.run_loadout.set("map_origin", Value(map));
        g.run.run_loadout.set("repeat_map", Value(mode == RunMode::endless));
        g.run.room = room;
        g.make_room();
        return g;
    }

    // No enemy, nothing queued, no next wave for a long while.
    void hold_waves() {
        Main& g = game();
        g.world.enemies.clear();
        g.world.wave_spawn_queue.clear();
        g.run.wave_wait = 999.0;
    }

    // An open arena: no cover, no enemies, no waves coming.
    void open_arena() {
        hold_waves();
        game().world.walls.clear();
    }

    // Enemies now chase and shoot; checks that let time pass with enemies alive keep the ship
    // out of the fight.
    void keep_ship_alive() { game().ship.invulnerable = 1e9; }

    // The solo checkpoint store writes to a place the device refuses, as a full or broken
    // storage would.
    void refuse_checkpoint_writes() {
        game().run_save->memory_only = false;
        game().run_save->path = "/proc/vesk-refused/vault-run.save";
    }

    void steps(int count, double dt = TICK, Vec2 move = {}, bool fire = false, bool dash = false) {
        Main& g = game();
        for (int i = 0; i < count; ++i)
            g.step_world(dt, move, g.ship.player + g.ship.facing * 300.0, fire, dash);
    }
};

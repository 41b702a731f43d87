#pragma once
// Staging shared by the co-op checks and captures: a same-computer Endless co-op run whose
// duel node's own tick is held, so a check drives it by hand.

#include "core/main.hpp"
#include "multiplayer/duel.hpp"

namespace coop_staging {
// The run as it starts, enemies, waves and all.
inline Duel& local_run(Main& g) {
    if (g.duel) g.end_duel();
    g.state = Screen::menu;
    g.begin_coop();
    Duel& duel = *g.duel;
    duel.test_manual = true;
    duel.coop_mode = "endless";
    duel.start_local();
    return duel;
}

// The same run with no enemies, rounds or waves to come.
inline Duel& quiet_run(Main& g) {
    Duel& duel = local_run(g);
    g.world.enemies.clear();
    g.world.bullets.clear();
    g.world.wave_spawn_queue.clear();
    g.run.wave_wait = 999.0;
    return duel;
}
}  // namespace coop_staging

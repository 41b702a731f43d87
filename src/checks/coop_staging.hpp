#pragma once
// Staging shared by the co-op checks and captures: a same-computer Endless co-op run whose
// duel node's own tick is held, so a check drives it by hand.

#include <optional>

#include "core/main.hpp"
#include "multiplayer/coop_snapshot.hpp"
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

// The host's snapshot of the run as it stands, then followed by the same node as an online
// guest that has no run of its own yet: true when the guest accepted it.
inline bool hand_to_guest(Duel& duel) {
    const std::optional<Bytes> packet = duel.coop.packet();
    const std::optional<Value> record = packet ? CoopSnapshot::decode(*packet) : std::nullopt;
    if (!record) return false;
    duel.coop.stop();
    duel.mode = DuelMode::client;
    duel.local_slot = 1;
    duel.coop.reset_tracking();
    return duel.coop.receive(*record);
}

// Leaves co-op for the home screen.
inline void leave(Main& g) {
    if (g.duel) g.end_duel();
    g.state = Screen::menu;
}
}  // namespace coop_staging

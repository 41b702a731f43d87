#pragma once
// Staging shared by the co-op checks and captures: a same-computer Endless co-op run whose
// duel node's own tick is held, so a check drives it by hand.

#include <functional>
#include <optional>

#include "core/screen.hpp"
#include "multiplayer/coop_snapshot.hpp"
#include "multiplayer/duel.hpp"
#include "world/run.hpp"
#include "world/world.hpp"

namespace coop_staging {
// The game's side of a co-op run: the records the session plays on, the game's duel node
// and screen, and the game's own start of co-op and end of any duel.
struct Links {
    World& world;
    Run& run;
    Duel*& duel;  // the game's node, null outside a duel or co-op
    Screen& screen;
    std::function<void()> begin_coop;
    std::function<void()> end_duel;
};

// The run as it starts, enemies, waves and all.
inline Duel& local_run(const Links& game) {
    if (game.duel) game.end_duel();
    game.screen = Screen::menu;
    game.begin_coop();
    Duel& duel = *game.duel;
    duel.test_manual = true;
    duel.coop_mode = "endless";
    duel.start_local();
    return duel;
}

// The same run with no enemies, rounds or waves to come.
inline Duel& quiet_run(const Links& game) {
    Duel& duel = local_run(game);
    game.world.enemies.clear();
    game.world.bullets.clear();
    game.world.wave_spawn_queue.clear();
    game.run.wave_wait = 999.0;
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
inline void leave(const Links& game) {
    if (game.duel) game.end_duel();
    game.screen = Screen::menu;
}
}  // namespace coop_staging

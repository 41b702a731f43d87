#pragma once
// The co-op and link quality captures: a same-computer co-op run with both ships firing, and
// a host's fight and co-op run whose latency meter holds two answered probes.

#include <functional>

#include "checks/coop_staging.hpp"
#include "platform/geometry.hpp"
#include "world/records.hpp"
#include "world/ship.hpp"

struct Verification;

namespace CoopCaptures {
// The co-op run staged, the host's ship and pointer, the game's own start of a duel and
// spawning of an enemy, and the capture's hold on the scene.
struct Links {
    coop_staging::Links coop;
    Ship& ship;
    Vec2& pointer;
    Verification& verification;
    std::function<Enemy&(EnemyKind kind, Vec2 position)> spawn_enemy;
    std::function<void()> begin_duel;
};

// "--capture-coop": both ships, their rounds and crosshairs, and the co-op HUD.
void coop_run(const Links& game);
// "--capture-network-quality": a local co-op run as host with a verified guest.
void network_quality(const Links& game);
// "--capture-network-quality-duel": a local duel's fight as host with a verified guest.
void network_quality_duel(const Links& game);
}  // namespace CoopCaptures

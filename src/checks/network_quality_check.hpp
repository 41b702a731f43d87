#pragma once
// The network quality self-check (`--network-quality-test`): the latency meter on a made-up
// clock, the call rules of its two calls, and a co-op duel node driven by hand whose calls are
// recorded instead of sent: its probes and echoes, the co-op snapshot's rate, size and build
// time, a guest's first probe and the meter's reset.

#include <functional>

#include "checks/coop_staging.hpp"
#include "platform/value.hpp"
#include "world/records.hpp"
#include "world/ship.hpp"

class NetworkQualityCheck {
public:
    static constexpr int GUEST_ID = 2;
    static constexpr int HEAVY_ENEMIES = 22;
    static constexpr int HEAVY_BULLETS = 150;
    static constexpr int TIMED_BUILDS = 20;

    // The co-op run the node is driven in, the host's ship and the game's own spawning of an
    // enemy, to crowd the arena.
    struct Links {
        coop_staging::Links coop;
        Ship& ship;
        std::function<Enemy&(EnemyKind kind, Vec2 position)> spawn_enemy;
    };

    // {checks, passed, failures, co_op_snapshots_per_second, heavy_snapshot_bytes,
    // heavy_snapshot_average_us}.
    static Value run(const Links& links);
};

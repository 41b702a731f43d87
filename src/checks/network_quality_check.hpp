#pragma once
// The network quality self-check (`--network-quality-test`): the latency meter on a made-up
// clock, the call rules of its two calls, and a co-op duel node driven by hand whose calls are
// recorded instead of sent: its probes and echoes, the co-op snapshot's rate, size and build
// time, a guest's first probe and the meter's reset.

class Main;
class Value;

class NetworkQualityCheck {
public:
    static constexpr int GUEST_ID = 2;
    static constexpr int HEAVY_ENEMIES = 22;
    static constexpr int HEAVY_BULLETS = 150;
    static constexpr int TIMED_BUILDS = 20;

    // {checks, passed, failures, co_op_snapshots_per_second, heavy_snapshot_bytes,
    // heavy_snapshot_average_us}.
    static Value run(Main& g);
};

#include "checks/coop_captures.hpp"

#include <cstdint>

#include "core/verification.hpp"
#include "multiplayer/duel.hpp"

namespace {
constexpr double TICK = 1.0 / 60.0;
constexpr int GUEST_ID = 2;

// Two probes answered: one begun 1200 ms ago and answered 72 ms later, one begun 200 ms ago
// and answered 80 ms later, so the line reads ping 76 and jitter 8 while the capture waits.
void answered_probes(LatencyStats& meter) {
    const std::int64_t now = LatencyStats::clock_ms();
    meter.receive_reply(meter.begin_probe(now - 1200), now - 1128);
    meter.receive_reply(meter.begin_probe(now - 200), now - 120);
}

// This side hosts a verified guest; the node's own tick is held so the scene stands still.
void host_with_guest(Duel& duel) {
    duel.test_manual = true;
    duel.mode = DuelMode::host;
    duel.guest_id = GUEST_ID;
    duel.guest_verified = true;
    answered_probes(duel.latency_stats);
}
}  // namespace

void CoopCaptures::coop_run(const Links& game) {
    Duel& duel = coop_staging::quiet_run(game.coop);
    game.ship.player = {470, 430};
    duel.coop.guest.pos = {640, 520};
    game.spawn_enemy(EnemyKind::chaser, {1010, 300});
    game.spawn_enemy(EnemyKind::chaser, {1060, 560});
    const DuelCommand host{.aim = Vec2{1, -0.3}.normalized(), .fire = true};
    const DuelCommand guest{.aim = Vec2{1, 0.15}.normalized(), .fire = true};
    for (int i = 0; i < 20; ++i) duel.coop.step(TICK, host, guest);
    game.pointer = game.ship.player + host.aim * 220.0;
    game.verification.testing = true;
}

void CoopCaptures::network_quality(const Links& game) {
    host_with_guest(coop_staging::local_run(game.coop));
    game.verification.testing = true;
}

void CoopCaptures::network_quality_duel(const Links& game) {
    if (game.coop.duel) game.coop.end_duel();
    game.begin_duel();
    Duel& duel = *game.coop.duel;
    duel.start_local();
    duel.show(DuelScreen::fight);
    host_with_guest(duel);
    game.verification.testing = true;
}

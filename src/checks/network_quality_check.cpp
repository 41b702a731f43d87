/*
 * Checks how link latency is measured and how large and frequent co-op snapshots are, without a
 * real connection. The meter and the call rules are tried alone first, with made-up times. After
 * that one duel node is played as host and then as guest, on a link that records outgoing calls,
 * while incoming calls are delivered by hand with a chosen sender. The host part, including the
 * snapshots, has to come before the guest part, which closes the network and attaches a new link.
 */
#include "checks/network_quality_check.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "checks/checklist.hpp"
#include "checks/recording_duel_link.hpp"
#include "multiplayer/duel.hpp"
#include "multiplayer/latency_stats.hpp"
#include "network/net_protocol.hpp"
#include "platform/build_info.hpp"

namespace {
// Seconds passed to each co-op tick.
constexpr double TICK = 1.0 / 60.0;
constexpr int COOP_TICKS = 60;  // one second of the co-op tick
constexpr int HOST = NetProtocol::HOST_SENDER;
constexpr int GUEST = NetworkQualityCheck::GUEST_ID;

// In milliseconds, with -1 for a figure that is not known.
struct Reading {
    std::int64_t ping;
    std::int64_t jitter;
};

// The time is handed in because the same meter reads differently once its samples are stale. Both
// keys must be in the snapshot, as neither is tested for null.
Reading reading(const LatencyStats& meter, std::int64_t now) {
    const Value shown = meter.snapshot(now);
    return {shown.get("ping_ms")->as_int(), shown.get("jitter_ms")->as_int()};
}

bool unmeasured(const LatencyStats& meter, std::int64_t now) {
    const Reading shown = reading(meter, now);
    return shown.ping == -1 && shown.jitter == -1;
}

// The meter's own rules, in the order a link meets them.
void meter_sequence(Checklist& list) {
    // All times below are plain numbers in milliseconds, so no step waits and the results do not
    // depend on the machine. One meter goes through the whole sequence, so each step builds on the
    // samples and nonces before it.
    LatencyStats meter;
    list.check(unmeasured(meter, 0), "A meter without replies reads no ping and no jitter, never 0");
    const std::int64_t first = meter.begin_probe(0);
    list.check(first > 0 && meter.begin_probe(100) == -1, "Probes leave at most once a second");
    list.check(!meter.receive_reply(first + 1000, 50), "A reply to a nonce never sent is refused");
    // The reading is taken before the same nonce is sent back a second time, which must be refused
    // as already used.
    const bool answered = meter.receive_reply(first, 80);
    const Reading one = reading(meter, 80);
    list.check(answered && one.ping == 80 && one.jitter == -1 && !meter.receive_reply(first, 90),
               "One round trip of 80 ms reads ping 80 without jitter, and its echo counts once");
    // Ping is the mean of 80 and 100, which is 90; jitter is the change between them, 20.
    meter.receive_reply(meter.begin_probe(1000), 1100);
    const Reading two = reading(meter, 1100);
    list.check(two.ping == 90 && two.jitter == 20, "A second round trip of 100 ms reads ping 90, jitter 20");
    // Two probes are open at once here. The later one is answered after 100 ms and becomes the
    // third sample; the earlier one then comes too late, although its 1200 ms are well within the
    // time limit.
    const std::int64_t earlier = meter.begin_probe(2000);
    const std::int64_t later = meter.begin_probe(3000);
    const bool later_taken = meter.receive_reply(later, 3100);
    list.check(later_taken && !meter.receive_reply(earlier, 3200) && meter.sample_count() == 3,
               "A reply overtaken by a later probe's reply is refused");
    // 6600 is 3100 + 3500. The refused reply at 3200 must not have renewed the readings, or they
    // would still show.
    list.check(unmeasured(meter, 6600), "Readings go stale 3500 ms after the last accepted reply");
    // Answered exactly 3000 ms later, so the limit itself already counts as too late.
    const std::int64_t slow = meter.begin_probe(7000);
    list.check(!meter.receive_reply(slow, 10000), "A reply 3000 ms after its probe is refused");
    // Left open across the reset, to show that its late reply cannot be taken for one to a new
    // probe.
    const std::int64_t before_reset = meter.begin_probe(11000);
    meter.reset();
    const bool emptied = meter.kept_samples() == 0 && meter.pending_count() == 0 && unmeasured(meter, 11000);
    const std::int64_t after_reset = meter.begin_probe(12000);
    // The old reply is only 1010 ms old, so it is refused because of the reset and not for its
    // age.
    list.check(emptied && after_reset > before_reset && !meter.receive_reply(before_reset, 12010),
               "A reset empties the meter while nonces keep rising");
    LatencyStats steady;
    for (std::int64_t i = 0; i < 100; ++i) {
        const std::int64_t sent_at = i * LatencyStats::INTERVAL_MS;
        // Round trips run from 40 to 46 ms and start again, so neighbouring samples always differ.
        steady.receive_reply(steady.begin_probe(sent_at), sent_at + 40 + i % 7);
    }
    list.check(steady.kept_samples() == LatencyStats::WINDOW &&
                   steady.kept_variations() == LatencyStats::WINDOW && steady.pending_count() <= 3,
               "A hundred probes keep 8 round trips, 8 changes and at most 3 pending probes");
}

void call_rules(Checklist& list) {
    // Zero, a negative number, one above the largest 32-bit signed value, a text and a second
    // argument: each breaks the rule in one way.
    const Value::Array refused[] = {
        {Value(0)}, {Value(-1)}, {Value(std::int64_t{2147483648})}, {Value("1")}, {Value(1), Value(2)}};
    // Stays true only if both methods, from both senders, accept the nonce 1 and refuse the whole
    // list.
    bool held = true;
    for (const char* method : {"latency_ping", "latency_pong"})
        for (const int sender : {HOST, GUEST}) {
            held = held && NetProtocol::valid_call(method, {Value(1)}, sender);
            for (const Value::Array& args : refused)
                held = held && !NetProtocol::valid_call(method, args, sender);
        }
    list.check(held, "Latency calls take one nonce from 1 to 2147483647 from either side");
}

// Counts by method because other calls may be recorded on the same link.
std::size_t count_of(const RecordingDuelLink& link, std::string_view method) {
    std::size_t count = 0;
    for (const RecordingDuelLink::Sent& call : link.sent) count += call.method == method ? 1 : 0;
    return count;
}

// The single call of `method` the link took, when it took exactly one.
const RecordingDuelLink::Sent* only(const RecordingDuelLink& link, std::string_view method) {
    // Both no call and several calls give null, so a check on the result also proves that nothing
    // was sent twice. The pointer leads into the link's list and ends with its contents.
    if (count_of(link, method) != 1) return nullptr;
    for (const RecordingDuelLink::Sent& call : link.sent)
        if (call.method == method) return &call;
    return nullptr;
}

// The link that takes the node's calls from now on, in the role given.
RecordingDuelLink& record_calls(Duel& duel, DuelMode role) {
    // The duel takes ownership of the link. The returned reference is for reading what was sent
    // and holds only as long as the duel keeps that link.
    auto link = std::make_unique<RecordingDuelLink>(duel);
    RecordingDuelLink& kept = *link;
    duel.attach_link(std::move(link), role);
    return kept;
}

// The node hosts a verified guest.
void host_probes(Duel& duel, RecordingDuelLink& link, Checklist& list) {
    // The guest is set directly, with no joining exchange, since only the latency calls are under
    // test.
    duel.guest_id = GUEST;
    duel.guest_verified = true;
    duel.latency_tick();
    const RecordingDuelLink::Sent* probe = only(link, "latency_ping");
    list.check(probe && probe->target == GUEST && probe->args.size() == 1 && probe->args[0].as_int() > 0,
               "The host's first latency tick probes its guest");
    // Falls back to 1 when the probe was missing, so the remaining checks still run and report.
    const std::int64_t nonce = probe && probe->args.size() == 1 ? probe->args[0].as_int() : 1;
    link.sent.clear();  // `probe` points into the list: read before it goes
    // The nonce is the one the host just sent, so the sender 99, who is not the guest, is the only
    // reason to refuse it.
    duel.deliver_call("latency_pong", {Value(nonce)}, 99);
    duel.deliver_call("latency_ping", {Value(nonce)}, 99);
    list.check(duel.latency_stats.sample_count() == 0 && link.sent.empty(),
               "Latency calls from anyone but the guest change nothing and get no echo");
    // Here 99 is the nonce and not a sender; the guest must get the same number back.
    duel.deliver_call("latency_ping", {Value(99)}, GUEST);
    const RecordingDuelLink::Sent* echo = only(link, "latency_pong");
    list.check(echo && echo->target == GUEST && echo->args.size() == 1 && echo->args[0].as_int() == 99,
               "The guest's ping 99 is answered with pong 99");
    link.sent.clear();
    // Sent straight after the first with a new nonce, so the short gap is what keeps it
    // unanswered.
    duel.deliver_call("latency_ping", {Value(100)}, GUEST);
    list.check(link.sent.empty(), "A second ping within 250 ms is not answered");
}

struct SnapshotFigures {
    std::int64_t per_second = 0;
    std::int64_t heavy_bytes = 0;
    double average_us = 0.0;
};

// Fills the arena for a large snapshot. Positions are spread in steps, and every second round is
// friendly, so the entries are not all alike.
void crowd_the_arena(const NetworkQualityCheck::Links& game) {
    for (int i = 0; i < NetworkQualityCheck::HEAVY_ENEMIES; ++i)
        game.spawn_enemy(EnemyKind::chaser, {300.0 + 35.0 * i, 200.0 + 15.0 * (i % 8)});
    for (int i = 0; i < NetworkQualityCheck::HEAVY_BULLETS; ++i) {
        Bullet round;
        round.pos = {200.0 + 6.0 * i, 400.0 + (i % 10) * 9.0};
        round.vel = {520.0, 0.0};
        round.friendly = i % 2 == 0;
        game.coop.world.bullets.push_back(round);
    }
}

SnapshotFigures coop_snapshots(const NetworkQualityCheck::Links& game, Duel& duel, RecordingDuelLink& link,
                               Checklist& list) {
    SnapshotFigures figures;
    // Drops the calls of the latency checks, so that the count starts at zero.
    link.sent.clear();
    for (int i = 0; i < COOP_TICKS; ++i) duel.coop_tick(TICK);
    // The count is checked as well as the order: a sequence that broke off early would still have
    // its ticks in order.
    bool ticks_in_order = count_of(link, "receive_snapshot") == COOP_TICKS / 2;
    // The first snapshot is due on tick 2, and each one after it two ticks later.
    std::int64_t expected = 2;
    for (const RecordingDuelLink::Sent& call : link.sent) {
        if (call.method != "receive_snapshot") continue;
        ticks_in_order = ticks_in_order && call.tick == expected;
        expected += 2;
    }
    list.check(ticks_in_order, "Sixty co-op ticks send thirty snapshots, on ticks 2 to 60");
    // Counted before the arena is filled, so it belongs to the quiet run.
    figures.per_second = static_cast<std::int64_t>(count_of(link, "receive_snapshot"));
    crowd_the_arena(game);
    // No packet at all gives a size of 0 in the report and fails the check below.
    const std::optional<Bytes> heavy = duel.coop.packet();
    figures.heavy_bytes = heavy ? static_cast<std::int64_t>(heavy->size()) : 0;
    list.check(heavy && heavy->size() <= NetProtocol::MAX_BYTES &&
                   NetProtocol::valid_call("receive_snapshot", {Value(*heavy)}, HOST),
               "A co-op snapshot of 22 enemies and 150 rounds fits 16384 bytes and passes the call rules");
    const auto started = std::chrono::steady_clock::now();
    // The packets are thrown away; only the time to build them matters. The average is reported
    // but held to no limit, as it depends on the machine.
    for (int i = 0; i < NetworkQualityCheck::TIMED_BUILDS; ++i) duel.coop.packet();
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - started;
    figures.average_us = spent.count() / NetworkQualityCheck::TIMED_BUILDS;
    return figures;
}

// Uses the same node again as a client, so co-op and the old link are closed first. `host_link` in
// the caller is not to be used after this.
void guest_probes(Duel& duel, Checklist& list) {
    duel.coop.stop();
    duel.close_network();
    RecordingDuelLink& link = record_calls(duel, DuelMode::client);
    duel.latency_tick();
    list.check(count_of(link, "latency_ping") == 0, "An unverified guest sends no probe");
    // Delivers this build's own protocol value as the host's, which makes the guest accept it.
    duel.deliver_call("receive_initial", {Value(BuildInfo::PROTOCOL())}, HOST);
    // Follows directly on the tick that sent nothing, so that tick must not have used up the one
    // probe allowed per second.
    duel.latency_tick();
    const RecordingDuelLink::Sent* probe = only(link, "latency_ping");
    list.check(probe && probe->target == HOST, "A guest probes its host once the host's build is accepted");
    duel.close_network();
    list.check(!duel.latency_connected() && duel.latency_stats.sample_count() == 0,
               "Closing the network leaves no latency connection and no samples");
}
}  // namespace

Value NetworkQualityCheck::run(const Links& game) {
    Checklist list;
    meter_sequence(list);
    call_rules(list);
    Duel& duel = coop_staging::quiet_run(game.coop);
    // Set before the co-op ticks run, so that a hit does not disturb the run being measured.
    game.ship.invulnerable = 999.0;
    RecordingDuelLink& host_link = record_calls(duel, DuelMode::host);
    host_probes(duel, host_link, list);
    const SnapshotFigures figures = coop_snapshots(game, duel, host_link, list);
    guest_probes(duel, list);
    // Ends through the game and not the node, as the check is that the game lets go of its duel
    // and returns to the menu.
    game.coop.end_duel();
    list.check(!game.coop.duel && game.coop.screen == Screen::menu, "The duel ends through the game object");
    // Taken after the last check, so that every result is in it; the measured figures are added
    // beside them.
    Value report = list.report();
    report.set("co_op_snapshots_per_second", Value(figures.per_second));
    report.set("heavy_snapshot_bytes", Value(figures.heavy_bytes));
    report.set("heavy_snapshot_average_us", Value(figures.average_us));
    return report;
}

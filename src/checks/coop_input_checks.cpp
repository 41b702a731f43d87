/*
 * Takes one duel node through both ends of a co-op link in a single process: local session, online
 * host, then guest. The host stages start fresh quiet runs, and the last of them kills a chaser
 * and packs the run into a snapshot. That decoded record feeds the guest stages, which edit it in
 * turn and raise its tick as they go, so their order matters. If nothing decodes, the guest stages
 * are skipped and both measurements are reported as zero.
 */
#include "checks/coop_input_checks.hpp"

#include <chrono>

#include "checks/checklist.hpp"
#include "multiplayer/coop_snapshot.hpp"
#include "multiplayer/duel.hpp"
#include "network/net_protocol.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "world/damage_rewards.hpp"

namespace {
constexpr double TICK = 1.0 / 60.0;
constexpr int STEADY_SNAPSHOTS = 20;

// A local Normal Endless run in an open arena; the node's own tick held off.
Duel& local_run(const CoopInputChecks::Links& game) {
    // quiet_run ends a running duel before it starts the next, so a Duel& from an earlier stage
    // must not be used after this call.
    Duel& duel = coop_staging::quiet_run(game.coop);
    game.coop.world.walls.clear();
    game.coop.world.hazards.clear();
    game.coop.world.pickups.clear();
    game.ship.player = {400, 300};
    duel.coop.guest.pos = {400, 500};
    return duel;
}

void check_identity_calls(Checklist& list) {
    const Value names = Value(Value::Array{Value("HostOne"), Value("GuestTwo")});
    const Value ranks = Value(Value::Array{Value(3), Value(4)});
    list.check(NetProtocol::valid_call("receive_identity", {names, ranks}, NetProtocol::HOST_SENDER) &&
                   NetProtocol::valid_call("remote_identity", {Value("GuestTwo"), Value(4)},
                                           NetProtocol::GUEST_SENDER),
               "Identity calls with names and ranks pass their checks");
    list.check(!NetProtocol::valid_call("receive_identity", {Value(Value::Array{Value("solo")})},
                                        NetProtocol::HOST_SENDER) &&
                   !NetProtocol::valid_call("remote_identity", {Value(7)}, NetProtocol::GUEST_SENDER) &&
                   !NetProtocol::valid_call("receive_identity", {names}, NetProtocol::GUEST_SENDER),
               "Identity calls of the wrong shape or sender are refused");
}

void check_host_step(const CoopInputChecks::Links& game, Checklist& list) {
    Duel& duel = local_run(game);
    list.check(duel.inputs[0].aim.length() > 0.0 && duel.inputs[1].aim.length() > 0.0,
               "A local co-op start fills both input slots with aimed commands");
    DuelCommand partner;
    partner.move = {0, 1};
    partner.aim = {1, 0};
    partner.dash = partner.fire = partner.ability = true;
    const Vec2 host = game.ship.player;
    const double guest_y = duel.coop.guest.pos.y;
    const std::size_t before = game.coop.world.bullets.size();
    duel.coop.step(TICK, DuelMatch::neutral_command(), partner);
    // Starts false when the step added no round, so an empty list cannot pass; after that, one
    // round with an owner other than 1 turns it false.
    bool guest_rounds = game.coop.world.bullets.size() > before;
    for (std::size_t i = before; i < game.coop.world.bullets.size(); ++i)
        guest_rounds = guest_rounds && game.coop.world.bullets[i].coop_owner == 1;
    // The guest's timers above zero show its shot and pulse as spent, while the host, given the
    // neutral command in the same step, must not have moved.
    list.check(game.ship.player == host && duel.coop.guest.pos.y > guest_y && duel.coop.guest.fire > 0.0 &&
                   duel.coop.guest.ability > 0.0 && game.ship.fire_timer <= 0.0 && guest_rounds,
               "One host step moves, fires and pulses only the guest");
    DuelCommand rocket;
    rocket.aim = {1, 0};
    rocket.rocket = true;
    duel.coop.step(TICK, DuelMatch::neutral_command(), rocket);
    list.check(duel.coop.guest.rocket.value_or(0.0) > 0.0,
               "A guest rocket request starts the guest's cooldown");
}

void check_host_inputs(const CoopInputChecks::Links& game, Checklist& list) {
    Duel& duel = local_run(game);
    const Value::Array args = {Value(1),     Value(Vec2{0, 1}), Value(Vec2{1, 0}), Value(true),
                               Value(false), Value(false),      Value(false),      Value(0)};
    // Both calls carry the same arguments, so the sender number alone decides between refusal and
    // acceptance.
    list.check(!NetProtocol::valid_call("submit_input", args, 3) &&
                   NetProtocol::valid_call("submit_input", args, NetProtocol::GUEST_SENDER),
               "An input from an unassigned sender is refused, the guest's taken");
    duel.gate.reset();
    list.check(duel.gate.accept(1, {0, 1}, {1, 0}, true, false, false).has_value() &&
                   !duel.gate.accept(1, {0, 1}, {1, 0}, true, false, false).has_value(),
               "The host takes each guest input sequence once");
    duel.mode = DuelMode::host;
    duel.guest_verified = false;
    duel.overlay = true;
    // The hold on the node's own tick is lifted for one call and set again at once, so the count
    // must rise by exactly one.
    duel.test_manual = false;
    const int ticks = duel.ticks;
    duel.tick(TICK);
    duel.test_manual = true;
    list.check(duel.ticks == ticks + 1, "An online host steps the shared run with its overlay open");
}

std::optional<Value> kill_and_pack(const CoopInputChecks::Links& game) {
    Duel& duel = local_run(game);
    game.spawn_enemy(EnemyKind::chaser, {900, 300});
    // The new chaser is taken to be the last enemy; quiet_run left no others, so the index is 1 -
    // 1 = 0.
    DamageRewards::defeat_enemy(game.coop.world, game.ship, game.coop.run, game.context(),
                                static_cast<int>(game.coop.world.enemies.size()) - 1);
    const std::optional<Bytes> packet = duel.coop.packet();
    return packet ? CoopSnapshot::decode(*packet) : std::nullopt;
}

// The same node then follows that snapshot as a guest of no link yet.
void become_guest(Duel& duel) {
    // Tracking from the hosted run is dropped so that the snapshot is judged as the first one. The
    // mirror is emptied so that the command check_prediction records later is its whole history.
    duel.mode = DuelMode::client;
    duel.local_slot = 1;
    duel.coop.reset_tracking();
    duel.mirror.reset();
}

// Within one run id a tick that does not advance is refused as a repeat, so a record sent again
// has to raise it first.
void set_tick(Value& record, std::int64_t tick) { record.set("tick", Value(tick)); }

double time_steady_snapshots(Duel& duel, Value& record, bool& accepted) {
    accepted = true;
    double seconds = 0.0;
    for (int i = 0; i < STEADY_SNAPSHOTS; ++i) {
        set_tick(record, record.get("tick")->as_int() + 4);
        const auto begin = std::chrono::steady_clock::now();
        // receive stands left of the &&, so it still runs after a refusal; the other way round,
        // later rounds would be timed without doing the work.
        accepted = duel.coop.receive(record) && accepted;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    return seconds / STEADY_SNAPSHOTS;
}

void check_prediction(const CoopInputChecks::Links& game, Duel& duel, Value& record, Checklist& list) {
    DuelCommand right;
    right.move = {1, 0};
    right.aim = {1, 0};
    right.dash = true;
    const Vec2 start = duel.coop.guest.pos;
    const Vec2 host = game.ship.player;
    // The replay on receipt works from the mirror's history, so the command is recorded there as
    // well as predicted. Both use the same step length, which lets the results be compared for
    // equality.
    duel.mirror.record_command(right, TICK);
    duel.coop.predict(right, TICK);
    const Vec2 predicted = duel.coop.guest.pos;
    list.check(predicted.x > start.x && game.ship.player == host,
               "Prediction moves the guest at once and not the host");
    set_tick(record, record.get("tick")->as_int() + 2);
    // Ack 0 leaves the recorded command open, so receipt goes back to the snapshot's position and
    // applies it again. Without that replay the guest would stand at start; with two it would
    // stand beyond predicted.
    record.set("ack", Value(0));
    const bool replayed = duel.coop.receive(record) && duel.coop.guest.pos == predicted;
    set_tick(record, record.get("tick")->as_int() + 2);
    // Ack 1 covers the one recorded command, so the history must be empty, and the && reads it
    // only after receive has run.
    record.set("ack", Value(1));
    list.check(replayed && duel.coop.receive(record) && duel.mirror.input_history.empty(),
               "Snapshots replay the unacknowledged input once and drop the acknowledged");
}

void check_refusals_and_rewards(const CoopInputChecks::Links& game, Duel& duel, Value& record,
                                Checklist& list) {
    Value impossible = record;
    set_tick(impossible, record.get("tick")->as_int() + 2);
    impossible.set("ack", Value(500));
    list.check(!duel.coop.receive(impossible), "A snapshot acknowledging inputs never sent is refused");
    Value bad_missions = impossible;
    bad_missions.set("ack", Value(0));
    bad_missions.set("mission_progress", Value(Value::Dictionary{{"kills", Value(-1)}}));
    const MissionBoard::Counters counters = game.hangar.counters;
    list.check(!duel.coop.receive(bad_missions) && game.hangar.counters == counters,
               "A snapshot with bad mission progress is refused and changes no counter");
    const std::int64_t wallet = game.profile.wallet;
    set_tick(record, record.get("tick")->as_int() + 4);
    // earned is a running total and the guest is paid its growth: a total 5 higher adds 5 to the
    // wallet, not the whole total again.
    record.set("earned", Value(record.get("earned")->as_int() + 5));
    list.check(duel.coop.receive(record) && game.profile.wallet == wallet + 5,
               "Five more earned shards pay five");
    list.check(!duel.coop.receive(record) && game.profile.wallet == wallet + 5,
               "The same snapshot again is refused and pays nothing");
    Value next_run = record;
    // A new run id lets the tick fall back to 0, which would be old within the same run. The
    // received total restarts too, or the next run's first shards would be measured against the
    // last run's total.
    next_run.set("run_id", Value(record.get("run_id")->as_int() + 1));
    set_tick(next_run, 0);
    next_run.set("earned", Value(0));
    next_run.set("secured", Value(0));
    list.check(duel.coop.receive(next_run) && duel.coop.earned_received == 0,
               "A snapshot of the next run id with tick 0 is accepted and starts its total again");
}
}  // namespace

Value CoopInputChecks::run(const Links& game) {
    Checklist list;
    check_identity_calls(list);
    check_host_step(game, list);
    check_host_inputs(game, list);
    std::optional<Value> record = kill_and_pack(game);
    list.check(record && record->get("world")->get("kills")->as_int() == 1,
               "A snapshot after a kill decodes within the inflate limit");
    double average = 0.0;
    int steady_writes = 0;
    if (record) {
        Duel& duel = *game.coop.duel;
        become_guest(duel);
        const std::int64_t kills = game.hangar.counters["coop_kills"];
        list.check(duel.coop.receive(*record) && game.coop.run.kills == 1 &&
                       game.hangar.counters["coop_kills"] == kills + 1,
                   "The guest accepts the host's snapshot with its kill and credits the team kill");
        // Counted from after the first receipt, since that one credits a kill. The repeats carry
        // the same kill and earnings, so they leave nothing to credit and no reason to write.
        const int writes = duel.coop.profile_updates;
        bool accepted = false;
        average = time_steady_snapshots(duel, *record, accepted);
        steady_writes = duel.coop.profile_updates - writes;
        list.check(accepted && steady_writes == 0, "Twenty steady snapshots are accepted and write nothing");
        check_prediction(game, duel, *record, list);
        check_refusals_and_rewards(game, duel, *record, list);
    }
    // Needed with or without a record, since the host stages leave a duel running.
    coop_staging::leave(game.coop);
    Value report = list.report();
    report.set("steady_profile_writes", Value(steady_writes));
    report.set("average_snapshot_us", Value(average * 1e6));
    return report;
}

// The co-op snapshot between host and guest: its round trip and size, the checks that refuse
// a bad snapshot whole, the bound on the shards one snapshot may pay, and the guest's
// tracking of the host's run, reset when the link closes or a new host answers.

#include "multiplayer/coop_snapshot.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "../core/game_fixture.hpp"
#include "multiplayer/duel.hpp"
#include "network/net_protocol.hpp"
#include "platform/build_info.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"

namespace {
// The step is one sixtieth of a second, so sixty calls of duel.tick with it stand for one second
// of the host's time.
constexpr double TICK = 1.0 / 60.0;

// A link that hands the node whatever the test queued, as a network link would.
class QueuedLink : public DuelLink {
public:
    int sender = NetProtocol::HOST_SENDER;  // who the queued calls come from
    std::vector<std::pair<std::string, Value::Array>> calls;
    std::vector<Bytes> snapshots;
    std::vector<std::pair<Bytes, bool>> sent_snapshots;  // with whether each was reliable
    std::vector<std::string> sent_calls;
    bool closed = false;

    bool same_computer() const override { return false; }
    void send_command(const SentCommand&) override {}
    // The bytes are copied out of the view, so a test can decode a packet long after the sender
    // has finished with its buffer.
    void send_snapshot(ByteView packet, bool reliable) override {
        sent_snapshots.emplace_back(Bytes(packet.begin(), packet.end()), reliable);
    }
    void send_call(std::string_view method, const Value::Array&) override { sent_calls.emplace_back(method); }
    // Calls are delivered before snapshots, in whatever order the test queued them. Both lists are
    // emptied afterwards, so one poll delivers an item and the next does not repeat it. A handler
    // must not queue into these lists while it is being called, since that would upset the running
    // loops.
    void poll(const DuelLinkInbox& inbox) override {
        for (const auto& [method, args] : calls) inbox.call(method, args, sender);
        for (const Bytes& packet : snapshots) inbox.snapshot(packet);
        calls.clear();
        snapshots.clear();
    }
    void close() override { closed = true; }
};

// One node plays both ends in turn: host_run starts a run, host_record captures it, and
// become_guest makes the same node a client that receives the record. The host's world is still in
// place at that point, so a test that wants to prove a value arrived must first overwrite it.
class CoopSnapshotTest : public GameFixture {
protected:
    // A co-op run on this computer, whose snapshot the same node then receives as a guest.
    Duel& host_run() {
        Main& g = game();
        g.begin_coop();
        g.duel->coop_mode = "endless";
        g.duel->start_local();
        EXPECT_TRUE(g.coop_active());
        return *g.duel;
    }

    // The record shows the state at the moment of the call. Changes meant to travel in it must be
    // made before, and the record must be taken before become_guest clears the run it describes.
    Value host_record() { return game().duel->coop.snapshot_record(); }

    // A fresh link the node takes in `mode`.
    QueuedLink& fresh_link(DuelMode mode) {
        Duel& duel = *game().duel;
        auto link = std::make_unique<QueuedLink>();
        // The reference is taken before the pointer is moved into the duel. Moving a unique_ptr
        // leaves the object where it is, so the reference holds as long as the duel keeps this
        // link.
        QueuedLink& held = *link;
        duel.link = std::move(link);
        duel.mode = mode;
        return held;
    }

    // The node hosts a verified guest on a fresh link.
    QueuedLink& host_link() {
        QueuedLink& held = fresh_link(DuelMode::host);
        // The flag is set by hand because no register_version call passes over this link.
        game().duel->guest_verified = true;
        return held;
    }

    // From here on the node is the guest of a fresh link, following no run yet.
    QueuedLink& become_guest() {
        QueuedLink& held = fresh_link(DuelMode::client);
        game().duel->local_slot = 1;
        // The same coop object has just hosted a run and still holds its run_id. Without the reset
        // the node would judge incoming records against numbers left over from hosting.
        game().duel->coop.reset_tracking();
        return held;
    }

    // An empty result means the record is accepted. The default tracking is that of a guest
    // following no run, so a test of one bad field need not set up ticks or totals.
    static std::optional<Refusal> refusal(const Value& record,
                                          CoopGuestTracking tracking = guest_tracking()) {
        return CoopSnapshot::refusal(record, tracking);
    }
    static CoopGuestTracking guest_tracking() {
        CoopGuestTracking tracking;
        // This must be set, because a node that is not a guest refuses even a good snapshot.
        tracking.is_guest = true;
        return tracking;
    }
};

TEST_F(CoopSnapshotTest, SixtyHostTicksSendThirtySnapshotsEverySecondTick) {
    Duel& duel = host_run();
    QueuedLink& held = host_link();
    for (int i = 0; i < 60; ++i) duel.tick(TICK);
    ASSERT_EQ(held.sent_snapshots.size(), 30u);
    for (std::size_t i = 0; i < held.sent_snapshots.size(); ++i) {
        const auto& [packet, reliable] = held.sent_snapshots[i];
        EXPECT_FALSE(reliable);
        const std::optional<Value> record = CoopSnapshot::decode(packet);
        ASSERT_TRUE(record);
        // The first packet carries tick 2 and the thirtieth carries tick 60, so the sends fall on
        // the even ticks and none is left out.
        EXPECT_EQ(record->get("tick")->as_int(), static_cast<std::int64_t>(2 * (i + 1)));
    }
}

TEST_F(CoopSnapshotTest, AHostNeverSendsAPacketOverTheLimit) {
    Duel& duel = host_run();
    QueuedLink& held = host_link();
    std::string noise;
    std::uint32_t state = 12345;
    for (int i = 0; i < 40'000; ++i) {
        // A fixed seed and unsigned wrap-around give the same text on every run. The letter comes
        // from the upper bits, because the low bits of such a generator repeat after a short cycle
        // and would compress well. With 26 equally likely letters, about 4.7 bits each, 40,000 of
        // them cannot be expected to shrink much below 23,500 bytes.
        state = state * 1103515245u + 12345u;
        noise.push_back(static_cast<char>('a' + (state >> 16) % 26));
    }
    game().banner = noise;  // no packet of this fits, however it compresses
    duel.send_snapshot(true);
    EXPECT_TRUE(held.sent_snapshots.empty());
    // The size is recorded even though the packet was held back, so the counter shows how far over
    // the limit it went.
    EXPECT_GT(duel.coop.max_snapshot_bytes, static_cast<std::int64_t>(CoopSnapshot::MAX_PACKET));
    // With a short banner the same run fits again, which shows that one withheld packet does not
    // stop the later ones.
    game().banner = "CO-OP";
    duel.send_snapshot(true);
    ASSERT_EQ(held.sent_snapshots.size(), 1u);
    EXPECT_TRUE(held.sent_snapshots[0].second) << "a reliable snapshot asked for goes reliably";
}

TEST_F(CoopSnapshotTest, ACoopHostTakesOnlyAGuestOfTheCoopForm) {
    const struct {
        const char* label;
        std::string version;
        const char* answer;
    } cases[] = {
        {"the co-op form", BuildInfo::PROTOCOL() + "|COOP|runner|rig_rounds|standard", "receive_initial"},
        {"a duel-only build", BuildInfo::PROTOCOL(), "reject_version"},
    };
    for (const auto& c : cases) {
        Main& g = game();
        // Both cases use the same game, so the duel left by the case before is ended first and the
        // new one starts with no verified guest.
        if (g.duel) g.end_duel();
        g.begin_coop();
        Duel& duel = *g.duel;
        duel.coop_mode = "endless";
        auto link = std::make_unique<QueuedLink>();
        QueuedLink& held = *link;
        duel.attach_link(std::move(link), DuelMode::host);
        duel.guest_id = NetProtocol::GUEST_SENDER;
        // The link's sender defaults to the host, so it is changed to the same id as guest_id. The
        // queued call then comes from the peer this host holds as its guest.
        held.sender = NetProtocol::GUEST_SENDER;
        held.calls.push_back({"register_version", {Value(c.version)}});
        // One tick is enough: it polls the link, which delivers register_version, and the host's
        // answer lands in sent_calls. The check that follows has to be an ASSERT, since front() on
        // an empty vector is undefined.
        duel.tick(TICK);
        ASSERT_FALSE(held.sent_calls.empty()) << c.label;
        EXPECT_EQ(held.sent_calls.front(), c.answer) << c.label;
        EXPECT_EQ(duel.guest_verified, std::string(c.answer) == "receive_initial") << c.label;
    }
}

TEST_F(CoopSnapshotTest, APacketDecodesToTheRecordItWasMadeFrom) {
    Duel& duel = host_run();
    const Value record = host_record();
    const std::optional<Bytes> packet = CoopSnapshot::pack(record);
    ASSERT_TRUE(packet);
    const std::optional<Value> decoded = CoopSnapshot::decode(*packet);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, record);
    EXPECT_TRUE(CoopSnapshot::is_coop(*decoded));
    EXPECT_EQ(decoded->get("mode")->as_string(), "endless");
    EXPECT_EQ(decoded->get("run_id")->as_int(), duel.coop.run_id);
    // The text after << is evaluated only when the expectation fails, and then the optional holds
    // a refusal, so the dereference never meets an empty one.
    EXPECT_FALSE(refusal(*decoded)) << refusal(*decoded)->text();
}

TEST_F(CoopSnapshotTest, AFullArenaFitsOneCallAndEveryEnemyGetsANetId) {
    Duel& duel = host_run();
    Main& g = game();
    g.world.enemies.clear();
    // The enemies stand on a slanted line from (200, 200) to (1040, 410), so no two share a
    // position.
    for (int i = 0; i < 22; ++i) g.spawn_enemy(EnemyKind::gunner, {200.0 + 40.0 * i, 200.0 + 10.0 * i});
    g.world.bullets.clear();
    // The count stays below the limit of 160 rounds. Positions and directions differ from round to
    // round and the sides alternate, so the packet has to carry varied data instead of one round
    // repeated.
    for (int i = 0; i < 150; ++i)
        g.add_bullet({100.0 + 7.0 * i, 300.0 + i}, Vec2{1, 0.01 * i}.normalized(), i % 2 == 0, 9.0);
    const std::optional<Bytes> packet = duel.coop.packet();
    ASSERT_TRUE(packet);
    EXPECT_LE(packet->size(), CoopSnapshot::MAX_PACKET);
    EXPECT_TRUE(NetProtocol::valid_call("receive_snapshot", {Value(*packet)}, NetProtocol::HOST_SENDER));
    // A set drops duplicates, so 22 entries mean 22 different ids; two enemies sharing one would
    // leave 21.
    std::set<std::int64_t> ids;
    for (const Enemy& enemy : g.world.enemies) ids.insert(enemy.extra.get("net_id")->as_int());
    EXPECT_EQ(ids.size(), 22u);
    const Value decoded = *CoopSnapshot::decode(*packet);
    EXPECT_EQ(decoded.get("bullets")->as_array()->size(), 150u);
    EXPECT_FALSE(refusal(decoded)) << refusal(decoded)->text();
}

TEST_F(CoopSnapshotTest, APacketOverTheLimitOrNotInflatingIsDropped) {
    // One byte past the limit is the smallest size that must be refused.
    const Bytes oversized(CoopSnapshot::MAX_PACKET + 1, 0);
    EXPECT_FALSE(CoopSnapshot::decode(oversized));
    const Bytes garbage(64, 0x5a);
    EXPECT_FALSE(CoopSnapshot::decode(garbage));
}

TEST_F(CoopSnapshotTest, EachBadFieldRefusesTheWholeSnapshot) {
    host_run();
    const Value good = host_record();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* label;
        // This is a plain function pointer, which a lambda converts to only if it captures
        // nothing. That is why infinity is handed in as an argument.
        void (*spoil)(Value& record, double infinity);
        const char* refused_key;
    } cases[] = {
        {"an unknown mode", [](Value& r, double) { r.set("mode", Value("duel")); }, "mode"},
        {"run id 0", [](Value& r, double) { r.set("run_id", Value(0)); }, "run_id"},
        {"a real tick", [](Value& r, double) { r.set("tick", Value(2.5)); }, "tick"},
        {"earned below zero", [](Value& r, double) { r.set("earned", Value(-1)); }, "earned"},
        {"earned past the wallet limit",
         [](Value& r, double) { r.set("earned", Value(Cosmetics::LIMIT + 1)); }, "earned"},
        {"an unknown phase", [](Value& r, double) { r.set("phase", Value("menu")); }, "phase"},
        {"a negative hull", [](Value& r, double) { r.set("actual_hull", Value(-1.0)); }, "actual_hull"},
        {"secured above earned", [](Value& r, double) { r.set("secured", Value(5)); }, "secured"},
        {"an infinite banner time", [](Value& r, double inf) { r.set("banner_time", Value(inf)); },
         "banner_time"},
        {"an unknown guest ammunition", [](Value& r, double) { r.get("guest")->set("ammo", Value("foo")); },
         "guest.ammo"},
        {"an infinite guest position",
         [](Value& r, double inf) {
             // Only x is infinite; y keeps an ordinary value, so one bad component is enough to
             // refuse the position.
             r.get("guest")->set("pos", Value(Vec2{inf, 300}));
         },
         "guest.pos"},
        {"a guest outside the grown arena",
         [](Value& r, double) {
             // 1230 is finite, so this refusal comes from the bounds of the arena and not from the
             // check for infinite numbers.
             r.get("guest")->set("pos", Value(Vec2{1230, 300}));
         },
         "guest.pos"},
        {"a guest without its aim", [](Value& r, double) { r.get("guest")->erase("aim"); }, "guest.aim"},
        {"no world", [](Value& r, double) { r.erase("world"); }, "world"},
        {"a world that is no checkpoint", [](Value& r, double) { r.get("world")->erase("room"); }, "world"},
        {"overhealth that is not a number",
         [](Value& r, double) { r.set("over_health", Value(std::nan(""))); }, "over_health"},
        {"overhealth above the world's hull", [](Value& r, double) { r.set("over_health", Value(1e6)); },
         "over_health"},
        {"unknown models",
         [](Value& r, double) {
             r.set("models", Value(Value::Array{Value("x"), Value("y")}));
         },
         "models"},
        {"a mission counter below zero",
         [](Value& r, double) {
             r.set("mission_progress", Value(Value::Dictionary{{"kills", Value(-1)}}));
         },
         "mission_progress"},
    };
    for (const auto& c : cases) {
        // Each case spoils its own copy. Were the damage to pile up in one record, an earlier
        // field could cause the refusal and hide a check that no longer works.
        Value spoiled = good;
        c.spoil(spoiled, infinity);
        const std::optional<Refusal> refused = refusal(spoiled);
        ASSERT_TRUE(refused) << c.label;
        // rfind with position 0 tries only the start of the string, so this is a prefix test: for
        // "world" both "world" and "world.room" would match. It lets a check name the exact inner
        // field without breaking the table.
        EXPECT_EQ(refused->key.rfind(c.refused_key, 0), 0u) << c.label << ": " << refused->text();
    }
}

TEST_F(CoopSnapshotTest, BadRoundsAreRefused) {
    Main& g = game();
    host_run();
    g.world.bullets.clear();
    // The record needs at least one round, because the cases below change element 0 of its
    // bullets.
    g.add_bullet({300, 300}, {1, 0}, true, 9.0);
    const Value good = host_record();
    const struct {
        const char* label;
        const char* key;
        Value value;
    } cases[] = {
        {"a tint that is not six hex digits", "tint", Value("zzzzzz")},
        {"a radius past 32", "radius", Value(40.0)},
        {"a position that is no vector", "pos", Value(3)},
        {"friendly that is no flag", "friendly", Value(1)},
    };
    for (const auto& c : cases) {
        Value spoiled = good;
        (*spoiled.get("bullets")->as_array())[0].set(c.key, c.value);
        EXPECT_TRUE(refusal(spoiled)) << c.label;
    }
    Value crowded = good;
    // The list grows from 1 round to 161, one more than the limit. The copies are of a round that
    // is accepted by itself, so the number of rounds is the only cause for refusal.
    Value::Array& rounds = *crowded.get("bullets")->as_array();
    while (rounds.size() <= CoopSnapshot::BULLET_LIMIT) rounds.push_back(rounds.front());
    EXPECT_TRUE(refusal(crowded)) << "161 rounds";
}

TEST_F(CoopSnapshotTest, TheGuestsTrackingDecidesWhatIsNew) {
    host_run();
    Value record = host_record();
    record.set("run_id", Value(3));
    record.set("tick", Value(40));
    record.set("ack", Value(2));
    CoopGuestTracking tracking = guest_tracking();
    // From here one number at a time is made wrong and then put back, so each refusal has a single
    // cause. The record stays at run 3, tick 40 and ack 2 throughout the first four.
    tracking.run_id = 3;
    tracking.last_tick = 40;
    tracking.input_sequence = 2;
    EXPECT_TRUE(refusal(record, tracking)) << "a tick not above the last";
    tracking.last_tick = 38;
    EXPECT_FALSE(refusal(record, tracking));
    tracking.run_id = 4;
    EXPECT_TRUE(refusal(record, tracking)) << "an older run";
    tracking.run_id = 3;
    tracking.input_sequence = 1;
    EXPECT_TRUE(refusal(record, tracking)) << "an ack beyond the inputs sent";
    tracking.input_sequence = 2;
    tracking.is_guest = false;
    EXPECT_TRUE(refusal(record, tracking)) << "a host refuses snapshots";
    tracking.is_guest = true;
    tracking.own_stock = {{"mcb25", 3}};
    // The guest owns "mcb25", and an empty stock does not mention it. The next record does, with
    // 12 where the guest has 3, and passes: the id has to be there, but the count need not agree.
    record.set("ammo_stock", Value(Value::Dictionary{}));
    EXPECT_TRUE(refusal(record, tracking)) << "a stock without the guest's ids";
    record.set("ammo_stock", Value(Value::Dictionary{{"mcb25", Value("12")}}));
    EXPECT_FALSE(refusal(record, tracking)) << "a count written as decimal text";
}

TEST_F(CoopSnapshotTest, ASnapshotRaisesEarnedOnlyByWhatTheHostsRunCouldPay) {
    host_run();
    Value record = host_record();
    CoopGuestTracking tracking = guest_tracking();
    tracking.run_id = 1;
    tracking.last_tick = 10;
    tracking.earned_received = 200;
    record.set("run_id", Value(1));
    record.set("tick", Value(12));
    // Two ticks have passed, from 10 to 12, and each may add at most MOST_SHARDS_PER_TICK to the
    // 200 already received. The bound itself is still accepted and one shard more is refused.
    const std::int64_t bound = 200 + 2 * CoopSnapshot::MOST_SHARDS_PER_TICK;
    EXPECT_EQ(CoopSnapshot::earned_bound(1, 12, tracking), bound);
    record.set("earned", Value(bound));
    EXPECT_FALSE(refusal(record, tracking));
    record.set("earned", Value(bound + 1));
    EXPECT_TRUE(refusal(record, tracking));
    record.set("earned", Value(199));
    EXPECT_TRUE(refusal(record, tracking)) << "below what was paid";
    // A new run starts its total again from zero, counting the ticks since it began.
    record.set("run_id", Value(2));
    // Under run 1 a total of 0 would be refused as lower than the 200 already paid. Run 2 is
    // newer, so neither that total nor tick 10 counts against it.
    record.set("tick", Value(0));
    record.set("earned", Value(0));
    EXPECT_FALSE(refusal(record, tracking));
    // Tick 0 of a new run counts as one tick, as if the last one seen had been -1, the value that
    // reset tracking holds.
    EXPECT_EQ(CoopSnapshot::earned_bound(2, 0, tracking), CoopSnapshot::MOST_SHARDS_PER_TICK);
    // A long silence counts only as long as the guest waits before leaving.
    EXPECT_EQ(CoopSnapshot::earned_bound(1, 10 + 100'000, tracking),
              200 + CoopSnapshot::LONGEST_GAP_TICKS * CoopSnapshot::MOST_SHARDS_PER_TICK);
}

TEST_F(CoopSnapshotTest, TheGuestIsPaidEachShardOnceAndARefusalChangesNothing) {
    Duel& duel = host_run();
    Main& g = game();
    Value record = host_record();
    become_guest();
    ASSERT_TRUE(duel.coop.receive(record));
    // The wallet is read after the first record was taken in, so whatever that one paid is left
    // out of the comparison.
    const std::int64_t wallet = g.cosmetics->wallet;
    // The tick has to rise along with the total: a repeated tick is refused, and the ticks gone by
    // limit how far earned may climb.
    record.set("tick", Value(record.get("tick")->as_int() + 4));
    record.set("earned", Value(record.get("earned")->as_int() + 5));
    ASSERT_TRUE(duel.coop.receive(record));
    EXPECT_EQ(g.cosmetics->wallet, wallet + 5);
    EXPECT_EQ(g.cosmetics->run_at_risk, 5);
    const int packets = duel.coop.packets;
    // The refusal is written to stderr, so the capture must start before the call.
    // GetCapturedStderr returns the text and ends the capture.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(duel.coop.receive(record)) << "the same snapshot again";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("co-op snapshot refused"), std::string::npos);
    EXPECT_EQ(g.cosmetics->wallet, wallet + 5);
    EXPECT_EQ(duel.coop.packets, packets);
}

TEST_F(CoopSnapshotTest, ARefusedPacketKeepsTheLink) {
    Duel& duel = host_run();
    Value record = host_record();
    QueuedLink& link = become_guest();
    record.set("ack", Value(500));  // the guest has sent no input yet
    // Starting at 1.0 tells the two outcomes apart: an accepted snapshot would pull the age down,
    // while a refused one leaves it to grow by the tick.
    duel.mirror.snapshot_age = 1.0;
    const std::optional<Bytes> packet = CoopSnapshot::pack(record);
    ASSERT_TRUE(packet);
    // The packet goes in through the link, so the tick takes it along the whole way from polling
    // and decoding to the refusal.
    link.snapshots.push_back(*packet);
    testing::internal::CaptureStderr();
    duel.tick(TICK);
    // The text is not needed here, but the call is, because it ends the capture.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(duel.mode, DuelMode::client);
    EXPECT_FALSE(link.closed);
    EXPECT_GT(duel.mirror.snapshot_age, 1.0) << "only an accepted snapshot resets the silence";
}

TEST_F(CoopSnapshotTest, TheGuestsTrackingResetsWhenTheLinkClosesAndWhenANewHostAnswers) {
    Duel& duel = host_run();
    Value record = host_record();
    record.set("earned", Value(7));
    QueuedLink& link = become_guest();
    ASSERT_TRUE(duel.coop.receive(record));
    EXPECT_EQ(duel.coop.earned_received, 7);
    EXPECT_GE(duel.coop.last_tick, 0);
    EXPECT_EQ(duel.coop.run_id, 1);

    duel.coop.stop();
    // The link's default sender is the host, so this arrives as the answer of a newly met host on
    // the next tick.
    link.calls.push_back({"receive_initial", {Value(BuildInfo::PROTOCOL())}});
    duel.tick(TICK);
    EXPECT_EQ(duel.coop.run_id, 0);
    EXPECT_EQ(duel.coop.last_tick, -1);
    EXPECT_EQ(duel.coop.earned_received, 0);

    // Taking the very same record again works only because the tracking started over; with the old
    // last_tick kept, its tick would not be above the last and it would be refused.
    ASSERT_TRUE(duel.coop.receive(record));
    EXPECT_EQ(duel.coop.run_id, 1);
    duel.close_network();
    EXPECT_EQ(duel.coop.run_id, 0);
    EXPECT_EQ(duel.coop.last_tick, -1);
    EXPECT_EQ(duel.coop.earned_received, 0);
}

TEST_F(CoopSnapshotTest, PredictionMovesTheGuestAtOnceAndReplaysWhatTheHostHasNotSeen) {
    Duel& duel = host_run();
    Main& g = game();
    g.world.enemies.clear();
    g.world.walls.clear();
    // With no enemies, no walls and the next wave far off, the command is what moves the guest,
    // and nothing blocks its way. This is done before the record is taken, so the record carries
    // the same empty arena.
    g.run.wave_wait = 999.0;
    Value record = host_record();
    become_guest();
    ASSERT_TRUE(duel.coop.receive(record));
    const Vec2 host = g.ship.player;
    const Vec2 start = duel.coop.guest.pos;
    DuelCommand right;
    right.move = {1, 0};
    right.dash = true;
    // The command goes into the history before it is predicted. The next snapshot that has not
    // acknowledged it replays it from there.
    duel.mirror.record_command(right, TICK);
    duel.coop.predict(right, TICK);
    const Vec2 predicted = duel.coop.guest.pos;
    EXPECT_GT(predicted.x, start.x);
    EXPECT_EQ(g.ship.player, host);

    record.set("tick", Value(record.get("tick")->as_int() + 2));
    // Ack 0 says the host has seen no input. The guest goes back to the host's position and plays
    // the one stored command again, which gives the predicted position exactly; replaying on top
    // of the prediction would move it twice.
    record.set("ack", Value(0));
    ASSERT_TRUE(duel.coop.receive(record));
    EXPECT_EQ(duel.coop.guest.pos, predicted) << "the unacknowledged command played once";
    EXPECT_EQ(duel.mirror.input_history.size(), 1u);
    record.set("tick", Value(record.get("tick")->as_int() + 2));
    // Ack 1 covers the first command, so it leaves the history and nothing is replayed. The record
    // still has the guest at its old place, so the guest returns to start.
    record.set("ack", Value(1));
    ASSERT_TRUE(duel.coop.receive(record));
    EXPECT_TRUE(duel.mirror.input_history.empty());
    EXPECT_EQ(duel.coop.guest.pos, start);
}
TEST_F(CoopSnapshotTest, TheGuestReceivesTheBossTheMachineryTheStalkerAndTheHostsRounds) {
    Duel& duel = host_run();
    Main& g = game();
    g.run.room = 6;  // a boss room
    g.make_room();
    g.state = Screen::playing;
    ASSERT_FALSE(g.world.enemies.empty());
    Enemy& boss = g.world.enemies.front();
    boss.extra.set("boss_phase", Value(1));
    // Half hull, phase 1 and the odd timer values below are unlikely defaults, so finding them on
    // the guest shows that they were carried over.
    boss.hp = boss.max_hp * 0.5;
    g.run.stalker_wave_timer = 6.5;
    g.run.arena_clock = 12.25;
    g.world.bullets.clear();
    Bullet& missile = g.add_bullet({300, 300}, {1, 0}, true, 9.0);
    missile.rocket = missile.homing = true;
    missile.homing_target = 42;
    missile.coop_owner = 1;
    const Value record = host_record();
    // This is a copy on purpose: the enemies are cleared below, which would leave a reference
    // dangling.
    const Enemy host_boss = g.world.enemies.front();
    const int host_room = g.run.room;
    const double max_hull = g.ship.max_hull;

    become_guest();
    // Host and guest are the same node, so the values are wiped or set wrong here. Without this
    // the checks would pass on what the host left behind, even if the snapshot carried nothing.
    g.world.enemies.clear();
    g.world.bullets.clear();
    g.run.stalker_wave_timer = -1.0;
    g.run.arena_clock = 0.0;
    g.ship.max_hull = 1.0;
    ASSERT_TRUE(duel.coop.receive(record));
    ASSERT_FALSE(g.world.enemies.empty());
    const Enemy& received = g.world.enemies.front();
    EXPECT_EQ(received.hp, host_boss.hp);
    EXPECT_EQ(received.extra.get("boss_phase")->as_int(), 1);
    EXPECT_EQ(*received.extra.get("boss_bars"), *host_boss.extra.get("boss_bars"));
    EXPECT_EQ(g.run.room, host_room);
    EXPECT_EQ(g.run.stalker_wave_timer, 6.5);
    EXPECT_EQ(g.run.arena_clock, 12.25);
    EXPECT_EQ(g.ship.max_hull, max_hull);
    ASSERT_EQ(g.world.bullets.size(), 1u);
    EXPECT_TRUE(g.world.bullets[0].homing);
    EXPECT_EQ(g.world.bullets[0].homing_target, 42);
    EXPECT_EQ(g.world.bullets[0].coop_owner, 1);
    const std::size_t enemies = g.world.enemies.size();
    // Half a second takes the countdown from 6.5 to 6.0. The guest only shows the time running;
    // new enemies reach it through snapshots.
    duel.coop.animate(0.5);
    EXPECT_DOUBLE_EQ(g.run.stalker_wave_timer, 6.0);
    EXPECT_EQ(g.world.enemies.size(), enemies) << "the countdown spawns nothing on the guest";
}
}  // namespace

/*
 * Checks both directions of the duel's wire traffic: commands pass through DuelInputGate on their
 * way in, and host snapshots pass from DuelSnapshot to a DuelGuestMirror, which writes them into a
 * second DuelMatch. Some tests go through the packed bytes, others hand a record straight to
 * apply. The mirror keeps state between calls, such as the last tick and the sent commands, so
 * several tests depend on the order of their apply calls.
 */
#include "world/duel_wire.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "platform/deflate.hpp"
#include "platform/value_codec.hpp"
#include "progression/cosmetics.hpp"

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

struct CommandCase {
    const char* label;
    // The gate's remote_sequence before the call. The window counts from it: with 10, sequences 11
    // to 510 fit, while 10 and 511 do not.
    std::int64_t last;
    std::int64_t sequence;
    Vec2 move;
    Vec2 aim;
    std::int64_t ammo;
    bool accepted;
};

TEST(DuelInputGate, AcceptsOnlyInsideTheWindowAndFiniteValues) {
    const CommandCase cases[] = {
        {"next", 10, 11, {0, 0}, {1, 0}, -1, true},
        {"same sequence", 10, 10, {0, 0}, {1, 0}, -1, false},
        {"older", 10, 9, {0, 0}, {1, 0}, -1, false},
        {"exactly 500 above", 10, 510, {0, 0}, {1, 0}, -1, true},
        {"501 above", 10, 511, {0, 0}, {1, 0}, -1, false},
        {"infinite move", 0, 1, {INF, 0}, {1, 0}, -1, false},
        {"NaN aim", 0, 1, {0, 0}, {std::nan(""), 0}, -1, false},
        {"ammo 4", 0, 1, {0, 0}, {1, 0}, 4, true},
        {"ammo 5", 0, 1, {0, 0}, {1, 0}, 5, false},
        {"ammo -2", 0, 1, {0, 0}, {1, 0}, -2, false},
    };
    for (const CommandCase& c : cases) {
        DuelInputGate gate;
        gate.remote_sequence = c.last;
        // A nonzero age makes the reset visible. A refused command must leave both age and
        // sequence as they were, so bad input neither moves the window nor counts as a sign of
        // life.
        gate.remote_input_age = 0.2;
        const auto command = gate.accept(c.sequence, c.move, c.aim, false, false, false, false, c.ammo);
        EXPECT_EQ(command.has_value(), c.accepted) << c.label;
        EXPECT_EQ(gate.remote_sequence, c.accepted ? c.sequence : c.last) << c.label;
        EXPECT_EQ(gate.remote_input_age, c.accepted ? 0.0 : 0.2) << c.label;
    }
}

TEST(DuelInputGate, ShapesTheAcceptedCommand) {
    DuelInputGate gate;
    // An aim this short gives no usable direction, so the gate puts (-1, 0) in its place, and a
    // move of length 3 is cut to length 1. The arguments left out at the end default to false for
    // rocket and -1 for ammo.
    const auto tiny_aim = gate.accept(1, {3, 0}, {0.005, 0}, true, false, false);
    ASSERT_TRUE(tiny_aim);
    EXPECT_EQ(tiny_aim->aim, Vec2(-1, 0));
    EXPECT_DOUBLE_EQ(tiny_aim->move.length(), 1.0);
    EXPECT_TRUE(tiny_aim->fire);
    EXPECT_FALSE(tiny_aim->rocket) << "a missing rocket is false";
    EXPECT_EQ(tiny_aim->ammo, -1);
    const auto left = gate.accept(2, {0, 0}, {-1, 0}, true, false, false);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->aim, Vec2(-1, 0));
    // silent_after adds each step to the age that the last accept set to zero: 0.2 is still below
    // 0.25, and 0.1 more makes 0.3.
    EXPECT_FALSE(gate.silent_after(0.2));
    EXPECT_TRUE(gate.silent_after(0.1)) << "past 0.25 s the guest stands still";
}

DuelMatch host_fight() {
    DuelMatch match;
    match.career_session = "0011223344556677";
    match.select_map(1);
    match.new_match();
    match.screen = DuelScreen::fight;
    match.spawn_bullet(0, {1, 0}, 14, false);
    match.spawn_bullet(1, {-1, 0}, 14, false);
    return match;
}

SnapshotContext acked(std::int64_t sequence) { return {.ack = sequence, .coop_mode = ""}; }

// Encodes and deflates a record without going through DuelSnapshot::pack, so a test can feed
// unpack a record it has altered by hand.
Bytes packed(const Value& record) { return *Deflate::compress(ValueCodec::encode(record).bytes); }

// The edit runs on a finished record of a normal fight, so a refusal can be put down to that one
// change.
Value edited(void (*edit)(Value&)) {
    Value record = DuelSnapshot::record(host_fight(), acked(3));
    edit(record);
    return record;
}

TEST(DuelSnapshot, RoundTripsTheMatchIntoTheGuestMirror) {
    DuelMatch host = host_fight();
    host.ticks = 40;
    host.score = {2, 1};
    host.players[1].hp = 61;
    const auto bytes = DuelSnapshot::pack(host, acked(7));
    ASSERT_TRUE(bytes);
    EXPECT_LE(bytes->size(), DuelSnapshot::UNRELIABLE_PACKET);
    const auto record = DuelSnapshot::unpack(*bytes);
    ASSERT_TRUE(record);
    DuelMatch guest;
    DuelGuestMirror mirror;
    std::string coop_mode = "x";
    ASSERT_TRUE(mirror.apply(*record, guest, coop_mode));
    EXPECT_EQ(guest.screen, DuelScreen::fight);
    EXPECT_EQ(guest.score, host.score);
    EXPECT_EQ(guest.players[1].hp, 61.0);
    EXPECT_EQ(guest.bullets.size(), 2u);
    EXPECT_EQ(guest.bullets[1].owner, 1);
    EXPECT_EQ(guest.current_map, 1);
    EXPECT_EQ(coop_mode, "");
    EXPECT_EQ(mirror.last_snapshot, 40);
    EXPECT_EQ(mirror.snapshots_received, 1);
}

struct RefusalCase {
    const char* label;
    void (*edit)(Value&);
};

TEST(DuelSnapshot, RefusesWholeRecordsThatFailAnyCheck) {
    const RefusalCase cases[] = {
        {"no ack", [](Value& r) { r.as_dictionary()->erase("ack"); }},
        {"three players",
         [](Value& r) { r.get("players")->as_array()->push_back((*r.get("players")->as_array())[0]); }},
        {"49 bullets",
         [](Value& r) {
             Value::Array& bullets = *r.get("bullets")->as_array();
             while (bullets.size() < 49) bullets.push_back(bullets[0]);
         }},
        {"garbage tint", [](Value& r) { (*r.get("bullets")->as_array())[0].set("tint", Value("garbage")); }},
        {"unknown model",
         [](Value& r) {
             r.set("models", Value(Value::Array{Value("runner"), Value("nope")}));
         }},
        {"unknown class",
         [](Value& r) {
             r.set("classes", Value(Value::Array{Value("standard"), Value(7)}));
         }},
        {"unknown screen", [](Value& r) { r.set("screen", Value("elsewhere")); }},
        {"infinite hull", [](Value& r) { (*r.get("players")->as_array())[0].set("hp", Value(INF)); }},
    };
    for (const RefusalCase& c : cases) {
        const Value record = edited(c.edit);
        DuelMatch guest;
        DuelGuestMirror mirror;
        std::string coop_mode;
        const auto unpacked = DuelSnapshot::unpack(packed(record));
        // Either stage may refuse: unpack by returning nothing, or apply by returning false. The
        // checks below hold for both and rule out a half-applied record.
        const bool applied = unpacked && mirror.apply(*unpacked, guest, coop_mode);
        EXPECT_FALSE(applied) << c.label;
        EXPECT_TRUE(guest.players.empty()) << c.label;
        EXPECT_EQ(mirror.snapshots_received, 0) << c.label;
    }
}

TEST(DuelSnapshot, RefusesOversizedPackets) {
    Bytes too_big(DuelSnapshot::MAX_PACKET + 1, 0x78);
    EXPECT_FALSE(DuelSnapshot::unpack(too_big));
    // Over 196,608 bytes once inflated, though small on the wire.
    Value bomb = DuelSnapshot::record(host_fight(), {});
    bomb.set("padding", Value(std::string(DuelSnapshot::MAX_INFLATED, 'a')));
    const Bytes bomb_bytes = packed(bomb);
    // Shows that the packet passes the wire limit, so the refusal below has to come from the
    // inflated size.
    ASSERT_LE(bomb_bytes.size(), DuelSnapshot::MAX_PACKET);
    EXPECT_FALSE(DuelSnapshot::unpack(bomb_bytes));
    EXPECT_FALSE(DuelSnapshot::unpack(Bytes{1, 2, 3})) << "not deflate";
}

TEST(DuelGuestMirror, OlderTicksAreIgnoredAndEqualOnesApplied) {
    DuelMatch host = host_fight();
    DuelMatch guest;
    DuelGuestMirror mirror;
    std::string coop_mode;
    host.ticks = 20;
    ASSERT_TRUE(mirror.apply(DuelSnapshot::record(host, {}), guest, coop_mode));
    EXPECT_TRUE(mirror.apply(DuelSnapshot::record(host, {}), guest, coop_mode)) << "equal tick";
    // Only a lower tick is stale: 20 was taken twice, 19 is not, which leaves the count at 2.
    host.ticks = 19;
    EXPECT_FALSE(mirror.apply(DuelSnapshot::record(host, {}), guest, coop_mode));
    EXPECT_EQ(mirror.snapshots_received, 2);
}

TEST(DuelGuestMirror, ReplaysOnlyCommandsAboveAck) {
    DuelMatch host = host_fight();
    DuelMatch guest;
    DuelGuestMirror mirror;
    std::string coop_mode;
    DuelCommand right;
    right.move = {1, 0};
    right.aim = {-1, 0};
    for (int i = 0; i < 12; ++i) mirror.record_command(right, DuelMatch::TICK);
    // Twelve calls number the commands 1 to 12, and this leaves 9 to 12. An ack of 10 then drops 9
    // and 10, and apply replays 11 and 12 from the host's position, two steps of 250.0 * TICK.
    std::erase_if(mirror.input_history, [](const SentCommand& sent) { return sent.sequence < 9; });
    const Vec2 start = host.players[1].pos;
    ASSERT_TRUE(mirror.apply(DuelSnapshot::record(host, acked(10)), guest, coop_mode));
    ASSERT_EQ(mirror.input_history.size(), 2u);
    EXPECT_EQ(mirror.input_history[0].sequence, 11);
    EXPECT_NEAR(guest.players[1].pos.x - start.x, 2 * 250.0 * DuelMatch::TICK, 1e-9);

    // The tick is unchanged, so this snapshot is applied as an equal one. With the round over the
    // history is emptied, even though 11 and 12 are still above the ack.
    host.screen = DuelScreen::round_over;
    ASSERT_TRUE(mirror.apply(DuelSnapshot::record(host, acked(10)), guest, coop_mode));
    EXPECT_TRUE(mirror.input_history.empty());
}

TEST(DuelGuestMirror, CreditsRewardGrowthWithinItsLimit) {
    Cosmetics profile;
    profile.memory_only = true;
    const DuelPayee payee{&profile, nullptr};
    DuelMatch host = host_fight();
    DuelMatch guest;
    DuelGuestMirror mirror;
    std::string coop_mode;
    // Each pair is the host's running total and the wallet expected after it. Growth counts from
    // the last credited total and may be at most 100: from 15, a total of 116 would add 101 and is
    // skipped, and 5 is a drop and adds nothing. Neither moves the base, so 115 is exactly 100
    // above 15 and is paid. The snapshot itself is applied each time.
    const std::pair<std::int64_t, std::int64_t> steps[] = {{10, 10},  {10, 10}, {15, 15},
                                                           {116, 15}, {5, 15},  {115, 115}};
    for (auto [total, wallet] : steps) {
        host.reward_totals[1] = total;
        host.ticks += 1;
        ASSERT_TRUE(mirror.apply(DuelSnapshot::record(host, {}), guest, coop_mode, payee));
        EXPECT_EQ(profile.wallet, wallet) << total;
    }
}

}  // namespace

// The duel node behind its link seam: two nodes, host and guest, joined by an in-memory pair
// of links, play without any network, as the direct link and the relay will.

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "multiplayer/duel.hpp"
#include "platform/scene.hpp"

namespace {
// What travels one way between the two ends.
struct Wire {
    // Both ends hold the same wire, one pushing at the back and the other popping at the front, so
    // messages arrive in the order they were sent.
    std::deque<SentCommand> commands;
    std::deque<Bytes> snapshots;
    // Counts only the snapshots sent with the reliable flag. Polling drains the queues but never
    // lowers this, so it is a total for the whole test.
    int reliable = 0;
};

// One end of an in-memory pair: it sends on `out` and polls `in`.
class LoopbackLink : public DuelLink {
public:
    // In the initialisers the name in brackets is the parameter and the name outside is the
    // member, so each pointer is moved from argument to member.
    LoopbackLink(std::shared_ptr<Wire> out, std::shared_ptr<Wire> in)
        : out(std::move(out)), in(std::move(in)) {}
    bool same_computer() const override { return false; }
    void send_command(const SentCommand& sent) override { out->commands.push_back(sent); }
    void send_snapshot(ByteView packet, bool reliable) override {
        // The view does not own its bytes, so they are copied here to last until the other end
        // polls.
        out->snapshots.emplace_back(packet.begin(), packet.end());
        out->reliable += reliable ? 1 : 0;
    }
    void send_call(std::string_view, const Value::Array&) override {}
    void poll(const DuelLinkInbox& inbox) override {
        // Each item is removed only after its handler returns, so the reference passed in stays
        // valid during the call.
        for (; !in->commands.empty(); in->commands.pop_front()) inbox.command(in->commands.front());
        for (; !in->snapshots.empty(); in->snapshots.pop_front()) inbox.snapshot(in->snapshots.front());
    }
    void close() override {}

private:
    std::shared_ptr<Wire> out, in;
};

class DuelOverALink : public ::testing::Test {
protected:
    void SetUp() override {
        tree.set_root(std::make_unique<Node>("Root"));
        host = &tree.root()->add<Duel>();
        guest = &tree.root()->add<Duel>();
        // The wires are crossed: what the host sends on is what the guest polls, and the other way
        // round.
        host->attach_link(std::make_unique<LoopbackLink>(to_guest, to_host), DuelMode::host);
        guest->attach_link(std::make_unique<LoopbackLink>(to_host, to_guest), DuelMode::client);
        // This pair goes through no handshake, so the flag is set by hand before the match starts.
        host->guest_verified = true;
        host->select_map(1);
        host->new_match();
    }
    void ticks(int count) {
        for (int i = 0; i < count; ++i) {
            // The host goes first, so a snapshot it sends in this step is already on the wire when
            // the guest ticks.
            host->tick(DuelMatch::TICK);
            guest->tick(DuelMatch::TICK);
        }
    }

    SceneTree tree;
    // The links share ownership of the wires. The tree is declared first and so destroyed last,
    // and its nodes' links can still reach their wires while it goes.
    std::shared_ptr<Wire> to_guest = std::make_shared<Wire>(), to_host = std::make_shared<Wire>();
    Duel* host = nullptr;
    Duel* guest = nullptr;
};

TEST_F(DuelOverALink, TheGuestMirrorsTheHostThirtyTimesASecond) {
    ticks(180);
    // 90 snapshots in 180 ticks is one for every second tick.
    EXPECT_GE(guest->mirror.snapshots_received, 90);
    EXPECT_EQ(guest->screen, host->screen);
    EXPECT_EQ(guest->current_map, 1);
    ASSERT_EQ(guest->players.size(), 2u);
    EXPECT_EQ(guest->players[0].pos, host->players[0].pos);
    EXPECT_GE(to_guest->reliable, 1) << "the countdown's end goes reliably";
}

TEST_F(DuelOverALink, TheHostTakesTheGuestsCommandsAndAcknowledgesThem) {
    ticks(200);  // through the countdown
    ASSERT_EQ(host->screen, DuelScreen::fight);
    const Vec2 start = host->players[1].pos;
    for (int i = 0; i < 30; ++i) {
        // Recording puts the command in the guest's history before it is sent. Thirty go in here,
        // so fewer than five left means acknowledgements came back and trimmed it.
        guest->link->send_command(
            guest->mirror.record_command(DuelCommand{.move = {-1, 0}, .aim = {-1, 0}}, DuelMatch::TICK));
        ticks(1);
    }
    EXPECT_LT(host->players[1].pos.x, start.x - 50) << "slot 1 moved left on the host";
    EXPECT_GT(host->gate.remote_sequence, 0);
    EXPECT_LT(guest->mirror.input_history.size(), 5u) << "acknowledged commands leave the history";
    // The loop's last command was a move left. With no further commands sent here, the host must
    // let go of that move by itself.
    ticks(30);
    EXPECT_EQ(host->inputs[1].move, Vec2{}) << "a silent guest stands still";
}

TEST_F(DuelOverALink, ASilentHostEndsTheGuestsLink) {
    ticks(10);
    // Snapshots still on the wire would count as signs of life, so they are dropped before the
    // silence starts.
    to_guest->snapshots.clear();
    host->guest_verified = false;  // the host sends nothing more
    // Only the guest is ticked, 540 times, so it must notice the silence by its own count of time.
    for (int i = 0; i < 9 * 60; ++i) guest->tick(DuelMatch::TICK);
    EXPECT_EQ(guest->screen, DuelScreen::disconnected);
    EXPECT_EQ(guest->status, "The host stopped responding. Please reconnect.");
    EXPECT_EQ(guest->mode, DuelMode::none);
}
}  // namespace

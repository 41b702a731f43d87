// The duel chat on its own and on a same-computer duel: cleaning, ordering and the row cap,
// when it may open, and what opening it does to the match; under the game object, a new crew
// tag reaching the other side.

#include "multiplayer/duel_chat.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../core/game_fixture.hpp"
#include "multiplayer/duel.hpp"
#include "online/account_client.hpp"
#include "online/public_crews.hpp"
#include "platform/json.hpp"
#include "platform/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"

namespace {
TEST(DuelChatText, CleaningKeepsPrintableAsciiTrimmedAndShort) {
    // Removed characters leave no space behind, so "hi", a newline, a tab and "there" become
    // "hithere". The accented letter is two bytes in UTF-8, both outside ASCII, and both go. In
    // the third case trimming comes on top of removal: only the outer spaces are left, and the
    // result is empty.
    const struct {
        std::string typed;
        std::string cleaned;
    } cases[] = {
        {"hi\n\tthere", "hithere"},
        {"  spaced out  ", "spaced out"},
        {" \x01\x1f\x7f ", ""},
        {"caf\xc3\xa9!", "caf!"},
        {std::string(200, 'x'), std::string(160, 'x')},
        {"[b]bold[/b]", "[b]bold[/b]"},
    };
    for (const auto& c : cases) EXPECT_EQ(DuelChat::clean_message(c.typed), c.cleaned) << c.typed;
}

TEST(DuelChatText, RowsFollowTheSequenceAndKeepTheNewestFifty) {
    DuelChat chat;
    chat.receive(1, 0, "Hello [plain text]");
    // A repeated number, an older one, a slot that does not exist and a blank line are all
    // dropped, which leaves one row.
    chat.receive(1, 0, "Hello [plain text]");
    chat.receive(0, 1, "older");
    chat.receive(3, 2, "no such slot");
    chat.receive(4, 1, "   ");
    ASSERT_EQ(chat.rows.size(), 1u);
    EXPECT_EQ(chat.conversation(), "Host [CYAN]: Hello [plain text]");
    for (int number = 2; number <= 64; ++number) chat.receive(number, 1, "line " + std::to_string(number));
    EXPECT_EQ(chat.rows.size(), DuelChat::MAX_ROWS);
    EXPECT_EQ(chat.rows.front(), "Guest [ORANGE]: line 15");
    EXPECT_EQ(chat.rows.back(), "Guest [ORANGE]: line 64");
    EXPECT_EQ(chat.last_sequence, 64);
    EXPECT_EQ(chat.chat_button().text(), DuelChat::BUTTON_NEW_TEXT) << "lines arrived while closed";
}

class DuelChatOnOneComputer : public ::testing::Test {
protected:
    void SetUp() override {
        tree.set_root(std::make_unique<Node>("Root"));
        duel = &tree.root()->add<Duel>();
    }
    SceneTree tree;
    Duel* duel = nullptr;
};

TEST_F(DuelChatOnOneComputer, OpensOnlyWhereTheOtherSeatIsThere) {
    // A local match needs no second party, a host needs a verified guest, and a client does not
    // depend on the flag. The screen counts as well: a verified guest does not open the chat on
    // the guide.
    const struct {
        DuelMode mode;
        DuelScreen screen;
        bool verified;
        bool available;
    } cases[] = {
        {DuelMode::local, DuelScreen::fight, false, true},
        {DuelMode::local, DuelScreen::menu, false, false},
        {DuelMode::host, DuelScreen::lobby, false, false},
        {DuelMode::host, DuelScreen::lobby, true, true},
        {DuelMode::client, DuelScreen::match_over, false, true},
        {DuelMode::client, DuelScreen::connecting, false, false},
        {DuelMode::none, DuelScreen::disconnected, false, false},
        {DuelMode::host, DuelScreen::guide, true, false},
    };
    for (const auto& c : cases) {
        duel->mode = c.mode;
        duel->screen = c.screen;
        duel->guest_verified = c.verified;
        EXPECT_EQ(duel->chat->available(), c.available) << duel_screen_name(c.screen);
        duel->chat->toggle();
        EXPECT_EQ(duel->chat->is_open(), c.available);
        // All cases share one duel. A chat left open would make the next toggle close it, and the
        // following case would fail for the wrong reason.
        duel->chat->close_chat();
    }
}

TEST_F(DuelChatOnOneComputer, AnOpenChatPausesTheLocalMatch) {
    duel->start_local();
    EXPECT_EQ(duel->chat->names[1], "Orange");
    duel->screen = DuelScreen::fight;
    duel->chat->host_message(1, "psst");
    EXPECT_EQ(duel->chat->chat_button().text(), DuelChat::BUTTON_NEW_TEXT);
    // Opening the chat marks the waiting line as seen, so the button goes back to its plain text.
    duel->chat->toggle();
    EXPECT_EQ(duel->chat->chat_button().text(), DuelChat::BUTTON_TEXT);
    EXPECT_EQ(duel->chat->hint().text(), DuelChat::LOCAL_HINT);
    const std::int64_t before = duel->ticks;
    duel->tick(DuelMatch::TICK);
    EXPECT_EQ(duel->ticks, before) << "a local match waits while the chat is open";

    duel->chat->send("gg");
    ASSERT_EQ(duel->chat->rows.size(), 2u);
    EXPECT_EQ(duel->chat->rows.back(), "Runner [CYAN]: gg");
    // No time passes between the two sends, so the second comes too soon: it adds no row, and the
    // hint asks the player to wait. The two rows are "psst" and "gg".
    duel->chat->send("gg again");
    EXPECT_EQ(duel->chat->hint().text(), DuelChat::WAIT_HINT);
    EXPECT_EQ(duel->chat->rows.size(), 2u);

    duel->screen = DuelScreen::menu;
    // The whole tree is stepped, not just the duel's tick, so that the chat gets its own frame and
    // notices that the screen no longer allows it.
    tree.step_frame(DuelMatch::TICK, nullptr);
    EXPECT_FALSE(duel->chat->is_open()) << "the chat closes where it is not available";
    duel->chat->reset();
    EXPECT_TRUE(duel->chat->rows.empty());
    EXPECT_EQ(duel->chat->sequence, 0);
}

// Every call the node sends, with its arguments.
class RecordingLink : public DuelLink {
public:
    struct Call {
        std::string method;
        Value::Array args;
    };
    explicit RecordingLink(std::vector<Call>& calls) : calls(calls) {}
    bool same_computer() const override { return false; }
    void send_command(const SentCommand&) override {}
    void send_snapshot(ByteView, bool) override {}
    void send_call(std::string_view method, const Value::Array& args) override {
        calls.push_back({std::string(method), args});
    }
    void poll(const DuelLinkInbox&) override {}
    void close() override {}

private:
    // The list belongs to the test and is only referred to here, so it must outlive the link.
    std::vector<Call>& calls;
};

class DuelChatInTheGame : public GameFixture {
protected:
    // Signed in, with the crews service's last reply naming this crew tag.
    void crew_tag_becomes(const std::string& tag) {
        Main& g = game();
        g.account->token = std::string(64, 'a');
        // Both tokens have to be the same, so that the reply counts as that of the account now
        // signed in.
        g.public_crews->last_token = g.account->token;
        // The tag is pasted into the JSON text as it is, so it must not contain quotes or
        // backslashes. An empty tag gives a valid reply and stands for having no crew.
        g.public_crews->data = *Json::parse(R"({"crew":{"tag":")" + tag + R"("}})");
        g.public_crews->refresh_identity();
    }
};

TEST_F(DuelChatInTheGame, ANewCrewTagIsSentToTheOtherSide) {
    const Value no_tag = Value("");
    const struct {
        const char* label;
        DuelMode mode;
        bool verified;
        const char* method;  // the call that carries the new identity, or null
        std::size_t tag_argument;
    } cases[] = {
        {"host with a verified guest", DuelMode::host, true, "receive_identity", 3},
        {"guest", DuelMode::client, false, "remote_identity", 3},
        {"host still waiting for its guest", DuelMode::host, false, nullptr, 0},
        {"one computer", DuelMode::local, false, nullptr, 0},
    };
    Main& g = game();
    g.begin_duel();
    ASSERT_NE(g.duel, nullptr);
    Duel& duel = *g.duel;
    for (const auto& c : cases) {
        std::vector<RecordingLink::Call> calls;
        duel.attach_link(std::make_unique<RecordingLink>(calls), c.mode);
        duel.guest_verified = c.verified;
        duel.screen = DuelScreen::lobby;
        crew_tag_becomes("ACE");
        // The slot is read after attach_link, since it depends on which side this node plays in
        // the current case.
        const std::size_t own = static_cast<std::size_t>(duel.local_slot);
        EXPECT_EQ(duel.crew_tags[own], "ACE") << c.label;
        if (!c.method) {
            EXPECT_TRUE(calls.empty()) << c.label;
        } else {
            ASSERT_EQ(calls.size(), 1u) << c.label;
            EXPECT_EQ(calls[0].method, c.method) << c.label;
            const Value& tags = calls[0].args.at(c.tag_argument);
            // The host sends the tags of both seats as a list, its own "ACE" first and then the
            // guest's, which is empty. A guest sends just its own as plain text.
            const Value sent =
                c.mode == DuelMode::host ? Value(Value::Array{Value("ACE"), no_tag}) : Value("ACE");
            EXPECT_EQ(tags, sent) << c.label;
        }
        g.public_crews->refresh_identity();
        EXPECT_EQ(calls.size(), c.method ? 1u : 0u) << c.label << ": an unchanged tag sends nothing";
        // Clearing the tag also prepares the next case, where "ACE" must again be a change or
        // nothing would be sent.
        crew_tag_becomes("");
        EXPECT_EQ(duel.crew_tags[own], "") << c.label << ": leaving the crew clears the tag";
        // The recording link writes into `calls`, which ends with this pass of the loop, so
        // another link must take its place before that.
        duel.attach_link(std::make_unique<OfflineDuelLink>(), DuelMode::none);
    }
}
}  // namespace

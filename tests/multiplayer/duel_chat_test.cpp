// The duel chat on its own and on a same-computer duel: cleaning, ordering and the row cap,
// when it may open, and what opening it does to the match.

#include "multiplayer/duel_chat.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "multiplayer/duel.hpp"
#include "platform/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"

namespace {
TEST(DuelChatText, CleaningKeepsPrintableAsciiTrimmedAndShort) {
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
        duel->chat->close_chat();
    }
}

TEST_F(DuelChatOnOneComputer, AnOpenChatPausesTheLocalMatch) {
    duel->start_local();
    EXPECT_EQ(duel->chat->names[1], "Orange");
    duel->screen = DuelScreen::fight;
    duel->chat->host_message(1, "psst");
    EXPECT_EQ(duel->chat->chat_button().text(), DuelChat::BUTTON_NEW_TEXT);
    duel->chat->toggle();
    EXPECT_EQ(duel->chat->chat_button().text(), DuelChat::BUTTON_TEXT);
    EXPECT_EQ(duel->chat->hint().text(), DuelChat::LOCAL_HINT);
    const std::int64_t before = duel->ticks;
    duel->tick(DuelMatch::TICK);
    EXPECT_EQ(duel->ticks, before) << "a local match waits while the chat is open";

    duel->chat->send("gg");
    ASSERT_EQ(duel->chat->rows.size(), 2u);
    EXPECT_EQ(duel->chat->rows.back(), "Runner [CYAN]: gg");
    duel->chat->send("gg again");
    EXPECT_EQ(duel->chat->hint().text(), DuelChat::WAIT_HINT);
    EXPECT_EQ(duel->chat->rows.size(), 2u);

    duel->screen = DuelScreen::menu;
    tree.step_frame(DuelMatch::TICK, nullptr);
    EXPECT_FALSE(duel->chat->is_open()) << "the chat closes where it is not available";
    duel->chat->reset();
    EXPECT_TRUE(duel->chat->rows.empty());
    EXPECT_EQ(duel->chat->sequence, 0);
}
}  // namespace

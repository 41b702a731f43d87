// The duel lobby's typed fields: which screen shows which field, the port field read for
// hosting and for a bare join address, and, under the game object, typing into the join
// field with the keyboard, reaching it by mouse and by pad focus, and joining what was typed.

#include "multiplayer/duel_fields.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "../core/game_fixture.hpp"
#include "multiplayer/duel.hpp"
#include "platform/key_codes.hpp"
#include "platform/scene.hpp"
#include "platform/ui/focus_manager.hpp"
#include "platform/ui/line_edit.hpp"
#include "presentation/duel_screens.hpp"
#include "presentation/home_hub.hpp"

namespace {
// Parallel test processes each take ports of their own.
int test_port(int offset) { return 40000 + static_cast<int>(getpid() % 5000) * 4 + offset; }

// The lobby on its own, without the game object: no frames run here, so a test calls
// update_fields() itself after changing screen. The two raw pointers are borrowed from the tree,
// which owns the nodes.
class DuelFieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.set_root(std::make_unique<Node>("Root"));
        focus = &tree.root()->add<FocusManager>();
        // Pasting reads the fixture's string; copying is dropped, as nothing here looks at copied
        // text.
        focus->set_clipboard({[this] { return clipboard; }, [](const std::string&) {}});
        duel = &tree.root()->add<Duel>();
    }
    // Visible join, invite address and port fields.
    std::array<bool, 3> shown() const {
        return {duel->fields->join().visible(), duel->fields->invite_address().visible(),
                duel->fields->port().visible()};
    }

    SceneTree tree;
    FocusManager* focus = nullptr;
    Duel* duel = nullptr;
    std::string clipboard;
};

// Visibility depends on screen and mode together: the lobby rows differ only in mode, and only the
// host's shows the invite address.
TEST_F(DuelFieldsTest, EachScreenShowsOnlyItsFields) {
    const struct {
        const char* label;
        DuelScreen screen;
        DuelMode mode;
        // Same order as shown(): join, invite address, port.
        std::array<bool, 3> shown;
    } cases[] = {
        {"menu", DuelScreen::menu, DuelMode::none, {false, false, false}},
        {"host", DuelScreen::host, DuelMode::none, {false, false, true}},
        {"join", DuelScreen::join, DuelMode::none, {true, false, true}},
        {"relay", DuelScreen::relay, DuelMode::none, {false, false, false}},
        {"direct host's lobby", DuelScreen::lobby, DuelMode::host, {false, true, false}},
        {"guest's lobby", DuelScreen::lobby, DuelMode::client, {false, false, false}},
        {"connecting", DuelScreen::connecting, DuelMode::client, {false, false, false}},
        {"fight", DuelScreen::fight, DuelMode::host, {false, false, false}},
        {"disconnected", DuelScreen::disconnected, DuelMode::none, {false, false, false}},
    };
    for (const auto& c : cases) {
        // Both values are written straight in for every row, bypassing show(), so update_fields()
        // alone decides the outcome and nothing carries over from the row before.
        duel->screen = c.screen;
        duel->mode = c.mode;
        duel->update_fields();
        EXPECT_EQ(shown(), c.shown) << c.label;
    }
}

// The port text and DEFAULT_PORT are checked separately, so a changed default must reach both the
// field's starting text and the constant.
TEST_F(DuelFieldsTest, TheFieldsStartAsTheLobbyNeedsThem) {
    EXPECT_EQ(duel->fields->port().text(), "28550");
    EXPECT_EQ(duel->fields->port().max_length(), 5u);
    EXPECT_EQ(duel->fields->join().max_length(), 1024u);
    EXPECT_EQ(duel->fields->invite_address().max_length(), 128u);
    EXPECT_EQ(duel->fields->join().placeholder(), "Paste friend invite code, IP address or hostname");
    EXPECT_EQ(duel->fields->invite_address().placeholder(), "Address to include in your invite");
    EXPECT_EQ(duel->typed_port(), Duel::DEFAULT_PORT);
}

// Hiding happens in update_fields(), not in show(), so the focus is checked only after the second
// update.
TEST_F(DuelFieldsTest, AFieldThatHidesGivesUpTheKeyboard) {
    duel->show(DuelScreen::join);
    duel->update_fields();
    duel->fields->join().grab_focus();
    ASSERT_TRUE(duel->fields->join().has_focus());
    duel->show(DuelScreen::menu);
    duel->update_fields();
    EXPECT_FALSE(duel->fields->join().has_focus());
    // The focus goes to nobody, rather than moving on to another field.
    EXPECT_EQ(focus->focus_owner(), nullptr);
}

// The clipboard holds 2004 characters, the four of the prefix and 2000 letters, so the field keeps
// the prefix and 1020 letters. The cut is silent.
TEST_F(DuelFieldsTest, PasteFillsTheJoinFieldWithTheFirst1024Characters) {
    clipboard = "VK2-" + std::string(2000, 'a');
    duel->paste_invite();
    EXPECT_EQ(duel->fields->join().text(), clipboard.substr(0, 1024));
    EXPECT_EQ(duel->mode, DuelMode::none) << "pasting joins nothing by itself";
}

// Characters that are not digits are skipped, not treated as the end: "30a00" gives 3000. A
// leading minus counts, text without digits gives 0, and the twelve-digit row comes back as its
// first ten digits.
TEST(DuelPortField, ReadsItsDigitsAsAWholeNumber) {
    const struct {
        const char* text;
        long long number;
    } cases[] = {
        {"28550", 28550}, {"28 550", 28550}, {"", 0},           {"port", 0},
        {"-3000", -3000}, {"30a00", 3000},   {"0001024", 1024}, {"123456789012", 1234567890},
    };
    for (const auto& c : cases) EXPECT_EQ(Duel::port_number(c.text), c.number) << c.text;
}

// Empty text and "port" both read as 0 and so fall below the lower limit like "80". 1023 and 65536
// lie just outside the two ends. A refusal leaves the mode at none, so the same duel can be tried
// again with the next text.
TEST_F(DuelFieldsTest, HostingTakesThePortFieldWithinItsLimits) {
    // Each text fits in five characters, so the field passes it on uncut and the refusal comes
    // from the limits.
    for (const char* typed : {"", "80", "1023", "65536", "99999", "-2000", "port"}) {
        duel->fields->port().set_text(typed);
        duel->start_host(duel->typed_port(), "127.0.0.1");
        EXPECT_EQ(duel->status, "Choose a port from 1024 to 65535.") << typed;
        EXPECT_EQ(duel->mode, DuelMode::none) << typed;
    }
    // Text set by code is shortened too: the sixth digit is dropped and 12345 remains, itself a
    // port within the limits.
    duel->fields->port().set_text("123456");
    EXPECT_EQ(duel->fields->port().text(), "12345") << "five characters at most";
    // The highest base is 40000 + 4999 * 4 = 59996, so even with an offset of 3 the port stays
    // within the limits and fits the five characters.
    duel->fields->port().set_text(std::to_string(test_port(0)));
    duel->start_host(duel->typed_port(), "127.0.0.1");
    ASSERT_EQ(duel->screen, DuelScreen::lobby) << duel->status;
    EXPECT_EQ(duel->test_port, test_port(0));
    // The connection just started is also remembered, with the port as a number.
    EXPECT_EQ(duel->last_connection.get("port")->as_int(), test_port(0));
}

// Enter in the join field: what each typed text (and port field) starts, or why it is refused.
TEST_F(DuelFieldsTest, EnterInTheJoinFieldJoinsWhatWasTyped) {
    const std::string refused = "Enter a seven-digit session code, compatible invite, or valid host address.";
    const struct {
        const char* label;
        std::string typed;
        // Put in the port field before Enter. Only the bare address rows depend on it; the direct
        // invite carries its own port and works with this left empty.
        std::string port;
        // The screen expected straight after Enter. A refusal stays on the join screen, so the
        // player can correct the text.
        DuelScreen screen;
        std::string status;
    } cases[] = {
        {"session code", " 1234567 ", "28550", DuelScreen::connecting,
         "Opening an outbound connection to the selected relay..."},
        {"bare address on the typed port", "127.0.0.1", std::to_string(test_port(1)), DuelScreen::connecting,
         "Connecting to your friend's game..."},
        {"direct invite ignores the port field", Duel::make_invite("127.0.0.1", test_port(1)), "",
         DuelScreen::connecting, "Connecting to your friend's game..."},
        {"six digits", "123456", "28550", DuelScreen::join, refused},
        {"bare address, empty port field", "127.0.0.1", "", DuelScreen::join, refused},
        {"bare address, port field below 1024", "127.0.0.1", "80", DuelScreen::join, refused},
        {"web address", "https://example.org/join", "28550", DuelScreen::join, refused},
        {"nothing typed", "", "28550", DuelScreen::join, refused},
    };
    duel->relay_address = "ws://127.0.0.1:" + std::to_string(test_port(2));  // nothing listens there
    for (const auto& c : cases) {
        // The order matters: the link from a joined row is closed first, because refused rows
        // expect mode none, and the join field must be shown again before it can take the focus.
        duel->close_network();
        duel->show(DuelScreen::join);
        duel->update_fields();
        duel->fields->port().set_text(c.port);
        LineEdit& field = duel->fields->join();
        field.set_text(c.typed);
        field.grab_focus();
        // The key counts as handled even when the typed text is then refused. Nothing is ticked
        // between Enter and the checks, so the connecting screen is seen although no peer answers.
        EXPECT_TRUE(focus->press_key(KEY_ENTER, LOGICAL_ENTER)) << c.label;
        EXPECT_EQ(duel->screen, c.screen) << c.label;
        EXPECT_EQ(duel->status, c.status) << c.label;
        const bool joined = c.screen == DuelScreen::connecting;
        EXPECT_EQ(duel->mode, joined ? DuelMode::client : DuelMode::none) << c.label;
        if (joined) {
            // The text is remembered exactly as typed: the session code row keeps its surrounding
            // spaces here although the join accepted it.
            EXPECT_EQ(duel->last_connection.get("invite")->as_string(), c.typed) << c.label;
        }
    }
    duel->close_network();
}

// Under the game object: the mouse puts the keyboard in the join field, typed text arrives
// there, and JOIN joins it; the pad reaches the same field and buttons through its focus.
class DuelJoinScreen : public GameFixture {
protected:
    // Taken by value, so callers can pass a temporary and the tree still gets a named event.
    void deliver(InputEvent event) { tree.deliver_input(event); }
    // A click is a press followed by a release at the same point.
    void click(Vec2 p) {
        deliver(InputEvent{MouseButtonEvent{.button = 1, .pressed = true, .position = p}});
        deliver(InputEvent{MouseButtonEvent{.button = 1, .pressed = false, .position = p}});
    }
    // The point comes from the screen's own control table, so these tests follow a button that
    // moves.
    void click(DuelScreens::Id id) {
        click(DuelScreens::Control::of(DuelScreens::CONTROLS, id).rect.center());
    }
    // Each key press, then its text, as the display delivers them (letters and digits only).
    void type(const std::string& text) {
        for (char c : text) {
            const bool letter = c >= 'a' && c <= 'z';
            // Counts along the key codes: 'h' is KEY_A + 7 and '3' is KEY_1 + 2. Zero is a case of
            // its own because its key follows 9, at KEY_1 + 9. Other characters would fall into
            // the digit formula and give a wrong key.
            const int physical = letter ? KEY_A + (c - 'a') : (c == '0' ? KEY_1 + 9 : KEY_1 + (c - '1'));
            deliver(InputEvent{KeyEvent{.physical = physical, .logical = c, .pressed = true}});
            deliver(InputEvent{TextInputEvent{std::string(1, c)}});
        }
    }
    // Home, DUEL, JOIN FRIEND, a frame to show the fields.
    Duel& on_join() {
        Main& g = game();
        // Starts from the menu whatever screen the game opened on, since the first click aims at a
        // home button.
        g.state = Screen::menu;
        click(HomeHub::rect(HomeHub::Id::duel).center());
        EXPECT_NE(g.duel, nullptr);
        click(DuelScreens::Id::join_friend);
        frames(1);
        EXPECT_EQ(g.duel->screen, DuelScreen::join);
        return *g.duel;
    }
};

TEST_F(DuelJoinScreen, TheMouseAndTheKeyboardFillTheJoinFieldAndJoinJoinsIt) {
    Duel& duel = on_join();
    LineEdit& field = duel.fields->join();
    ASSERT_TRUE(field.visible());
    click(DuelFields::JOIN_RECT.center());
    ASSERT_TRUE(field.has_focus());
    type("h1");
    EXPECT_EQ(field.text(), "h1") << "typing goes to the field, not to the screen's H key";
    EXPECT_EQ(duel.screen, DuelScreen::join);
    // Replaces the typed "h1". Six digits are one short of a session code, and the refusal leaves
    // the screen in place, so the same field and button serve for the second try.
    field.set_text("123456");
    click(DuelScreens::Id::join);
    EXPECT_EQ(duel.status, "Enter a seven-digit session code, compatible invite, or valid host address.");
    EXPECT_EQ(duel.screen, DuelScreen::join);

    // A bare address takes its port from this field, so it is set before JOIN is clicked.
    duel.fields->port().set_text(std::to_string(test_port(3)));
    field.set_text("127.0.0.1");
    click(DuelScreens::Id::join);
    EXPECT_EQ(duel.screen, DuelScreen::connecting);
    EXPECT_EQ(duel.mode, DuelMode::client);
    // The screen has already changed with the click; the field follows only when a frame refreshes
    // the fields.
    frames(1);
    EXPECT_FALSE(field.visible()) << "the join field hides once the screen moves on";
    duel.close_network();
}

// activate() takes an index into the list of focus targets, so the order checked first is what
// gives 3, 4 and 2 their meaning below: join field, port field and back button. Inserting a target
// means renumbering those calls.
TEST_F(DuelJoinScreen, ThePadFocusesPasteJoinBackThenTheFields) {
    Main& g = game();
    Duel& duel = on_join();
    ScreenView& view = *g.screen_view();
    using Control = DuelScreens::Control;
    const auto rect = [](DuelScreens::Id id) { return Control::of(DuelScreens::CONTROLS, id).rect; };
    const std::vector<Rect2> expected = {rect(DuelScreens::Id::paste_invite),
                                         rect(DuelScreens::Id::join),
                                         rect(DuelScreens::Id::join_back),
                                         DuelFields::JOIN_RECT,
                                         DuelFields::PORT_RECT,
                                         rect(DuelScreens::Id::join_help)};
    EXPECT_EQ(view.focus_targets(), expected);
    view.activate(3);
    EXPECT_TRUE(duel.fields->join().has_focus());
    view.activate(4);
    EXPECT_TRUE(duel.fields->port().has_focus());
    // Back is activated while the port field still has the keyboard, so the next frame has a focus
    // to take away.
    view.activate(2);
    EXPECT_EQ(duel.screen, DuelScreen::menu);
    frames(1);
    EXPECT_FALSE(duel.fields->port().has_focus()) << "the hidden field let the keyboard go";
}

// The focused field gets keys first, as typing "h1" shows, yet Escape must still reach the screen.
// The step back is immediate; the field hides and lets go a frame later.
TEST_F(DuelJoinScreen, EscapeInAFocusedFieldStillStepsBack) {
    Duel& duel = on_join();
    click(DuelFields::JOIN_RECT.center());
    ASSERT_TRUE(duel.fields->join().has_focus());
    deliver(InputEvent{KeyEvent{.physical = KEY_ESCAPE, .logical = LOGICAL_ESCAPE, .pressed = true}});
    EXPECT_EQ(duel.screen, DuelScreen::menu);
    frames(1);
    EXPECT_FALSE(duel.fields->join().visible());
    EXPECT_FALSE(duel.fields->join().has_focus());
}
}  // namespace

/*
 * Checks the duel node without a second player: its state at rest, what closing and leaving reset,
 * the command line switches, and the static functions that read invites and version texts. Plain
 * nodes are driven by setting their public fields and calling one method, while the switch tests
 * need a scene tree, because the node reads its arguments as it enters one. A fake connection
 * stands in for the relay and keeps what was sent to it. Most input rules are tables of cases in
 * which an empty dictionary or an empty optional means refusal.
 */
#include "multiplayer/duel.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "multiplayer/scoped_arguments.hpp"
#include "network/net_protocol.hpp"
#include "platform/build_info.hpp"
#include "platform/value_codec.hpp"
#include "platform/websocket.hpp"

namespace {
// Records what the duel node does with its relay connection.
class FakeConnection : public WebSocketConnection {
public:
    // Set by the test alone. close() notes its code but does not flip this, so the connection
    // looks open until the test says otherwise.
    bool closed = false;
    std::vector<std::vector<std::uint8_t>> sent;
    int close_code = 0;

    bool is_closed() const override { return closed; }
    void poll() override {}
    void close(int code, std::string) override { close_code = code; }
    std::size_t buffered_amount() const override { return 0; }
    // Text frames are refused and not recorded, so only binary messages can satisfy the checks on
    // what was sent.
    bool send_text(const std::string&) override { return false; }
    bool send_binary(std::span<const std::uint8_t> bytes) override {
        // The span does not own its bytes, so a copy is kept for the test to decode later.
        sent.emplace_back(bytes.begin(), bytes.end());
        return true;
    }
};
}  // namespace

TEST(Duel, MapHistoryKeepsTheNewest120Rounds) {
    Duel duel;
    // Rounds 1 to 400 with a limit of 120 leave rounds 281 to 400. Round 281 was begun at i = 280,
    // so its map is 280 % 4 = 0, and the last one has map 399 % 4 = 3.
    for (int i = 0; i < 400; ++i) {
        duel.round_number = i + 1;
        duel.current_map = i % Duel::MAP_COUNT;
        duel.begin_round();
    }
    ASSERT_EQ(duel.map_history.size(), Duel::MAP_HISTORY_LIMIT);
    EXPECT_EQ(duel.map_history.front(), (MapHistoryEntry{1, 281, 280 % 4}));
    EXPECT_EQ(duel.map_history.back(), (MapHistoryEntry{1, 400, 399 % 4}));
    // The set of maps seen is counted apart from the trimmed history, with one entry per map
    // however many rounds were played.
    EXPECT_EQ(duel.maps_seen.size(), 4u);
}

TEST(Duel, StartsAtRestOnTheMenu) {
    // The node is never put in a tree, so these are the values it has from construction, before
    // any switch is read.
    Duel duel;
    EXPECT_EQ(duel.mode, DuelMode::none);
    EXPECT_EQ(duel.local_slot, 0);
    EXPECT_EQ(duel.screen, DuelScreen::menu);
    EXPECT_FALSE(duel.overlay);
    EXPECT_FALSE(duel.chat_open());
    EXPECT_FALSE(duel.coop.active);
    EXPECT_EQ(duel.bullet_color_for(0), Color::hex("60eadf"));
    EXPECT_EQ(duel.bullet_color_for(1), Color::hex("ff9862"));
}

TEST(Duel, CloseNetworkSaysLeaveOnAnOpenRelayAndResetsTheLink) {
    // A fresh node for each case, so that nothing reset in the first pass can hide a missing reset
    // in the second.
    for (const bool already_closed : {false, true}) {
        Duel duel;
        // Shared, because the node drops its own pointer on closing and the test still has to look
        // at what was sent.
        auto connection = std::make_shared<FakeConnection>();
        connection->closed = already_closed;
        duel.relay = connection;
        duel.mode = DuelMode::host;
        // Every field set from here on differs from its resting value, since a reset of a field
        // already at zero would prove nothing.
        duel.guest_id = 2;
        duel.guest_verified = true;
        duel.reward_totals = {10, 5};
        duel.mirror.input_history.resize(3);
        duel.gate.remote_sequence = 9;
        duel.close_network();

        EXPECT_EQ(duel.relay, nullptr);
        EXPECT_EQ(duel.mode, DuelMode::none);
        EXPECT_EQ(duel.guest_id, 0);
        EXPECT_FALSE(duel.guest_verified);
        EXPECT_EQ(duel.reward_totals, (std::array<std::int64_t, 2>{0, 0}));
        EXPECT_TRUE(duel.mirror.input_history.empty());
        EXPECT_EQ(duel.gate.remote_sequence, 0);
        if (already_closed) {
            // Nothing is sent on a connection that has already closed, yet the fields above are
            // reset all the same.
            EXPECT_TRUE(connection->sent.empty());
        } else {
            ASSERT_EQ(connection->sent.size(), 1u);
            // Decoded before comparing, so the check is on the message and not on its exact bytes.
            const auto decoded = ValueCodec::decode(connection->sent[0]);
            ASSERT_TRUE(decoded.value);
            EXPECT_EQ(*decoded.value, Value(Value::Dictionary{{"op", Value("leave")}}));
        }
    }
}

TEST(Duel, LeaveDuelRaisesLeaveRequested) {
    Duel duel;
    int raised = 0;
    // Counts the calls, so a signal raised twice would fail as well as one not raised.
    duel.connect_leave_requested([&] { ++raised; });
    duel.mode = DuelMode::local;
    duel.leave_duel();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(duel.mode, DuelMode::none);
}

TEST(Duel, ReadsItsTestSwitchesOnEnteringTheTree) {
    const struct {
        const char* label;
        std::vector<std::string> arguments;
        std::string coop_mode;
        // The number wraps into the four maps: 6 becomes 2 and -1 becomes 3, where the plain C++
        // remainder would give -1. Text that is not a number leaves map 0.
        int map;
    } cases[] = {
        {"none", {}, "", 0},
        {"co-op kind", {"--duel-test-coop", "nightmare_classic"}, "nightmare_classic", 0},
        {"map wraps", {"--duel-test-map", "6"}, "", 2},
        {"negative map wraps", {"--duel-test-map", "-1"}, "", 3},
        {"map not a number", {"--duel-test-map", "two"}, "", 0},
    };
    for (const auto& c : cases) {
        // Must be in place before the node is added, because that is the moment the switches are
        // read. Its scope is one pass, so the cases do not mix.
        ScopedArguments arguments(c.arguments);
        SceneTree tree;
        tree.set_root(std::make_unique<Node>("Root"));
        auto& duel = tree.root()->add<Duel>();
        EXPECT_EQ(duel.coop_mode, c.coop_mode) << c.label;
        EXPECT_EQ(duel.selected_map, c.map) << c.label;
    }
}

TEST(Duel, DriversStartWithoutReportingAtOnce) {
    const struct {
        const char* label;
        std::vector<std::string> arguments;
        // What standard output must begin with. An empty text means that nothing at all may be
        // printed.
        std::string line_start;
    } cases[] = {
        {"duel host driver starts hosting",
         {"--duel-host-test", "report.json", "--duel-test-port", "28611"},
         ""},
        {"the co-op client driver starts joining",
         {"--duel-client-test", "report.json", "--duel-test-coop", "endless", "--duel-test-port", "28613"},
         ""},
        {"a drop driver runs instead of reporting at once, co-op mode or not",
         {"--duel-drop-host", "r.json", "--duel-test-coop", "endless"},
         ""},
        {"the lookup driver starts hosting",
         {"--invite-lookup-test", "r.json", "--duel-test-port", "28612"},
         ""},
        {"the chat capture is arranged on this computer", {"--capture-duel-chat", "shot.png"}, ""},
        {"a capture arranged on this computer", {"--capture-duel-lobby", "shot.png"}, ""},
        {"driver switch without a path is ignored", {"--duel-host-test"}, ""},
    };
    for (const auto& c : cases) {
        ScopedArguments arguments(c.arguments);
        SceneTree tree;
        tree.set_root(std::make_unique<Node>("Root"));
        // Capturing starts before the node is added, since a driver would begin its work during
        // that call.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        tree.root()->add<Duel>();
        const std::string out = testing::internal::GetCapturedStdout();
        // Ends the capture and drops the text: error output is kept off the console but not
        // judged.
        testing::internal::GetCapturedStderr();
        if (c.line_start.empty()) {
            EXPECT_EQ(out, "") << c.label;
        } else {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test.
            EXPECT_EQ(out.rfind(c.line_start, 0), 0u) << c.label << ": " << out;
        }
    }
}

TEST(Duel, DirectInvitesReadBackToTheirAddressAndPort) {
    // The IPv6 address has colons of its own, which must not be taken for the start of the port.
    for (const char* address : {"127.0.0.1", "192.168.1.30", "pilot-host.example.org", "fe80::1"}) {
        const std::string invite = Duel::make_invite(address, 28550);
        EXPECT_TRUE(invite.starts_with("VK1-")) << address;
        EXPECT_EQ(Duel::parse_invite(invite),
                  Value(Value::Dictionary{{"address", Value(address)}, {"port", Value(28550)}}))
            << address;
    }
}

TEST(Duel, ParseInviteReadsTheJoinFieldInItsOrder) {
    // Built by the protocol's own function, so the row below compares two readings of one valid
    // invite, and adding a single "=" gives the damaged one.
    const std::string relay_invite = NetProtocol::make_relay_invite(
        "wss://relay.example.org/relay", "abcabcabcabc", "00112233445566778899aabbccddeeff");
    // Every refusal looks the same: a dictionary with no entries, never a partly filled one.
    const Value empty = Value::Dictionary{};
    const auto direct = [](const char* address, int port) {
        return Value(Value::Dictionary{{"address", Value(address)}, {"port", Value(port)}});
    };
    // A session code carries no address, so the target takes its url from the relay passed as the
    // third argument.
    const auto code = [](const char* digits) {
        return Value(Value::Dictionary{{"transport", Value("relay")},
                                       {"url", Value("wss://own.example/relay")},
                                       {"code", Value(digits)}});
    };
    // The order of reading matters. A text that looks like a number or a marked invite but is not
    // valid must be refused there and not fall through to being a host name: "123456" is one digit
    // short of a code and gives nothing.
    const struct {
        const char* label;
        std::string text;
        // No value means that there is no port field, and the default 28550 applies. An empty text
        // is a field left blank, which is refused.
        std::optional<std::string> port_field;
        Value target;
    } cases[] = {
        {"session code", "1234567", std::nullopt, code("1234567")},
        {"session code with blanks around", " \t1234567\n", std::nullopt, code("1234567")},
        {"six digits are refused, not a host name", "123456", std::nullopt, empty},
        {"signed number", "-1234567", std::nullopt, empty},
        {"seven digits from 0", "0123456", std::nullopt, empty},
        {"relay invite", relay_invite, std::nullopt, NetProtocol::parse_relay_invite(relay_invite)},
        {"damaged relay invite is not read as an address", relay_invite + "=", std::nullopt, empty},
        {"bare address takes the default port", "192.168.1.30", std::nullopt, direct("192.168.1.30", 28550)},
        {"bare address with a port field", "192.168.1.30", "30000", direct("192.168.1.30", 30000)},
        {"empty port field", "192.168.1.30", "", empty},
        {"port field below 1024", "192.168.1.30", "80", empty},
        {"port field above 65535", "192.168.1.30", "70000", empty},
        {"port field at 1024", "192.168.1.30", "1024", direct("192.168.1.30", 1024)},
        {"port field at 65535", "192.168.1.30", "65535", direct("192.168.1.30", 65535)},
        {"port field at 1023", "192.168.1.30", "1023", empty},
        {"port field at 65536", "192.168.1.30", "65536", empty},
        {"port field without digits", "192.168.1.30", "port", empty},
        {"web address", "https://example.org/join", std::nullopt, empty},
        {"longer than 320", std::string(321, 'a'), std::nullopt, empty},
        {"VK1 outside the alphabet", "VK1-ab*d", std::nullopt, empty},
        {"VK1 with = in the middle", "VK1-ab=dabcd", std::nullopt, empty},
        {"VK1 without a port", "VK1-" + NetProtocol::invite_base64("127.0.0.1"), std::nullopt, empty},
        {"VK1 with a low port", Duel::make_invite("127.0.0.1", 80), std::nullopt, empty},
        {"VK1 with two bars", "VK1-" + NetProtocol::invite_base64("a|1|2"), std::nullopt, empty},
        {"empty", "", std::nullopt, empty},
    };
    for (const auto& c : cases) {
        // Turns the owned text into a view and keeps "no field" apart from "empty field". The view
        // points into the table row, which outlives the call.
        const std::optional<std::string_view> field =
            c.port_field ? std::optional<std::string_view>(*c.port_field) : std::nullopt;
        EXPECT_EQ(Duel::parse_invite(c.text, field, "wss://own.example/relay"), c.target) << c.label;
    }
}

TEST(Duel, TheDefaultRelayIsTheServiceHostsSecureRelayPath) {
    // Checks only the form of the address. Nothing is connected.
    EXPECT_TRUE(NetProtocol::valid_relay_url(Duel::DEFAULT_RELAY())) << Duel::DEFAULT_RELAY();
    EXPECT_TRUE(Duel::DEFAULT_RELAY().starts_with("wss://"));
    EXPECT_TRUE(Duel::DEFAULT_RELAY().ends_with("/relay"));
}

TEST(Duel, TheHostReadsTheGuestsLooksFromItsVersionText) {
    // Taken from the running build, so the accepted rows stay right when the protocol text
    // changes.
    const std::string tag = BuildInfo::PROTOCOL();
    using Looks = std::array<std::string, 3>;
    // Used for each look that the text leaves out: the tag alone gives all three, and
    // "|COOP|lancer" replaces only the first.
    const Looks defaults{"runner", "rig_rounds", "standard"};
    const struct {
        std::string text;
        // No value means the text is refused as a whole. An unknown look, a fifth part, a second
        // word other than COOP or a foreign tag each lead there, with no falling back to the
        // defaults.
        std::optional<Looks> looks;
    } cases[] = {
        {tag, defaults},
        {tag + "|COOP", defaults},
        {tag + "|COOP|lancer", Looks{"lancer", "rig_rounds", "standard"}},
        {tag + "|COOP|sentinel|rainbow_rounds|siegebreaker",
         Looks{"sentinel", "rainbow_rounds", "siegebreaker"}},
        {tag + "|COOP|blimp", std::nullopt},
        {tag + "|COOP|runner|rig_rounds|standard|extra", std::nullopt},
        {tag + "|DUEL|runner", std::nullopt},
        {"VESK-DUEL-0.0.1|COOP|runner", std::nullopt},
        {"VESK-DUEL-0.0.1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Duel::guest_looks(c.text), c.looks) << c.text;
    // The whole text travels as one argument, so the tag and all the look names share this one
    // limit.
    EXPECT_LE((tag + "|COOP|sentinel|rainbow_rounds|siegebreaker").size(), NetProtocol::MAX_TEXT)
        << "the longest version text fits its call";
}

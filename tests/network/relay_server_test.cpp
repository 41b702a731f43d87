#include "network/relay_server.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "fixtures/wide_vector.hpp"
#include "multiplayer/scoped_arguments.hpp"
#include "network/relay_fixture.hpp"

using namespace relay_test;
using Socket = std::shared_ptr<WebSocketChannel>;

namespace {
std::string error_text(const std::optional<Value>& message) {
    if (op_of(message) != "error") return "(" + op_of(message) + ")";
    return message->get("message") ? message->get("message")->as_string() : "(no message)";
}

std::unique_ptr<SceneTree> tree_with_root(Node*& parent) {
    auto tree = std::make_unique<SceneTree>();
    auto root = std::make_unique<Node>("Root");
    parent = root.get();
    tree->set_root(std::move(root));
    return tree;
}
}  // namespace

TEST(RelayServer, ReadsListeningSettingsFromSwitches) {
    const struct {
        const char* label;
        std::vector<std::string> arguments;
        int port;
        std::string bind;
        double duration;
        double delay;
    } cases[] = {
        {"defaults", {}, 28560, "127.0.0.1", 0.0, 0.0},
        {"all given",
         {"--relay-port", "30000", "--relay-bind", "0.0.0.0", "--relay-test-duration", "2.5",
          "--relay-test-delay", "0.2"},
         30000,
         "0.0.0.0",
         2.5,
         0.2},
        {"port not a number", {"--relay-port", "abc"}, 0, "127.0.0.1", 0.0, 0.0},
        {"port with trailing text", {"--relay-port", "28560x"}, 0, "127.0.0.1", 0.0, 0.0},
        {"port beyond int", {"--relay-port", "99999999999"}, 0, "127.0.0.1", 0.0, 0.0},
        {"switch standing last is ignored", {"--relay-port"}, 28560, "127.0.0.1", 0.0, 0.0},
        {"delay above the cap", {"--relay-test-delay", "3"}, 28560, "127.0.0.1", 0.0, 0.5},
        {"negative delay", {"--relay-test-delay", "-1"}, 28560, "127.0.0.1", 0.0, 0.0},
        {"delay not a number", {"--relay-test-delay", "nan"}, 28560, "127.0.0.1", 0.0, 0.0},
        {"duration not a number", {"--relay-test-duration", "soon"}, 28560, "127.0.0.1", 0.0, 0.0},
    };
    for (const auto& c : cases) {
        ScopedArguments arguments(c.arguments);
        const RelayServer::Settings settings = RelayServer::read_settings();
        EXPECT_EQ(settings.port, c.port) << c.label;
        EXPECT_EQ(settings.bind, c.bind) << c.label;
        EXPECT_DOUBLE_EQ(settings.test_duration, c.duration) << c.label;
        EXPECT_DOUBLE_EQ(settings.test_delay, c.delay) << c.label;
    }
}

TEST(RelayServer, RefusesPrivilegedAndOutOfRangePorts) {
    const std::pair<int, bool> cases[] = {{0, false},    {80, false},   {1023, false},  {1024, true},
                                          {28560, true}, {65535, true}, {65536, false}, {-1, false}};
    for (const auto& [port, valid] : cases) EXPECT_EQ(RelayServer::valid_port(port), valid) << port;
}

TEST(RelayServer, AloneItQuitsWithOneWhenItCannotListen) {
    RelayFixture busy;  // holds a port, so listening there again must fail
    const std::string busy_port = std::to_string(busy.port());
    const struct {
        const char* label;
        std::vector<std::string> arguments;
    } cases[] = {
        {"privileged port", {"--relay-port", "80"}},
        {"port above the range", {"--relay-port", "65536"}},
        {"busy port", {"--relay-port", busy_port}},
        {"bind that is no address", {"--relay-port", "30001", "--relay-bind", "not-an-address"}},
    };
    for (const auto& c : cases) {
        ScopedArguments arguments(c.arguments);
        Node* parent = nullptr;
        auto tree = tree_with_root(parent);
        testing::internal::CaptureStderr();
        auto& relay = parent->add<RelayServer>();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Relay listener could not start.\n") << c.label;
        EXPECT_TRUE(tree->quit_requested()) << c.label;
        EXPECT_EQ(tree->exit_code(), 1) << c.label;
        EXPECT_FALSE(relay.listen_error.empty()) << c.label;
        EXPECT_FALSE(relay.processing()) << c.label;
    }
}

TEST(RelayServer, EmbeddedAFailureKeepsTheProgramRunning) {
    ScopedArguments arguments({"--relay-port", "80"});
    Node* parent = nullptr;
    auto tree = tree_with_root(parent);
    auto relay = std::make_unique<RelayServer>();
    relay->exit_on_failure = false;
    testing::internal::CaptureStderr();
    auto& added = static_cast<RelayServer&>(parent->add_child(std::move(relay)));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(tree->quit_requested());
    EXPECT_FALSE(added.listen_error.empty());
}

TEST(RelayServer, AloneItPrintsReadyThenTheSummaryAndQuitsWithZero) {
    const int port = 20000 + static_cast<int>((getpid() * 31) % 30000);
    ScopedArguments arguments({"--relay-port", std::to_string(port), "--relay-test-duration", "0.2"});
    Node* parent = nullptr;
    auto tree = tree_with_root(parent);
    testing::internal::CaptureStdout();
    parent->add<RelayServer>();
    // The relay keeps wall-clock time however short the frames it is handed.
    for (int frame = 0; frame < 2000 && !tree->quit_requested(); ++frame) tree->step_frame(0.0, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(tree->quit_requested());
    EXPECT_EQ(tree->exit_code(), 0);
    EXPECT_EQ(out, "VESK_RELAY_READY port=" + std::to_string(port) +
                       " bind=127.0.0.1 protocol=VESK-DUEL-8.9.6.6.0\n" +
                       "VESK_RELAY_SUMMARY forwarded=0 rejected=0 rooms=0\n");
}

TEST(RelayServer, PairsByInviteAndStampsTheSendersSeat) {
    RelayFixture f;
    Socket host_a = f.open_client(), host_b = f.open_client(), stranger = f.open_client(),
           guest = f.open_client(), third = f.open_client();
    ASSERT_TRUE(host_a && host_b && stranger && guest && third);
    RelayFixture::send(host_a, registration("create", room_id('a'), KEY));
    RelayFixture::send(host_b, registration("create", room_id('b'), KEY));
    EXPECT_EQ(op_of(f.next(host_a)), "created");
    EXPECT_EQ(op_of(f.next(host_b)), "created");

    RelayFixture::send(stranger, registration("join", room_id('a'), OTHER_KEY));
    EXPECT_EQ(error_text(f.next(stranger)), "Invite expired, invalid or room full");
    EXPECT_TRUE(f.quiet(host_a)) << "a wrong key must not disturb the host";

    RelayFixture::send(guest, registration("join", room_id('a'), KEY));
    EXPECT_EQ(op_of(f.next(host_a)), "paired");
    EXPECT_EQ(op_of(f.next(guest)), "paired");
    RelayFixture::send(third, registration("join", room_id('a'), KEY));
    EXPECT_EQ(error_text(f.next(third)), "Invite expired, invalid or room full");

    Value forged = data_call("remote_loadout", {Value(2)});
    forged.set("sender", Value(1));
    RelayFixture::send(guest, forged);
    const auto at_host = f.next(host_a);
    ASSERT_EQ(op_of(at_host), "data");
    EXPECT_EQ(*at_host->get("sender"), Value(2));
    EXPECT_EQ(*at_host->get("method"), Value("remote_loadout"));
    EXPECT_EQ(*at_host->get("args"), Value(Value::Array{Value(2)}));
    EXPECT_TRUE(f.quiet(host_b)) << "another room's traffic leaked";

    RelayFixture::send(host_a, data_call("receive_initial", {Value(NetProtocol::VERSION)}));
    const auto at_guest = f.next(guest);
    ASSERT_EQ(op_of(at_guest), "data");
    EXPECT_EQ(*at_guest->get("sender"), Value(1));
    EXPECT_EQ(f.relay.forwarded, 2);
}

TEST(RelayServer, PairsBySessionCodeAndLeavingExpiresTheCode) {
    RelayFixture f;
    Socket host = f.open_client(), guest = f.open_client(), third = f.open_client();
    ASSERT_TRUE(host && guest && third);
    RelayFixture::send(host, Value::Dictionary{{"op", Value("create_code")},
                                               {"protocol", Value(NetProtocol::VERSION)},
                                               {"room", Value(room_id('c'))}});
    const auto coded = f.next(host);
    ASSERT_EQ(op_of(coded), "coded");
    const std::string code = coded->get("code")->as_string();
    EXPECT_TRUE(NetProtocol::valid_session_code(code)) << code;
    EXPECT_TRUE(NetProtocol::hex_key(coded->get("room")->as_string(), NetProtocol::ROOM_ID_DIGITS));
    EXPECT_NE(coded->get("room")->as_string(), room_id('c')) << "a sent room must be ignored";
    EXPECT_TRUE(NetProtocol::hex_key(coded->get("key")->as_string(), NetProtocol::ROOM_KEY_DIGITS));

    const Value join = Value::Dictionary{
        {"op", Value("join_code")}, {"protocol", Value(NetProtocol::VERSION)}, {"code", Value(code)}};
    RelayFixture::send(guest, join);
    EXPECT_EQ(op_of(f.next(host)), "paired");
    EXPECT_EQ(op_of(f.next(guest)), "paired");
    RelayFixture::send(third, join);
    EXPECT_EQ(error_text(f.next(third)), "Invite expired, invalid or room full");

    RelayFixture::send(guest, Value::Dictionary{{"op", Value("leave")}});
    EXPECT_EQ(op_of(f.next(host)), "left");
    EXPECT_FALSE(f.relay.codes.contains(code));
    EXPECT_TRUE(f.relay.recent_codes.contains(code));
    EXPECT_TRUE(f.relay.rooms.empty());
}

// Every refusal of the handle order, each from a fresh peer, and each followed by the close.
TEST(RelayServer, RefusesEachBadRequestWithItsTextAndThenCloses) {
    using Setup = std::function<Socket(RelayFixture&)>;
    const Setup fresh = [](RelayFixture& f) { return f.open_client(); };
    const Setup in_room = [](RelayFixture& f) {
        Socket host = f.open_client();
        RelayFixture::send(host, registration("create", room_id('d'), KEY));
        return op_of(f.next(host)) == "created" ? host : nullptr;
    };
    const Setup paired_guest = [](RelayFixture& f) { return f.paired_room('e').second; };
    const Setup room_taken = [](RelayFixture& f) {
        f.relay.rooms[room_id('a')] =
            RelayServer::Room{0, 0, KEY, "", f.relay.running_time, NetProtocol::VERSION};
        return f.open_client();
    };
    const Setup rooms_full = [](RelayFixture& f) {
        for (int i = 0; i < 16; ++i)
            f.relay.rooms[std::string(11, 'f') + "0123456789abcdef"[i]] =
                RelayServer::Room{0, 0, KEY, "", f.relay.running_time, NetProtocol::VERSION};
        return f.open_client();
    };
    const Setup codes_spent = [](RelayFixture& f) {
        f.relay.code_window = 0;
        f.relay.code_requests = RelayServer::CODE_REQUESTS_PER_MINUTE;
        return f.open_client();
    };
    const auto record = [](std::initializer_list<Value::Dictionary::Entry> entries) {
        return ValueCodec::encode(Value(Value::Dictionary(entries))).bytes;
    };
    const std::string duel = NetProtocol::VERSION;
    const struct {
        const char* label;
        Setup setup;
        Bytes frame;
        bool text;
        std::string refusal;
    } cases[] = {
        {"no op", fresh, record({{"room", Value(room_id('a'))}}), false, "Invalid request"},
        {"op not a text", fresh, record({{"op", Value(3)}}), false, "Invalid request"},
        {"code budget spent", codes_spent, record({{"op", Value("join_code")}, {"code", Value("1234567")}}),
         false, "Too many code attempts. Wait a minute and retry."},
        {"code of six digits", fresh, record({{"op", Value("join_code")}, {"code", Value("123456")}}), false,
         "Session code expired or invalid."},
        {"code not a text", fresh, record({{"op", Value("join_code")}, {"code", Value(1234567)}}), false,
         "Session code expired or invalid."},
        {"code not live", fresh,
         record({{"op", Value("join_code")}, {"code", Value("1234567")}, {"protocol", Value(duel)}}), false,
         "Session code expired or invalid."},
        {"older build", fresh,
         ValueCodec::encode(registration("create", room_id('a'), KEY, "VESK-DUEL-0.7.8")).bytes, false,
         "Update Vesk Korvex to the latest build for online play, or leave the current room first"},
        {"older build asking for a code", fresh,
         record({{"op", Value("create_code")}, {"protocol", Value("VESK-DUEL-0.7.8")}}), false,
         "Update Vesk Korvex to the latest build for online play, or leave the current room first"},
        {"no protocol", fresh,
         record({{"op", Value("create")}, {"room", Value(room_id('a'))}, {"key", Value(KEY)}}), false,
         "Update Vesk Korvex to the latest build for online play, or leave the current room first"},
        {"already in a room", in_room, ValueCodec::encode(registration("create", room_id('a'), KEY)).bytes,
         false, "Update Vesk Korvex to the latest build for online play, or leave the current room first"},
        {"room in upper case", fresh, ValueCodec::encode(registration("create", "AAAAAAAAAAAA", KEY)).bytes,
         false, "Invalid room invite"},
        {"room a number", fresh,
         record({{"op", Value("join")}, {"room", Value(42)}, {"key", Value(KEY)}, {"protocol", Value(duel)}}),
         false, "Invalid room invite"},
        {"key too short", fresh, ValueCodec::encode(registration("join", room_id('a'), "00112233")).bytes,
         false, "Invalid room invite"},
        {"room id in use", room_taken, ValueCodec::encode(registration("create", room_id('a'), KEY)).bytes,
         false, "Room unavailable"},
        {"sixteen rooms open", rooms_full,
         ValueCodec::encode(registration("create", room_id('a'), KEY)).bytes, false, "Room unavailable"},
        {"no such room", fresh, ValueCodec::encode(registration("join", room_id('9'), KEY)).bytes, false,
         "Invite expired, invalid or room full"},
        {"room of the other protocol", room_taken,
         ValueCodec::encode(registration("join", room_id('a'), KEY, "QUORREL-0.1")).bytes, false,
         "Invite expired, invalid or room full"},
        {"data outside a room", fresh, ValueCodec::encode(data_call("remote_ready", {})).bytes, false,
         "No paired room"},
        {"data from an unpaired host", in_room,
         ValueCodec::encode(data_call("receive_initial", {Value(duel)})).bytes, false, "No paired room"},
        {"host-only call from the guest", paired_guest,
         ValueCodec::encode(data_call("receive_initial", {Value(duel)})).bytes, false,
         "Invalid game message"},
        {"arguments not a list", paired_guest,
         record({{"op", Value("data")}, {"method", Value("remote_ready")}, {"args", Value(1)}}), false,
         "Invalid game message"},
        {"method not a text", paired_guest,
         record({{"op", Value("data")}, {"method", Value(5)}, {"args", Value(Value::Array{})}}), false,
         "Invalid game message"},
        {"a vector past the 32-bit range", paired_guest,
         fixtures::with_wide_vector(
             ValueCodec::encode(
                 data_call("submit_input", {Value(1), Value(Vec2{0.375, 0}), Value(Vec2{1, 0}), Value(false),
                                            Value(false), Value(false), Value(false)}))
                 .bytes,
             0.375f, 1e39),
         false, "Invalid game message"},
        {"unknown op", fresh, record({{"op", Value("dance")}}), false, "Unknown request"},
        {"text frame", fresh, Bytes{'h', 'i'}, true, "Packet limit"},
        {"frame over 20000 bytes", fresh, Bytes(20001, 0), false, "Packet limit"},
        {"frame not a record", fresh, ValueCodec::encode(Value(7)).bytes, false, "Invalid packet"},
        {"garbage bytes", fresh, Bytes{0xff, 0x00, 0x13, 0x37}, false, "Invalid packet"},
    };
    for (const auto& c : cases) {
        RelayFixture f;
        const Socket peer = c.setup(f);
        ASSERT_TRUE(peer) << c.label;
        const std::int64_t rejected_before = f.relay.rejected;
        if (c.text)
            peer->send_text(std::string(c.frame.begin(), c.frame.end()));
        else
            peer->send_binary(c.frame);
        EXPECT_EQ(error_text(f.next(peer)), c.refusal) << c.label;
        EXPECT_EQ(f.relay.rejected, rejected_before + 1) << c.label;
        EXPECT_TRUE(f.closes(peer)) << c.label << ": not closed after the refusal";
    }
}

TEST(RelayServer, TheThirtyThirdConnectionIsDroppedBeforeItsHandshake) {
    RelayFixture f;
    std::vector<Socket> held;
    for (std::size_t i = 0; i < RelayServer::MAX_PEERS; ++i) held.push_back(f.open_client());
    for (const Socket& socket : held) ASSERT_TRUE(socket);
    EXPECT_EQ(f.relay.peers.size(), RelayServer::MAX_PEERS);
    const Socket extra = f.connect();
    EXPECT_TRUE(f.closes(extra));
    EXPECT_EQ(f.relay.peers.size(), RelayServer::MAX_PEERS);
    // A seat freed is a seat for the next one.
    held.front()->drop();
    for (int i = 0; i < 200; ++i) f.pump();
    EXPECT_TRUE(f.open_client());
}

TEST(RelayServer, APeerWithoutARoomIsClosedAfterTenSecondsEvenWhenAlive) {
    RelayFixture f;
    const Socket peer = f.open_client();
    ASSERT_TRUE(peer);
    RelayFixture::send(peer, Value::Dictionary{{"op", Value("alive")}});
    for (int i = 0; i < 100; ++i) f.pump();
    f.pump(9.5);
    EXPECT_FALSE(peer->is_closed()) << "closed before the deadline";
    f.pump(0.6);
    EXPECT_TRUE(f.closes(peer));
    EXPECT_EQ(peer->close_code(), RelayServer::CLOSE_POLICY);
}

TEST(RelayServer, AnIdlePeerIsDroppedAndItsPartnerToldItLeft) {
    RelayFixture f;
    auto [host, guest] = f.paired_room('a');
    ASSERT_TRUE(host && guest);
    // The guest keeps itself alive every second; the host stays silent.
    std::string heard;
    for (int second = 0; second < 14 && heard.empty(); ++second) {
        RelayFixture::send(guest, Value::Dictionary{{"op", Value("alive")}});
        if (const auto message = f.next(guest, 20)) heard = op_of(message);
        EXPECT_TRUE(heard.empty() || second >= 12) << "dropped after " << second << " s";
        f.pump(1.0);
    }
    EXPECT_EQ(heard, "left") << "the silent host was not dropped";
    EXPECT_TRUE(f.closes(host));
    EXPECT_EQ(host->close_code(), 0) << "an idle peer is dropped without a close frame";
}

TEST(RelayServer, AWaitingRoomExpiresAfterTenMinutes) {
    RelayFixture f;
    const Socket host = f.open_client();
    ASSERT_TRUE(host);
    RelayFixture::send(
        host, Value::Dictionary{{"op", Value("create_code")}, {"protocol", Value(NetProtocol::VERSION)}});
    ASSERT_EQ(op_of(f.next(host)), "coded");
    f.relay.rooms.begin()->second.created -= 601.0;
    EXPECT_EQ(error_text(f.next(host)), "Waiting room expired after 10 minutes. Create a fresh code.");
    EXPECT_TRUE(f.closes(host));
    EXPECT_TRUE(f.relay.rooms.empty());
    EXPECT_TRUE(f.relay.codes.empty());
}

TEST(RelayServer, APartnersDepartureDrainsTheSessionInsteadOfRefusing) {
    RelayFixture f;
    auto [host, guest] = f.paired_room('c');
    ASSERT_TRUE(host && guest);
    const int host_id = f.relay.rooms.at(room_id('c')).host;
    const int guest_id = f.relay.rooms.at(room_id('c')).guest;
    f.relay.peers.at(host_id).age = 30.0;
    f.relay.forget_peer(guest_id);
    EXPECT_TRUE(f.relay.peers.at(host_id).ending);
    EXPECT_FALSE(f.relay.rooms.contains(room_id('c'))) << "the room outlived its guest";
    RelayFixture::send(host, data_call("receive_snapshot", {Value(Bytes(8, 1))}));
    EXPECT_EQ(op_of(f.next(host)), "left");
    EXPECT_FALSE(f.relay.peers.at(host_id).rejected) << "a late call replaced the departure with a refusal";
    EXPECT_TRUE(f.closes(host, 2000, 0.01));
    EXPECT_EQ(host->close_code(), RelayServer::CLOSE_NORMAL);

    const Socket late = f.open_client();
    RelayFixture::send(late, registration("join", room_id('c'), KEY));
    EXPECT_EQ(error_text(f.next(late)), "Invite expired, invalid or room full");
}

TEST(RelayServer, ASlowReceiverIsClosedWith1008) {
    RelayFixture f;
    NetLoop stalled;  // the guest's loop: polled only until it is paired
    const Socket host = f.open_client();
    const Socket guest = f.open_client(&stalled);
    ASSERT_TRUE(host && guest);
    RelayFixture::send(host, registration("create", room_id('a'), KEY));
    ASSERT_EQ(op_of(f.next(host)), "created");
    RelayFixture::send(guest, registration("join", room_id('a'), KEY));
    for (int i = 0; i < 500 && !guest->receive(); ++i) f.pump(STEP, &stalled);
    ASSERT_EQ(op_of(f.next(host)), "paired");
    const Value snapshot = data_call("receive_snapshot", {Value(Bytes(16000, 7))});
    const int guest_id = f.relay.rooms.at(room_id('a')).guest;
    for (int i = 0; i < 400 && f.relay.peers.at(guest_id).socket->is_open(); ++i) {
        RelayFixture::send(host, snapshot);
        f.pump(0.01);  // below the frame-rate limit
    }
    EXPECT_FALSE(f.relay.peers.at(guest_id).socket->is_open()) << "the stalled guest was never closed";
    // Once it reads again it finds the close code.
    for (int i = 0; i < 3000 && !guest->is_closed(); ++i) {
        while (guest->receive()) {
        }
        f.pump(STEP, &stalled);
    }
    EXPECT_EQ(guest->close_code(), RelayServer::CLOSE_POLICY);
    EXPECT_EQ(op_of(f.next(host)), "left");
}

TEST(RelayServer, DelayedCallsArriveLateAndInOrder) {
    RelayServer::Settings settings;
    settings.test_delay = 0.2;
    RelayFixture f(settings);
    auto [host, guest] = f.paired_room('a');
    ASSERT_TRUE(host && guest);
    for (int nonce = 1; nonce <= 5; ++nonce)
        RelayFixture::send(guest, data_call("latency_ping", {Value(nonce)}));
    EXPECT_TRUE(f.quiet(host, 100)) << "arrived before the delay";  // 0.1 relay seconds
    for (int nonce = 1; nonce <= 5; ++nonce) {
        const auto call = f.next(host);
        ASSERT_EQ(op_of(call), "data");
        EXPECT_EQ(*call->get("args"), Value(Value::Array{Value(nonce)}));
    }
}

TEST(RelayServer, CodesAreNeverDrawnTwiceWhileLiveOrHeldBack) {
    RelayServer relay;
    relay.codes["5555555"] = room_id('a');
    std::set<std::string> drawn;
    for (int i = 0; i < 500; ++i) {
        const std::string code = relay.allocate_code();
        ASSERT_TRUE(NetProtocol::valid_session_code(code)) << code;
        drawn.insert(code);
        relay.recent_codes[code] = RelayServer::CODE_HOLD_BACK;
    }
    EXPECT_EQ(drawn.size(), 500u);
    EXPECT_FALSE(drawn.contains("5555555"));
}

// Every draw gives the same code, so each of the draws collides with it: the request is
// refused, whether the code is live or only held back, and nothing of a room is recorded.
TEST(RelayServer, ACodeRequestWhoseEveryDrawIsTakenIsRefused) {
    const std::string colliding = "1000000";  // what four zero bytes draw
    const struct {
        const char* label;
        bool held_back;
    } cases[] = {{"the code is live", false}, {"the code is held back", true}};
    for (const auto& c : cases) {
        RelayFixture f;
        int draws = 0;
        f.relay.code_source = [&draws](std::size_t count) {
            ++draws;
            return std::optional<Bytes>(Bytes(count, 0));
        };
        if (c.held_back)
            f.relay.recent_codes[colliding] = RelayServer::CODE_HOLD_BACK;
        else
            f.relay.codes[colliding] = room_id('a');
        const auto codes_before = f.relay.codes;
        const Socket host = f.open_client();
        ASSERT_TRUE(host) << c.label;
        RelayFixture::send(
            host, Value::Dictionary{{"op", Value("create_code")}, {"protocol", Value(NetProtocol::VERSION)}});
        EXPECT_EQ(error_text(f.next(host)), "Code unavailable. Retry.") << c.label;
        EXPECT_EQ(draws, RelayServer::CODE_DRAWS) << c.label;
        EXPECT_TRUE(f.relay.rooms.empty()) << c.label;
        EXPECT_EQ(f.relay.codes, codes_before) << c.label;
        EXPECT_TRUE(f.closes(host)) << c.label << ": not closed after the refusal";
    }
}

TEST(RelayServer, SecondProtocolRoomsKeepTheirOwnCallRules) {
    RelayFixture f;
    Socket host = f.open_client(), guest = f.open_client();
    ASSERT_TRUE(host && guest);
    RelayFixture::send(host, registration("create", room_id('7'), KEY, "QUORREL-0.1"));
    ASSERT_EQ(op_of(f.next(host)), "created");
    RelayFixture::send(guest, registration("join", room_id('7'), KEY, "QUORREL-0.1"));
    ASSERT_EQ(op_of(f.next(host)), "paired");
    RelayFixture::send(guest, data_call("register", {Value("pilot"), Value(3)}));
    const auto call = f.next(host);
    ASSERT_EQ(op_of(call), "data");
    EXPECT_EQ(*call->get("sender"), Value(2));
    RelayFixture::send(guest, data_call("remote_loadout", {Value(1)}));  // a duel call
    EXPECT_EQ(op_of(f.next(guest)), "paired");
    EXPECT_EQ(error_text(f.next(guest)), "Invalid game message");
}

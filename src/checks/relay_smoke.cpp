#include "checks/relay_smoke.hpp"

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "checks/checklist.hpp"
#include "network/net_protocol.hpp"
#include "network/relay_server.hpp"
#include "platform/net/net_loop.hpp"
#include "platform/net/websocket_client.hpp"
#include "platform/value_codec.hpp"

namespace {
using Socket = std::shared_ptr<WebSocketChannel>;

// The duel driver's test key serves every room here.
constexpr const char* ROOM_KEY = "5e1f7c3a9b2d4e6f8a0b1c2d3e4f5a6b";
constexpr const char* OTHER_KEY = "00000000000000000000000000000000";

std::string room_of(char letter) { return std::string(NetProtocol::ROOM_ID_DIGITS, letter); }

Value dictionary(std::initializer_list<Value::Dictionary::Entry> entries) {
    return Value::Dictionary(entries);
}

Value registration(const char* op, const std::string& room, const std::string& key) {
    return dictionary({{"op", Value(op)},
                       {"room", Value(room)},
                       {"key", Value(key)},
                       {"protocol", Value(NetProtocol::VERSION)}});
}

std::string text_of(const Value& message, const char* key) {
    const Value* field = message.get(key);
    return field && field->is_string() ? field->as_string() : "";
}

class SmokeRun {
public:
    SmokeRun() { relay.exit_on_failure = false; }

    bool start() {
        relay.settings = RelayServer::read_settings();
        return relay.start();
    }

    // One pause: the relay steps by the time that really passed, the clients do their work.
    void pause() {
        std::this_thread::sleep_for(std::chrono::milliseconds(RelaySmoke::PAUSE_MS));
        const auto now = std::chrono::steady_clock::now();
        relay.step(std::chrono::duration<double>(now - last).count());
        last = now;
        loop.poll();
    }

    Socket open() {
        Socket socket = WebSocketClient::connect(loop, "127.0.0.1", RelaySmoke::CLIENT_PORT);
        clients.push_back(socket);
        for (int i = 0; i < RelaySmoke::MAX_PAUSES && !socket->is_open() && !socket->is_closed(); ++i)
            pause();
        return socket;
    }

    static void send(const Socket& socket, const Value& message) {
        const ValueCodec::EncodeResult encoded = ValueCodec::encode(message);
        if (encoded.ok()) socket->send_binary(encoded.bytes);
    }

    // The next message, an empty record for one that is not a keyed record or for none.
    Value next(const Socket& socket) {
        for (int i = 0; i < RelaySmoke::MAX_PAUSES; ++i) {
            if (auto frame = socket->receive()) {
                const auto decoded = ValueCodec::decode(frame->data);
                return decoded.value && decoded.value->is_dictionary() ? *decoded.value
                                                                       : Value(Value::Dictionary{});
            }
            if (socket->is_closed()) break;
            pause();
        }
        return Value::Dictionary{};
    }

    std::string next_op(const Socket& socket) { return text_of(next(socket), "op"); }

    bool nothing_waiting(const Socket& socket) {
        for (int i = 0; i < 5; ++i) pause();
        return !socket->receive();
    }

    void close_all() {
        for (const Socket& socket : clients) socket->drop();
        for (int i = 0; i < 10; ++i) pause();  // the relay sees them go
        relay.stop();
    }

    NetLoop loop;
    RelayServer relay;
    std::vector<Socket> clients;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
};

void check_rooms(SmokeRun& run, Checklist& list) {
    const Socket host_a = run.open(), host_b = run.open();
    list.check(host_a->is_open() && host_b->is_open(), "Real relay WebSocket handshakes");
    SmokeRun::send(host_a, registration("create", room_of('a'), ROOM_KEY));
    SmokeRun::send(host_b, registration("create", room_of('b'), ROOM_KEY));
    list.check(run.next_op(host_a) == "created" && run.next_op(host_b) == "created",
               "Independent private rooms created");

    const Socket stranger = run.open();
    SmokeRun::send(stranger, registration("join", room_of('a'), OTHER_KEY));
    list.check(run.next_op(stranger) == "error" && run.nothing_waiting(host_a),
               "Wrong room key refused without disturbing host");
    const Socket guest = run.open();
    SmokeRun::send(guest, registration("join", room_of('a'), ROOM_KEY));
    list.check(run.next_op(guest) == "paired" && run.next_op(host_a) == "paired",
               "Correct invite pairs both peers");
    const Socket third = run.open();
    SmokeRun::send(third, registration("join", room_of('a'), ROOM_KEY));
    list.check(run.next_op(third) == "error", "Third player refused");

    SmokeRun::send(guest, dictionary({{"op", Value("data")},
                                      {"sender", Value(1)},
                                      {"method", Value("remote_loadout")},
                                      {"args", Value(Value::Array{Value(2)})}}));
    const Value forwarded = run.next(host_a);
    list.check(forwarded.get("sender") && *forwarded.get("sender") == Value(2) &&
                   text_of(forwarded, "method") == "remote_loadout" && forwarded.get("args") &&
                   *forwarded.get("args") == Value(Value::Array{Value(2)}),
               "Relay stamps actual sender; peer cannot forge host identity");
    list.check(run.nothing_waiting(host_b), "Rooms do not receive each other's traffic");

    const Value initial = dictionary({{"op", Value("data")},
                                      {"method", Value("receive_initial")},
                                      {"args", Value(Value::Array{Value(NetProtocol::VERSION)})}});
    SmokeRun::send(host_a, initial);
    const Value at_guest = run.next(guest);
    list.check(at_guest.get("sender") && *at_guest.get("sender") == Value(1),
               "Host response forwarded to paired guest");
    SmokeRun::send(guest, initial);
    list.check(run.next_op(guest) == "error", "Guest cannot invoke host-only game messages");
    list.check(run.next_op(host_a) == "left", "Counterpart notified when invalid peer is removed");
}

void check_session_end(SmokeRun& run, Checklist& list) {
    const Socket host = run.open(), guest = run.open();
    SmokeRun::send(host, registration("create", room_of('c'), ROOM_KEY));
    run.next(host);
    SmokeRun::send(guest, registration("join", room_of('c'), ROOM_KEY));
    run.next(host);
    run.next(guest);
    const auto room = run.relay.rooms.find(room_of('c'));
    if (room == run.relay.rooms.end()) {
        list.check(false, "A finished session enters a close-drain state, not a fresh handshake");
        return;
    }
    const int host_id = room->second.host;
    run.relay.peers.at(host_id).age = 30.0;
    run.relay.forget_peer(room->second.guest);
    RelayServer::Peer& ending = run.relay.peers.at(host_id);
    list.check(ending.ending, "A finished session enters a close-drain state, not a fresh handshake");
    run.relay.handle(host_id, dictionary({{"op", Value("data")},
                                          {"method", Value("receive_snapshot")},
                                          {"args", Value(Value::Array{Value(Bytes(4, 0))})}}));
    list.check(!run.relay.peers.at(host_id).rejected,
               "Late snapshots cannot replace the disconnect notice with a protocol rejection");
    list.check(run.next_op(host) == "left",
               "An established host receives departure after the ten-second handshake deadline");
    list.check(!run.relay.rooms.contains(room_of('c')),
               "Ending a session still expires its room immediately");

    const Socket late = run.open();
    SmokeRun::send(late, registration("join", room_of('a'), ROOM_KEY));
    list.check(run.next_op(late) == "error", "Ended room invite expires");
    const Socket malformed = run.open();
    SmokeRun::send(malformed, dictionary({{"op", Value("join")},
                                          {"room", Value(42)},
                                          {"key", Value(ROOM_KEY)},
                                          {"protocol", Value(NetProtocol::VERSION)}}));
    list.check(run.next_op(malformed) == "error", "Malformed room request rejected");
}

void check_rules(Checklist& list) {
    list.check(NetProtocol::valid_relay_url("wss://relay.example.org/relay") &&
                   NetProtocol::valid_relay_url("ws://127.0.0.1:28562") &&
                   !NetProtocol::valid_relay_url("ws://relay.example.org/relay") &&
                   !NetProtocol::valid_relay_url("wss://user:pass@relay.example.org/relay"),
               "Public relay requires TLS and rejects URL credentials");
    const std::string invite =
        NetProtocol::make_relay_invite("wss://relay.example.org/relay", room_of('a'), ROOM_KEY);
    const Value read = NetProtocol::parse_relay_invite(invite);
    list.check(text_of(read, "key") == ROOM_KEY && NetProtocol::parse_relay_invite(invite + "=").size() == 0,
               "Relay invite validates and rejects corruption");
    list.check(!NetProtocol::valid_call("queue_free", {}, 2) &&
                   !NetProtocol::valid_call("remote_loadout", {Value("2")}, 2),
               "Game call allowlist and argument types enforced");
}

void check_codes(SmokeRun& run, Checklist& list) {
    const Value create_code =
        dictionary({{"op", Value("create_code")}, {"protocol", Value(NetProtocol::VERSION)}});
    const Socket host = run.open();
    SmokeRun::send(host, create_code);
    const Value coded = run.next(host);
    const std::string code = text_of(coded, "code");
    list.check(text_of(coded, "op") == "coded" && NetProtocol::valid_session_code(code),
               "Server creates exactly seven numeric digits");

    std::set<std::string> drawn;
    std::map<std::string, double> held_before = run.relay.recent_codes;
    for (int i = 0; i < 500; ++i) {
        const std::string next = run.relay.allocate_code();
        drawn.insert(next);
        run.relay.recent_codes[next] = run.relay.running_time + RelayServer::CODE_HOLD_BACK;
    }
    run.relay.recent_codes = held_before;
    list.check(drawn.size() == 500 && !drawn.contains(code) && !drawn.contains(""),
               "Code allocation reserves active and recently expired codes without collisions");

    const Value join = dictionary(
        {{"op", Value("join_code")}, {"protocol", Value(NetProtocol::VERSION)}, {"code", Value(code)}});
    const Socket guest = run.open();
    SmokeRun::send(guest, join);
    list.check(run.next_op(guest) == "paired" && run.next_op(host) == "paired",
               "Seven digits alone pair host and guest");
    const Socket third = run.open();
    SmokeRun::send(third, join);
    list.check(run.next_op(third) == "error", "Numeric room stays limited to two players");
    SmokeRun::send(guest, dictionary({{"op", Value("leave")}}));
    list.check(run.next_op(host) == "left" && !run.relay.codes.contains(code),
               "Leaving expires the numeric code");
    list.check(!NetProtocol::valid_session_code("123456") && !NetProtocol::valid_session_code("12345678") &&
                   !NetProtocol::valid_session_code("0123456") && !NetProtocol::valid_session_code("12a4567"),
               "Numeric code length/digits/leading digit validated");

    const Socket waiting = run.open();
    SmokeRun::send(waiting, create_code);
    const std::string waiting_room = text_of(run.next(waiting), "room");
    if (run.relay.rooms.contains(waiting_room)) run.relay.rooms.at(waiting_room).created -= 601.0;
    list.check(run.next_op(waiting) == "error", "Unjoined rooms expire after ten minutes");

    const Socket outdated = run.open();
    SmokeRun::send(outdated,
                   dictionary({{"op", Value("create_code")}, {"protocol", Value("VESK-DUEL-0.7.8")}}));
    list.check(run.next_op(outdated) == "error", "Relay rejects an outdated Vesk build before matchmaking");

    const Socket guesser = run.open();
    run.relay.code_window = static_cast<std::int64_t>(run.relay.running_time / 60.0);
    run.relay.code_requests = RelayServer::CODE_REQUESTS_PER_MINUTE;
    SmokeRun::send(guesser, join);
    list.check(text_of(run.next(guesser), "message").find("Too many") != std::string::npos,
               "Global code-attempt budget limits reconnect guessing");
}
}  // namespace

Value RelaySmoke::run(Main&) {
    Checklist list;
    SmokeRun run;
    if (!run.start()) {
        list.check(false, "Relay listener could not start.");
        return list.report();
    }
    check_rooms(run, list);
    check_session_end(run, list);
    check_rules(list);
    check_codes(run, list);
    run.close_all();
    return list.report();
}

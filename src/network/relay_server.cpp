/*
 * Moves frames between paired peers in one single-threaded step: timers and due calls first, then
 * the socket poll and new connections, then each peer's own timers and waiting frames. A frame is
 * decoded and dispatched by its "op"; it may register the peer in a room or be checked and sent on
 * to the partner. Three maps must agree: a room names its host and guest, a peer names its room,
 * and a live code names an existing room. `forget_peer` keeps that agreement when a peer goes,
 * while `reject` leaves the peer in place until its delay runs out.
 */
#include "network/relay_server.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>

#include "network/net_protocol.hpp"
#include "platform/crypto.hpp"
#include "platform/net/net_loop.hpp"
#include "platform/net/websocket_server.hpp"
#include "platform/os.hpp"
#include "platform/value_codec.hpp"

namespace {
// The whole text must be the number: "28560x" is not a port.
std::optional<long long> parse_whole(const std::string& text) {
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

std::optional<double> parse_seconds(const std::string& text) {
    double number = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // `from_chars` also reads "inf" and "nan" as numbers, so the finite check is what keeps them
    // out of the timers.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

int port_from(const std::string& text) {
    const auto number = parse_whole(text);
    // Anything outside int is out of the port range too; 0 keeps it refused.
    if (!number || *number < 0 || *number > RelayServer::MAX_PORT) return 0;
    return static_cast<int>(*number);
}

std::string text_field(const Value& message, std::string_view key) {
    const Value* field = message.get(key);
    return field && field->is_string() ? field->as_string() : std::string();
}

// Relay frames: one record of at most MAX_PACKET bytes. Reals may be non-finite here so
// that the call rules, not the codec, refuse a bad vector with the game-message text.
constexpr CodecLimits FRAME_LIMITS{
    .max_bytes = RelayServer::MAX_PACKET, .max_depth = 16, .allow_non_finite = true};

const char* const INVALID_REQUEST = "Invalid request";
const char* const TOO_MANY_CODES = "Too many code attempts. Wait a minute and retry.";
const char* const CODE_UNAVAILABLE = "Code unavailable. Retry.";
const char* const CODE_INVALID = "Session code expired or invalid.";
const char* const WRONG_BUILD =
    "Update Vesk Korvex to the latest build for online play, or leave the current room first";
const char* const INVALID_INVITE = "Invalid room invite";
const char* const ROOM_UNAVAILABLE = "Room unavailable";
const char* const INVITE_EXPIRED = "Invite expired, invalid or room full";
const char* const NO_PAIRED_ROOM = "No paired room";
const char* const INVALID_GAME_MESSAGE = "Invalid game message";
const char* const UNKNOWN_REQUEST = "Unknown request";
const char* const PACKET_LIMIT = "Packet limit";
const char* const INVALID_PACKET = "Invalid packet";
const char* const WAITING_ROOM_EXPIRED = "Waiting room expired after 10 minutes. Create a fresh code.";

Value op_message(const char* op) { return Value::Dictionary{{"op", Value(op)}}; }

// Frames are decoded with non-finite reals allowed, so a call must be checked to its depth.
bool all_finite(const Value& value) {
    if (value.is_array()) return std::ranges::all_of(*value.as_array(), all_finite);
    if (value.is_dictionary())
        return std::ranges::all_of(*value.as_dictionary(),
                                   [](const auto& entry) { return all_finite(entry.second); });
    if (value.is_vec2()) return std::isfinite(value.as_vec2().x) && std::isfinite(value.as_vec2().y);
    if (value.is_rect2()) {
        const Rect2 rect = value.as_rect2();
        return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.w) && std::isfinite(rect.h);
    }
    return !value.is_float() || std::isfinite(value.as_float());
}
}  // namespace

RelayServer::RelayServer() : Node("RelayServer") {}

RelayServer::~RelayServer() { stop(); }

RelayServer::Settings RelayServer::read_settings() {
    Settings settings;
    if (const auto port = Os::argument_value("--relay-port")) settings.port = port_from(*port);
    if (const auto bind = Os::argument_value("--relay-bind")) settings.bind = *bind;
    if (const auto duration = Os::argument_value("--relay-test-duration"))
        settings.test_duration = parse_seconds(*duration).value_or(0.0);
    if (const auto delay = Os::argument_value("--relay-test-delay"))
        settings.test_delay = std::clamp(parse_seconds(*delay).value_or(0.0), 0.0, MAX_TEST_DELAY);
    return settings;
}

bool RelayServer::valid_port(int port) { return port >= MIN_PORT && port <= MAX_PORT; }

bool RelayServer::valid_game_call(std::string_view protocol, std::string_view method,
                                  const Value::Array& args, std::int64_t sender) {
    if (protocol == QuorrelProtocol::VERSION) return QuorrelProtocol::valid_call(method, args, sender);
    return NetProtocol::valid_call(method, args, sender);
}

// ---- Lifecycle ----

void RelayServer::enter_tree() {
    settings = read_settings();
    start();
}

void RelayServer::exit_tree() { stop(); }

bool RelayServer::start() {
    if (!valid_port(settings.port)) {
        fail_start("Relay port must be from 1024 to 65535.");
        return false;
    }
    // The server is built on the loop, so the loop is made first here and released last in
    // `fail_start` and `stop`.
    loop = std::make_unique<NetLoop>();
    server = std::make_unique<WebSocketServer>(*loop);
    std::string status;
    if (!server->listen(settings.bind, settings.port, status)) {
        fail_start(status);
        return false;
    }
    listen_error.clear();
    // Without this the first `process` would count all the time on the tick clock before the start
    // as one huge step.
    last_process_ms = Os::ticks_msec();
    std::cout << "VESK_RELAY_READY port=" << settings.port << " bind=" << settings.bind
              << " protocol=" << NetProtocol::VERSION << std::endl;
    return true;
}

// An empty reason is replaced, because an empty `listen_error` means that the relay listens. With
// the loop gone, `process` returns at once even if it is still called.
void RelayServer::fail_start(const std::string& reason) {
    listen_error = reason.empty() ? "listen failed" : reason;
    server.reset();
    loop.reset();
    std::cerr << "Relay listener could not start." << std::endl;
    set_process(false);
    set_physics_process(false);
    if (exit_on_failure && tree()) tree()->quit(1);
}

// Sends no "left" to anyone. A second run finds empty maps and null pointers, which matters
// because both `exit_tree` and the destructor call it.
void RelayServer::stop() {
    for (auto& [id, peer] : peers)
        if (!peer.socket->is_closed()) peer.socket->drop();
    peers.clear();
    rooms.clear();
    codes.clear();
    delayed.clear();
    server.reset();
    loop.reset();
}

// In the scene tree the relay keeps its own clock: a headless frame loop hands every frame
// a fixed time however long it really took, and the relay's timers are wall-clock promises.
void RelayServer::process(double) {
    // Without a loop of its own nothing moves here; an attached relay advances only when its owner
    // calls `step`.
    if (!loop) return;
    if (exit_on_failure) loop->wait(std::chrono::microseconds(IDLE_WAIT_MICROSECONDS));
    const std::uint64_t now = Os::ticks_msec();
    step(static_cast<double>(now - last_process_ms) / 1000.0);
    last_process_ms = now;
}

// ---- Each step ----

void RelayServer::attach() {
    attached = true;
    listen_error.clear();
}

void RelayServer::adopt(std::shared_ptr<WebSocketChannel> socket) {
    if (peers.size() >= MAX_PEERS) {
        socket->drop();
        return;
    }
    Peer peer;
    peer.socket = std::move(socket);
    // Ids start at 1 and count up, so 0 can stand for a free guest seat, and an id left in a
    // delayed call does not come to mean a newer peer.
    peers.emplace(next_id++, std::move(peer));
}

void RelayServer::step(double dt) {
    if ((!server && !attached) || finished) return;
    // The clock moves first, so all timers below compare with the same moment. Delayed calls go
    // out before new frames are read, so a call delayed in this step waits at least until the next
    // one. New connections come before `step_peers`, so they are stepped in the same step that
    // accepts them.
    running_time += dt;
    release_codes();
    expire_waiting_rooms();
    deliver_delayed();
    accept_connections();
    step_peers(dt);
    if (settings.test_duration > 0.0 && running_time > settings.test_duration) finish_test_run();
}

void RelayServer::release_codes() {
    std::erase_if(recent_codes, [this](const auto& entry) { return entry.second <= running_time; });
}

void RelayServer::expire_waiting_rooms() {
    std::vector<int> hosts;
    for (const auto& [id, room] : rooms)
        if (room.guest == 0 && running_time - room.created > WAITING_ROOM_LIMIT) hosts.push_back(room.host);
    for (int host : hosts) {
        const Peer* peer = find_peer(host);
        // The room stays until the host's close delay ends and `forget_peer` removes it, so later
        // steps can find it here again; the `rejected` test keeps the error from being sent twice
        // and the delay from starting over.
        if (peer && !peer->rejected) reject(host, WAITING_ROOM_EXPIRED);
    }
}

// Every call waits the same delay, so the front is always the next one due and order holds.
void RelayServer::deliver_delayed() {
    while (!delayed.empty() && delayed.front().due <= running_time) {
        DelayedCall call = std::move(delayed.front());
        delayed.pop_front();
        const Peer* target = find_peer(call.target);
        // The target may have left, or lost its partner, while the call waited; a call for a room
        // it is no longer paired in is dropped.
        if (!target || target->room != call.room || !target->paired) continue;
        send_bytes(call.target, call.message);
    }
}

void RelayServer::accept_connections() {
    if (!server) return;  // attached: the owner polls the loop and hands connections in
    loop->poll();
    server->accept_waiting([this] { return peers.size() < MAX_PEERS; },
                           [this](std::shared_ptr<WebSocketChannel> socket) {
                               Peer peer;
                               peer.socket = std::move(socket);
                               peers.emplace(next_id++, std::move(peer));
                           });
}

void RelayServer::step_peers(double dt) {
    // Stepping a peer can erase it from the map, which would break a loop running over the map
    // itself.
    std::vector<int> ids;
    ids.reserve(peers.size());
    for (const auto& [id, peer] : peers) ids.push_back(id);
    for (int id : ids)
        if (find_peer(id)) step_peer(id, dt);
}

void RelayServer::step_peer(int peer_id, double dt) {
    Peer& peer = peers.at(peer_id);
    peer.age += dt;
    peer.idle += dt;
    peer.window += dt;
    if (peer.window >= WINDOW) {
        peer.window = 0.0;
        peer.packets = 0;
    }
    // Every socket's work was done by the one poll of the loop this step (accept_connections,
    // or the owner when attached): polling per peer cost a system call each for nothing.
    if (peer.rejected) {
        peer.close_delay -= dt;
        if (peer.close_delay <= 0.0) close_at_once(peer_id);
        return;
    }
    if (peer.socket->is_closed()) return forget_peer(peer_id);
    if (peer.ending) {
        // The partner has gone. After "left" the peer has 0.5 seconds, then the close handshake
        // starts and has 2 more, so the socket is dropped at about 2.5 seconds. One that closes
        // earlier is caught by the test above. This must come before the handshake limit: the
        // peer's room is already cleared, and its age may be long past 10 seconds.
        peer.end_delay -= dt;
        if (peer.end_delay > 0.0) return;
        if (peer.end_closing) return close_at_once(peer_id);
        peer.socket->close(CLOSE_NORMAL, "Session ended");
        peer.end_closing = true;
        peer.end_delay = END_CLOSE_GRACE;
        return;
    }
    if (peer.idle > IDLE_LIMIT) return close_at_once(peer_id);
    // No message resets `age`, so "alive" keeps a peer from idling out but does not extend the
    // time to register. The close only begins here; the entry goes when a later step finds the
    // socket closed or idle too long.
    if (peer.room.empty() && peer.age > HANDSHAKE_LIMIT)
        peer.socket->close(CLOSE_POLICY, "Room handshake timeout");
    if (!peer.socket->is_open()) return;
    read_frames(peer_id);
}

void RelayServer::read_frames(int peer_id) {
    // A burst is spread over steps so that one peer cannot hold up the rest. Of 200 frames in one
    // window, 128 are read now and 52 in the next step; the one after them, the 181st, is
    // rejected.
    for (int i = 0; i < FRAMES_PER_STEP; ++i) {
        // Looked up anew for each frame, because the frame before may have removed the peer
        // ("leave") or had it rejected.
        Peer* peer = find_peer(peer_id);
        if (!peer || peer->rejected || !read_frame(peer_id, *peer)) return;
    }
}

// False when reading must end: nothing waits, or the frame ended the peer's reading.
bool RelayServer::read_frame(int peer_id, Peer& peer) {
    std::optional<WebSocketFrame> frame = peer.socket->receive();
    if (!frame) return false;
    ++peer.packets;
    if (frame->data.size() > MAX_PACKET || peer.packets > FRAMES_PER_WINDOW || frame->text) {
        reject(peer_id, PACKET_LIMIT);
        return false;
    }
    const ValueCodec::DecodeResult decoded = ValueCodec::decode(frame->data, FRAME_LIMITS);
    if (!decoded.value || !decoded.value->is_dictionary()) {
        reject(peer_id, INVALID_PACKET);
        return false;
    }
    // `peer` may dangle after this call, since "leave" erases its entry; nothing here may use it
    // afterwards.
    handle(peer_id, *decoded.value);
    return true;
}

void RelayServer::finish_test_run() {
    finished = true;
    std::cout << "VESK_RELAY_SUMMARY forwarded=" << forwarded << " rejected=" << rejected
              << " rooms=" << rooms.size() << std::endl;
    set_process(false);
    if (tree()) tree()->quit(0);
}

// ---- Peers ----

RelayServer::Peer* RelayServer::find_peer(int peer_id) {
    const auto found = peers.find(peer_id);
    return found == peers.end() ? nullptr : &found->second;
}

void RelayServer::send_to(int peer_id, const Value& message) {
    const ValueCodec::EncodeResult encoded = ValueCodec::encode(message);
    if (encoded.ok()) send_bytes(peer_id, encoded.bytes);
}

void RelayServer::send_bytes(int peer_id, const Bytes& message) {
    Peer* peer = find_peer(peer_id);
    if (!peer || !peer->socket->is_open()) return;
    // A full send queue would drop the call silently; a receiver that far behind is slow too.
    if (peer->socket->buffered_amount() > SLOW_RECEIVER_BYTES || !peer->socket->send_binary(message))
        peer->socket->close(CLOSE_POLICY, "Slow receiver");
}

void RelayServer::reject(int peer_id, const std::string& reason) {
    Peer* peer = find_peer(peer_id);
    if (!peer) return;
    // The error is sent first, and the flag then stops further reading. The peer keeps its room
    // during the delay, so its partner hears "left" only when `step_peer` closes it.
    ++rejected;
    send_to(peer_id, Value::Dictionary{{"op", Value("error")}, {"message", Value(reason)}});
    peer->rejected = true;
    peer->close_delay = REJECT_CLOSE_DELAY;
}

void RelayServer::close_at_once(int peer_id) {
    // The entry is gone afterwards, so a caller must return without touching its `Peer` reference.
    if (Peer* peer = find_peer(peer_id)) peer->socket->drop();
    forget_peer(peer_id);
}

void RelayServer::forget_peer(int peer_id) {
    const auto found = peers.find(peer_id);
    if (found == peers.end()) return;
    // Copied, because the erase below destroys the peer that holds it.
    const std::string room_id = found->second.room;
    // A forgotten peer's connection never lingers open with nobody reading it.
    if (!found->second.socket->is_closed()) found->second.socket->drop();
    peers.erase(found);
    const auto room = rooms.find(room_id);
    if (room_id.empty() || room == rooms.end()) return;
    if (!room->second.code.empty()) {
        codes.erase(room->second.code);
        // Otherwise a new room could take the code while someone still holds the old one. Freed at
        // 100 seconds of running time, it can be drawn again from 1300.
        recent_codes[room->second.code] = running_time + CODE_HOLD_BACK;
    }
    const int partner_id = room->second.host == peer_id ? room->second.guest : room->second.host;
    rooms.erase(room);
    // The 0 of an empty guest seat finds nobody. The partner loses its room here, so when it is
    // forgotten in turn, its empty room id ends the work above and no second "left" is sent.
    Peer* partner = find_peer(partner_id);
    if (!partner) return;
    partner->room.clear();
    partner->paired = false;
    partner->ending = true;
    partner->end_delay = END_DELAY;
    send_to(partner_id, op_message("left"));
}

// ---- Messages ----

void RelayServer::handle(int peer_id, const Value& message) {
    Peer* peer = find_peer(peer_id);
    if (!peer) return;
    const Value* op_field = message.get("op");
    if (!op_field || !op_field->is_string()) return reject(peer_id, INVALID_REQUEST);
    if (peer->ending) return;
    // A text op counts as a sign of life, even one refused below; a message without one does not.
    peer->idle = 0.0;
    const std::string op = op_field->as_string();
    if (op == "alive") return;
    if (op == "leave") return close_at_once(peer_id);
    if (op == "create_code" || op == "join_code") return handle_code_request(peer_id, op, message);
    if (op == "create" || op == "join") return register_in_room(peer_id, op, message, "");
    if (op == "data") return forward_call(peer_id, message);
    reject(peer_id, UNKNOWN_REQUEST);
}

void RelayServer::handle_code_request(int peer_id, const std::string& op, const Value& message) {
    // Fixed minutes of the relay's clock: a request at 59.9 seconds falls in minute 0, one at 60.0
    // in minute 1 with a new count. `code_window` starts at -1, so the first request opens a
    // window.
    const auto minute = static_cast<std::int64_t>(std::floor(running_time / 60.0));
    if (minute != code_window) {
        code_window = minute;
        code_requests = 0;
    }
    if (++code_requests > CODE_REQUESTS_PER_MINUTE) return reject(peer_id, TOO_MANY_CODES);
    // Only the protocol is taken from the peer; the relay fills in the room and key, so a code
    // request goes through the same checks as "create" and "join". A missing protocol becomes an
    // empty `Value` and is refused there as a wrong build.
    Value registration =
        Value::Dictionary{{"protocol", message.get("protocol") ? *message.get("protocol") : Value()}};
    if (op == "create_code") {
        // The code is recorded only in `create_room`, so a refusal on the way leaves `codes`
        // unchanged.
        const std::string code = allocate_code();
        const std::optional<Bytes> room_bytes = Crypto::random_bytes(ROOM_ID_BYTES);
        const std::optional<Bytes> key_bytes = Crypto::random_bytes(ROOM_KEY_BYTES);
        if (code.empty() || !room_bytes || !key_bytes) return reject(peer_id, CODE_UNAVAILABLE);
        registration.set("room", Value(Crypto::hex(*room_bytes)));
        registration.set("key", Value(Crypto::hex(*key_bytes)));
        return register_in_room(peer_id, "create", registration, code);
    }
    const Value* code = message.get("code");
    if (!code || !code->is_string() || !NetProtocol::valid_session_code(code->as_string()) ||
        !codes.contains(code->as_string()))
        return reject(peer_id, CODE_INVALID);
    // Both lookups rely on a code never outliving its room: `create_room` adds the two together
    // and `forget_peer` removes them together. A code stays live while its room is full, so a
    // third peer gets this far and is refused in `join_room`.
    const std::string& room_id = codes.at(code->as_string());
    registration.set("room", Value(room_id));
    registration.set("key", Value(rooms.at(room_id).key));
    register_in_room(peer_id, "join", registration, "");
}

void RelayServer::register_in_room(int peer_id, const std::string& op, const Value& message,
                                   const std::string& code) {
    const Peer& peer = peers.at(peer_id);
    // A missing or non-text tag counts as "", which no build speaks.
    const std::string protocol = text_field(message, "protocol");
    const bool served = protocol == NetProtocol::VERSION || protocol == QuorrelProtocol::VERSION;
    // A peer holds one room at a time, because `forget_peer` cleans up only the room named in
    // `Peer::room`; a second one would stay behind.
    if (!peer.room.empty() || !served) return reject(peer_id, WRONG_BUILD);
    const Value* room = message.get("room");
    const Value* key = message.get("key");
    if (!room || !room->is_string() ||
        !NetProtocol::hex_key(room->as_string(), NetProtocol::ROOM_ID_DIGITS) || !key || !key->is_string() ||
        !NetProtocol::hex_key(key->as_string(), NetProtocol::ROOM_KEY_DIGITS))
        return reject(peer_id, INVALID_INVITE);
    if (op == "create") return create_room(peer_id, protocol, room->as_string(), key->as_string(), code);
    join_room(peer_id, protocol, room->as_string(), key->as_string());
}

void RelayServer::create_room(int peer_id, const std::string& protocol, const std::string& room_id,
                              const std::string& key, const std::string& code) {
    if (rooms.contains(room_id) || rooms.size() >= MAX_ROOMS) return reject(peer_id, ROOM_UNAVAILABLE);
    rooms[room_id] = Room{peer_id, 0, key, code, running_time, protocol};
    Peer& peer = peers.at(peer_id);
    peer.room = room_id;
    peer.protocol = protocol;
    peer.slot = NetProtocol::HOST_SENDER;
    // A peer that brought its own room id and key needs only an acknowledgement; one that asked
    // for a code is told all three, since the relay drew them.
    if (code.empty()) return send_to(peer_id, op_message("created"));
    codes[code] = room_id;
    send_to(
        peer_id,
        Value::Dictionary{
            {"op", Value("coded")}, {"code", Value(code)}, {"room", Value(room_id)}, {"key", Value(key)}});
}

void RelayServer::join_room(int peer_id, const std::string& protocol, const std::string& room_id,
                            const std::string& key) {
    // A missing room, a full one, another protocol and a wrong key get the same answer, so the
    // joiner cannot tell them apart. The protocols must agree because each side's calls are judged
    // by its own tag and read by the other.
    const auto found = rooms.find(room_id);
    // Keys are compared in constant time: the room id may be known to a guesser, the key not.
    if (found == rooms.end() || found->second.guest != 0 || found->second.protocol != protocol ||
        !Crypto::constant_time_equal(ByteView(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()),
                                     ByteView(reinterpret_cast<const std::uint8_t*>(found->second.key.data()),
                                              found->second.key.size())))
        return reject(peer_id, INVITE_EXPIRED);
    Room& room = found->second;
    room.guest = peer_id;
    Peer& guest = peers.at(peer_id);
    guest.room = room_id;
    guest.protocol = protocol;
    guest.slot = NetProtocol::GUEST_SENDER;
    guest.paired = true;
    // Both sides are marked before either message goes out. The host is sure to exist, since
    // `forget_peer` erases the room of a peer that leaves.
    peers.at(room.host).paired = true;
    send_to(room.host, op_message("paired"));
    send_to(peer_id, op_message("paired"));
}

void RelayServer::forward_call(int peer_id, const Value& message) {
    const Peer& peer = peers.at(peer_id);
    const auto room = rooms.find(peer.room);
    // A host still waiting for its guest ends here as well: its room exists, but `paired` is false
    // and there is no target.
    if (peer.room.empty() || room == rooms.end() || !peer.paired) return reject(peer_id, NO_PAIRED_ROOM);
    const Value* method = message.get("method");
    const Value* args = message.get("args");
    const std::string protocol = peer.protocol.empty() ? NetProtocol::VERSION : peer.protocol;
    // A non-finite number cannot be sent on, whatever the call rules let through.
    if (!method || !method->is_string() || !args || !args->is_array() || !all_finite(*args) ||
        !valid_game_call(protocol, method->as_string(), *args->as_array(), peer.slot))
        return reject(peer_id, INVALID_GAME_MESSAGE);
    const int target = room->second.host == peer_id ? room->second.guest : room->second.host;
    // The sender is the seat the relay itself assigned, so a "sender" field in the incoming
    // message has no effect.
    const Value call = Value::Dictionary{
        {"op", Value("data")}, {"sender", Value(peer.slot)}, {"method", *method}, {"args", *args}};
    // Counts calls accepted, not delivered: one that is delayed and then dropped is included.
    ++forwarded;
    if (settings.test_delay <= 0.0) return send_to(target, call);
    // Encoded now, so the queue holds finished bytes. With a delay of 0.1, a call taken at 5.0
    // seconds is due at 5.1 and leaves in the first step that reaches it.
    const ValueCodec::EncodeResult encoded = ValueCodec::encode(call);
    if (encoded.ok())
        delayed.push_back({target, peer.room, running_time + settings.test_delay, encoded.bytes});
}

std::string RelayServer::allocate_code() {
    for (int attempt = 0; attempt < CODE_DRAWS; ++attempt) {
        const std::optional<Bytes> bytes = code_source(CODE_DRAW_BYTES);
        // A failed or short draw uses up one of the 256 attempts, so a source that keeps failing
        // ends in "", which the caller reports as unavailable.
        if (!bytes || bytes->size() != CODE_DRAW_BYTES) continue;
        const std::uint32_t number =
            static_cast<std::uint32_t>((*bytes)[0]) | static_cast<std::uint32_t>((*bytes)[1]) << 8 |
            static_cast<std::uint32_t>((*bytes)[2]) << 16 | static_cast<std::uint32_t>((*bytes)[3]) << 24;
        // The remainder is 0 to 8999999, so the code has seven digits and no leading zero. Bytes
        // 1, 0, 0, 0 give the number 1 and the code 1000001.
        const std::string code = std::to_string(number % CODE_SPAN + CODE_FLOOR);
        if (!codes.contains(code) && !recent_codes.contains(code)) return code;
    }
    return "";
}

/*
 * Carries duel calls through a relay as encoded dictionaries whose "op" says what each one is.
 * poll drives the link: it advances the socket, registers the seat once the socket is open, sends
 * keep-alives and passes received frames through handle to the inbox callbacks. Sends have no
 * inbox to report to, so one that finds the link too slow leaves its reason in pending_failure for
 * the next poll. fail drops the channel before it tells the inbox, and with a null channel later
 * polls and calls do nothing.
 */
#include "multiplayer/relay_duel_link.hpp"

#include <charconv>
#include <optional>

#include "multiplayer/duel_calls.hpp"
#include "network/net_protocol.hpp"
#include "platform/net/net_loop.hpp"
#include "platform/net/websocket_client.hpp"
#include "platform/value_codec.hpp"

namespace {
// Shared by send_message and poll, so both directions keep to the same size and depth.
constexpr CodecLimits FRAME_LIMITS{
    .max_bytes = RelayDuelLink::MAX_FRAME, .max_depth = 8, .allow_non_finite = false};

struct RelayAddress {
    bool secure = false;
    std::string host;
    int port = 0;
    std::string path;
};

// A relay address that `valid_relay_url` took, split into its parts.
std::optional<RelayAddress> split_url(const std::string& url) {
    if (!NetProtocol::valid_relay_url(url)) return std::nullopt;
    RelayAddress address;
    address.secure = url.starts_with("wss://");
    const std::string rest = url.substr(address.secure ? 6 : 5);
    const std::size_t slash = rest.find('/');
    // With no slash, find gives npos, substr takes the whole rest, and the path becomes "/". A
    // rest of "host:8443/duel" splits into host "host", port 8443 and path "/duel".
    const std::string authority = rest.substr(0, slash);
    address.path = slash == std::string::npos ? "/" : rest.substr(slash);
    const std::size_t colon = authority.find(':');
    address.host = authority.substr(0, colon);
    // The scheme's default port stands unless the authority holds a colon; from_chars then writes
    // the given port over it.
    address.port = address.secure ? 443 : 80;
    if (colon != std::string::npos)
        std::from_chars(authority.data() + colon + 1, authority.data() + authority.size(), address.port);
    return address;
}

// The game's relay sockets share one loop for the program's life, so a socket handed on to
// close in the background outlives the link that made it.
NetLoop& relay_loop() {
    static NetLoop loop;
    return loop;
}

// A missing field and one of another type both read as empty, so callers have one case to handle.
std::string text_field(const Value& message, std::string_view key) {
    const Value* field = message.get(key);
    return field && field->is_string() ? field->as_string() : std::string();
}
}  // namespace

std::unique_ptr<RelayDuelLink> RelayDuelLink::open(const RelayTarget& target, bool hosting,
                                                   bool create_numeric) {
    const std::optional<RelayAddress> address = split_url(target.url);
    if (!address) return nullptr;
    WebSocketParameters parameters;
    // The same bound that poll applies to each received frame.
    parameters.max_message_bytes = MAX_FRAME;
    std::shared_ptr<WebSocketChannel> socket =
        address->secure
            ? WebSocketClient::connect_secure(relay_loop(), address->host, address->port, address->path,
                                              parameters)
            : WebSocketClient::connect(relay_loop(), address->host, address->port, address->path, parameters);
    if (!socket) return nullptr;
    return std::make_unique<RelayDuelLink>(std::move(socket), target, hosting, create_numeric);
}

RelayDuelLink::RelayDuelLink(std::shared_ptr<WebSocketChannel> socket, RelayTarget target, bool hosting,
                             bool create_numeric)
    : channel(std::move(socket)),
      where(std::move(target)),
      hosting(hosting),
      create_numeric(create_numeric) {}

bool RelayDuelLink::valid_relay_message(const Value& message, bool hosting) {
    const Value* sender = message.get("sender");
    const Value* method = message.get("method");
    const Value* args = message.get("args");
    // Types are checked before values are read. handle relies on this when it dereferences "args"
    // and "sender" without tests of its own.
    if (!sender || !sender->is_int() || !method || !method->is_string() || !args || !args->is_array())
        return false;
    const std::int64_t expected = hosting ? NetProtocol::GUEST_SENDER : NetProtocol::HOST_SENDER;
    return sender->as_int() == expected &&
           NetProtocol::valid_call(method->as_string(), *args->as_array(), expected);
}

void RelayDuelLink::send_command(const SentCommand& sent) {
    send_call("submit_input", DuelCalls::command_args(sent));
}

void RelayDuelLink::send_snapshot(ByteView packet, bool reliable) {
    send_call(DuelCalls::snapshot_method(reliable), {Value(Bytes(packet.begin(), packet.end()))});
}

void RelayDuelLink::send_call(std::string_view method, const Value::Array& args) {
    // Calls made before the socket opens are dropped, not queued, and after a too-slow verdict
    // nothing more is sent.
    if (!channel || !channel->is_open() || !pending_failure.empty()) return;
    const std::size_t pending = channel->buffered_amount();
    // A regular snapshot is soon replaced by the next, so back-pressure sheds those first.
    if (method == "receive_snapshot" && pending > SNAPSHOT_BACKLOG) return;
    // With 10000 bytes waiting, a "receive_snapshot" is skipped but a "submit_input" still goes
    // out; at 70000 the "submit_input" ends the link. A "receive_snapshot" cannot end it, because
    // the test above returns first.
    if (pending > CALL_BACKLOG) {
        pending_failure = TOO_SLOW;
        return;
    }
    send_message(Value::Dictionary{
        {"op", Value("data")}, {"method", Value(std::string(method))}, {"args", Value(args)}});
}

// The channel must not be null here; send_call and poll test it beforehand.
void RelayDuelLink::send_message(const Value& message) {
    const ValueCodec::EncodeResult encoded = ValueCodec::encode(message, FRAME_LIMITS);
    if (encoded.ok()) channel->send_binary(encoded.bytes);
}

void RelayDuelLink::register_seat() {
    // A host picks its op by create_numeric, a guest by whether it holds a code. A guest with a
    // code sends empty room and key and adds "code"; the other three cases send the target's room
    // and key.
    const char* op =
        hosting ? (create_numeric ? "create_code" : "create") : (where.code.empty() ? "join" : "join_code");
    const bool by_code = !hosting && !where.code.empty();
    Value request = Value::Dictionary{{"op", Value(op)},
                                      {"protocol", Value(NetProtocol::VERSION)},
                                      {"room", Value(by_code ? std::string() : where.room)},
                                      {"key", Value(by_code ? std::string() : where.key)}};
    if (by_code) request.set("code", Value(where.code));
    send_message(request);
    // Keeps later polls from registering the seat again.
    sent_registration = true;
}

void RelayDuelLink::poll(const DuelLinkInbox& inbox) {
    if (!channel) return;
    channel->poll();
    // Tested before any frame is read, so a link already judged too slow delivers no further
    // messages.
    if (!pending_failure.empty()) return fail(pending_failure, inbox);
    if (channel->is_open()) {
        // Registration goes ahead of the first "alive". As alive_at starts at the clock's epoch,
        // that first "alive" normally follows in the same poll.
        if (!sent_registration) register_seat();
        const auto now = std::chrono::steady_clock::now();
        if (now - alive_at >= ALIVE_EVERY) {
            send_message(Value::Dictionary{{"op", Value("alive")}});
            alive_at = now;
        }
    }
    // The cap keeps a burst from holding up the caller; what remains waits for a later poll. The
    // channel is tested again each round because handling a message can end the link and reset it.
    for (int handled = 0; handled < MESSAGES_PER_TICK && channel; ++handled) {
        std::optional<WebSocketFrame> frame = channel->receive();
        if (!frame) break;
        if (frame->text || frame->data.size() > MAX_FRAME) return fail(INVALID_PACKET, inbox);
        const ValueCodec::DecodeResult decoded = ValueCodec::decode(frame->data, FRAME_LIMITS);
        // A frame that fails to decode has no value, so it ends as a mismatch just like one
        // without an "op".
        const Value* op = decoded.value ? decoded.value->get("op") : nullptr;
        if (!op || !op->is_string()) return fail(MISMATCH, inbox);
        handle(*decoded.value, inbox);
    }
    // Comes after the loop so that frames the channel still yields are handled first, and a
    // relay's own "error" text can reach the player ahead of the general ENDED. If the loop
    // already failed, the channel is null and disconnected is not called twice.
    if (channel && channel->is_closed()) fail(ENDED, inbox);
}

void RelayDuelLink::handle(const Value& message, const DuelLinkInbox& inbox) {
    const std::string op = text_field(message, "op");
    if (op == "coded") {
        handle_coded(message, inbox);
    } else if (op == "created") {
        if (hosting && inbox.room_open) inbox.room_open(ROOM_READY);
    } else if (op == "paired") {
        // Each seat hears of the pairing in its own way: the host gets the guest's sender number,
        // the guest a plain connected call. Callbacks left unset are skipped.
        if (hosting && inbox.peer_connected) inbox.peer_connected(NetProtocol::GUEST_SENDER);
        if (!hosting && inbox.connected) inbox.connected();
    } else if (op == "data") {
        // Must precede deliver, which is handed the fields without further checks here.
        if (!valid_relay_message(message, hosting)) return fail(INVALID_MESSAGE, inbox);
        DuelCalls::deliver(inbox, text_field(message, "method"), *message.get("args")->as_array(),
                           static_cast<int>(message.get("sender")->as_int()));
    } else if (op == "left") {
        fail(hosting ? DuelCalls::GUEST_LEFT : DuelCalls::HOST_LEFT, inbox);
    } else if (op == "error") {
        const std::string text = text_field(message, "message");
        // The relay's text is cut to MAX_ERROR_TEXT bytes, and an empty or missing one is replaced
        // by REFUSED.
        fail(text.empty() ? std::string(REFUSED) : text.substr(0, MAX_ERROR_TEXT), inbox);
    } else {
        fail(UNSUPPORTED, inbox);
    }
}

void RelayDuelLink::handle_coded(const Value& message, const DuelLinkInbox& inbox) {
    const std::string code = text_field(message, "code");
    const std::string room = text_field(message, "room");
    const std::string key = text_field(message, "key");
    // All three values are checked before one is stored, so a refused answer leaves the target as
    // it was. A guest does not ask for a code, so receiving this message ends its link.
    if (!hosting || !NetProtocol::valid_session_code(code) ||
        !NetProtocol::hex_key(room, NetProtocol::ROOM_ID_DIGITS) ||
        !NetProtocol::hex_key(key, NetProtocol::ROOM_KEY_DIGITS))
        return fail(INVALID_CODE, inbox);
    where.code = code;
    where.room = room;
    where.key = key;
    // Called after the target is filled in, so the callback can already read the new code, room
    // and key through target().
    if (inbox.room_open) inbox.room_open(CODE_READY);
}

void RelayDuelLink::fail(const std::string& reason, const DuelLinkInbox& inbox) {
    // Closing first means that a call sent from within the disconnected callback finds no channel
    // and returns.
    close();
    if (inbox.disconnected) inbox.disconnected(reason);
}

// Releases this link's share only; the socket lives on while another holder keeps it. Closing
// twice does no harm.
void RelayDuelLink::close() { channel.reset(); }

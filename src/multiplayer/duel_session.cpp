// The duel node's online session: opening a direct or relay link, the connect time-out, the
// handshake that checks both builds match, and readiness in the lobby.

#include <algorithm>
#include <chrono>
#include <optional>

#include "input/preferences.hpp"
#include "multiplayer/direct_duel_link.hpp"
#include "multiplayer/duel.hpp"
#include "multiplayer/duel_chat.hpp"
#include "multiplayer/duel_fields.hpp"
#include "multiplayer/relay_duel_link.hpp"
#include "network/crew_identity.hpp"
#include "network/net_protocol.hpp"
#include "network/relay_server.hpp"
#include "online/public_crews.hpp"
#include "platform/build_info.hpp"
#include "platform/crypto.hpp"
#include "platform/ui/line_edit.hpp"
#include "progression/cosmetics.hpp"
#include "progression/pilot_career.hpp"
#include "sectors/galaxy_gates.hpp"

namespace {
// Counted down by tick time in connect_timed_out.
constexpr double CONNECT_SECONDS = 10.0;
// Written as hex, six bytes make a room name of 12 characters and the sixteen of the key make 32.
constexpr std::size_t ROOM_BYTES = 6;
constexpr std::size_t KEY_BYTES = 16;

constexpr std::int64_t ECHO_SPACING_MS = 250;  // at most four echoes a second

// Milliseconds on a clock that never jumps back. Only differences mean anything, so the value must
// not be sent as a time of day.
std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Gives two characters for each byte, or an empty string when no random bytes can be had.
std::string random_hex(std::size_t bytes) {
    const std::optional<Bytes> drawn = Crypto::random_bytes(bytes);
    return drawn ? Crypto::hex(*drawn) : std::string();
}

std::string trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}
}  // namespace

// Opens a direct game and goes straight to the lobby, with no connecting screen. The old session
// is closed first, so even a refused port ends it.
void Duel::start_host(int port, const std::string& bind_address) {
    close_network();
    if (port < MIN_INVITE_PORT || port > MAX_INVITE_PORT) {
        status = "Choose a port from 1024 to 65535.";
        return;
    }
    std::unique_ptr<DirectDuelLink> hosted = DirectDuelLink::host(bind_address, port);
    if (!hosted) {
        status = "Could not host. That port may already be in use.";
        screen = DuelScreen::host;
        return;
    }
    attach_link(std::move(hosted), DuelMode::host);
    // copy_invite and the internet lookup read the port from here, so it changes only once the
    // port is really bound.
    test_port = port;
    place_lobby_fighters();
    ready_flags = {false, false};
    screen = DuelScreen::lobby;
    status = "Waiting for your friend";
    // Enough for retry_connection to host again; the bind address is not kept, so a retry uses the
    // default one.
    last_connection = Value::Dictionary{{"kind", Value("host")}, {"port", Value(port)}};
    // Only a suggestion: the player or the internet lookup may replace it before the invite is
    // copied.
    fields->invite_address().set_text(local_address());
}

// Takes a session code, a relay invite or a plain address. The text is parsed before anything is
// closed, so a typing error leaves the present session alone.
void Duel::start_join(std::string_view text) {
    const Value target = parse_invite(text, port_text(), relay_address);
    if (target.size() == 0) {
        status = "Enter a seven-digit session code, compatible invite, or valid host address.";
        return;
    }
    close_network();
    // Keeps the text rather than the parsed target, so a retry reads it anew. On a retry, text may
    // point into the very value replaced here, so it must not be used after this line.
    last_connection = Value::Dictionary{{"kind", Value("join")}, {"invite", Value(std::string(text))}};
    // A url entry marks a relay target; a direct one carries an address and a port instead.
    // Entries the target lacks are passed on as empty strings, and the guest never asks for a new
    // numeric code.
    if (target.get("url")) {
        const auto field = [&](const char* key) {
            return target.get(key) ? target.get(key)->as_string() : "";
        };
        start_relay({field("url"), field("room"), field("key"), field("code")}, DuelMode::client, false);
        return;
    }
    std::unique_ptr<DirectDuelLink> joined = DirectDuelLink::join(
        target.get("address")->as_string(), static_cast<int>(target.get("port")->as_int()));
    if (!joined) {
        status = "Could not start the connection. Check the address.";
        screen = DuelScreen::join;
        return;
    }
    attach_link(std::move(joined), DuelMode::client);
    begin_connecting("Connecting to your friend's game...");
}

// Hosts through a relay. Without a fixed room, a random room and key are drawn and a numeric
// session code is requested; a fixed room turns that request off.
void Duel::start_relay_host(std::string_view url, const std::string& fixed_room,
                            const std::string& fixed_key) {
    const std::string address = trim(url);
    if (!NetProtocol::valid_relay_url(address)) {
        status = "Enter a secure wss:// relay URL, or ws:// for a private network.";
        return;
    }
    close_network();
    const std::string room = fixed_room.empty() ? random_hex(ROOM_BYTES) : fixed_room;
    const std::string key = fixed_key.empty() ? random_hex(KEY_BYTES) : fixed_key;
    // Room and key are left out, so a retry opens a new room and codes shared earlier do not lead
    // to it.
    last_connection = Value::Dictionary{{"kind", Value("relay_host")}, {"url", Value(address)}};
    start_relay({address, room, key, ""}, DuelMode::host, fixed_room.empty());
}

// Shared by host and guest. Both wait on the connecting screen: the host until on_room_open, the
// guest until the host has accepted its version.
void Duel::start_relay(const RelayTarget& target, DuelMode role, bool create_numeric) {
    std::unique_ptr<RelayDuelLink> opened =
        RelayDuelLink::open(target, role == DuelMode::host, create_numeric);
    if (!opened) {
        connection_error(RelayDuelLink::COULD_NOT_START);
        return;
    }
    // Has to be read before the link is moved into attach_link, which leaves opened empty.
    // Elsewhere a set relay is what tells a relay session from a direct one.
    relay = opened->socket();
    attach_link(std::move(opened), role);
    begin_connecting("Opening an outbound connection to the selected relay...");
}

void Duel::start_local_relay() {
    if (local_relay) {
        status = "Local relay already running. Enter its reachable relay address above.";
        return;
    }
    auto relay_server = std::make_unique<RelayServer>();
    relay_server->exit_on_failure = false;
    // The tree takes ownership here, and the reference is used from now on. listen_error is read
    // only after this step.
    RelayServer& started = static_cast<RelayServer&>(add_child(std::move(relay_server)));
    if (!started.listen_error.empty()) {
        started.queue_free();
        status = "Local relay port is occupied. Use the relay that is already running.";
        return;
    }
    // Stored only on success, so an occupied port leaves the way free for another attempt.
    local_relay = &started;
    status = "Local relay running on loopback. Enter its reachable relay address above.";
}

void Duel::place_lobby_fighters() { players = {make_player(0), make_player(1)}; }

// Common start of both waiting paths. It clears readiness left from an earlier session and gives
// the timer its full time again.
void Duel::begin_connecting(const std::string& message) {
    place_lobby_fighters();
    ready_flags = {false, false};
    screen = DuelScreen::connecting;
    connect_timer = CONNECT_SECONDS;
    status = message;
}

// Repeats the last attempt from what was stored about it, and does nothing when there was none.
void Duel::retry_connection() {
    const Value* kind = last_connection.get("kind");
    if (!kind) return;
    // A copy, because the start calls replace last_connection while the comparisons below still
    // need the old kind.
    const std::string which = kind->as_string();
    if (which == "join") start_join(last_connection.get("invite")->as_string());
    if (which == "relay_host") start_relay_host(last_connection.get("url")->as_string());
    if (which == "host") start_host(static_cast<int>(last_connection.get("port")->as_int()));
}

// Returns true only on the tick that runs out of time, after the error has been raised. On other
// screens the timer stands still.
bool Duel::connect_timed_out(double dt) {
    if (screen != DuelScreen::connecting) return false;
    connect_timer -= dt;
    if (connect_timer > 0.0) return false;
    connection_error(relay ? "Relay timed out. Check its URL and service availability."
                           : "Timed out. The host may need UDP reachability or a private VPN.");
    return true;
}

// == Handshake ==

void Duel::on_peer_connected(int id) {
    if (mode != DuelMode::host) return;
    // on_call takes nothing from a guest while this is 0. The guest is still unverified here: that
    // waits for its register_version.
    guest_id = id;
    gate.reset();
    status = "Friend connected. Checking game version...";
    note_relay_paired();
}

void Duel::on_connected() {
    if (mode != DuelMode::client) return;
    note_relay_paired();
    // The guest speaks first. The host answers with receive_initial or reject_version.
    link->send_call("register_version", {Value(version_text())});
}

// The build's tag, then "COOP" and this player's model, bullet style and class.
std::string Duel::version_text() const {
    // The looks of a player without a profile, the same as guest_looks fills in for parts left
    // out. With them the text is the build's tag followed by "|COOP|runner|rig_rounds|standard".
    std::string model = "runner", style = "rig_rounds", class_id = "standard";
    if (links) {
        const Cosmetics& profile = links->profile;
        model = profile.model_id;
        if (const auto equipped = profile.equipped.find("bullet"); equipped != profile.equipped.end())
            style = equipped->second;
        class_id = profile.selected_class();
    }
    return BuildInfo::PROTOCOL() + "|COOP|" + model + "|" + style + "|" + class_id;
}

void Duel::note_relay_paired() {
    if (relay && !test_role.empty()) test_flags.set("relay_paired", Value(true));
}

void Duel::on_room_open(const std::string& message) {
    if (mode != DuelMode::host) return;
    // The link knows its code only once the room is open. It stays empty for a room opened without
    // one, and copy_invite then shares the long invite.
    if (const auto* relay_link = dynamic_cast<const RelayDuelLink*>(link.get()))
        relay_code = relay_link->target().code;
    screen = DuelScreen::lobby;
    status = message;
    if (!relay_code.empty()) record_session_code(relay_code);
}

std::string Duel::relay_room_id() const {
    const auto* relay_link = dynamic_cast<const RelayDuelLink*>(link.get());
    return relay_link ? relay_link->target().room : "";
}

// Sorts incoming calls by name, taking each only from the seat entitled to send it and at the
// stage where it makes sense; the rest are dropped silently. Arguments are read without checking
// their count or kind, so the link must have done that before.
void Duel::on_call(const std::string& method, const Value::Array& args, int sender) {
    const bool from_guest = mode == DuelMode::host && sender == NetProtocol::GUEST_SENDER && guest_id != 0;
    const bool from_host = mode == DuelMode::client && sender == NetProtocol::HOST_SENDER;
    if ((method == "latency_ping" || method == "latency_pong") && (from_guest || from_host))
        return on_latency_call(method, args[0].as_int());
    // Accepted from a guest that is not verified yet, since this is the call that verifies it.
    if (method == "register_version" && from_guest) return accept_version(args[0].as_string());
    if (method == "reject_version" && from_host)
        return connection_error("Game versions differ. Both players need the same build.");
    // The host's tag is compared here as well, so both sides check the match. With another tag the
    // call has no effect and the guest goes on waiting.
    if (method == "receive_initial" && from_host && args[0].as_string() == BuildInfo::PROTOCOL()) {
        host_verified = true;
        coop.reset_tracking();
        screen = DuelScreen::lobby;
        // The chat is emptied before the own name is put in and sent, so the reset cannot undo it.
        chat->reset();
        take_own_identity();
        send_own_identity();
        status = "Connected. Choose your ability, then READY.";
        return;
    }
    if (method == "remote_identity" && from_guest && guest_verified) return on_remote_identity(args);
    if (method == "receive_identity" && from_host) return on_receive_identity(args);
    const bool lobby_guest = from_guest && guest_verified && screen == DuelScreen::lobby;
    // Once the guest is ready its ability is fixed. An index outside 0 to 2 is ignored.
    if (method == "remote_loadout" && lobby_guest && !ready_flags[1]) {
        const std::int64_t index = args[0].as_int();
        if (index >= 0 && index <= 2) loadouts[1] = static_cast<int>(index);
    }
    if (method == "remote_ready" && lobby_guest) {
        ready_flags[1] = true;
        check_ready();
    }
    // The slot is set here and not taken from the call, so a guest's message always appears under
    // the guest's name.
    if (method == "remote_chat" && from_guest && guest_verified) chat->host_message(1, args[0].as_string());
    if (method == "receive_chat" && from_host)
        chat->receive(args[0].as_int(), args[1].as_int(), args[2].as_string());
    if (method == "remote_rematch" && from_guest && guest_verified) on_remote_rematch();
}

// The guest's looks from its version text: the bare tag of a duel-only build, or the tag,
// "COOP" and up to a known model, bullet style and class. Nothing when the text is neither.
std::optional<std::array<std::string, 3>> Duel::guest_looks(const std::string& version) {
    // These stand for whatever the text leaves out. The tag followed by "|COOP|" and a model gives
    // that model with the default style and class.
    std::array<std::string, 3> looks{"runner", "rig_rounds", "standard"};
    if (version == BuildInfo::PROTOCOL()) return looks;
    std::vector<std::string> fields;
    // Splits at the bars. Two bars in a row, or one at the end, yield an empty field, which then
    // has to pass the checks like any other.
    for (std::size_t start = 0;;) {
        const std::size_t bar = version.find('|', start);
        fields.push_back(version.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    if (fields.size() < 2 || fields.size() > 5 || fields[0] != BuildInfo::PROTOCOL() || fields[1] != "COOP")
        return std::nullopt;
    // In the order of the text: field 2 is a model, 3 a bullet style and 4 a class, hence the
    // shift by two below.
    const std::array<bool (*)(const Value&), 3> rules = {
        Cosmetics::valid_model, Cosmetics::valid_bullet_style, Cosmetics::valid_class};
    for (std::size_t i = 2; i < fields.size(); ++i) {
        // One unknown part refuses the whole text; it is not replaced by the default.
        if (!rules[i - 2](Value(fields[i]))) return std::nullopt;
        looks[i - 2] = fields[i];
    }
    return looks;
}

// A co-op host takes only a guest that registers in the co-op form.
void Duel::accept_version(const std::string& version) {
    const std::optional<std::array<std::string, 3>> looks = guest_looks(version);
    // Any text other than the bare tag; guest_looks has already refused malformed ones.
    const bool coop_form = version != BuildInfo::PROTOCOL();
    if (!looks || (!coop_mode.empty() && !coop_form)) {
        // The link is left open here. The guest raises the error itself when this call reaches it.
        link->send_call("reject_version", {});
        return;
    }
    model_ids[1] = (*looks)[0];
    bullet_styles[1] = (*looks)[1];
    class_ids[1] = (*looks)[2];
    if (!test_role.empty())
        test_flags.set("models_seen", Value(Value::Array{Value(model_ids[0]), Value(model_ids[1])}));
    guest_verified = true;
    chat->reset();
    status = "Friend connected. Choose your ability, then READY.";
    // Goes out before the identities, because the guest resets its chat on this call and names
    // sent earlier could be lost.
    link->send_call("receive_initial", {Value(BuildInfo::PROTOCOL())});
    take_own_identity();
    send_identities();
    // Gives the new guest the present state at once.
    send_snapshot(true);
}

// == Identity ==

std::string Duel::local_username() const { return links ? links->profile.username : "Runner"; }

std::string Duel::local_tag() const { return links && links->crews ? links->crews->local_tag() : ""; }

bool Duel::options_open() const { return links && links->options && links->options->active(); }

bool Duel::native_touch_layout() const { return links && links->native_touch_layout(); }

// Refreshes this computer's own entries from the profile. Rank and mask are cut to the limits a
// peer's values are held to, and without a profile they are 0.
void Duel::take_own_identity() {
    const std::size_t own = static_cast<std::size_t>(local_slot);
    chat->names[own] = local_username();
    pilot_ranks[own] =
        links ? std::clamp<std::int64_t>(links->career.last_rank, 0, NetProtocol::MAX_RANK) : 0;
    gate_masks[own] = links ? links->gates.completion_mask() & NetProtocol::MAX_GATE_MASK : 0;
    crew_tags[own] = local_tag();
}

// The host sends both seats, so the guest also gets its own entries back in the form the host
// keeps.
void Duel::send_identities() {
    const auto pair = [](const auto& both) { return Value(Value::Array{Value(both[0]), Value(both[1])}); };
    link->send_call("receive_identity",
                    {pair(chat->names), pair(pilot_ranks), pair(gate_masks), pair(crew_tags)});
}

// Slot 1 is the guest's own seat, and the host takes these values for no other.
void Duel::send_own_identity() {
    link->send_call("remote_identity", {Value(chat->names[1]), Value(pilot_ranks[1]), Value(gate_masks[1]),
                                        Value(crew_tags[1])});
}

void Duel::note_chat_slot(int slot) {
    if (!test_role.empty()) test_flags.set(slot == 0 ? "chat_slot_0" : "chat_slot_1", Value(true));
}

// The arguments passed the call rules: a name, then rank, mask and tag when given.
void Duel::on_remote_identity(const Value::Array& args) {
    // Checked before anything is stored, so a bad tag leaves the old identity whole.
    if (args.size() > 3 && !CrewIdentity::valid_tag(args[3])) return;
    chat->names[1] = Cosmetics::clean_name(args[0].as_string());
    // A value the guest did not send falls back to 0, and the tag to empty text, so nothing
    // remains from an earlier guest.
    pilot_ranks[1] =
        args.size() > 1 ? std::clamp<std::int64_t>(args[1].as_int(), 0, NetProtocol::MAX_RANK) : 0;
    gate_masks[1] = args.size() > 2 ? args[2].as_int() & NetProtocol::MAX_GATE_MASK : 0;
    crew_tags[1] = args.size() > 3 ? args[3].as_string() : "";
    if (!test_role.empty()) test_flags.set("guest_name_received", Value(true));
    take_own_identity();
    // The answer cannot start an endless exchange: on_receive_identity stores the values and sends
    // nothing back.
    send_identities();
}

// Lists already hold two entries of the right kinds and ranges.
void Duel::on_receive_identity(const Value::Array& args) {
    // The lists are ordered by kind first and seat second: names, ranks, masks, tags, with the
    // host as entry 0 in each.
    const auto entry = [&](std::size_t list, std::size_t slot) -> const Value& {
        return (*args[list].as_array())[slot];
    };
    // Both seats are taken over, the guest's own included, so the two screens agree. Unlike
    // on_remote_identity, lists that were left out keep the old values.
    for (std::size_t slot = 0; slot < 2; ++slot) {
        chat->names[slot] = Cosmetics::clean_name(entry(0, slot).as_string());
        if (args.size() > 1) pilot_ranks[slot] = entry(1, slot).as_int();
        if (args.size() > 2) gate_masks[slot] = entry(2, slot).as_int();
        if (args.size() > 3) crew_tags[slot] = entry(3, slot).as_string();
    }
    if (!test_role.empty()) test_flags.set("names_received", Value(true));
}

// == Latency ==

bool Duel::latency_connected() const {
    // Probes wait for the handshake, since before it there is no accepted peer to measure.
    return (mode == DuelMode::host && guest_verified && guest_id > 0) ||
           (mode == DuelMode::client && host_verified);
}

void Duel::latency_tick() {
    if (!latency_connected()) return;
    // The meter decides when a probe is due; a result of 0 or less means nothing is sent on this
    // tick.
    if (const std::int64_t nonce = latency_stats.begin_probe(now_ms()); nonce > 0)
        link->send_call("latency_ping", {Value(nonce)});
}

// The nonce's range was checked with the call.
void Duel::on_latency_call(const std::string& method, std::int64_t nonce) {
    if (!latency_connected()) return;
    const std::int64_t now = now_ms();
    if (method == "latency_pong") {
        // A driver keeps each accepted reading for its report: closing the link resets the meter.
        if (latency_stats.receive_reply(nonce, now) && !test_role.empty())
            test_flags.set("latency", latency_stats.snapshot(now));
        return;
    }
    // Pings that come too soon get no reply. After an echo at 1000 ms, one at 1100 is dropped and
    // one at 1250 is answered.
    if (now - last_latency_echo_at < ECHO_SPACING_MS) return;
    last_latency_echo_at = now;
    link->send_call("latency_pong", {Value(nonce)});
}

// == Lobby ==

void Duel::select_ability(int index) {
    if (screen != DuelScreen::lobby || index < 0 || index > 2) return;
    if (mode == DuelMode::local || mode == DuelMode::host) {
        if (!ready_flags[0]) loadouts[0] = index;
    } else if (mode == DuelMode::client && !ready_flags[1]) {
        link->send_call("remote_loadout", {Value(index)});
    }
}

void Duel::set_ready() {
    if (screen != DuelScreen::lobby) return;
    if (mode == DuelMode::host) {
        ready_flags[0] = true;
        check_ready();
    } else if (mode == DuelMode::client) {
        // Set here without waiting for the host, which also stops select_ability from sending
        // further choices.
        ready_flags[1] = true;
        link->send_call("remote_ready", {});
    }
}

// Runs on the host after either seat gets ready, so whichever comes second starts the match.
void Duel::check_ready() {
    if (!guest_verified || !ready_flags[0] || !ready_flags[1]) return;
    new_match();
    // Tells the guest of the new match right away.
    send_snapshot(true);
}

// == Rematch ==

void Duel::request_rematch() {
    if (screen != DuelScreen::match_over) return;
    if (mode == DuelMode::local) request_local_rematch();
    if (mode == DuelMode::host) {
        rematch_flags[0] = true;
        check_rematch();
    }
    // The guest may ask repeatedly: the host only sets a flag again, and drops requests that
    // arrive off the match-over screen.
    if (mode == DuelMode::client) link->send_call("remote_rematch", {});
}

void Duel::on_remote_rematch() {
    if (screen != DuelScreen::match_over) return;
    rematch_flags[1] = true;
    check_rematch();
}

// Called for both seats' wishes, so the order does not matter. The number goes up before
// new_match, so the match is set up under its new number.
void Duel::check_rematch() {
    if (!rematch_flags[0] || !rematch_flags[1]) return;
    ++match_number;
    new_match();
    send_snapshot(true);
}

/*
 * Runs the two-player game as one node: local, hosted and joined duels, the co-op modes, invites,
 * screens, and the scripted test and capture runs. physics_process calls tick, which polls the
 * link through the handlers built by inbox and then steps the match in the way the current mode
 * asks for; process smooths the shown positions and triggers captures. The host simulates and
 * sends snapshots, while the guest sends commands and moves its own fighter ahead of the host's
 * answer. The mode, screen and coop.active fields steer almost everything, and close_network
 * resets the mode, so penalties and payouts must be settled before it runs.
 */
#include "multiplayer/duel.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>
#include <utility>

#include "input/preferences.hpp"
#include "input/web_touch.hpp"
#include "multiplayer/duel_calls.hpp"
#include "multiplayer/duel_chat.hpp"
#include "multiplayer/duel_fields.hpp"
#include "network/net_protocol.hpp"
#include "platform/build_info.hpp"
#include "platform/crypto.hpp"
#include "platform/display.hpp"
#include "platform/key_codes.hpp"
#include "platform/net/http_client.hpp"
#include "platform/os.hpp"
#include "platform/ui/line_edit.hpp"
#include "platform/value_codec.hpp"
#include "platform/websocket.hpp"
#include "progression/cosmetics.hpp"
#include "progression/pilot_career.hpp"
#include "progression/supplies.hpp"

namespace {

// Driver switches and the role each one names in its report.
struct DriverSwitch {
    const char* flag;
    const char* role;
};
constexpr DriverSwitch DRIVER_SWITCHES[] = {
    {"--duel-host-test", "host-test"},       {"--duel-client-test", "client-test"},
    {"--duel-drop-host", "drop-host"},       {"--duel-drop-client", "drop-client"},
    {"--duel-join-failure", "join-failure"}, {"--invite-lookup-test", "--invite-lookup-test"},
};

constexpr const char* CAPTURE_SWITCHES[] = {
    "--capture-duel",       "--capture-duel-menu",  "--capture-duel-lobby",        "--capture-duel-result",
    "--capture-duel-relay", "--capture-duel-guide", "--capture-duel-disconnected", "--capture-duel-maps",
    "--capture-duel-code",  "--capture-duel-chat",
};

// Each switch counts only with its report or capture path after it.
std::string driver_role() {
    for (const DriverSwitch& entry : DRIVER_SWITCHES)
        if (Os::argument_value(entry.flag)) return entry.role;
    return "";
}

// A map value that is not a whole number counts as 0; any whole number wraps into 0..3.
int map_from(const std::string& text) {
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) number = 0;
    // C++ remainders keep the sign of the left side, so the count is added before the second
    // remainder: with 4 maps, -1 gives (-1 + 4) % 4 = 3, and 5 gives (1 + 4) % 4 = 1. Text with a
    // tail, such as "2x", was already turned into 0 above because parsing stopped before the end.
    return static_cast<int>(((number % Duel::MAP_COUNT) + Duel::MAP_COUNT) % Duel::MAP_COUNT);
}

std::string_view trimmed(std::string_view text) {
    // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 letters, would
    // otherwise compare as negative and be trimmed as blanks.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Digits with an optional sign, as a number that fits.
std::optional<long long> whole_number(std::string_view text) {
    // std::from_chars reads a leading minus but refuses a plus, so the plus is taken off first.
    if (text.starts_with('+')) text.remove_prefix(1);
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

// Looks at the shape alone and converts nothing, so a run of digits too long for a long long still
// counts as a number. parse_invite relies on this, because valid_address would accept such a run
// as a host name.
bool reads_as_whole_number(std::string_view text) {
    if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool direct_invite_body(std::string_view body) {
    if (body.empty() || body.size() % 4 != 0) return false;
    const std::size_t first_pad = body.find('=');
    // Padding may stand only in the last two places and must reach the end. "QQ==" passes with its
    // first pad at 2 of 4; "Q=Q=" fails because that pad is at 1, and "QQ=Q" fails because the
    // last character is no pad.
    if (first_pad != std::string_view::npos && (first_pad < body.size() - 2 || body.back() != '='))
        return false;
    return std::all_of(body.begin(), body.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '=';
    });
}

Value direct_target(const std::string& address, long long port) {
    // An empty dictionary is how the invite readers report a refusal, so callers test for
    // emptiness instead of catching an error. The port is compared as a long long before it is
    // stored, so an oversized number is refused rather than cut down.
    if (!Duel::valid_address(address) || port < Duel::MIN_INVITE_PORT || port > Duel::MAX_INVITE_PORT)
        return Value::Dictionary{};
    return Value::Dictionary{{"address", Value(address)}, {"port", Value(static_cast<std::int64_t>(port))}};
}

Value read_direct_invite(std::string_view body) {
    if (!direct_invite_body(body)) return Value::Dictionary{};
    const std::optional<std::string> text = NetProtocol::invite_unbase64(body);
    if (!text) return Value::Dictionary{};
    const std::size_t bar = text->find('|');
    // Exactly one bar must separate address and port. make_invite writes that form, and
    // valid_address refuses a bar inside an address, so a second one cannot belong to a usable
    // invite.
    if (bar == std::string::npos || text->find('|', bar + 1) != std::string::npos) return Value::Dictionary{};
    const std::optional<long long> port = whole_number(std::string_view(*text).substr(bar + 1));
    if (!port) return Value::Dictionary{};
    return direct_target(text->substr(0, bar), *port);
}

std::vector<std::uint8_t> leave_message() {
    const Value message(Value::Dictionary{{"op", Value("leave")}});
    return ValueCodec::encode(message).bytes;
}
}  // namespace

Duel::Duel() : Node("Duel") {
    fields = &add<DuelFields>();
    fields->on_join_submitted = [this](const std::string& text) { start_join(text); };
    chat = &add<DuelChat>(this);
}

Duel::Duel(Links game) : Duel() {
    links = std::make_unique<const Links>(std::move(game));
    // Points into the Links object that this node owns on the heap, so the pointer holds for as
    // long as links is not replaced.
    coop.links = &links->coop;
}

std::string Duel::DEFAULT_RELAY() {
    std::string site = BuildInfo::SITE();
    if (site.starts_with("https://")) site.erase(0, 8);
    while (site.ends_with('/')) site.pop_back();
    return "wss://" + site + "/relay";
}

bool Duel::valid_address(std::string_view address) {
    // The length and character set are checked here, not whether the address resolves. Dots,
    // hyphens and colons admit host names as well as IPv4 and IPv6 forms; "a b" or "a|b" is
    // refused.
    if (address.empty() || address.size() > MAX_ADDRESS) return false;
    return std::all_of(address.begin(), address.end(), [](char c) {
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '.' ||
               lower == '-' || lower == ':';
    });
}

std::string Duel::make_invite(const std::string& address, int port) {
    return std::string(DIRECT_INVITE_PREFIX) +
           NetProtocol::invite_base64(address + "|" + std::to_string(port));
}

Value Duel::parse_invite(std::string_view text, std::optional<std::string_view> port_field,
                         const std::string& relay) {
    const std::string_view join = trimmed(text);
    // The order of the tests decides the reading: a session code wins, then bare numbers are
    // refused, then the relay and direct prefixes are tried, and what remains is taken as a plain
    // address. The length limit comes after the relay prefix, so relay invites are not measured
    // against it here. The port field is used for plain addresses alone, since an invite carries
    // its own port.
    if (NetProtocol::valid_session_code(join))
        return Value::Dictionary{{"transport", Value("relay")}, {"url", Value(relay)}, {"code", Value(join)}};
    // A number is never read as a host name.
    if (reads_as_whole_number(join)) return Value::Dictionary{};
    if (join.starts_with(NetProtocol::RELAY_INVITE_PREFIX)) return NetProtocol::parse_relay_invite(join);
    if (join.size() > MAX_JOIN_TEXT) return Value::Dictionary{};
    if (join.starts_with(DIRECT_INVITE_PREFIX))
        return read_direct_invite(join.substr(DIRECT_INVITE_PREFIX.size()));
    return direct_target(std::string(join), port_field ? port_number(*port_field) : DEFAULT_PORT);
}

Duel::~Duel() = default;

void Duel::enter_tree() {
    coop.d = this;
    link = std::make_unique<OfflineDuelLink>();
    const std::optional<Bytes> session = Crypto::random_bytes(8);
    career_session = session ? Crypto::hex(*session) : std::string(16, '0');
    std::uint64_t seed = static_cast<std::uint64_t>(Os::process_id());
    // Each byte shifts the seed left by 8 bits, so eight random bytes push the process id out of
    // the 64-bit value completely. The process id therefore decides the seed only when no random
    // bytes could be had.
    for (std::uint8_t byte : session.value_or(Bytes{})) seed = (seed << 8) ^ byte;
    rng.seed(seed);
    // Must come before the next call, which may start a match: new_match reads coop_mode to choose
    // between a duel and a co-op run.
    read_switches();
    answer_verification_switches();
    update_fields();
}

void Duel::read_switches() {
    if (const auto kind = Os::argument_value("--duel-test-coop")) coop_mode = *kind;
    if (const auto map = Os::argument_value("--duel-test-map")) selected_map = current_map = map_from(*map);
}

// A driver role starts its driver; a capture switch arranges its capture.
void Duel::answer_verification_switches() {
    const std::string role = driver_role();
    if (!role.empty()) {
        for (const DriverSwitch& entry : DRIVER_SWITCHES)
            if (entry.role == role) start_driver(role, *Os::argument_value(entry.flag));
        // A driver role takes precedence, so capture switches given beside it are ignored.
        return;
    }
    // The first match in the order of the table is taken, not the first on the command line,
    // because capture_switch holds a single name.
    for (const char* flag : CAPTURE_SWITCHES)
        if (const auto path = Os::argument_value(flag)) {
            capture_switch = flag;
            capture_path = *path;
            break;
        }
    if (!capture_path.empty()) arrange_capture();
}

void Duel::arrange_capture() {
    if (links) links->muted = true;
    // A local match is started first so that there are players and a map to draw behind the chosen
    // screen. The branches below then override its mode and screen. Where they set a status they
    // do so after show, which clears it.
    start_local();
    const std::string_view name = capture_switch;
    if (name == "--capture-duel-menu") show(DuelScreen::menu);
    if (name == "--capture-duel-lobby") {
        show(DuelScreen::lobby);
        mode = DuelMode::host;
        fields->invite_address().set_text("192.168.1.20");
        status = "Waiting for your friend";
    }
    if (name == "--capture-duel-result") {
        screen = DuelScreen::match_over;
        score = {3, 1};
        round_winner = 0;
    }
    if (name == "--capture-duel-relay") show(DuelScreen::relay);
    if (name == "--capture-duel-guide") show(DuelScreen::guide);
    if (name == "--capture-duel-maps") show(DuelScreen::maps);
    if (name == "--capture-duel-code") start_relay_host(DEFAULT_RELAY());
    if (name == "--capture-duel-chat") {
        show(DuelScreen::fight);
        chat->names = {"HostOne", "GuestTwo"};
        chat->receive(1, 0, "Ready for the next map?");
        chat->receive(2, 1, "Let's go! Nice dash last round.");
        chat->toggle();
    }
    if (name == "--capture-duel-disconnected") {
        show(DuelScreen::disconnected);
        mode = DuelMode::none;
        status = "Invite expired, invalid or room full";
        last_connection = parse_invite(make_invite("127.0.0.1", DEFAULT_PORT));
    }
}

void Duel::finish_verification_later(int code) {
    if (!links || !tree()) return;
    // The callback and the code are copied into the deferred call, so it does not need this node
    // to exist any more when it runs.
    tree()->call_deferred([finish = links->finish_verification, code] { finish(code); });
}

bool Duel::chat_open() const { return chat && chat->is_open(); }

bool Duel::chat_available() const { return chat->available(); }

void Duel::toggle_chat() { chat->toggle(); }

void Duel::close_chat() { chat->close_chat(); }

const std::string& Duel::pilot_name(int slot) const { return chat->names[static_cast<std::size_t>(slot)]; }

Color Duel::bullet_color_for(int slot) const { return Color::hex(tint_for(slot)); }

// == Play ==

void Duel::start_local() {
    close_network();
    if (links) {
        const Cosmetics& profile = links->profile;
        for (std::size_t slot = 0; slot < 2; ++slot) {
            model_ids[slot] = profile.model_id;
            bullet_styles[slot] =
                profile.equipped.count("bullet") ? profile.equipped.at("bullet") : "rig_rounds";
            class_ids[slot] = profile.selected_class();
        }
    }
    // Set after close_network, which leaves the mode at none. Both seats were given the same
    // profile's model, bullets and class above, as there is one profile on this computer.
    mode = DuelMode::local;
    local_slot = 0;
    link = std::make_unique<OfflineDuelLink>();
    chat->reset();
    chat->names[1] = "Orange";
    new_match();
}

void Duel::new_match() {
    if (!coop_mode.empty()) {
        coop.start(*this, coop_mode);
        return;
    }
    DuelMatch::new_match();
    // The shown positions start on the fighters; otherwise process could draw them gliding over
    // from where the last match ended.
    display_positions = {players[0].pos, players[1].pos};
    overlay = false;
}

void Duel::select_map(int index) {
    constexpr DuelScreen PICKING[] = {DuelScreen::menu, DuelScreen::host, DuelScreen::relay,
                                      DuelScreen::lobby, DuelScreen::maps};
    if (mode == DuelMode::client ||
        std::find(std::begin(PICKING), std::end(PICKING), screen) == std::end(PICKING))
        return;
    DuelMatch::select_map(index);
    // Needs no check of its own: send_snapshot returns at once unless this side hosts a verified
    // guest, who then learns the new map.
    send_snapshot();
}

bool Duel::in_match() const {
    return screen == DuelScreen::countdown || screen == DuelScreen::fight ||
           screen == DuelScreen::round_over || screen == DuelScreen::match_over;
}

void Duel::show(DuelScreen next) {
    screen = next;
    // The guide and the map list open on top of another screen, so the message of that screen
    // survives the visit.
    if (next != DuelScreen::guide && next != DuelScreen::maps) status.clear();
}

// == Mode families ==

int Duel::mode_family() const {
    // 0 is the plain duel, 1 co-op and 2 nightmare co-op. The family is derived from the text of
    // coop_mode, so there is no second field to keep in step with it.
    if (coop_mode.empty()) return 0;
    return coop_mode.starts_with("nightmare_") ? 2 : 1;
}

bool Duel::select_mode_family(int index) {
    const bool menu_like =
        screen == DuelScreen::menu || screen == DuelScreen::relay || screen == DuelScreen::host;
    if (index < 0 || index > 2 || mode == DuelMode::client || !menu_like) return false;
    // The run length is carried over between the co-op families: "classic" with index 2 becomes
    // "nightmare_classic". A plain duel stores no length, so going from it to co-op gives
    // "endless".
    const std::string length = coop_mode.ends_with("classic") ? "classic" : "endless";
    coop_mode = index == 0 ? "" : (index == 1 ? length : "nightmare_" + length);
    status.clear();
    return true;
}

void Duel::cycle_coop_mode() { select_mode_family((mode_family() + 1) % 3); }

void Duel::activate_mode_detail() {
    if (mode == DuelMode::client) return;
    // A plain duel has maps as its detail and opens their list; a co-op mode has its length and
    // flips it, so "nightmare_classic" becomes "nightmare_endless".
    if (mode_family() == 0) {
        previous_map_screen = screen;
        screen = DuelScreen::maps;
        return;
    }
    if (screen != DuelScreen::menu && screen != DuelScreen::relay && screen != DuelScreen::host) return;
    const bool classic = coop_mode.ends_with("classic");
    coop_mode = (mode_family() == 2 ? "nightmare_" : "") + std::string(classic ? "endless" : "classic");
}

std::string Duel::coop_label() const {
    std::string label = coop_mode;
    // The 10 is the length of "nightmare_", and the 7 below that of both "classic" and "endless".
    // So "nightmare_classic" becomes "Nightmare / classic", then "Nightmare / Six Sectors", and is
    // put in capitals at the end. An empty mode gives an empty label.
    if (label.starts_with("nightmare_")) label = "Nightmare / " + label.substr(10);
    if (label.ends_with("classic")) label = label.substr(0, label.size() - 7) + "Six Sectors";
    if (label.ends_with("endless")) label = label.substr(0, label.size() - 7) + "Endless";
    std::transform(label.begin(), label.end(), label.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return label;
}

void Duel::open_connection_guide() {
    // Kept apart from previous_map_screen, so opening the guide from the map list does not
    // overwrite the screen that list was opened from.
    previous_screen = screen;
    screen = DuelScreen::guide;
}

// == Leaving ==

void Duel::close_network() {
    if (relay) {
        // The leave message has to go out while the socket is still open, before the relay is
        // handed over or closed below.
        if (!relay->is_closed()) relay->send_binary(leave_message());
        // The game object drains the close handshake, so leaving never waits on the network.
        if (links)
            links->retire_relay(relay);
        else
            relay->close(1000, "Leaving session");
        relay.reset();
    }
    // Closed but not destroyed, because this can run from a handler inside link->poll, and poll
    // still uses the link object once the handler returns.
    if (link) link->close();
    if (ip_request) ip_request->cancel();
    chat->close_chat();
    latency_stats.reset();
    last_latency_echo_at = -1000;
    relay_code.clear();
    guest_id = 0;
    guest_verified = false;
    host_verified = false;
    reward_totals = {0, 0};
    gate.reset();
    mirror.reset();
    coop.reset_tracking();
    mode = DuelMode::none;
}

bool Duel::online_mid_match() const {
    const bool online = mode == DuelMode::host || mode == DuelMode::client;
    const bool mid_match =
        screen == DuelScreen::fight || screen == DuelScreen::countdown || screen == DuelScreen::round_over;
    // The result screen does not count, so leaving after the match is decided brings no penalty.
    // Co-op runs are left out too, as connection_error settles them through apply_run_exit.
    return !coop.active && online && mid_match;
}

void Duel::connection_error(const std::string& reason) {
    record_disconnect(reason);
    // This and the co-op exit must come before close_network, which sets the mode to none: asked
    // afterwards, online_mid_match would be false and no penalty would apply.
    if (links && online_mid_match()) links->profile.disconnect_penalty();
    if (links && coop.active) {
        links->apply_run_exit();
        coop.stop();
    }
    close_network();
    screen = DuelScreen::disconnected;
    status = reason;
    overlay = false;
}

// The staying side settles its match shards first, so the other's leaving costs it nothing.
void Duel::link_ended(const std::string& reason) {
    // Only these two reasons settle anything here. Another one, such as CONNECTION_FAILED, goes
    // straight on to connection_error.
    const bool partner_left = reason == DuelCalls::GUEST_LEFT || reason == DuelCalls::HOST_LEFT;
    if (partner_left && links) {
        // An orderly leaving of the partner secures the shards of the player left behind.
        if (coop.active) links->profile.secure_run();
        links->profile.finish_duel();
    }
    // The co-op check reports what the run showed before leaving ends it.
    if (reason == DuelCalls::GUEST_LEFT && coop.active && !test_role.empty()) coop.report_test();
    connection_error(reason);
    if (reason == DuelCalls::GUEST_LEFT && coop_mode.empty()) finish_network_test();
}

void Duel::leave_duel() {
    if (links) {
        if (online_mid_match())
            links->profile.disconnect_penalty();
        else
            links->profile.finish_duel();
    }
    coop.stop();
    close_network();
    // The listeners run last, when the run is stopped, the network closed and the mode none, so
    // they see a node that has already left.
    for (const auto& listener : leave_listeners) listener();
}

void Duel::connect_leave_requested(std::function<void()> listener) {
    leave_listeners.push_back(std::move(listener));
}

// == Seats ==

// The second seat on one computer: its rebindable actions, and I, J, K, L to aim.
InputCommand Duel::second_seat_keys(Vec2 previous_aim) const {
    // links and its options must exist; collect_input has checked both before it calls this.
    const Preferences& prefs = *links->options;
    const ActionMap& actions = prefs.input_actions();
    InputCommand command;
    command.move = actions.vector("vesk_p2_left", "vesk_p2_right", "vesk_p2_up", "vesk_p2_down");
    const Vec2 keys_aim{static_cast<double>(aim_keys[3]) - static_cast<double>(aim_keys[1]),
                        static_cast<double>(aim_keys[2]) - static_cast<double>(aim_keys[0])};
    command.aim =
        keys_aim.length_squared() > 0.0 ? keys_aim.normalized() : prefs.manual_direction(previous_aim, 1);
    command.fire = actions.pressed("vesk_p2_fire");
    command.dash = actions.pressed("vesk_p2_dash");
    command.ability = actions.pressed("vesk_p2_ability");
    command.rocket = actions.pressed("vesk_p2_rocket");
    return command;
}

// A pad first, then page touch (never for the second seat on one computer), then the keys.
DuelCommand Duel::collect_input(int slot) {
    DuelCommand out;
    if (!links || !links->options || players.size() != 2) return out;
    // The current aim is filled in before the pause check, so a paused player stands still without
    // turning away.
    out.aim = players[static_cast<std::size_t>(slot)].aim;
    if (paused_here()) return out;
    Preferences& prefs = *links->options;
    const DuelPlayer& fighter = players[static_cast<std::size_t>(slot)];
    const bool second_here = mode == DuelMode::local && slot == 1;
    const int pad = prefs.pad_for(slot, mode == DuelMode::local);
    WebTouch& touch = links->web_touch;
    const bool touch_seat = !second_here && touch.enabled();
    InputCommand command;
    // On one computer the second seat may use its pad while the page is being touched; for other
    // seats active touch input outranks the pad.
    if (prefs.wants_pad(pad, slot) && (second_here || !touch.active_input()))
        command = prefs.pad_command(pad, fighter.aim, slot);
    else if (touch_seat && (touch.active_input() || prefs.input_kind(slot) == "touch"))
        command = touch.command(prefs.manual_direction(fighter.aim, slot));
    else if (second_here)
        command = second_seat_keys(fighter.aim);
    else
        command = prefs.keyboard_command(fighter.pos, fighter.aim, slot);
    command = prefs.auto_aim_command(command, slot);
    out.move = command.move.limit_length(1.0);
    // A zero vector has no direction to normalise, so the fighter keeps its present aim.
    out.aim = command.aim.length_squared() > 0.0 ? command.aim.normalized() : fighter.aim;
    out.fire = command.fire;
    out.dash = command.dash;
    out.ability = command.ability;
    out.rocket = command.rocket;
    return out;
}

DuelCommand Duel::capture_command(int slot) const {
    const DuelPlayer& self = players[static_cast<std::size_t>(slot)];
    const DuelPlayer& other = players[static_cast<std::size_t>(1 - slot)];
    DuelCommand command;
    const Vec2 toward = other.pos - self.pos;
    // Two fighters on the same spot give a zero vector, so the old aim is kept. The slot must be 0
    // or 1, as the opponent is found as 1 - slot.
    command.aim = toward.length_squared() > 0.0 ? toward.normalized() : self.aim;
    command.fire = true;
    command.move = {0.0, slot == 0 ? 0.1 : -0.1};
    return command;
}

bool Duel::paused_here() const {
    return overlay || chat_open() || (links && links->options && links->options->active());
}

// Online each side pays its own profile and career; one computer pays nothing.
DuelPayee Duel::payee() const {
    if (mode == DuelMode::local || mode == DuelMode::none || !links) return {};
    return {&links->profile, &links->career};
}

void Duel::attach_link(std::unique_ptr<DuelLink> other, DuelMode role) {
    link = std::move(other);
    mode = role;
    local_slot = role == DuelMode::client ? 1 : 0;
    // The gate's last accepted sequence and the mirror's snapshot age belong to one connection, so
    // a new link starts with both reset.
    gate.reset();
    mirror.reset();
}

DuelLinkInbox Duel::inbox() {
    DuelLinkInbox box;
    box.command = [this](const SentCommand& sent) {
        if (mode != DuelMode::host || !guest_verified) return;
        const DuelCommand& c = sent.command;
        if (const auto accepted =
                gate.accept(sent.sequence, c.move, c.aim, c.fire, c.dash, c.ability, c.rocket, c.ammo)) {
            // The accepted command stays in place and is used again on later ticks until a newer
            // one arrives or the gate reports the guest silent, so a lost packet does not stop the
            // guest's fighter at once.
            inputs[1] = *accepted;
            if (!test_role.empty()) test_flags.set("remote_input_seen", Value(true));
        }
    };
    box.snapshot = [this](ByteView packet) {
        if (mode != DuelMode::client) return;
        const std::optional<Value> record = CoopSnapshot::decode(packet);
        if (!record) return;
        if (CoopSnapshot::is_coop(*record)) {
            if (coop.receive(*record)) note_snapshot_evidence();
            return;
        }
        // The shape is tested first, and a failed test keeps apply from running at all. Evidence
        // is noted only for a snapshot that was really applied.
        if (DuelSnapshot::has_shape(*record) && mirror.apply(*record, *this, coop_mode, payee()))
            note_snapshot_evidence();
    };
    box.disconnected = [this](const std::string& reason) { link_ended(reason); };
    box.peer_connected = [this](int id) { on_peer_connected(id); };
    box.connected = [this] { on_connected(); };
    box.room_open = [this](const std::string& message) { on_room_open(message); };
    box.call = [this](const std::string& method, const Value::Array& args, int sender) {
        on_call(method, args, sender);
    };
    return box;
}

void Duel::deliver_call(const std::string& method, const Value::Array& args, int sender) {
    DuelCalls::deliver(inbox(), method, args, sender);
}

void Duel::tick(double dt) {
    if (test_manual) return;
    if (coop.active) {
        coop_tick(dt);
        play_sounds();
        return;
    }
    if (ip_request) ip_request->poll();
    // Polled before the mode is examined: a delivered disconnect sets the mode to none, and then
    // none of the three mode ticks below runs.
    if (link) link->poll(inbox());
    latency_tick();
    driver_tick(dt);
    if (connect_timed_out(dt)) return;
    if (mode == DuelMode::local) tick_local(dt);
    if (mode == DuelMode::host) tick_host(dt);
    if (mode == DuelMode::client) tick_guest(dt);
    play_sounds();
}

void Duel::tick_local(double dt) {
    // On one computer a pause stops the whole match, clock included. Online the other side plays
    // on, so there collect_input merely returns an idle command.
    if (paused_here()) return;
    const bool scripted = capture_switch == "--capture-duel";
    for (int slot = 0; slot < 2 && screen == DuelScreen::fight; ++slot)
        inputs[static_cast<std::size_t>(slot)] = scripted ? capture_command(slot) : collect_input(slot);
    step(dt);
    ++ticks;
}

// Online, what the link delivered comes first (it may end the run); under a driver role
// the co-op check runs next. The guest sends and predicts its own command; the host and one
// computer step the shared run, the host sending a snapshot every second tick.
void Duel::coop_tick(double dt) {
    if (mode == DuelMode::host || mode == DuelMode::client) {
        if (link) link->poll(inbox());
        latency_tick();
    }
    // Asked again because polling may have ended the run through link_ended, after which there is
    // nothing left to step.
    if (!coop.active) return;
    if (!test_role.empty()) {
        driver_tick(dt);
        coop.test_driver(dt);
        if (test_done) return;
    }
    if (mode == DuelMode::client) return coop_guest_tick(dt);
    // Without this the guest's last command would be repeated for as long as nothing arrives, such
    // as a held trigger.
    if (mode == DuelMode::host && gate.silent_after(dt)) inputs[1] = neutral_command();
    if (mode == DuelMode::local && paused_here()) return;
    const bool scripted = !test_role.empty();
    inputs[0] = scripted ? coop.test_command(0) : collect_input(0);
    if (mode == DuelMode::local) inputs[1] = collect_input(1);
    coop.step(dt, inputs[0], inputs[1]);
    ++ticks;
    if (mode == DuelMode::host && ticks % CoopSnapshot::SNAPSHOT_TICKS == 0) send_snapshot();
}

void Duel::coop_guest_tick(double dt) {
    mirror.snapshot_age += dt;
    if (mirror.snapshot_age > DuelGuestMirror::SILENCE_SECONDS) {
        connection_error("Co-op host stopped responding.");
        return;
    }
    DuelCommand command = neutral_command();
    if (players.size() == 2) command.aim = players[1].aim;
    // Outside the playing screen the neutral command is still sent on every tick, which keeps the
    // host hearing from the guest while a menu is open.
    if (links->screen == Screen::playing)
        command = test_role.empty() ? collect_input(local_slot) : coop.test_command(1);
    const auto& kinds = Supplies::COMBAT_AMMO;
    const auto found = std::find(kinds.begin(), kinds.end(), links->supplies.combat_ammo(1));
    // The ammo travels as its index in COMBAT_AMMO; -1 tells the host that the loaded kind is not
    // in that list.
    command.ammo = found == kinds.end() ? -1 : static_cast<int>(found - kinds.begin());
    link->send_command(mirror.record_command(command, dt));
    // Predicts with the very command that was just sent, so the guest's own body moves now and not
    // after a round trip.
    coop.predict(command, dt);
}

void Duel::tick_host(double dt) {
    if (screen == DuelScreen::fight) inputs[0] = plays_scripted() ? test_command(0) : collect_input(0);
    if (gate.silent_after(dt)) inputs[1] = neutral_command();
    const DuelScreen before = screen;
    step(dt, payee());
    ++ticks;
    // A change of screen is sent at once and reliably, since losing it would leave the guest on
    // the old screen until a later snapshot. Ordinary snapshots go out on even ticks.
    if (screen != before || ticks % 2 == 0) send_snapshot(screen != before);
}

void Duel::tick_guest(double dt) {
    mirror.snapshot_age += dt;
    // Silence counts as a lost host only in the lobby or a match; on other screens, such as the
    // one shown while connecting, no snapshots are expected yet.
    const bool waiting = screen == DuelScreen::lobby || in_match();
    if (waiting && mirror.snapshot_age > DuelGuestMirror::SILENCE_SECONDS) {
        connection_error("The host stopped responding. Please reconnect.");
        return;
    }
    if (screen != DuelScreen::fight || players.size() != 2) return;
    const DuelCommand command = plays_scripted() ? test_command(1) : collect_input(1);
    link->send_command(mirror.record_command(command, dt));
    advance_player(1, command, dt, false);
}

void Duel::send_snapshot(bool reliable) {
    if (mode != DuelMode::host || !guest_verified || !link) return;
    if (coop.active) return send_coop_snapshot(reliable);
    const std::optional<Bytes> packet =
        DuelSnapshot::pack(*this, {.ack = gate.remote_sequence, .coop_mode = coop_mode});
    if (!packet) return;
    if (!test_role.empty()) {
        const Value* largest = test_flags.get("max_snapshot_bytes");
        const auto size = static_cast<std::int64_t>(packet->size());
        if (!largest || largest->as_int() < size) test_flags.set("max_snapshot_bytes", Value(size));
    }
    // A packet above the unreliable limit is sent reliably even if the caller did not ask for it.
    link->send_snapshot(*packet, reliable || packet->size() > DuelSnapshot::UNRELIABLE_PACKET);
}

// A packet over the call's limit is never sent; the next is tried two ticks later.
void Duel::send_coop_snapshot(bool reliable) {
    const std::optional<Bytes> packet = coop.packet();
    if (!packet) return;
    if (!test_role.empty()) test_flags.set("max_snapshot_bytes", Value(coop.max_snapshot_bytes));
    if (packet->size() > CoopSnapshot::MAX_PACKET) return;
    link->send_snapshot(*packet, reliable);
}

void Duel::play_sounds() {
    if (links)
        for (std::string_view name : sounds) links->sound(name);
    // Cleared even when there are no links to play through, so the list does not grow from tick to
    // tick.
    sounds.clear();
}

void Duel::physics_process(double dt) { tick(dt); }

void Duel::process(double dt) {
    clock_time += dt;
    update_fields();
    if (coop.active && mode == DuelMode::client) coop.animate(dt);
    for (std::size_t slot = 0; slot < players.size() && slot < 2; ++slot) {
        const Vec2 target = players[slot].pos;
        Vec2& shown = display_positions[slot];
        // The local fighter is drawn where it stands, because easing would feel like input delay.
        // The remote one is eased, but jumps when it is more than 180 units off, as after a
        // respawn.
        const bool at_once = mode == DuelMode::local || static_cast<int>(slot) == local_slot;
        if (at_once || shown.distance_to(target) > 180.0)
            shown = target;
        else
            shown += (target - shown) * (1.0 - std::exp(-22.0 * dt));
    }
    if (!capture_path.empty() && !capture_pending) {
        const double wait = capture_switch == "--capture-duel" ? FIGHT_CAPTURE_AFTER : CAPTURE_AFTER;
        // The code capture waits past its time until the relay has given a code, as the picture
        // would otherwise show none.
        const bool code_waits = capture_switch == "--capture-duel-code" && relay_code.empty();
        if (clock_time > wait && !code_waits) {
            capture_pending = true;
            // After this frame has been drawn.
            if (tree()) tree()->call_deferred([this] { take_capture(); });
        }
    }
}

void Duel::take_capture() {
    Display* display = links ? links->display : nullptr;
    // Without a display ENODEV stands in as the result; it is not zero, so the run ends with exit
    // code 1 just as after a failed save.
    const int result = display ? display->save_png(capture_path) : ENODEV;
    std::cout << "DUEL_CAPTURE=" << result << std::endl;
    if (links) links->finish_verification(result == 0 ? 0 : 1);
}

void Duel::input(InputEvent& event) {
    const KeyEvent* key = event.as<KeyEvent>();
    if (!key || key->echo) return;
    // The order must match the indices second_seat_keys reads. Physical keys are compared, so the
    // aiming block keeps its place on other keyboard layouts, and releases are recorded as well as
    // presses.
    constexpr int AIM_KEYS[] = {KEY_I, KEY_J, KEY_K, KEY_L};
    for (std::size_t i = 0; i < aim_keys.size(); ++i)
        if (key->physical == AIM_KEYS[i]) aim_keys[i] = key->pressed;
}

#include "multiplayer/duel.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iostream>
#include <optional>

#include "platform/build_info.hpp"
#include "core/main.hpp"
#include "multiplayer/duel_chat.hpp"
#include "network/net_protocol.hpp"
#include "platform/json.hpp"
#include "platform/os.hpp"
#include "platform/value_codec.hpp"
#include "platform/websocket.hpp"

namespace {
constexpr const char* NETWORK_MISSING = "The duel network is not part of this build yet.";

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

bool capture_requested() {
    for (const char* flag : CAPTURE_SWITCHES)
        if (Os::argument_value(flag)) return true;
    return false;
}

// A map value that is not a whole number counts as 0; any whole number wraps into 0..3.
int map_from(const std::string& text) {
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) number = 0;
    return static_cast<int>(((number % Duel::MAP_COUNT) + Duel::MAP_COUNT) % Duel::MAP_COUNT);
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Digits with an optional sign, as a number that fits.
std::optional<long long> whole_number(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

bool reads_as_whole_number(std::string_view text) {
    if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The port field as a number the way a player typed it: its digits in order ("28 550" is
// 28550), a "-" before them negative; no digits at all give 0.
long long port_field_value(std::string_view field) {
    std::string digits;
    bool negative = false;
    for (char c : field) {
        if (c >= '0' && c <= '9') digits += c;
        if (c == '-' && digits.empty()) negative = true;
        if (digits.size() > 9) break;  // already far outside any port
    }
    if (digits.empty()) return 0;
    const long long number = std::stoll(digits);
    return negative ? -number : number;
}

bool direct_invite_body(std::string_view body) {
    if (body.empty() || body.size() % 4 != 0) return false;
    const std::size_t first_pad = body.find('=');
    if (first_pad != std::string_view::npos && (first_pad < body.size() - 2 || body.back() != '='))
        return false;
    return std::all_of(body.begin(), body.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '=';
    });
}

Value direct_target(const std::string& address, long long port) {
    if (!Duel::valid_address(address) || port < Duel::MIN_INVITE_PORT || port > Duel::MAX_INVITE_PORT)
        return Value::Dictionary{};
    return Value::Dictionary{{"address", Value(address)}, {"port", Value(static_cast<std::int64_t>(port))}};
}

Value read_direct_invite(std::string_view body) {
    if (!direct_invite_body(body)) return Value::Dictionary{};
    const std::optional<std::string> text = NetProtocol::invite_unbase64(body);
    if (!text) return Value::Dictionary{};
    const std::size_t bar = text->find('|');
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

Duel::Duel() : Node("Duel") { chat = &add<DuelChat>(); }

std::string Duel::DEFAULT_RELAY() {
    std::string site = BuildInfo::SITE();
    if (site.starts_with("https://")) site.erase(0, 8);
    while (site.ends_with('/')) site.pop_back();
    return "wss://" + site + "/relay";
}

bool Duel::valid_address(std::string_view address) {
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
    if (NetProtocol::valid_session_code(join))
        return Value::Dictionary{{"transport", Value("relay")}, {"url", Value(relay)}, {"code", Value(join)}};
    // A number is never read as a host name.
    if (reads_as_whole_number(join)) return Value::Dictionary{};
    if (join.starts_with(NetProtocol::RELAY_INVITE_PREFIX)) return NetProtocol::parse_relay_invite(join);
    if (join.size() > MAX_JOIN_TEXT) return Value::Dictionary{};
    if (join.starts_with(DIRECT_INVITE_PREFIX))
        return read_direct_invite(join.substr(DIRECT_INVITE_PREFIX.size()));
    return direct_target(std::string(join), port_field ? port_field_value(*port_field) : DEFAULT_PORT);
}

Duel::~Duel() = default;

void Duel::enter_tree() {
    g = dynamic_cast<Main*>(parent());
    read_switches();
    answer_verification_switches();
}

void Duel::read_switches() {
    if (const auto kind = Os::argument_value("--duel-test-coop")) coop_mode = *kind;
    if (const auto map = Os::argument_value("--duel-test-map")) selected_map = map_from(*map);
}

// The drivers and captures need the duel network and screens. Rather than leave a self-check
// waiting forever, each ends at once with a failed report on its usual report line.
void Duel::answer_verification_switches() {
    const std::string role = driver_role();
    if (!role.empty()) {
        const bool coop_driver = !coop_mode.empty() && (role == "host-test" || role == "client-test");
        Value::Dictionary report{{"passed", false}, {"role", role}};
        if (coop_driver) report.set("mode", coop_mode);
        report.set("reason", NETWORK_MISSING);
        std::string error;
        std::cout << (coop_driver ? "COOP_NETWORK_REPORT=" : "DUEL_NETWORK_REPORT=")
                  << Json::write(report, error).value_or("") << std::endl;
        finish_verification_later(1);
        return;
    }
    if (capture_requested()) {
        std::cerr << "Duel screens are not part of this build yet." << std::endl;
        std::cout << "DUEL_CAPTURE=1" << std::endl;
        finish_verification_later(1);
    }
}

void Duel::finish_verification_later(int code) {
    if (!g || !tree()) return;
    Main* game = g;
    tree()->call_deferred([game, code] { game->finish_verification(code); });
}

bool Duel::chat_open() const { return chat && chat->is_open(); }

Color Duel::bullet_color_for(int slot) const { return slot == 0 ? CYAN : ORANGE; }

void Duel::begin_round() {
    arena_time = 0.0;
    feature_cooldowns = {0.0, 0.0};
    maps_seen.insert(current_map);
    map_history.push_back({match_number, round_number, current_map});
    if (map_history.size() > MAP_HISTORY_LIMIT)
        map_history.erase(map_history.begin(),
                          map_history.end() - static_cast<std::ptrdiff_t>(MAP_HISTORY_LIMIT));
    input_history.clear();
    overlay = false;
}

void Duel::close_network() {
    if (relay) {
        if (!relay->is_closed()) relay->send_binary(leave_message());
        // The game object drains the close handshake, so leaving never waits on the network.
        if (g)
            g->retire_relay(relay);
        else
            relay->close(1000, "Leaving session");
        relay.reset();
    }
    relay_code.clear();
    guest_id = 0;
    guest_verified = false;
    host_verified = false;
    reward_totals = {0, 0};
    reward_received = 0;
    mode = DuelMode::none;
    input_history.clear();
}

void Duel::leave_duel() {
    // Settling a run or a fight needs the co-op run and the duel fight, which cannot be under
    // way yet; stopping and closing are still done so that nothing is left open.
    if (g) coop.stop(*g);
    close_network();
    for (const auto& listener : leave_listeners) listener();
}

void Duel::connect_leave_requested(std::function<void()> listener) {
    leave_listeners.push_back(std::move(listener));
}

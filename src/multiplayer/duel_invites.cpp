// The lobby's invites and typed fields: the LAN address written into direct invites, the
// internet address asked of an IP-echo service, the invite or session code put on the
// clipboard, and the join, invite address and port fields the screens show.

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "multiplayer/duel.hpp"
#include "multiplayer/duel_fields.hpp"
#include "multiplayer/relay_duel_link.hpp"
#include "network/net_protocol.hpp"
#include "platform/build_info.hpp"
#include "platform/net/http_client.hpp"
#include "platform/net/ip_address.hpp"
#include "platform/os.hpp"
#include "platform/ui/focus_manager.hpp"
#include "platform/ui/line_edit.hpp"

namespace {
constexpr std::chrono::seconds LOOKUP_TIMEOUT{7};
// A bare address fits easily, while a whole web page does not.
constexpr std::size_t LOOKUP_REPLY_BYTES = 128;

// Strips spaces, control bytes and DEL from both ends. The cast matters where char is signed:
// bytes from 0x80 up would otherwise be negative and count as blank.
std::string trimmed(std::string_view text) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// 172.16.0.0 to 172.31.255.255.
bool private_172(const std::string& address) {
    if (!address.starts_with("172.")) return false;
    int second = -1;
    char dot = 0;
    // Both conversions must succeed. After the prefix, "20.1.5" gives 20 and a dot and passes,
    // "200.1.5" gives 200 and fails the range, and a lone "20" has no dot to read.
    return std::sscanf(address.c_str() + 4, "%3d%c", &second, &dot) == 2 && dot == '.' && second >= 16 &&
           second <= 31;
}
}  // namespace

// Picks the address a friend on the same network can most likely reach. The three prefixes of the
// first pass rank equally, so list order decides among them; a 172.20 address listed before a 10.
// address still loses to it. Loopback is the answer when neither pass finds one.
std::string Duel::local_address(const std::vector<std::string>& addresses) {
    for (const std::string& address : addresses)
        if (address.starts_with("192.168.") || address.starts_with("10.") || address.starts_with("100."))
            return address;
    for (const std::string& address : addresses)
        if (private_172(address)) return address;
    return "127.0.0.1";
}

std::string Duel::local_address() { return local_address(IpAddress::local_addresses()); }

std::string Duel::ip_echo_name() {
    // Drops the eight characters of the scheme. An address without a path is kept whole below,
    // since find then gives npos.
    std::string name = BuildInfo::IP_ECHO().substr(8);  // always https://
    return name.substr(0, name.find('/'));
}

void Duel::copy_invite() {
    const FocusManager* focus = FocusManager::of(*this);
    // Without a clipboard to write to, an empty function stands in, so the paths below need no
    // check of their own.
    const std::function<void(const std::string&)> put =
        focus && focus->clipboard().set ? focus->clipboard().set : [](const std::string&) {};
    const auto* relay_link = dynamic_cast<const RelayDuelLink*>(link.get());
    if (relay && relay_link && relay_link->registered()) {
        const RelayTarget& room = relay_link->target();
        // The short numeric code is preferred. A room opened without one is shared as a full
        // invite holding URL, room and key.
        if (!relay_code.empty()) {
            put(relay_code);
            status = "Seven-digit session code copied. Share it only with your friend.";
        } else {
            put(NetProtocol::make_relay_invite(room.url, room.room, room.key));
            status = "Compatible relay invite copied.";
        }
        return;
    }
    const std::string address = trimmed(fields->invite_address().text());
    if (!valid_address(address)) {
        status = "Enter a valid host address before copying an invite.";
        return;
    }
    // test_port is the port start_host stored, not the present text of the port field.
    put(make_invite(address, test_port));
    status = "Invite copied. Your friend can paste it into JOIN DUEL.";
}

// Only fills the join field; joining still takes a separate step. Without a readable clipboard the
// field keeps its text.
void Duel::paste_invite() {
    const FocusManager* focus = FocusManager::of(*this);
    if (focus && focus->clipboard().get) fields->join().set_text(focus->clipboard().get());
}

void Duel::request_public_ip() {
    // Made on the first request and reused by later ones.
    if (!ip_request)
        ip_request = std::make_unique<HttpClient>(HttpClientSettings{.timeout = LOOKUP_TIMEOUT,
                                                                     .max_reply_bytes = LOOKUP_REPLY_BYTES,
                                                                     .accept_compressed = false,
                                                                     .ca_file = {}});
    // Set before the request, so that a failure to start can replace it.
    status = "Checking internet address with " + ip_echo_name() + " (HTTPS)...";
    if (!ip_request->get(BuildInfo::IP_ECHO(), [this](const HttpResult& reply) { on_public_ip(reply); }))
        status = "Lookup could not start. You can enter the address yourself.";
}

// A reply for a lobby the host has left changes nothing.
void Duel::on_public_ip(const HttpResult& reply) {
    if (screen != DuelScreen::lobby || mode != DuelMode::host) return;
    const std::string address = trimmed(reply.body);
    // A full reply with status 200 may still be some web page, so the text itself must also be an
    // address. Otherwise the typed address is left as it was.
    const bool valid =
        reply.result == HttpResult::COMPLETE && reply.status == 200 && IpAddress::valid(address);
    if (valid) {
        fields->invite_address().set_text(address);
        status =
            "Internet address added. Host must still be reachable on UDP " + std::to_string(test_port) + ".";
    } else {
        status = "Address lookup failed. Enter your public or VPN address manually.";
    }
    // Comes after the status is set, because the lookup role reports that text as its reason for
    // failing.
    finish_lookup_test(valid, address);
}

// == Typed fields ==

void Duel::update_fields() { fields->show_for(screen, mode == DuelMode::host && !relay, Os::is_web()); }

// Collects the digits and skips everything else: "70a00" gives 7000, empty text gives 0, and a
// minus counts only before the first digit. The loop ends at the tenth digit, which long long
// still holds.
long long Duel::port_number(std::string_view text) {
    long long number = 0;
    bool negative = false;
    int digits = 0;
    for (char c : text) {
        if (c == '-' && digits == 0) negative = true;
        if (c < '0' || c > '9') continue;
        number = number * 10 + (c - '0');
        if (++digits > 9) break;  // already far outside any port
    }
    return negative ? -number : number;
}

// Clamps to one step outside the allowed range, so the number fits an int and a wrong entry stays
// wrong. With ports 1024 to 65535, "99999" becomes 65536 and an empty field 1023, both of which
// start_host refuses.
int Duel::typed_port() const {
    return static_cast<int>(
        std::clamp<long long>(port_number(fields->port().text()), MIN_INVITE_PORT - 1, MAX_INVITE_PORT + 1));
}

std::optional<std::string_view> Duel::port_text() const {
    // The web build never shows the port field, so its preset text must not pass for the player's
    // choice.
    if (Os::is_web()) return std::nullopt;
    return fields->port().text();
}

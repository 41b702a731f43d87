/*
 * Decides whether a call, an id, an address or an invite is acceptable on the duel link. A call is
 * looked up in its sender's table, then checked for argument count, then for the type and size of
 * each argument, and last by the call's own bounds function, which relies on the earlier steps.
 * Relay invites are a prefix and a URL-friendly base64 text around a JSON list; reading one reuses
 * the address and hex checks and ends by building the invite again for comparison.
 */
#include "network/net_protocol.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <regex>

#include "network/crew_identity.hpp"
#include "platform/build_info.hpp"
#include "platform/crypto.hpp"
#include "platform/json.hpp"

namespace {
using Arg = NetProtocol::Arg;

// Both ends are included. The type test comes first so that as_int is read only from a whole
// number.
bool whole_in(const Value& value, std::int64_t low, std::int64_t high) {
    return value.is_int() && value.as_int() >= low && value.as_int() <= high;
}

// Exactly two entries, each passing `entry`.
template <class Rule>
bool pair_of(const Value& list, Rule entry) {
    // A value that gives no list is refused here, before its size is read.
    const Value::Array* entries = list.as_array();
    return entries && entries->size() == 2 && entry((*entries)[0]) && entry((*entries)[1]);
}

// An empty name passes; only the type and the upper length are checked.
bool name_fits(const Value& name) {
    return name.is_string() && NetProtocol::text_length(name.as_string()) <= NetProtocol::MAX_NAME;
}
bool rank_fits(const Value& rank) { return whole_in(rank, 0, NetProtocol::MAX_RANK); }
bool mask_fits(const Value& mask) { return whole_in(mask, 0, NetProtocol::MAX_GATE_MASK); }

// A 2D vector travels as two 32-bit floats.
bool single_float(double number) {
    // A finite double can still be too large for a float: 1e39 is refused because the float
    // maximum is about 3.4e38.
    return std::isfinite(number) && std::fabs(number) <= std::numeric_limits<float>::max();
}

// valid_call runs the bounds functions only after the count and types have passed, so args[0] is
// there and is a whole number.
bool nonce_bounds(const Value::Array& args) { return whole_in(args[0], 1, NetProtocol::MAX_NONCE); }

// Names are always present; the other lists only when sent.
bool receive_identity_bounds(const Value::Array& args) {
    // The position in this list is the argument's position: names, ranks, masks, tags. The loop
    // has no check against the rule count; it stays inside because valid_call admits at most four
    // arguments. A fifth argument in the table needs a fifth rule here.
    const std::vector<bool (*)(const Value&)> rules = {
        name_fits, rank_fits, mask_fits, [](const Value& tag) { return CrewIdentity::valid_tag(tag); }};
    for (std::size_t i = 0; i < args.size(); ++i)
        if (!pair_of(args[i], rules[i])) return false;
    return true;
}

bool remote_identity_bounds(const Value::Array& args) {
    if (!name_fits(args[0])) return false;
    // Each later argument is tested only when the count shows it was sent. With two arguments the
    // name and rank are checked, and the last line then passes without touching args[3].
    if (args.size() > 1 && !rank_fits(args[1])) return false;
    if (args.size() > 2 && !mask_fits(args[2])) return false;
    return args.size() <= 3 || CrewIdentity::valid_tag(args[3]);
}

bool receive_chat_bounds(const Value::Array& args) {
    // The first argument needs no type test, since the table entry already demands a whole number.
    return args[0].as_int() >= 1 && whole_in(args[1], 0, 1);
}

// Index of the optional eighth argument of submit_input. With seven arguments the bounds function
// passes at once; with eight, the last must be from -1 to 4. It has to stay in step with the 7
// among that call's shorter counts.
constexpr std::size_t SUBMIT_INPUT_AMMO = 7;
bool submit_input_bounds(const Value::Array& args) {
    return args.size() <= SUBMIT_INPUT_AMMO || whole_in(args[SUBMIT_INPUT_AMMO], -1, 4);
}

// Decimal digits only, as a number that fits; nothing for anything else.
std::optional<long long> digits_value(std::string_view text) {
    long long number = 0;
    // from_chars alone would take "-5", so the digits are tested first. The empty test is separate
    // because all_of is true for an empty range.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Digits alone can still overflow: a number beyond long long ends in an error and gives
    // nothing.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

// Gives one part more than there are separators, keeping empty ones: "10..1" becomes "10", "" and
// "1". The parts are views into `text`, which has to outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::optional<std::array<int, 4>> ipv4_numbers(std::string_view text) {
    const std::vector<std::string_view> parts = split(text, '.');
    if (parts.size() != 4) return std::nullopt;
    std::array<int, 4> numbers{};
    for (std::size_t i = 0; i < 4; ++i) {
        // Each part needs one to three digits, so the empty part of "10..0.1" is refused, as is
        // "256" by the range test below.
        const auto number = parts[i].size() <= 3 ? digits_value(parts[i]) : std::nullopt;
        if (!number || *number > 255) return std::nullopt;
        numbers[i] = static_cast<int>(*number);
    }
    return numbers;
}

// Accepts "=" at any position; misplaced padding is left to the decoding and the final comparison
// in parse_relay_invite.
bool invite_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '=';
}
}  // namespace

const std::string NetProtocol::VERSION = BuildInfo::PROTOCOL();

// Each entry gives the name, the argument types, the shorter counts also taken, the text limit and
// the bounds function. The types are in wire order, and a shorter call drops arguments from the
// end: receive_identity with one argument carries the names alone.
const std::vector<NetProtocol::Call> NetProtocol::HOST_METHODS = {
    {"latency_ping", {Arg::Whole}, {}, MAX_TEXT, nonce_bounds},
    {"latency_pong", {Arg::Whole}, {}, MAX_TEXT, nonce_bounds},
    {"receive_initial", {Arg::Text}, {}, MAX_TEXT, nullptr},
    {"reject_version", {}, {}, MAX_TEXT, nullptr},
    {"receive_snapshot", {Arg::Bytes}, {}, MAX_TEXT, nullptr},
    {"receive_transition", {Arg::Bytes}, {}, MAX_TEXT, nullptr},
    {"receive_identity",
     {Arg::List, Arg::List, Arg::List, Arg::List},
     {1, 2, 3},
     MAX_TEXT,
     receive_identity_bounds},
    {"receive_chat", {Arg::Whole, Arg::Whole, Arg::Text}, {}, MAX_CHAT, receive_chat_bounds},
};

// The latency calls stand in both tables because either side may send them. The shorter count 7
// lets submit_input arrive without its last whole number.
const std::vector<NetProtocol::Call> NetProtocol::GUEST_METHODS = {
    {"latency_ping", {Arg::Whole}, {}, MAX_TEXT, nonce_bounds},
    {"latency_pong", {Arg::Whole}, {}, MAX_TEXT, nonce_bounds},
    {"register_version", {Arg::Text}, {}, MAX_TEXT, nullptr},
    {"remote_ready", {}, {}, MAX_TEXT, nullptr},
    {"remote_loadout", {Arg::Whole}, {}, MAX_TEXT, nullptr},
    {"remote_rematch", {}, {}, MAX_TEXT, nullptr},
    {"submit_input",
     {Arg::Whole, Arg::Vector, Arg::Vector, Arg::Flag, Arg::Flag, Arg::Flag, Arg::Flag, Arg::Whole},
     {7},
     MAX_TEXT,
     submit_input_bounds},
    {"remote_identity",
     {Arg::Text, Arg::Whole, Arg::Whole, Arg::Text},
     {1, 2, 3},
     MAX_TEXT,
     remote_identity_bounds},
    {"remote_chat", {Arg::Text}, {}, MAX_CHAT, nullptr},
};

// ---- Calls ----

bool NetProtocol::matches(const Value& value, Arg type) {
    switch (type) {
        case Arg::Whole:
            return value.is_int();
        case Arg::Text:
            return value.is_string();
        case Arg::Flag:
            return value.is_bool();
        case Arg::Vector:
            return value.is_vec2();
        case Arg::Bytes:
            return value.is_bytes();
        case Arg::List:
            return value.is_array();
        case Arg::Record:
            return value.is_dictionary();
    }
    // Reached only by a value outside the enumerators, as the switch answers for each of them.
    return false;
}

// A two-byte letter such as "é" (C3 A9) counts once, because its second byte is skipped. The bytes
// are not checked for being well-formed UTF-8.
std::size_t NetProtocol::text_length(const std::string& text) {
    // Continuation bytes (10xxxxxx) do not start a character.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The sender picks the table, so a name known only to the other side gives null just as an unknown
// name does. The pointer refers to an entry of a constant table and need not be freed.
const NetProtocol::Call* NetProtocol::find_call(std::string_view method, std::int64_t sender) {
    if (sender != HOST_SENDER && sender != GUEST_SENDER) return nullptr;
    const std::vector<Call>& table = sender == HOST_SENDER ? HOST_METHODS : GUEST_METHODS;
    for (const Call& call : table)
        if (call.name == method) return &call;
    return nullptr;
}

bool NetProtocol::generic_limits(const Value& value, const Call& call) {
    if (value.is_string()) return text_length(value.as_string()) <= call.max_text;
    if (value.is_bytes()) return value.as_bytes()->size() <= MAX_BYTES;
    if (value.is_vec2()) return single_float(value.as_vec2().x) && single_float(value.as_vec2().y);
    // Whole numbers, flags, lists and records have no general limit, so what a list holds is
    // checked only by the call's bounds function.
    return true;
}

bool NetProtocol::valid_call(std::string_view method, const Value::Array& args, std::int64_t sender) {
    const Call* call = find_call(method, sender);
    if (!call) return false;
    // For remote_identity the full count is 4 and the shorter ones are 1, 2 and 3, so no arguments
    // or five are refused. This must come before the loop, which uses the same index for the
    // arguments and the table's types.
    const bool shorter_taken =
        std::find(call->also_counts.begin(), call->also_counts.end(), args.size()) != call->also_counts.end();
    if (args.size() != call->args.size() && !shorter_taken) return false;
    for (std::size_t i = 0; i < args.size(); ++i)
        if (!matches(args[i], call->args[i]) || !generic_limits(args[i], *call)) return false;
    // Runs last because the bounds functions index the arguments without testing that they exist.
    return !call->bounds || call->bounds(args);
}

// ---- Ids and addresses ----

bool NetProtocol::hex_key(std::string_view text, std::size_t size) {
    return text.size() == size && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool NetProtocol::private_address(std::string_view text) {
    if (text == "localhost") return true;
    // A colon means an IPv6 address or an address with a port; the caller has to pass the bare
    // host.
    if (text.find(':') != std::string_view::npos) return false;
    const auto numbers = ipv4_numbers(text);
    if (!numbers) return false;
    const int first = (*numbers)[0], second = (*numbers)[1];
    return first == 10 || first == 127 || (first == 192 && second == 168) ||
           (first == 172 && second >= 16 && second <= 31) || (first == 100 && second >= 64 && second <= 127);
}

bool NetProtocol::valid_session_code(std::string_view text) {
    // The length is tested first, so text[0] is read only when it exists. What passes is 1000000
    // to 9999999.
    return text.size() == SESSION_CODE_DIGITS && text[0] != '0' &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool NetProtocol::valid_relay_url(std::string_view text) {
    if (text.size() > MAX_RELAY_URL) return false;
    // Group 1 is the scheme, 2 the host, 3 the port digits and 4 the path, and the code below
    // relies on these positions. The host set has no "@", ":" or brackets, and the path set has no
    // "?" or "#", which is how credentials, IPv6 hosts, queries and fragments are kept out. Being
    // static, the pattern is built once.
    static const std::regex RELAY_URL("^(wss?://)([a-zA-Z0-9.-]+)(?::([0-9]{1,5}))?(/[a-zA-Z0-9._~%/-]*)?$");
    std::match_results<std::string_view::const_iterator> parts;
    if (!std::regex_match(text.begin(), text.end(), parts, RELAY_URL)) return false;
    if (parts[3].matched) {
        const auto port =
            digits_value(std::string_view(&*parts[3].first, static_cast<std::size_t>(parts[3].length())));
        // The pattern allows one to five digits, so 0 and 99999 get this far and are refused here.
        if (!port || *port < 1 || *port > 65535) return false;
    }
    return parts[1].str() == "wss://" || private_address(parts[2].str());
}

// ---- Relay invites ----

std::string NetProtocol::invite_base64(std::string_view text) {
    std::string encoded =
        Crypto::base64_encode(ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    std::replace(encoded.begin(), encoded.end(), '+', '-');
    std::replace(encoded.begin(), encoded.end(), '/', '_');
    return encoded;
}

// Undoes the two replacements of invite_base64 before decoding. The result is raw bytes in a
// string and may be no readable text.
std::optional<std::string> NetProtocol::invite_unbase64(std::string_view text) {
    std::string standard(text);
    std::replace(standard.begin(), standard.end(), '-', '+');
    std::replace(standard.begin(), standard.end(), '_', '/');
    const std::optional<Bytes> bytes = Crypto::base64_decode(standard);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::string NetProtocol::make_relay_invite(const std::string& url, const std::string& room,
                                           const std::string& key) {
    std::string error;
    // parse_relay_invite reads these four entries by position, so their order is part of the
    // invite format. The address and ids are not checked here; a caller that passes bad ones gets
    // an invite the reader refuses.
    const std::string payload = Json::write(Value::Array{VERSION, url, room, key}, error).value_or("");
    return std::string(RELAY_INVITE_PREFIX) + invite_base64(payload);
}

Value NetProtocol::parse_relay_invite(std::string_view text) {
    // The length limit covers the whole invite with its prefix and is applied before anything is
    // decoded.
    if (!text.starts_with(RELAY_INVITE_PREFIX) || text.size() > MAX_RELAY_INVITE) return Value::Dictionary{};
    const std::string_view rest = text.substr(RELAY_INVITE_PREFIX.size());
    // Padded base64 comes in groups of four characters, so a cut-off invite is usually caught by
    // its length.
    if (rest.empty() || rest.size() % 4 != 0 || !std::all_of(rest.begin(), rest.end(), invite_character))
        return Value::Dictionary{};
    const std::optional<std::string> payload = invite_unbase64(rest);
    // A looser spelling that this parse lets through still fails the comparison with the rebuilt
    // invite below.
    const std::optional<Value> document = payload ? Json::parse_loosely(*payload) : std::nullopt;
    const Value::Array* entries = document ? document->as_array() : nullptr;
    if (!entries || entries->size() != 4) return Value::Dictionary{};
    // Every entry must be a text before as_string reads it.
    for (const Value& entry : *entries)
        if (!entry.is_string()) return Value::Dictionary{};
    const auto tag = (*entries)[0].as_string(), url = (*entries)[1].as_string(),
               room = (*entries)[2].as_string(), key = (*entries)[3].as_string();
    // The first entry must equal this build's protocol tag, so an invite made under another tag is
    // refused even when the rest is right.
    if (tag != VERSION || !valid_relay_url(url) || !hex_key(room, ROOM_ID_DIGITS) ||
        !hex_key(key, ROOM_KEY_DIGITS))
        return Value::Dictionary{};
    // One spelling only: any other form of the same content is someone else's text.
    if (make_relay_invite(url, room, key) != text) return Value::Dictionary{};
    return Value::Dictionary{
        {"transport", Value("relay")}, {"url", Value(url)}, {"room", Value(room)}, {"key", Value(key)}};
}

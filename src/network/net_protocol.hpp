#pragma once
// Wire rules of the duel link and the checks shared across the online subsystems: the
// protocol tag, the two call tables with `valid_call`, fixed-length hexadecimal ids,
// private addresses, session codes, relay addresses and relay invites. No state.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.hpp"

class NetProtocol {
public:
    // Argument types are matched exactly: a whole number never passes for a text.
    enum class Arg { Whole, Text, Flag, Vector, Bytes, List, Record };

    struct Call {
        std::string_view name;
        std::vector<Arg> args;
        // Shorter argument counts that are also taken (the leading entries only).
        std::vector<std::size_t> also_counts;
        std::size_t max_text = MAX_TEXT;
        // The call's own bounds, past the generic type and size checks; null when none.
        bool (*bounds)(const Value::Array& args) = nullptr;
    };

    static constexpr std::size_t MAX_TEXT = 64;      // characters of a text argument
    static constexpr std::size_t MAX_CHAT = 160;     // characters of a chat line
    static constexpr std::size_t MAX_BYTES = 16384;  // a snapshot or transition packet
    static constexpr std::size_t MAX_NAME = 20;
    static constexpr std::int64_t MAX_NONCE = 2147483647;
    static constexpr std::int64_t MAX_RANK = 19;
    static constexpr std::int64_t MAX_GATE_MASK = 15;
    static constexpr int HOST_SENDER = 1;
    static constexpr int GUEST_SENDER = 2;
    static constexpr std::size_t SESSION_CODE_DIGITS = 7;
    static constexpr std::size_t ROOM_ID_DIGITS = 12;
    static constexpr std::size_t ROOM_KEY_DIGITS = 32;
    static constexpr std::size_t MAX_RELAY_URL = 256;
    static constexpr std::size_t MAX_RELAY_INVITE = 1024;
    static constexpr std::string_view RELAY_INVITE_PREFIX = "VK2-";

    static const std::string VERSION;
    static const std::vector<Call> HOST_METHODS;
    static const std::vector<Call> GUEST_METHODS;

    // Sender 1 is the host, 2 the guest; any other sender is refused.
    static bool valid_call(std::string_view method, const Value::Array& args, std::int64_t sender);

    // Exactly `size` characters of 0-9 and a-f. Upper case is refused so that one id has one
    // spelling (a slot folder or a room can never be named twice).
    static bool hex_key(std::string_view text, std::size_t size);
    // "localhost", loopback and the private and shared IPv4 ranges; never an IPv6 address.
    static bool private_address(std::string_view text);
    static bool valid_session_code(std::string_view text);
    // wss:// anywhere, ws:// only to a private address; no credentials, query or fragment.
    static bool valid_relay_url(std::string_view text);
    static std::string make_relay_invite(const std::string& url, const std::string& room,
                                         const std::string& key);
    // {"transport": "relay", "url", "room", "key"}, or an empty record when refused.
    static Value parse_relay_invite(std::string_view text);

    // Shared with the second relay protocol's rules.
    static bool matches(const Value& value, Arg type);
    static std::size_t text_length(const std::string& text);  // in characters, not bytes
    // Base64 with "-" for "+" and "_" for "/", closing "=" kept, as invites carry it.
    static std::string invite_base64(std::string_view text);
    static std::optional<std::string> invite_unbase64(std::string_view text);

private:
    static const Call* find_call(std::string_view method, std::int64_t sender);
    static bool generic_limits(const Value& value, const Call& call);
};

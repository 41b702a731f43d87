#include "network/net_protocol.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "network/quorrel_relay_protocol.hpp"

namespace {
using Array = Value::Array;
const double INF = std::numeric_limits<double>::infinity();

struct CallCase {
    const char* label;
    const char* method;
    Array args;
    std::int64_t sender;
    bool valid;
};

Array input_args(Vec2 move = {1, 0}) {
    return {Value(5), Value(move), Value(Vec2{0, 1}), Value(true), Value(false), Value(false), Value(true)};
}

Array with(Array args, Value extra) {
    args.push_back(std::move(extra));
    return args;
}

std::string repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

Array pair(Value a, Value b) { return {std::move(a), std::move(b)}; }

Value::Dictionary quorrel_input(Vec2 move = {1, 0}, std::int64_t skill = -1) {
    return {{"move", Value(move)},
            {"aim", Value(Vec2{0, -1})},
            {"attack", Value(true)},
            {"skill", Value(skill)},
            {"shop", Value(3)}};
}
}  // namespace

TEST(NetProtocol, TheTagIsThisBuildsDuelVersion) { EXPECT_EQ(NetProtocol::VERSION, "VESK-DUEL-8.9.6.6.0"); }

TEST(NetProtocol, ValidCallTakesOnlyEachSidesCallsWithExactTypesAndBounds) {
    const std::string long_chat(161, 'x');
    const CallCase cases[] = {
        {"ping from host", "latency_ping", {Value(1)}, 1, true},
        {"pong from guest", "latency_pong", {Value(1)}, 2, true},
        {"highest nonce", "latency_ping", {Value(2147483647)}, 2, true},
        {"nonce 0", "latency_ping", {Value(0)}, 1, false},
        {"nonce -1", "latency_pong", {Value(-1)}, 2, false},
        {"nonce past 31 bits", "latency_ping", {Value(std::int64_t{2147483648})}, 2, false},
        {"nonce as text", "latency_pong", {Value("1")}, 1, false},
        {"two nonces", "latency_ping", {Value(1), Value(2)}, 1, false},
        {"sender 0", "latency_ping", {Value(1)}, 0, false},
        {"sender 3", "remote_ready", {}, 3, false},
        {"name in neither table", "queue_free", {}, 2, false},
        {"loadout whole number", "remote_loadout", {Value(2)}, 2, true},
        {"loadout as text", "remote_loadout", {Value("2")}, 2, false},
        {"guest sends a host call", "receive_initial", {Value("VESK-DUEL-8.9.6.6.0")}, 2, false},
        {"host sends a guest call", "remote_ready", {}, 1, false},
        {"initial tag of 64", "receive_initial", {Value(std::string(64, 'v'))}, 1, true},
        {"initial tag of 65", "receive_initial", {Value(std::string(65, 'v'))}, 1, false},
        {"reject version with an argument", "reject_version", {Value(1)}, 1, false},
        {"identity name, rank 18, mask 15", "remote_identity", {Value("Runner"), Value(18), Value(15)}, 2, true},
        {"identity with tag", "remote_identity", {Value("Runner"), Value(1), Value(0), Value("ACE")}, 2, true},
        {"identity name only", "remote_identity", {Value("Runner")}, 2, true},
        {"identity rank 20", "remote_identity", {Value("Runner"), Value(20)}, 2, false},
        {"identity mask 16", "remote_identity", {Value("Runner"), Value(1), Value(16)}, 2, false},
        {"identity lower-case tag", "remote_identity", {Value("Runner"), Value(1), Value(0), Value("ace")}, 2, false},
        {"identity name of 21", "remote_identity", {Value(std::string(21, 'n'))}, 2, false},
        {"identity with no arguments", "remote_identity", {}, 2, false},
        {"identity lists", "receive_identity",
         {Value(pair(Value("A"), Value("B"))), Value(pair(Value(19), Value(18))), Value(pair(Value(15), Value(7)))},
         1, true},
        {"identity lists with tags", "receive_identity",
         {Value(pair(Value("A"), Value("B"))), Value(pair(Value(0), Value(0))), Value(pair(Value(0), Value(0))),
          Value(pair(Value(""), Value("ACE")))},
         1, true},
        {"ranks list of one", "receive_identity",
         {Value(pair(Value("A"), Value("B"))), Value(Array{Value(19)})}, 1, false},
        {"names list holding a number", "receive_identity", {Value(pair(Value("A"), Value(12)))}, 1, false},
        {"ring of 16", "receive_identity",
         {Value(pair(Value("A"), Value("B"))), Value(pair(Value(0), Value(0))), Value(pair(Value(16), Value(0)))},
         1, false},
        {"tag that is no text", "receive_identity",
         {Value(pair(Value("A"), Value("B"))), Value(pair(Value(0), Value(0))), Value(pair(Value(0), Value(0))),
          Value(pair(Value(), Value("ACE")))},
         1, false},
        {"guest chat", "remote_chat", {Value("gg")}, 2, true},
        {"chat of 160", "remote_chat", {Value(std::string(160, 'x'))}, 2, true},
        {"chat of 161", "remote_chat", {Value(long_chat)}, 2, false},
        {"chat of 160 two-byte characters", "remote_chat", {Value(repeat("\xC3\xA9", 160))}, 2, true},
        {"chat of 161 two-byte characters", "remote_chat", {Value(repeat("\xC3\xA9", 161))}, 2, false},
        {"host chat", "receive_chat", {Value(1), Value(1), Value("hi")}, 1, true},
        {"host chat from the guest", "receive_chat", {Value(1), Value(1), Value("hi")}, 2, false},
        {"chat sequence 0", "receive_chat", {Value(0), Value(1), Value("hi")}, 1, false},
        {"chat slot 2", "receive_chat", {Value(1), Value(2), Value("hi")}, 1, false},
        {"snapshot of 16384", "receive_snapshot", {Value(Bytes(16384, 1))}, 1, true},
        {"snapshot of 16385", "receive_snapshot", {Value(Bytes(16385, 1))}, 1, false},
        {"transition as text", "receive_transition", {Value("abc")}, 1, false},
        {"input of seven", "submit_input", input_args(), 2, true},
        {"input with ammo 4", "submit_input", with(input_args(), Value(4)), 2, true},
        {"input with ammo 5", "submit_input", with(input_args(), Value(5)), 2, false},
        {"input with ammo -2", "submit_input", with(input_args(), Value(-2)), 2, false},
        {"input of six", "submit_input", [] { Array a = input_args(); a.pop_back(); return a; }(), 2, false},
        {"input with an infinite move", "submit_input", input_args({INF, 0}), 2, false},
        {"input with a NaN move", "submit_input", input_args({std::nan(""), 0}), 2, false},
        {"input with a move past the 32-bit range", "submit_input", input_args({1e39, 0}), 2, false},
        {"input with a whole number for a flag", "submit_input",
         [] { Array a = input_args(); a[3] = Value(1); return a; }(), 2, false},
    };
    for (const CallCase& c : cases)
        EXPECT_EQ(NetProtocol::valid_call(c.method, c.args, c.sender), c.valid) << c.label;
}

TEST(QuorrelRelayProtocol, ValidCallFollowsItsOwnTables) {
    const CallCase cases[] = {
        {"register from the guest", "register", {Value("pilot"), Value(1)}, 2, true},
        {"register from the host", "register", {Value("pilot"), Value(1)}, 1, false},
        {"ready with an argument", "remote_ready", {Value(1)}, 2, false},
        {"ready", "remote_ready", {}, 2, true},
        {"input at full stick", "submit_input", {Value(1), Value(quorrel_input())}, 2, true},
        {"move of 1.02", "submit_input", {Value(1), Value(quorrel_input({1.02, 0}))}, 2, false},
        {"skill of 4", "submit_input", {Value(1), Value(quorrel_input({1, 0}, 4))}, 2, false},
        {"infinite aim",
         "submit_input",
         {Value(1),
          [] {
              Value v(quorrel_input());
              v.set("aim", Value(Vec2{INF, 0}));
              return v;
          }()},
         2,
         false},
        {"sixth entry",
         "submit_input",
         {Value(1),
          [] {
              Value v(quorrel_input());
              v.set("extra", Value(1));
              return v;
          }()},
         2,
         false},
        {"input missing its attack",
         "submit_input",
         {Value(1),
          [] {
              Value v(quorrel_input());
              v.erase("attack");
              v.set("atack", Value(true));
              return v;
          }()},
         2,
         false},
        {"state of 16000", "receive_state", {Value(Bytes(16000, 0))}, 1, true},
        {"state of 16001", "receive_state", {Value(Bytes(16001, 0))}, 1, false},
        {"lobby of two lists of six",
         "lobby_state",
         {Value(Array(6, Value(1))), Value(Array(6, Value("x")))},
         1,
         true},
        {"lobby list of seven", "lobby_state", {Value(Array(7, Value(1))), Value(Array{})}, 1, false},
        {"refuse of 120", "refuse", {Value(std::string(120, 'r'))}, 1, true},
        {"refuse of 121", "refuse", {Value(std::string(121, 'r'))}, 1, false},
        {"a duel call", "remote_loadout", {Value(1)}, 2, false},
    };
    for (const CallCase& c : cases)
        EXPECT_EQ(QuorrelRelayProtocol::valid_call(c.method, c.args, c.sender), c.valid) << c.label;
}

TEST(NetProtocol, HexKeyTakesOnlyExactLowerCaseHex) {
    const std::string key32 = "0123456789abcdef0123456789abcdef";
    const struct {
        const char* label;
        std::string text;
        std::size_t size;
        bool valid;
    } cases[] = {
        {"exact", key32, 32, true},
        {"upper case", "0123456789ABCDEF0123456789ABCDEF", 32, false},
        {"one short", key32.substr(1), 32, false},
        {"one long", key32 + "0", 32, false},
        {"non-hex letter", "0123456789abcdef0123456789abcdeg", 32, false},
        {"path characters", "../../old-save", 14, false},
        {"empty for size 0", "", 0, true},
    };
    for (const auto& c : cases) EXPECT_EQ(NetProtocol::hex_key(c.text, c.size), c.valid) << c.label;
}

TEST(NetProtocol, PrivateAddressTakesLoopbackAndPrivateIpv4Only) {
    const std::pair<const char*, bool> cases[] = {
        {"localhost", true},   {"127.0.0.1", true},      {"10.1.2.3", true},    {"192.168.1.30", true},
        {"172.16.0.1", true},  {"172.31.255.254", true}, {"100.64.0.1", true},  {"100.127.0.1", true},
        {"172.15.0.1", false}, {"172.32.0.1", false},    {"100.63.0.1", false}, {"100.128.0.1", false},
        {"8.8.8.8", false},    {"192.169.0.1", false},   {"::1", false},        {"relay.example.org", false},
        {"10.1.2", false},     {"10.1.2.300", false},    {"", false},           {"127.0.0.1:80", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(NetProtocol::private_address(text), valid) << text;
}

TEST(NetProtocol, SessionCodesAreSevenDigitsNotStartingWithZero) {
    const std::pair<const char*, bool> cases[] = {
        {"1234567", true},  {"9999999", true},  {"1000000", true}, {"123456", false},  {"12345678", false},
        {"0123456", false}, {"12a4567", false}, {"", false},       {" 123456", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(NetProtocol::valid_session_code(text), valid) << text;
}

TEST(NetProtocol, RelayUrlsNeedTlsUnlessPrivate) {
    const std::pair<std::string, bool> cases[] = {
        {"wss://relay.example.org/relay", true},
        {"wss://relay.example.org", true},
        {"ws://127.0.0.1:28562", true},
        {"ws://localhost/relay", true},
        {"ws://192.168.1.30:28560/", true},
        {"ws://relay.example.org/relay", false},
        {"wss://user:secret@relay.example.org/relay", false},
        {"wss://relay.example.org:0/relay", false},
        {"wss://relay.example.org:65536/relay", false},
        {"wss://relay.example.org:65535/relay", true},
        {"wss://relay.example.org/relay?room=1", false},
        {"wss://relay.example.org/relay#top", false},
        {"WSS://relay.example.org", false},
        {"https://relay.example.org", false},
        {"wss://[::1]/relay", false},
        {"wss://relay.example.org/" + std::string(240, 'a'), false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(NetProtocol::valid_relay_url(text), valid) << text;
}

TEST(NetProtocol, RelayInvitesRoundTripAndRefuseAnyOtherSpelling) {
    const std::string url = "wss://relay.example.org/relay";
    const std::string room = "abcdefabcdef";
    const std::string key = "00112233445566778899aabbccddeeff";
    const std::string invite = NetProtocol::make_relay_invite(url, room, key);
    ASSERT_TRUE(invite.starts_with("VK2-"));
    EXPECT_EQ(invite.find_first_of("+/"), std::string::npos);
    EXPECT_EQ(
        NetProtocol::parse_relay_invite(invite),
        Value(Value::Dictionary{
            {"transport", Value("relay")}, {"url", Value(url)}, {"room", Value(room)}, {"key", Value(key)}}));

    const auto payload_invite = [](const std::string& json) {
        return "VK2-" + NetProtocol::invite_base64(json);
    };
    const std::string tag = NetProtocol::VERSION;
    const std::pair<const char*, std::string> refused[] = {
        {"one = appended", invite + "="},
        {"a character flipped", invite.substr(0, 10) + (invite[10] == 'A' ? "B" : "A") + invite.substr(11)},
        {"cut short", invite.substr(0, invite.size() - 4)},
        {"no prefix", invite.substr(4)},
        {"whitespace in the JSON",
         payload_invite("[\"" + tag + "\", \"" + url + "\",\"" + room + "\",\"" + key + "\"]")},
        {"older tag",
         payload_invite("[\"VESK-DUEL-0.7.8\",\"" + url + "\",\"" + room + "\",\"" + key + "\"]")},
        {"public ws relay",
         payload_invite("[\"" + tag + "\",\"ws://relay.example.org\",\"" + room + "\",\"" + key + "\"]")},
        {"room of 11", payload_invite("[\"" + tag + "\",\"" + url + "\",\"abcdefabcde\",\"" + key + "\"]")},
        {"upper-case key", payload_invite("[\"" + tag + "\",\"" + url + "\",\"" + room +
                                          "\",\"00112233445566778899AABBCCDDEEFF\"]")},
        {"three entries", payload_invite("[\"" + tag + "\",\"" + url + "\",\"" + room + "\"]")},
        {"a number entry", payload_invite("[\"" + tag + "\",\"" + url + "\",\"" + room + "\",7]")},
        {"not JSON", payload_invite("relay please")},
        {"longer than 1024", "VK2-" + std::string(1024, 'A')},
    };
    for (const auto& [label, text] : refused)
        EXPECT_EQ(NetProtocol::parse_relay_invite(text), Value(Value::Dictionary{})) << label;
}

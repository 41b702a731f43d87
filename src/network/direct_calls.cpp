/*
 * Packs a duel call into bytes and turns a received packet back into a call or a reason for
 * refusing it. Both directions share one set of codec limits and one packet shape, a method name
 * followed by its argument list. The rule table settles the channel and host-only questions, and
 * NetProtocol then judges the arguments.
 */
#include "network/direct_calls.hpp"

#include <array>

#include "network/net_protocol.hpp"
#include "platform/value_codec.hpp"

namespace {
using enum UdpDelivery;

// A row set to false is not thereby open to the host: a guest call such as "remote_ready" sent by
// the host passes the host_only test and is refused by valid_call, whose host table lacks it. A
// new call therefore needs a row here and an entry in the NetProtocol table of each side that
// sends it.
constexpr std::array<DirectCalls::Rule, 15> RULES{{
    {"latency_ping", false, unreliable, 0},
    {"latency_pong", false, unreliable, 0},
    {"receive_initial", true, reliable, 0},
    {"reject_version", true, reliable, 0},
    {"receive_snapshot", true, unreliable_ordered, 2},
    {"receive_transition", true, reliable, 0},
    {"receive_identity", true, reliable, 0},
    {"receive_chat", true, reliable, 0},
    {"register_version", false, reliable, 0},
    {"remote_ready", false, reliable, 0},
    {"remote_loadout", false, reliable, 0},
    {"remote_rematch", false, reliable, 0},
    {"submit_input", false, unreliable_ordered, 1},
    {"remote_identity", false, reliable, 0},
    {"remote_chat", false, reliable, 0},
}};

// A call's packet: [method, [args...]]. The largest call is a snapshot of 16384 bytes.
constexpr CodecLimits PACKET_LIMITS{.max_bytes = 20'000, .max_depth = 4, .allow_non_finite = false};
}  // namespace

const DirectCalls::Rule* DirectCalls::rule(std::string_view method) {
    for (const Rule& rule : RULES)
        if (rule.method == method) return &rule;
    return nullptr;
}

std::optional<Bytes> DirectCalls::encode(std::string_view method, const Value::Array& args) {
    const ValueCodec::EncodeResult encoded =
        ValueCodec::encode(Value(Value::Array{Value(std::string(method)), Value(args)}), PACKET_LIMITS);
    if (!encoded.ok()) return std::nullopt;
    return encoded.bytes;
}

std::optional<DirectCalls::Call> DirectCalls::decode(ByteView packet, int sender, int channel,
                                                     std::string& refusal) {
    const ValueCodec::DecodeResult decoded = ValueCodec::decode(packet, PACKET_LIMITS);
    const Value::Array* parts =
        decoded.value && decoded.value->is_array() ? decoded.value->as_array() : nullptr;
    // The shape is proved before the entries are read below. The codec's own error is reported
    // when there is one, otherwise "not one call".
    if (!parts || parts->size() != 2 || !(*parts)[0].is_string() || !(*parts)[1].is_array()) {
        refusal = decoded.error.empty() ? "not one call" : decoded.error;
        return std::nullopt;
    }
    Call call{(*parts)[0].as_string(), *(*parts)[1].as_array()};
    // The tests run in this order and the first that fails names the refusal. The null test has to
    // lead, because the next two read the rule.
    const Rule* found = rule(call.method);
    if (!found) {
        refusal = "unknown call";
    } else if (found->channel != channel) {
        refusal = "call on the wrong channel";
    } else if (found->host_only && sender != NetProtocol::HOST_SENDER) {
        refusal = "host-only call from the guest";
    } else if (!NetProtocol::valid_call(call.method, call.args, sender)) {
        refusal = "call refused by its argument rules";
    } else {
        return call;
    }
    return std::nullopt;
}

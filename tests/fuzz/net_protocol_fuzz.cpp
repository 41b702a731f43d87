// Any bytes as a game call and as a relay invite. A call is the record the relay forwards
// ({"method", "args", "sender"}), decoded as the relay decodes a frame and judged by both
// protocols' rules; only the host's and the guest's seats may ever pass the duel's. An invite
// that reads must read the same once made again from what it held.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "network/net_protocol.hpp"
#include "network/quorrel_relay_protocol.hpp"
#include "network/relay_server.hpp"
#include "platform/value_codec.hpp"

namespace {
// As the relay reads a frame.
constexpr CodecLimits FRAME_LIMITS{
    .max_bytes = RelayServer::MAX_PACKET, .max_depth = 16, .allow_non_finite = true};

void judge_call(const Value& call) {
    const Value* method = call.get("method");
    const Value* args = call.get("args");
    const Value* sender = call.get("sender");
    if (!method || !method->is_string() || !args || !args->is_array() || !sender || !sender->is_int()) return;
    const std::int64_t seat = sender->as_int();
    const bool duel = NetProtocol::valid_call(method->as_string(), *args->as_array(), seat);
    QuorrelRelayProtocol::valid_call(method->as_string(), *args->as_array(), seat);
    fuzz::require(!duel || seat == NetProtocol::HOST_SENDER || seat == NetProtocol::GUEST_SENDER);
}

std::string text_of(const Value& record, std::string_view key) {
    const Value* field = record.get(key);
    return field && field->is_string() ? field->as_string() : std::string();
}

void read_invite(std::string_view text) {
    NetProtocol::valid_session_code(text);
    NetProtocol::valid_relay_url(text);
    const Value invite = NetProtocol::parse_relay_invite(text);
    if (invite.size() == 0) return;
    const std::string again = NetProtocol::make_relay_invite(text_of(invite, "url"), text_of(invite, "room"),
                                                             text_of(invite, "key"));
    fuzz::require(NetProtocol::parse_relay_invite(again) == invite);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ValueCodec::DecodeResult decoded = ValueCodec::decode(ByteView(data, size), FRAME_LIMITS);
    if (decoded.value && decoded.value->is_dictionary()) judge_call(*decoded.value);
    read_invite(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

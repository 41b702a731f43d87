#pragma once
// How each duel call travels on the direct link: who may send it, its delivery and its
// channel, and the packet of one call. Channel 0 carries the reliable calls and the latency
// calls, channel 1 the guest's inputs, channel 2 the host's regular snapshots. A packet that
// arrives is taken only when it is one well-formed call, on its own channel, that its sender
// may send and that passes `NetProtocol::valid_call`.

#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.hpp"
#include "platform/net/udp_link.hpp"
#include "platform/value.hpp"

class DirectCalls {
public:
    static constexpr int CHANNELS = 3;

    struct Rule {
        std::string_view method;
        bool host_only;  // the guest may not send it: the host is the link's authority
        UdpDelivery delivery;
        int channel;
    };

    struct Call {
        std::string method;
        Value::Array args;
    };

    // Null for a name that is no duel call.
    static const Rule* rule(std::string_view method);
    // The packet of a call; nothing when the call cannot be written.
    static std::optional<Bytes> encode(std::string_view method, const Value::Array& args);
    // The call in a packet from `sender` (1 the host, 2 the guest) on `channel`; nothing, with
    // the reason in `refusal`, when any rule refuses it.
    static std::optional<Call> decode(ByteView packet, int sender, int channel, std::string& refusal);
};

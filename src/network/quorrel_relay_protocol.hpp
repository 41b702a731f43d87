#pragma once
// Call rules of the second game protocol the relay serves beside the duel's. Its rooms pair
// and end like duel rooms; only their "data" calls are judged here. No state.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "network/net_protocol.hpp"
#include "platform/value.hpp"

class QuorrelRelayProtocol {
public:
    struct Call {
        std::string_view name;
        std::vector<NetProtocol::Arg> args;
    };

    static constexpr std::string_view VERSION = "QUORREL-0.1";
    static constexpr std::size_t MAX_BYTES = 16000;
    static constexpr std::size_t MAX_TEXT = 120;
    static constexpr std::size_t MAX_LIST = 6;
    static constexpr double MAX_STICK = 1.01;  // move and aim lengths, with room for rounding
    static constexpr std::int64_t MIN_CHOICE = -1;
    static constexpr std::int64_t MAX_CHOICE = 3;

    static const std::vector<Call> HOST_METHODS;   // sender 1
    static const std::vector<Call> GUEST_METHODS;  // any other sender

    static bool valid_call(std::string_view method, const Value::Array& args, std::int64_t sender);

private:
    static bool within_limits(const Value& value);
    static bool valid_input(const Value& record);
};

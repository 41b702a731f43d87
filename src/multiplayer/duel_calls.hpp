#pragma once
// The node's seam in the duel's call names, shared by every network link: a guest command
// travels as `submit_input`, a host snapshot as `receive_snapshot` or, when it must arrive,
// `receive_transition`. Arriving calls have passed the link's checks before they get here.

#include <string>
#include <string_view>

#include "multiplayer/duel_link.hpp"
#include "platform/value.hpp"

class DuelCalls {
public:
    // Why a link ended, as either transport tells the node.
    static constexpr const char* CONNECTION_FAILED =
        "Connection failed. Check the invite and host reachability.";
    static constexpr const char* HOST_LEFT = "The host disconnected. The duel has ended.";
    static constexpr const char* GUEST_LEFT = "Your opponent disconnected.";

    static Value::Array command_args(const SentCommand& sent);
    static std::string_view snapshot_method(bool reliable);
    // Hands one checked call from `sender` (1 the host, 2 the guest) to the node.
    static void deliver(const DuelLinkInbox& inbox, const std::string& method, const Value::Array& args,
                        int sender);
};

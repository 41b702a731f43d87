#pragma once
// "--memory-leak-test": what must stay bounded however long the game runs — the style cache,
// the list of closing relay connections, the input actions under repeated rebinding — and
// the duel round history, and co-op restarts, which fail by name until they exist.

#include <cstddef>
#include <functional>
#include <memory>

#include "checks/duel_checks.hpp"
#include "platform/value.hpp"

class Checklist;
class Preferences;
class WebSocketConnection;

class MemoryCleanupChecks {
public:
    // The game's relay retiring and its list of closing relays, its options node and duel
    // node, and the co-op restart line, which plays on the whole game.
    struct Links {
        DuelChecks::Links duel;
        Preferences* const& options;  // null when the game made none
        std::function<void(std::shared_ptr<WebSocketConnection>)> retire_relay;
        std::function<void()> poll_closing_relays;
        std::function<std::size_t()> closing_relays;  // how many the game still holds
        std::size_t closing_relay_limit = 0;
        std::function<void(Checklist&)> coop_restarts;
    };

    static constexpr int STYLE_COLOURS = 1024;
    static constexpr int REBINDINGS = 200;
    static constexpr int RETIRED_RELAYS = 20;

    // Adds `style_cache_entries` to the report.
    static Value memory_cleanup(const Links& links);
};

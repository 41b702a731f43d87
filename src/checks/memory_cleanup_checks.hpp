#pragma once
// "--memory-leak-test": what must stay bounded however long the game runs — the style cache,
// the list of closing relay connections, the input actions under repeated rebinding — and
// the duel round history, and co-op restarts, which fail by name until they exist.

#include "platform/value.hpp"

class Main;

class MemoryCleanupChecks {
public:
    static constexpr int STYLE_COLOURS = 1024;
    static constexpr int REBINDINGS = 200;
    static constexpr int RETIRED_RELAYS = 20;

    // Adds `style_cache_entries` to the report.
    static Value memory_cleanup(Main& g);
};

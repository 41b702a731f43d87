#pragma once
// The co-op input check ("--coop-input-test"): one process drives the duel node as a local
// session, as the host and as the guest, through the input slots, the host's step, the
// snapshot and its receipt, prediction and replay.

#include "platform/value.hpp"

class Main;

class CoopInputChecks {
public:
    // {checks, passed, failures, steady_profile_writes, average_snapshot_us}.
    static Value run(Main& g);
};

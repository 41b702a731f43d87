#pragma once
// The co-op penalty check ("--coop-penalty-test"): the profile's exit penalties, then a co-op
// run beside a solo checkpoint through its step, its snapshot on the upgrade screen and its
// receipt, the link's reset, a Six Sectors start, a bank and leaving from the banked results.

#include "platform/value.hpp"

class Main;

class CoopPenaltyChecks {
public:
    // {checks, passed, failures}.
    static Value run(Main& g);
};

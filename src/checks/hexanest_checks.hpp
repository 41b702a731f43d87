#pragma once
// "--dedeviz-test", the Hexanest encounter's half: the three sectors that hold a mothership,
// its passive start and deploy rhythm, restored timers and hull revisions, the escort limit,
// the end of the encounter and the Nightmare hull. The sector rules of the second half belong
// to the sectors' own checks.

#include "platform/value.hpp"

class Main;

class HexanestChecks {
public:
    // The report adds `maps`, `wave_seconds`, `batch_min`, `batch_max`,
    // `maximum_living_escorts`, `base_hp`, `nightmare_base_hp`, `spawn_rate_increase` and
    // `hp_multiplier`.
    static Value dedeviz(Main& g);
};

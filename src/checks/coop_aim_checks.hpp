#pragma once
// The co-op mouse aim check (`--coop-mouse-aim-test`): a co-op session in the guest's role,
// its seat in slot 1 on keyboard and mouse, whose pointer aim must reach its own ship, survive
// its prediction and the host's acceptance, and never move the host's aim.

#include "checks/coop_staging.hpp"
#include "platform/geometry.hpp"
#include "platform/value.hpp"
#include "world/ship.hpp"

class Preferences;

class CoopAimChecks {
public:
    static constexpr double POINTER_DISTANCE = 150.0;
    static constexpr int HEADINGS = 16;
    static constexpr int ROUNDS = 90;
    static constexpr double WITHIN_RADIANS = 0.002;

    // The co-op run, the host's ship, the options node that reads both seats and the pointer.
    struct Links {
        coop_staging::Links coop;
        Ship& ship;
        Preferences* options = nullptr;  // null before the game adds its options node
        Vec2& pointer;
    };

    // {checks, passed, failures}.
    static Value mouse_aim(const Links& links);
};

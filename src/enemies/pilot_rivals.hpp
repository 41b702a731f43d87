#pragma once
// The rival pilots of the battle maps: enemy pilots with their own rival keys (`rival`,
// `rival_ability`, `rival_dash`, `rival_guard`, `rival_dash_left`) among the record's extra keys.

#include <array>
#include <string_view>

#include "core/records.hpp"

class PilotRivals {
public:
    static constexpr std::array<std::string_view, 4> TIMERS = {"rival_ability", "rival_dash", "rival_guard",
                                                               "rival_dash_left"};
    static constexpr double MAX_TIMER = 10.0;

    // A record that is not a rival passes; a rival must be an enemy pilot with sound timers.
    static bool valid(const Enemy& enemy);
};

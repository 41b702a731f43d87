#pragma once
// The delta gate's queue entries: their delta keys (`delta_factor`, `delta_guarded`,
// `alien_name`, `delta_variant`) and what they put on the enemy spawned from them.

#include "core/records.hpp"
#include "platform/value.hpp"

class DeltaGate {
public:
    static constexpr double MIN_FACTOR = 1.0;
    static constexpr double MAX_FACTOR = 4.0;
    static constexpr std::size_t MAX_ALIEN_NAME = 32;  // characters
    static constexpr std::int64_t MAX_VARIANT = 15;

    // The delta keys of a queue entry (a saved entry, or a live entry's `extra`) are sound.
    static bool valid_entry(const Value& entry);
    // Scales the new enemy to the entry's strength and copies its mark, name and boss variant.
    // The enemy was already scaled by the gate's own factor, so it ends at delta_factor times
    // its ordinary hull and shield.
    static void configure(Enemy& enemy, const WaveSpawn& entry);
};

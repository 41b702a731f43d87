#pragma once
// The delta gate's rooms: mixed groups of aliens at their own strengths, escorts that shield
// the guarded enemies of their room, and three boss cores in room 10. Its queue entries carry
// the delta keys (`delta_factor`, `delta_guarded`, `alien_name`, `delta_variant`), which the
// spawned enemy takes over.

#include <array>
#include <string>
#include <string_view>

#include "world/records.hpp"
#include "platform/value.hpp"

class GalaxyGates;
struct Run;
struct World;

// One group of a delta room: `count` enemies of a roster archetype (-1: a boss of `variant`)
// at `factor` times their ordinary hull and shield.
struct DeltaGroup {
    int archetype = 0;
    int count = 0;
    double factor = 1.0;
    bool guarded = false;
    std::string_view name;
    int variant = 0;
};

class DeltaGate {
public:
    static constexpr double MIN_FACTOR = 1.0;
    static constexpr double MAX_FACTOR = 4.0;
    static constexpr std::size_t MAX_ALIEN_NAME = 32;  // characters
    static constexpr std::int64_t MAX_VARIANT = 15;
    static constexpr double BANNER_SECONDS = 4.0;

    using Group = DeltaGroup;
    static constexpr int ROOMS = 10;
    static constexpr int MOST_GROUPS = 3;  // rooms with fewer end in empty groups
    using Room = std::array<Group, MOST_GROUPS>;
    static constexpr std::array<Room, ROOMS> WAVES = {{
        {{{1, 3, 2.0, false, "Gloamstalker"},
          {3, 4, 2.0, false, "Cindermaw"},
          {2, 5, 2.0, false, "Vexfang"}}},
        {{{0, 8, 2.0, false, "Riftlet"}, {0, 1, 4.0, true, "Elite Riftlet"}}},
        {{{3, 3, 2.0, false, "Cindermaw"}, {2, 4, 2.0, false, "Vexfang"}, {7, 5, 2.0, false, "Shardwisp"}}},
        {{{1, 8, 4.0, false, "Gloamstalker"}, {15, 1, 2.0, true, "Broodveil"}}},
        {{{1, 4, 3.0, false, "Boss Gloamstalker"},
          {2, 3, 3.0, false, "Boss Vexfang"},
          {3, 4, 3.0, false, "Boss Cindermaw"}}},
        {{{11, 8, 2.0, false, "Ashrunner"}, {9, 1, 3.0, true, "Ironhowl"}}},
        {{{11, 4, 2.0, false, "Ashrunner"},
          {7, 5, 3.0, false, "Shardwisp"},
          {0, 3, 4.0, false, "Boss Riftlet"}}},
        {{{7, 8, 3.0, false, "Shardwisp"}, {-1, 1, 2.0, true, "Prism Colossus", 1}}},
        {{{21, 10, 2.0, false, "Shardling"}, {15, 3, 3.0, true, "Boss Broodveil"}}},
        {{{-1, 1, 1.2, false, "Rift Sovereign / PRISM", 1},
          {-1, 1, 1.2, false, "Rift Sovereign / NULL", 3},
          {-1, 1, 1.2, false, "Rift Sovereign / GRAVITY", 10}}},
    }};

    // Queues the run's current room's whole wave on the gate ring, to be spawned at once; the
    // banner that announces it.
    static std::string wave(Run& run, World& world, const GalaxyGates& gates);
    // The delta keys of a queue entry (a saved entry, or a live entry's `extra`) are sound.
    static bool valid_entry(const Value& entry);
    // Scales the new enemy to the entry's strength and copies its mark, name and boss variant.
    // The enemy was already scaled by the gate's own factor, so it ends at delta_factor times
    // its ordinary hull and shield.
    static void configure(Enemy& enemy, const WaveSpawn& entry);

    static const Room& room_groups(int room);  // the room's groups, room kept within 1 to 10
    static int enemy_count(const Room& groups);
    static bool guarded(const Room& groups);
};

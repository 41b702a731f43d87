#pragma once
// The rules of rooms and their waves: a room's fresh start, a new enemy's numbers, the waves'
// make-up, where the spawn queue lets enemies in, the stalker countdown and when a room is
// cleared. The game object composes them with the roster, the crew, the gates and the
// screens (core/room_flow.cpp).

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/geometry.hpp"
#include "world/records.hpp"

class Rng;
class UnitNavigation;
struct Run;
struct Ship;
struct World;

class RoomsAndWaves {
public:
    static constexpr double FIRST_WAVE_GAP = 0.7;
    static constexpr double STALKER_SECONDS = 18.0;
    static constexpr double NIGHTMARE_STALKER_SECONDS = 14.0;
    static constexpr int SPAWN_TRIES = 40;
    static constexpr double SPAWN_CLEARANCE = 26.0;  // a candidate spawn point's circle must miss cover
    static constexpr double SPAWN_DISTANCE = 230.0;  // from the ship
    static constexpr double ROOM_ENTRY_IMMUNITY = 1.0;
    static constexpr Vec2 ROOM_START{170, 380};

    // All enemies are in, all waves are out and none of them is left.
    static bool cleared(const World& world, const Run& run);
    // Empties the room and its routes and puts the ship at the start, shielded for a moment,
    // with no wave out yet.
    static void reset_room(World& world, Ship& ship, Run& run, UnitNavigation& navigation);
    // One draw of the random cover of a room without authored cover.
    static void lay_random_cover(World& world, Rng& rng);

    // A new enemy of `kind` (the archetype's role when one is given) with the room's hull,
    // shield and armor and a fresh id; the roster configures it next.
    static Enemy new_enemy(World& world, const Run& run, Rng& rng, EnemyKind kind, Vec2 position, int archetype);
    // The Nightmare's and, in a gate run, the gate's factors on a configured enemy.
    static void toughen(Enemy& enemy, bool nightmare, std::optional<int> gate_factor);

    // Queues the room's next wave and sets its stalker countdown (negative when none runs).
    static void queue_wave(World& world, Run& run, bool nightmare);
    // A battle map's next wave: its rival pilots, once the field and the queue are empty.
    static bool queue_pilot_wave(World& world, Run& run, bool nightmare);
    // How many enemies the field holds before the queue waits.
    static std::size_t field_limit(bool battle_map, bool nightmare);
    // A spawn point away from the ship and clear of cover (the last draw when none is).
    static Vec2 draw_spawn_point(const World& world, const Ship& ship, Rng& rng);
    // Runs the stalker countdown; true when it has run out and the next wave is due.
    static bool stalker_wave_due(const World& world, Run& run, double dt);
};

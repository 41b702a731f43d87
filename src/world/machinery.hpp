#pragma once
// The arena machinery: the moving cover of rooms from the second on. Sliders are cover
// boxes that glide to and fro along a straight track; energy gates are segments that arm,
// burn and rest in a fixed cycle. Sliders stand in `walls` like any other cover; gates are
// no cover at all and only hurt the player ship.
//
// No state of its own: the clock is the run's (`arena_clock`), the static cover and the
// movers the world's (`base_walls`, `arena_movers`), so checkpoints and co-op snapshots
// carry them unchanged. The drawing is MachineryArt's.

#include <cstddef>

#include "world/records.hpp"
#include "platform/geometry.hpp"
#include "platform/value.hpp"

struct GuestBody;
struct Run;
struct Ship;
struct StepContext;
struct World;

class Machinery {
public:
    static constexpr std::size_t MAX_MOVERS = 4;
    static constexpr std::size_t MAX_STATIC_COVER = 8;  // most static boxes a checkpoint may carry
    static constexpr int FIRST_ROOM = 2;                // rooms before it have no movers
    static constexpr int FIRST_MOVING_BOSS_ROOM = 12;   // earlier boss rooms stand still
    // Gate cycle, seconds into the cycle: arming until ARMED_AT, live until IDLE_AT, then idle.
    static constexpr double ARMED_AT = 1.2;
    static constexpr double IDLE_AT = 2.2;
    static constexpr double GATE_DAMAGE = 14.0;
    static constexpr double GATE_REACH_BEYOND_SHIP = 6.0;  // on top of the ship's target radius
    static constexpr double SLIDER_PUSH_RADIUS = 40.0;     // the ship's body radius
    // Checkpoint bounds.
    static constexpr double MIN_PERIOD = 4.0, MAX_PERIOD = 20.0;
    static constexpr double MAX_PHASE = 1000000.0;
    static constexpr double MAX_CLOCK = 1000000000000.0;
    static constexpr double MIN_SLIDER_SIDE = 20.0, MAX_SLIDER_SIDE = 150.0;
    static constexpr double MAX_TRAVEL = 300.0;

    enum class GateState { Arming, Live, Idle };

    // Lays out the current room's movers from `walls` as the room builder left them.
    static void configure(World& world, Run& run, bool boss_room);
    static Rect2 slider_rect(const Run& run, const ArenaMover& slider);
    // Seconds into the gate's cycle, never negative.
    static double gate_phase(const Run& run, const ArenaMover& gate);
    static GateState gate_state(double phase);
    // Moves the clock on and rebuilds `walls`, and nothing else: for a world whose bodies
    // another side moves. Nothing at all while the room has no movers.
    static void move_cover(World& world, Run& run, double dt);
    // The world step's turn: moves the cover, then sliders push bodies and live gates burn
    // the ship and a co-op guest that is not dashing. Nothing at all while the room has no movers.
    static void advance(World& world, Run& run, Ship& ship, double dt, StepContext& context);
    // The machinery keys of a run checkpoint or a co-op world record.
    static bool valid_state(const Value& record);

private:
    static void push_bodies_out_of(World& world, Ship& ship, const Rect2& box, GuestBody* guest);
    static void burn_ship_on(World& world, const Run& run, Ship& ship, const ArenaMover& gate,
                             StepContext& context);
    static void burn_guest_on(World& world, const Run& run, Ship& ship, const ArenaMover& gate,
                              StepContext& context);
    static bool valid_mover(const Value& mover);
};

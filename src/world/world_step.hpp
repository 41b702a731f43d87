#pragma once
// The 60 Hz step of the world: everything a run does in one fixed step of play.

#include "platform/geometry.hpp"

struct Run;
struct Ship;
struct StepContext;
struct World;

// What the pilot asks of the ship for one step.
struct ShipCommand {
    Vec2 move;       // up to length 1
    Vec2 aim_point;  // the ship turns toward it
    bool fire = false;
    bool dash = false;
};

inline constexpr double WAVE_GAP_SECONDS = 1.4;  // between an emptied field and the next wave

// One step of `dt` seconds; nothing once the run is over.
void step_world(World& world, Ship& ship, Run& run, StepContext& context, double dt, const ShipCommand& command);

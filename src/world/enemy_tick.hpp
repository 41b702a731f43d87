#pragma once
// The enemies' turn, once per fixed-rate tick.

struct Run;
struct Ship;
struct StepContext;
struct World;

class EnemyTick {
public:
    // Every enemy's turn; enemies added during the tick wait for the next one.
    static void update_enemies(World& world, Ship& ship, Run& run, StepContext& context, double dt);
};

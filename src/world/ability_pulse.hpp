#pragma once
// The run's ability and the deployables two of them leave: mines and an automatic turret.

struct Run;
struct Ship;
struct StepContext;
struct World;

class AbilityPulse {
public:
    // The strength of the ability, its rounds, mines and turret: the rig's power and the class's.
    static double power(const Run& run);
    // Uses the run's ability once its cooldown is over; nothing once the run has ended.
    static void activate(World& world, Ship& ship, Run& run, StepContext& context);
    static void update_deployables(World& world, Ship& ship, Run& run, StepContext& context, double dt);
};

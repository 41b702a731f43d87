#pragma once
// The galaxy gate parts of the dedeviz, expansion and combat supplies scenarios: gate rooms
// with their ring waves and finales, the delta waves and escort shields, lives, parking and
// resuming, seals and completion rewards. Each part enters gates on the live game and leaves
// it on the home hub with no gate run active.

class Checklist;
class Main;

class GateRunChecks {
public:
    // Waves on the ring around the centred ship, the three-boss finales, the delta rooms,
    // escort shields, seals and rewards.
    static void waves_and_finales(Main& g, Checklist& list);
    // A finished portal opens a run with five lives; a death costs one and keeps the room; the
    // run parks and resumes; five deaths end it; the seals follow the wins.
    static void assembly_lives_and_seals(Main& g, Checklist& list);
    // Each gate's completion adds its "ucb100" shots once.
    static void completion_prizes(Main& g, Checklist& list);
};

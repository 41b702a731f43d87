#pragma once
// The gate generator's parts of the expansion and combat supplies self-checks, and the gate
// screen capture with every kind of slot in use.

#include "core/screen.hpp"

class Checklist;
class Cosmetics;
class GalaxyGates;
class Rng;
class Supplies;

class GateChecks {
public:
    // The generator under check, the wallet and stock it pays into, and the game's generator
    // of chance, copied to foresee each batch's draw.
    struct Links {
        GalaxyGates& gates;
        Cosmetics& profile;
        Supplies& supplies;
        const Rng& rng;
    };

    // Spins pay their ammunition prizes into the supplies and a batch charges its price.
    static void spin_prizes(const Links& links, Checklist& list);
    // Spins assemble portals piece by piece within the stock limit; completions give seals.
    static void assembly_and_seals(const Links& links, Checklist& list);

    // "--capture-gate-slots": the gate screen with every kind of slot in use: a finished
    // portal with spares, a portal under assembly with its latest pieces flashing, a full
    // gate and three completion seals.
    static void capture_gate_slots(GalaxyGates& gates, Cosmetics& profile, Screen& screen);
};

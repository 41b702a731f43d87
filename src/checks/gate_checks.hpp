#pragma once
// The gate generator's parts of the expansion and combat supplies self-checks, and the gate
// screen captures.

class Checklist;
class Main;

class GateChecks {
public:
    // Spins pay their ammunition prizes into the supplies and a batch charges its price.
    static void spin_prizes(Main& g, Checklist& list);
    // Spins assemble portals piece by piece within the stock limit; completions give seals.
    static void assembly_and_seals(Main& g, Checklist& list);

    // "--capture-gates": the gate screen as a new pilot sees it.
    static void capture_gates(Main& g);
    // "--capture-gate-slots": the gate screen with every kind of slot in use: a finished
    // portal with spares, a portal under assembly with its latest pieces flashing, a full
    // gate and three completion seals.
    static void capture_gate_slots(Main& g);
};

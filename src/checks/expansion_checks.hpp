#pragma once
// The expansion scenario ("--expansion-test"): every ship and the heavier equipment bought
// and equipped, a run firing rockets and drones, a mission claimed, an event repeated, the
// run checkpointed and restored, and the hangar saved and read back in a folder of its own.

#include "platform/value.hpp"

class Main;

class ExpansionChecks {
public:
    static Value expansion(Main& g);
};

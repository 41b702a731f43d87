#pragma once
// The parallel gate runs of "--auto-cloud-gates-test": three gate runs parked side by side
// with spare portals forged while one is active, their snapshots kept whole through entries,
// the cloud bundle, the gates file and an older single-run record, a completion and five
// deaths touching only their own gate.

class Checklist;
class Main;

class ParallelGateChecks {
public:
    static void parallel_runs(Main& g, Checklist& list);
};

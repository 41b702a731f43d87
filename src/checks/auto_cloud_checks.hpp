#pragma once
// "--auto-cloud-gates-test": the automatic cloud load at start-up, fed one reply at a time
// through a probe that sends, installs and reloads nothing for real; then the parallel
// galaxy gate runs.

#include <functional>

#include "core/screen.hpp"
#include "online/cloud_bundle.hpp"
#include "online/cloud_save.hpp"
#include "platform/value.hpp"

class Checklist;
class Node;

class AutoCloudChecks {
public:
    struct Links {
        Node& game;  // the probe joins it
        Screen& screen;
        CloudSave::Links cloud;         // what the game's cloud client is made with; the probe gets it
        CloudBundle::Sources progress;  // the live progress a newer revision's envelope carries
        // The parallel gate runs (ParallelGateChecks), which play on the whole game.
        std::function<void(Checklist&)> gate_runs;
    };

    static Value auto_cloud_gates(const Links& links);
};

#pragma once
// "--auto-cloud-gates-test": the automatic cloud load at start-up, fed one reply at a time
// through a probe that sends, installs and reloads nothing for real; then the parallel
// galaxy gate runs.

#include "platform/value.hpp"

class Main;

class AutoCloudChecks {
public:
    static Value auto_cloud_gates(Main& g);
};

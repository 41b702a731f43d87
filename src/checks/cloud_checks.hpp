#pragma once
// "--progress-cloud-test": the live progress given recognisable values, collected into the
// cloud bundle, sealed and opened under recovery codes, installed into a disposable folder
// through the journaled restore and rolled back from a journal.

#include "platform/value.hpp"

class Main;

class CloudChecks {
public:
    static Value progress_cloud(Main& g);
};

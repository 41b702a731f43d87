#pragma once
// "--progress-cloud-test": the live progress given recognisable values, collected into the
// cloud bundle, sealed and opened under recovery codes, installed into a disposable folder
// through the journaled restore and rolled back from a journal; and the capture of the cloud
// panel.

#include "platform/value.hpp"

class Main;

class CloudChecks {
public:
    static Value progress_cloud(Main& g);
    // "--capture-cloud-settings": the settings panel open on its last page, the cloud panel's
    // details shown.
    static void capture_settings(Main& g);
};

#pragma once
// Self-checks of the settings panel: changing settings through its controls leaves the
// window mode alone unless the fullscreen box itself is used.

#include "platform/value.hpp"

class Main;

class SettingsChecks {
public:
    static Value fullscreen_settings(Main& g);  // --fullscreen-settings-test
};

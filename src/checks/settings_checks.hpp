#pragma once
// Self-checks of the settings panel: changing settings through its controls leaves the
// window mode alone unless the fullscreen box itself is used, and a pad drives the pages with
// each page scrolling to keep the focused control in view.

#include <functional>

#include "platform/value.hpp"

struct OptionsUnderCheck;

class SettingsChecks {
public:
    static Value fullscreen_settings(const OptionsUnderCheck& links);  // --fullscreen-settings-test
    // --settings-scroll-test
    static void settings_scroll(const OptionsUnderCheck& links, std::function<void(Value)> finish);
};

#pragma once
// Captures of the settings panel: the panel open over the home screen on its first page, or
// on the page "--capture-options-tab" names (clamped to the tabs there are).

#include <string>

class Main;

class SettingsCaptures {
public:
    static void options(Main& g);
    static void options_tab(Main& g, const std::string& value);
    // After an adjuster changed the options behind the open panel.
    static void follow_options(Main& g);
};

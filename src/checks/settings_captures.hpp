#pragma once
// Captures of the settings panel, opened once start-up is done: the panel over the home screen
// on its first page, or on the page "--capture-options-tab" names (clamped to the tabs there
// are), and the name change that F2 opens.

#include <string>

class Main;

class SettingsCaptures {
public:
    static void options(Main& g);
    // The name change: the panel on the Player page with the name field focused, as F2 opens it.
    static void name(Main& g);
    static void options_tab(Main& g, const std::string& value);
    // After an adjuster changed the options behind the open panel.
    static void follow_options(Main& g);
};

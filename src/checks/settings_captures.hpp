#pragma once
// Captures of the settings panel, opened once start-up is done: the panel over the home screen
// on its first page, or on the page "--capture-options-tab" names (clamped to the tabs there
// are), and the name change that F2 opens. Each takes the game's options node, null before
// the game made one (then nothing is staged).

#include <string>

class Preferences;
struct Verification;

class SettingsCaptures {
public:
    static void options(Preferences* options, Verification& verification);
    // The name change: the panel on the Player page with the name field focused, as F2 opens it.
    static void name(Preferences* options, Verification& verification);
    static void options_tab(Preferences* options, const std::string& value);
    // After an adjuster changed the options behind the open panel.
    static void follow_options(Preferences* options);
};

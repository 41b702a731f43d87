#pragma once
// Which rectangles the pad focus walks on the current screen, in focus order, and what
// confirm on the focused one does: both are the current state's screen's (ScreenView's
// `focus_targets` and `activate`, through the game object's screen table). A screen's targets
// are rebuilt on every call (no rectangle twice); activating an index outside the list does
// nothing.

#include <vector>

#include "platform/geometry.hpp"

class Preferences;

class FocusTargets {
public:
    // The current screen's targets; on the home hub with the focus memory applied.
    static std::vector<Rect2> targets(Preferences& prefs);
    // Confirm on the focused target; Enter for the screen's own handling when it has none.
    static void activate_focused(Preferences& prefs);
};

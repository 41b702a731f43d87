#pragma once
// The shoulder buttons' tab cycling: LB (-1) and RB (+1) step through the tabs, pages or
// sections of the current screen, wrapping, and put the focus on the new one.

class Preferences;

class MenuTabs {
public:
    // True when the current screen had something to cycle.
    static bool cycle(Preferences& prefs, int direction);
};

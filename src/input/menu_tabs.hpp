#pragma once
// The shoulder buttons' tab cycling: LB (-1) and RB (+1) step through the tabs, pages or
// sections of the current screen, wrapping, and put the focus on the new one.

class Preferences;

class MenuTabs {
public:
    // The hangar's tab pages (ships, equipment, supplies, pets); the missions page cycles
    // its filters instead.
    static constexpr int HANGAR_TAB_PAGES[] = {0, 1, 3, 4};
    // True when the current screen had something to cycle.
    static bool cycle(Preferences& prefs, int direction);
};

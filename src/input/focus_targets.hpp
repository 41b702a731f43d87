#pragma once
// Which rectangles the pad focus walks on the current screen, in focus order, and what
// confirm on the focused one does. The game object's own screens (home, upgrade choice,
// level-clear row, results) are listed here from their control tables; every other screen
// plugs in through one row of FULL_SCREENS with its own `targets` and `activate`.
//
// A new screen plugs in by adding a row to FULL_SCREENS in focus_targets.cpp:
//     {Screen::hangar, [](const Main& g) { return g.hangar->targets(); },
//                      [](Main& g, int index) { g.hangar->activate(index); }},
// `targets` returns the screen's actionable rectangles in focus order, rebuilt on every call
// (no rectangle twice); `activate` acts on one index and ignores an index outside the list.
// An optional third function replaces the spatial rule for one step in a direction.

#include <vector>

#include "core/screen.hpp"
#include "platform/geometry.hpp"

class Main;
class Preferences;

class FocusTargets {
public:
    struct FullScreen {
        Screen screen;
        std::vector<Rect2> (*targets)(const Main&);
        void (*activate)(Main&, int index);
        int (*neighbor)(const Main&, int current, Vec2 direction) = nullptr;
        // Told where the focus came to rest after a move, for a screen whose detail follows it.
        void (*follow)(Main&, int index) = nullptr;
    };

    // The screen's own row, or null for a screen the game object lists here.
    static const FullScreen* full_screen(Screen screen);
    // The current screen's targets; on the home hub with the focus memory applied.
    static std::vector<Rect2> targets(Preferences& prefs);
    // Confirm on the focused target; Enter for the screen's own handling when it has none.
    static void activate_focused(Preferences& prefs);

private:
    static void activate_home(Preferences& prefs, const Rect2& target);
    static void activate_result(Main& g, int index);
};

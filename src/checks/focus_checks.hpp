#pragma once
// The pad focus self-checks: "--controller-clear-test" drives the level-clear action row with
// simulated pad presses through the options node's input handler.

#include "platform/value.hpp"

class Checklist;
class Main;

class FocusChecks {
public:
    static Value controller_clear(Main& g);
    // The home hub walked by pad directions on its default layout, for "--world-navigation-test".
    static void home_navigation(Main& g, Checklist& list);
};

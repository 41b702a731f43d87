#pragma once
// The touch self-checks: the native touch controls driven by simulated fingers, and the touch
// layout with the Mobile page and the layout editor; plus the touch captures' stagings.

#include "platform/value.hpp"

class Main;

class TouchChecks {
public:
    static Value native_touch(Main& g);
    static Value mobile_layout(Main& g);

    // A run with both thumbs down, dragged as a player would.
    static void capture_native_touch(Main& g);
    // A cleared room with upgrades waiting: the action row shows.
    static void capture_mobile_clear(Main& g);
    // The layout editor open over a run.
    static void capture_mobile_editor(Main& g);
    // A run with a saved custom layout.
    static void capture_mobile_custom(Main& g);
};

#pragma once
// The touch self-checks: the native touch controls driven by simulated fingers, and the touch
// layout with the Mobile page and the layout editor; plus the touch captures' stagings.

#include <cstdint>
#include <functional>

#include "core/screen.hpp"
#include "platform/value.hpp"

class Display;
class NativeTouch;
class Preferences;
class WebTouch;
struct Run;
struct Verification;
struct World;

class TouchChecks {
public:
    // The touch controls and the options node (either null when the game made none), the
    // touch bridge the page would feed, the display that reports the safe area (null without
    // a window), the run and room they act on, the screen shown and the game's run start.
    struct Links {
        NativeTouch* native_touch = nullptr;
        Preferences* options = nullptr;
        WebTouch& web_touch;
        Display* display = nullptr;
        World& world;
        Run& run;
        Screen& screen;
        Verification& verification;  // a capture holds its scene still
        std::function<void(std::int64_t seed)> start_run;
    };

    static Value native_touch(const Links& links);
    static Value mobile_layout(const Links& links);

    // A run with both thumbs down, dragged as a player would.
    static void capture_native_touch(const Links& links);
    // A cleared room with upgrades waiting: the action row shows.
    static void capture_mobile_clear(const Links& links);
    // The layout editor open over a run.
    static void capture_mobile_editor(const Links& links);
    // A run with a saved custom layout.
    static void capture_mobile_custom(const Links& links);
};

#pragma once
// The "--crosshair-test" scenario: the crosshair kit's six shapes, clamping and colour as they
// are drawn, the options object's crosshair settings through the options file, reset, and the
// live preview box. Drawings are compared as pixels of the game object's display, so a game
// object without a display fails those checks rather than passing them unseen. The options
// file is the one the live options object uses. The settings panel's Crosshair page is not in
// this build: its checks are reported as not built.

#include "platform/value.hpp"

struct OptionsUnderCheck;

class CrosshairChecks {
public:
    static Value crosshair(const OptionsUnderCheck& links);
};

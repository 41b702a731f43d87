#pragma once
// The colours the world's rules give the effects they make: the player's cyan and the
// orange of hits and blasts. The palette names the same two for every screen.

#include "platform/geometry.hpp"

struct ArenaColors {
    static constexpr Color CYAN = opaque_rgb(0x60eadf);
    static constexpr Color ORANGE = opaque_rgb(0xff9862);
};

#pragma once
// The game's named colours, shared by every screen, icon and HUD element. The game object
// names them too (`Main::CYAN` ...); art that needs no game object reads them here.

#include "platform/geometry.hpp"
#include "world/arena_colors.hpp"

struct Palette {
    static constexpr Color CYAN = ArenaColors::CYAN;
    static constexpr Color ORANGE = ArenaColors::ORANGE;
    static constexpr Color INK = opaque_rgb(0x09121f);
    static constexpr Color MUTED = opaque_rgb(0x809bb0);
    static constexpr Color WHITE = opaque_rgb(0xe7f4f5);
};

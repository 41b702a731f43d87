#pragma once
// One tick's command of one local player, built from keyboard and mouse, a pad or touch.

#include "platform/geometry.hpp"

struct InputCommand {
    Vec2 move{};      // length at most 1
    Vec2 aim{1, 0};   // unit direction
    bool fire = false;
    bool dash = false;
    bool ability = false;
    bool rocket = false;
};

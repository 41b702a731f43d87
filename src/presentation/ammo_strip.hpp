#pragma once
// The HUD's five ammunition cells: the current one lit, an empty one dimmed.

#include "platform/canvas.hpp"

class Main;

class AmmoStrip {
public:
    static void draw(Main& g, Canvas& canvas);
};

#pragma once
// The run's view under its overlays: the arena and its entities, shaken together, then, still,
// the HUD and the damage flash over everything so far. The run screens draw over it.

#include "platform/canvas.hpp"

class Main;

class RunView {
public:
    static void draw(Main& g, Canvas& canvas);
};

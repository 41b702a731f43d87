#pragma once
// A start that must stop (its progress files could not be opened safely) says why in its
// window and waits for the player before the game exits: a line on the error output alone is
// seen by nobody who started the game from a desktop. Without a window there is nothing to
// show and the start stops at once.

#include <string_view>

#include "platform/display.hpp"

class Canvas;

class StartRefusal {
public:
    static constexpr const char* CLOSE_HINT = "Press any key to close.";

    // Shows the reason until the player presses a key or a button or closes the window.
    static void show(Display& display, std::string_view reason);
    // One frame of it: the reason and how to close, centred.
    static void draw(Canvas& canvas, std::string_view reason);
    // Whether these events end it.
    static bool dismissed(const PolledEvents& polled);
};

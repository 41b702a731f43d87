#pragma once
// What the settings and crosshair checks drive: the game's options node, and a second options
// node made the way the game makes its own, which a check adds under the game beside the
// first and removes when it is done.

#include <functional>
#include <memory>

class Display;
class Node;
class Preferences;

struct OptionsUnderCheck {
    Node& game;            // the parent a second options node joins
    Preferences& options;  // the game's own
    std::function<std::unique_ptr<Preferences>()> make_second;
    Display* display = nullptr;  // the game's, null without a window
};

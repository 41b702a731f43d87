#pragma once
// The touch bridge: where touch input becomes a player command and touch buttons act on the
// game. On this desktop build its only source is the native touch node, when one exists; the
// web page's controls belong to the web build.

#include <string_view>

#include "input/input_command.hpp"
#include "platform/geometry.hpp"

class Main;
class NativeTouch;
struct TouchSample;

class WebTouch {
public:
    // Sticks pushed less than this are at rest.
    static constexpr double ACTIVE_LENGTH = 0.13;

    NativeTouch* native_controls = nullptr;  // set by the game object when that node exists

    // The per-frame work: brings the native controls in line with the game.
    void tick(Main& g);
    // The touch controls are on.
    bool enabled() const;
    // Touch is in use right now: a finger holds a control or a stick is pushed.
    bool active_input() const;
    // The command of the touch sample; the aim stays `previous_aim` while the aim stick rests.
    InputCommand command(Vec2 previous_aim);
    // A touch action; "back" hands an Escape press to the options node.
    void perform(Main& g, std::string_view action);

private:
    struct Consumed {
        int dash = 0;
        int ability = 0;
        int rocket = 0;
    };

    const TouchSample* sample() const;
    static bool take_action(bool flag, int id, int& consumed);

    Consumed consumed;
};

#pragma once
// The pictures of the touch controls and of their layout editor, drawn each frame from the
// nodes' state; nothing is kept. Text is centred on its point in the game's font.

#include <string_view>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"

class NativeTouch;
class TouchLayoutEditor;

class TouchArt {
public:
    static constexpr Color SELECTED_OUTLINE = opaque_rgb(0xfff0a0);
    static constexpr float PLATE_RADIUS = 10;
    static constexpr float HIGHLIGHT_RAIL = 3;

    // The menu button (a close mark while the options are open), the action row (its beacon
    // pulsing with `clock_time`) and, while combat and touch are on, sticks and buttons.
    static void controls(Canvas& canvas, const NativeTouch& touch, bool options_open, double clock_time);
    static void editor(Canvas& canvas, const TouchLayoutEditor& editor);
    // Text centred horizontally on p, its baseline at p.
    static void centered(Canvas& canvas, std::string_view text, Vec2 p, int size, Color color);

private:
    static void stick(Canvas& canvas, const NativeTouch& touch, std::string_view key);
    static void round_button(Canvas& canvas, const NativeTouch& touch, std::string_view key);
    static void box(Canvas& canvas, const Rect2& rect, std::string_view label, bool highlighted,
                    double scale);
    static void editor_control(Canvas& canvas, const TouchLayoutEditor& editor, std::string_view key);
    static void editor_bar(Canvas& canvas, const TouchLayoutEditor& editor);
};

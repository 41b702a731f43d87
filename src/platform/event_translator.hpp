#pragma once
// Turns SDL's events into the game's input events and window notices: pointer and touch
// positions in canvas units, game pads under small stable device numbers (opened as they are
// plugged in), wheel steps as presses of buttons 4 and 5. Internal to the engine layer.

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>

#include "platform/display.hpp"

// Small numbers for platform ids that can be large or keep growing (pad instances, touch
// fingers): the lowest number not in use, given back when the id goes away.
class SlotNumbers {
public:
    int acquire(std::int64_t id);  // the number it already has, when it has one
    std::optional<int> find(std::int64_t id) const;
    std::optional<int> release(std::int64_t id);

private:
    std::map<std::int64_t, int> slots;
};

class EventTranslator {
public:
    EventTranslator() = default;
    ~EventTranslator();
    EventTranslator(const EventTranslator&) = delete;
    EventTranslator& operator=(const EventTranslator&) = delete;

    // Where the canvas is shown (window coordinates) inside a window of that size.
    void set_view(Vec2 window_size, const Rect2& canvas_in_window, Vec2 canvas_size);
    void translate(const SDL_Event& event, PolledEvents& out);
    void close_pads();

    Vec2 pointer_position() const { return to_canvas(pointer_in_window); }
    bool pointer_in_canvas() const { return pointer_inside_window && view.contains(pointer_in_window); }

private:
    void translate_window(const SDL_WindowEvent& event, PolledEvents& out);
    void translate_key(const SDL_KeyboardEvent& event, PolledEvents& out);
    void translate_mouse_button(const SDL_MouseButtonEvent& event, PolledEvents& out);
    void translate_mouse_motion(const SDL_MouseMotionEvent& event, PolledEvents& out);
    void translate_wheel(const SDL_MouseWheelEvent& event, PolledEvents& out);
    void translate_finger(const SDL_TouchFingerEvent& event, PolledEvents& out);
    void open_pad(int joystick_index, PolledEvents& out);
    void close_pad(SDL_JoystickID instance, PolledEvents& out);

    Vec2 to_canvas(Vec2 window_point) const;
    Vec2 scale_to_canvas(Vec2 window_distance) const;

    Vec2 window_size{};
    Rect2 view{};
    Vec2 canvas_size{};
    Vec2 pointer_in_window{};
    bool pointer_inside_window = false;
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    SlotNumbers pad_slots;
    SlotNumbers finger_slots;
};

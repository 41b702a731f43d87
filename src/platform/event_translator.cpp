/*
 * Turns each SDL event into game input events and notices, appended to the caller's lists in the
 * order they arise. One switch routes the event to a handler. Handlers that report a position or a
 * distance convert window pixels to canvas units with the geometry last given to `set_view`, so
 * that call has to come before the events it should apply to. Fingers and controllers carry
 * arbitrary SDL ids, which slot tables swap for small reusable numbers. Controller handles opened
 * here are owned here and closed on removal or destruction.
 */
#include "platform/event_translator.hpp"

#include <algorithm>

namespace {
// SDL numbers the side buttons 4 and 5, which the game reads as wheel steps.
constexpr int FIRST_SIDE_BUTTON = 8;
// An axis value runs from -32768 to 32767, so the lowest one divides to slightly under -1; the
// clamp where this is used brings it back to exactly -1.
constexpr double AXIS_FULL_SCALE = 32767.0;

// Left, middle and right keep SDL's numbers 1, 2 and 3; only the side buttons move, to 8 and 9.
int game_mouse_button(Uint8 sdl_button) {
    if (sdl_button == SDL_BUTTON_X1) return FIRST_SIDE_BUTTON;
    if (sdl_button == SDL_BUTTON_X2) return FIRST_SIDE_BUTTON + 1;
    return sdl_button;
}
}  // namespace

// Gives a known id its existing number, otherwise the lowest number not in use. With ids 70, 71
// and 72 holding 0, 1 and 2, releasing 71 lets the next new id take 1 while the others keep
// theirs.
int SlotNumbers::acquire(std::int64_t id) {
    if (const auto found = slots.find(id); found != slots.end()) return found->second;
    int number = 0;
    while (std::any_of(slots.begin(), slots.end(), [&](const auto& slot) { return slot.second == number; }))
        ++number;
    slots[id] = number;
    return number;
}

// Looks up without allotting, so asking about an unknown id doesn't use up a number.
std::optional<int> SlotNumbers::find(std::int64_t id) const {
    const auto found = slots.find(id);
    if (found == slots.end()) return std::nullopt;
    return found->second;
}

// Returns the number the id held, for a last event about it, and frees it for reuse. An unknown id
// gives nothing and changes nothing.
std::optional<int> SlotNumbers::release(std::int64_t id) {
    const auto found = slots.find(id);
    if (found == slots.end()) return std::nullopt;
    const int number = found->second;
    slots.erase(found);
    return number;
}

EventTranslator::~EventTranslator() { close_pads(); }

// Window size changes aren't picked up from the events here, so the caller must pass the new
// geometry after each one, or positions are mapped through the old letterbox.
void EventTranslator::set_view(Vec2 window, const Rect2& canvas_in_window, Vec2 canvas) {
    window_size = window;
    view = canvas_in_window;
    canvas_size = canvas;
}

// Clears handles and slot numbers together, so the next controller starts again from 0. No
// disconnection events are sent.
void EventTranslator::close_pads() {
    for (const auto& [instance, pad] : pads) SDL_GameControllerClose(pad);
    pads.clear();
    pad_slots = {};
}

void EventTranslator::translate(const SDL_Event& event, PolledEvents& out) {
    switch (event.type) {
        case SDL_QUIT:
            out.notices.push_back(Notice::CloseRequest);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            out.notices.push_back(Notice::AppPaused);
            break;
        case SDL_APP_WILLENTERFOREGROUND:
            out.notices.push_back(Notice::AppResumed);
            break;
        case SDL_WINDOWEVENT:
            translate_window(event.window, out);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            translate_key(event.key, out);
            break;
        case SDL_TEXTINPUT:
            out.inputs.push_back({TextInputEvent{event.text.text}});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            translate_mouse_button(event.button, out);
            break;
        case SDL_MOUSEMOTION:
            translate_mouse_motion(event.motion, out);
            break;
        case SDL_MOUSEWHEEL:
            translate_wheel(event.wheel, out);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            translate_finger(event.tfinger, out);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device `which` is a joystick index, while removal, button and axis
            // events carry the instance id. The pad tables are keyed by instance id.
            open_pad(event.cdevice.which, out);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            close_pad(event.cdevice.which, out);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Uses `find`, not `acquire`: input from a pad that isn't open is dropped and takes no
            // slot.
            if (const auto device = pad_slots.find(event.cbutton.which))
                out.inputs.push_back(
                    {PadButtonEvent{*device, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN}});
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (const auto device = pad_slots.find(event.caxis.which))
                out.inputs.push_back({PadAxisEvent{
                    *device, event.caxis.axis, std::clamp(event.caxis.value / AXIS_FULL_SCALE, -1.0, 1.0)}});
            break;
        default:
            break;
    }
}

void EventTranslator::translate_window(const SDL_WindowEvent& event, PolledEvents& out) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.notices.push_back(Notice::FocusIn);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.notices.push_back(Notice::FocusOut);
            break;
        case SDL_WINDOWEVENT_ENTER:
            pointer_inside_window = true;
            break;
        case SDL_WINDOWEVENT_LEAVE:
            pointer_inside_window = false;
            break;
        default:
            break;
    }
}

// Auto-repeats are passed on with their flag set. The back key yields its ordinary key event as
// well as the notice, and holding it down gives just one notice.
void EventTranslator::translate_key(const SDL_KeyboardEvent& event, PolledEvents& out) {
    const bool pressed = event.type == SDL_KEYDOWN;
    const Uint16 mod = event.keysym.mod;
    out.inputs.push_back({KeyEvent{event.keysym.scancode, event.keysym.sym, pressed, event.repeat != 0,
                                   (mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0}});
    // Android's back key arrives as this key; the game hears it as a request to go back.
    if (event.keysym.scancode == SDL_SCANCODE_AC_BACK && pressed && event.repeat == 0)
        out.notices.push_back(Notice::GoBack);
}

void EventTranslator::translate_mouse_button(const SDL_MouseButtonEvent& event, PolledEvents& out) {
    pointer_in_window = {static_cast<double>(event.x), static_cast<double>(event.y)};
    // A third quick click also counts as a double click. The last field marks mouse events that
    // SDL makes up from touches, letting a receiver tell them from a real mouse.
    out.inputs.push_back(
        {MouseButtonEvent{game_mouse_button(event.button), event.type == SDL_MOUSEBUTTONDOWN,
                          pointer_position(), event.clicks >= 2, event.which == SDL_TOUCH_MOUSEID}});
}

void EventTranslator::translate_mouse_motion(const SDL_MouseMotionEvent& event, PolledEvents& out) {
    pointer_in_window = {static_cast<double>(event.x), static_cast<double>(event.y)};
    // Motion proves the pointer is inside, even if no enter event was seen.
    pointer_inside_window = true;
    out.inputs.push_back(
        {MouseMotionEvent{pointer_position(),
                          scale_to_canvas({static_cast<double>(event.xrel), static_cast<double>(event.yrel)}),
                          event.which == SDL_TOUCH_MOUSEID}});
}

// Each wheel step is a press and a release, as buttons 4 (away from the user) and 5.
void EventTranslator::translate_wheel(const SDL_MouseWheelEvent& event, PolledEvents& out) {
    // A flipped wheel reports its direction reversed, so negating it restores the physical one. A
    // `y` of -2 on a normal wheel becomes press, release, press, release of the wheel-down button;
    // a purely horizontal scroll has `y` 0 and sends nothing.
    const int steps = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
    const int button =
        steps > 0 ? static_cast<int>(MouseButton::WheelUp) : static_cast<int>(MouseButton::WheelDown);
    for (int i = 0; i < std::abs(steps); ++i)
        for (const bool pressed : {true, false})
            out.inputs.push_back({MouseButtonEvent{button, pressed, pointer_position(), false}});
}

// Finger positions come normalised to the window.
void EventTranslator::translate_finger(const SDL_TouchFingerEvent& event, PolledEvents& out) {
    // At 0.5 across a 1920-pixel window the finger is at pixel 960, which is then mapped like a
    // mouse position.
    const Vec2 position = to_canvas({event.x * window_size.x, event.y * window_size.y});
    if (event.type == SDL_FINGERMOTION) {
        const int finger = finger_slots.acquire(event.fingerId);
        out.inputs.push_back({TouchDragEvent{
            finger, position, scale_to_canvas({event.dx * window_size.x, event.dy * window_size.y})}});
        return;
    }
    const bool pressed = event.type == SDL_FINGERDOWN;
    const int finger =
        finger_slots.acquire(event.fingerId);  // also for a finger that was down before we started
    // Released only after its number has been read, so the lift carries the same number as the
    // touch and the next new finger can reuse it.
    if (!pressed) finger_slots.release(event.fingerId);
    out.inputs.push_back({TouchEvent{finger, position, pressed}});
}

void EventTranslator::open_pad(int joystick_index, PolledEvents& out) {
    SDL_GameController* pad = SDL_GameControllerOpen(joystick_index);
    if (!pad) return;
    const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // SDL reports pads present at start-up as added too; opening one twice would leak a handle.
    if (pads.count(instance)) {
        // SDL counts opens of the same controller, so this close undoes only the extra one and the
        // stored handle stays usable.
        SDL_GameControllerClose(pad);
        return;
    }
    pads[instance] = pad;
    const int device = pad_slots.acquire(instance);
    const char* name = SDL_GameControllerName(pad);
    out.inputs.push_back({PadConnectionEvent{device, true, name ? name : ""}});
}

// The name has to be read while the handle is still open, and the slot is freed here so that the
// next pad can take it. A device that was never opened is ignored.
void EventTranslator::close_pad(SDL_JoystickID instance, PolledEvents& out) {
    const auto found = pads.find(instance);
    if (found == pads.end()) return;
    const char* name = SDL_GameControllerName(found->second);
    PadConnectionEvent event{pad_slots.release(instance).value_or(0), false, name ? name : ""};
    SDL_GameControllerClose(found->second);
    pads.erase(found);
    out.inputs.push_back({std::move(event)});
}

// Removes the letterbox offset, then scales. For a 1280 by 720 canvas shown 1920 by 1080 at y 60
// in a 1920 by 1200 window, the point (960, 600) becomes (640, 360). Points on the bars fall
// outside the canvas range and aren't clamped.
Vec2 EventTranslator::to_canvas(Vec2 window_point) const {
    if (view.w <= 0 || view.h <= 0) return {};  // a minimised window shows no canvas
    return {(window_point.x - view.x) * canvas_size.x / view.w,
            (window_point.y - view.y) * canvas_size.y / view.h};
}

// For distances, which have no origin: only the scale applies, so in that same window 30 pixels
// become 20 units. Subtracting the letterbox offset would make a still pointer appear to move.
Vec2 EventTranslator::scale_to_canvas(Vec2 window_distance) const {
    if (view.w <= 0 || view.h <= 0) return {};
    return {window_distance.x * canvas_size.x / view.w, window_distance.y * canvas_size.y / view.h};
}

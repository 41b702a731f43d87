/*
 * Runs an editing session on a draft layout: begin fills it, pointer events change it, and finish
 * saves or abandons it. input turns touch and mouse events into press, drag and release, and
 * drag_id lets one pointer at a time own a drag. Buttons are hit-tested through ui_rect, while
 * controls are tested where TouchLayout places them, so what is pressed matches the preview.
 * Losing focus or a change of the safe area ends the drag but keeps the draft.
 */
#include "input/touch_layout_editor.hpp"

#include <algorithm>
#include <cmath>

#include "input/native_touch.hpp"
#include "input/preferences.hpp"
#include "input/settings_panel.hpp"
#include "input/touch_layout.hpp"
#include "platform/key_codes.hpp"
#include "presentation/touch_art.hpp"

// Visibility and processing stay off until begin turns them on, and finish turns them off again.
// Input is gated by the editing flag instead.
TouchLayoutEditor::TouchLayoutEditor() : Node("MobileLayoutEditor") {
    set_layer(LAYER);
    set_visible(false);
    set_process(false);
}

// ---- Editor coordinates ----

Rect2 TouchLayoutEditor::safe_area() const { return native ? native->safe : NativeTouch::CANVAS; }

Vec2 TouchLayoutEditor::ui_point(Vec2 point) const {
    const Rect2 safe = safe_area();
    // Each axis stretches on its own. With a safe area 1160 wide starting at x = 60, canvas x = 0
    // maps to 60 and x = 1280 to 1220.
    return {safe.x + point.x * safe.w / NativeTouch::CANVAS.w,
            safe.y + point.y * safe.h / NativeTouch::CANVAS.h};
}

Rect2 TouchLayoutEditor::ui_rect(const Rect2& rect) const {
    const Rect2 safe = safe_area();
    return {ui_point(rect.position()),
            Vec2{rect.w * safe.w / NativeTouch::CANVAS.w, rect.h * safe.h / NativeTouch::CANVAS.h}};
}

double TouchLayoutEditor::ui_scale() const {
    const Rect2 safe = safe_area();
    // The smaller of the two axis factors, so something sized by it fits both ways.
    return std::min(safe.w / NativeTouch::CANVAS.w, safe.h / NativeTouch::CANVAS.h);
}

Rect2 TouchLayoutEditor::chip(int index) const {
    // Seven chips and six gaps fill 1200 units: the first starts at 40 and the last ends at 1240.
    return ui_rect({CHIP_LEFT + index * (CHIP_WIDTH + CHIP_GAP), CHIP_TOP, CHIP_WIDTH, CHIP_HEIGHT});
}

Rect2 TouchLayoutEditor::preview_rect(std::string_view key) const {
    return TouchLayout::rect_for(draft, key, safe_area());
}

// ---- Opening and closing ----

void TouchLayoutEditor::begin(Preferences& options, NativeTouch* controls) {
    prefs = &options;
    native = controls;
    // sanitize guarantees an entry for each control, which place, change_size and slider_at need;
    // they do nothing when the entry is missing.
    draft = TouchLayout::sanitize(options.mobile_layout);
    selected = "move";
    editing = true;
    end_drag();
    message = OPEN_MESSAGE;
    last_safe = safe_area();
    if (native) native->cancel_touches();
    if (options.menu) options.menu->close();
    set_visible(true);
    set_process(true);
}

bool TouchLayoutEditor::finish(bool commit) {
    if (!editing || !prefs) return false;
    // The save comes before any state changes, so a failure leaves the editor open with the draft
    // intact and only the message replaced. Canceling never hands the draft to the options.
    if (commit && !prefs->apply_mobile_layout(draft)) {
        message = SAVE_FAILED_MESSAGE;
        return false;
    }
    editing = false;
    end_drag();
    set_process(false);
    set_visible(false);
    if (native) native->cancel_touches();
    if (prefs->menu) {
        prefs->menu->open();
        prefs->menu->show_tab(Preferences::MOBILE_TAB);
    }
    prefs->show_notice(commit ? SAVED_NOTICE : CANCELED_NOTICE);
    return true;
}

// ---- Pointer ----

void TouchLayoutEditor::end_drag() {
    drag_id = NO_POINTER;
    drag_offset = {};
    slider_drag = false;
}

void TouchLayoutEditor::press(int pointer, Vec2 point) {
    if (!editing || drag_id != NO_POINTER) return;  // a second finger cannot start anything
    // Buttons are tested before the preview because a control is only held inside the safe area
    // and can lie under the bottom bar. There the button takes the press.
    if (ui_rect(SAVE).contains(point)) {
        finish(true);
    } else if (ui_rect(CANCEL).contains(point)) {
        finish(false);
    } else if (ui_rect(RESET).contains(point)) {
        // This replaces the position and size of every control, not just the selected one, and
        // keeps the selection.
        draft = TouchLayout::defaults();
        message = RESET_MESSAGE;
    } else if (ui_rect(MINUS).contains(point)) {
        change_size(-SIZE_STEP);
    } else if (ui_rect(PLUS).contains(point)) {
        change_size(SIZE_STEP);
    } else if (ui_rect(SLIDER).contains(point)) {
        drag_id = pointer;
        slider_drag = true;
        slider_at(point);
    } else {
        press_control(pointer, point);
    }
}

// A chip selects; a control under the point (the selected one first) starts a drag that keeps
// its grip; empty preview space brings the selected control to the finger at once.
bool TouchLayoutEditor::press_control(int pointer, Vec2 point) {
    for (int i = 0; i < static_cast<int>(TouchLayout::CONTROLS.size()); ++i)
        if (chip(i).contains(point)) {
            selected = std::string(TouchLayout::CONTROLS[static_cast<std::size_t>(i)].key);
            return true;
        }
    if (preview_rect(selected).grown(GRAB_MARGIN).contains(point)) {
        start_control_drag(pointer, selected, point);
        return true;
    }
    // Where controls overlap, the one earlier in the table wins.
    for (const TouchLayout::Control& control : TouchLayout::CONTROLS)
        if (preview_rect(control.key).grown(GRAB_MARGIN).contains(point)) {
            start_control_drag(pointer, control.key, point);
            return true;
        }
    if (point.y < PREVIEW_TOP || point.y >= PREVIEW_BOTTOM) return false;
    // The offset is zero here, so later drags keep the control's centre under the finger.
    drag_id = pointer;
    drag_offset = {};
    TouchLayout::place(draft, selected, point, safe_area());
    return true;
}

void TouchLayoutEditor::start_control_drag(int pointer, std::string_view key, Vec2 point) {
    selected = std::string(key);
    drag_id = pointer;
    // A press 20 units right of the centre stores an offset of 20, so dragging to x = 300 asks for
    // a centre at 280 and the control does not jump.
    drag_offset = point - preview_rect(key).center();
}

void TouchLayoutEditor::drag(int pointer, Vec2 point) {
    if (!editing || pointer != drag_id) return;
    // Once a slider drag has begun only the x coordinate counts, so the finger may wander above or
    // below the track.
    if (slider_drag)
        slider_at(point);
    else
        TouchLayout::place(draft, selected, point - drag_offset, safe_area());
}

void TouchLayoutEditor::release(int pointer) {
    if (pointer == drag_id) end_drag();
}

// ---- Sizing ----

void TouchLayoutEditor::change_size(double amount) {
    Value* entry = draft.get("controls") ? draft.get("controls")->get(selected) : nullptr;
    if (!entry) return;
    const double scale = TouchLayout::scale_for(draft, selected);
    // At either limit the clamp makes a further step in that direction have no effect.
    entry->set("scale", Value(std::clamp(scale + amount, TouchLayout::MIN_SCALE, TouchLayout::MAX_SCALE)));
}

// Snapped to the buttons' step, so the slider and the buttons meet on the same sizes.
void TouchLayoutEditor::slider_at(Vec2 point) {
    Value* entry = draft.get("controls") ? draft.get("controls")->get(selected) : nullptr;
    if (!entry) return;
    const Rect2 track = ui_rect(SLIDER);
    const double t = std::clamp((point.x - track.x) / track.w, 0.0, 1.0);
    // Counted in whole steps from the smallest size (itself a multiple of the step), so a
    // half step rounds up exactly instead of falling to binary rounding of the scale.
    const double steps = (TouchLayout::MAX_SCALE - TouchLayout::MIN_SCALE) / SIZE_STEP;
    // The range holds 17 steps of 0.05; rounding the quotient removes its binary error. At t = 0.5
    // the floor of 8.5 + 0.5 is 9, so the size is 0.65 + 0.45 = 1.10. The clamp below catches a
    // last step that lands a hair above the maximum.
    const double snapped = TouchLayout::MIN_SCALE + std::floor(t * std::round(steps) + 0.5) * SIZE_STEP;
    entry->set("scale", Value(std::clamp(snapped, TouchLayout::MIN_SCALE, TouchLayout::MAX_SCALE)));
}

// ---- Node callbacks ----

// Every event is consumed while editing, so nothing behind the editor sees it.
void TouchLayoutEditor::input(InputEvent& event) {
    if (!editing) return;
    event.handled = true;
    if (const auto* finger = event.as<TouchEvent>()) {
        // A canceled touch counts as a release, so its drag ends.
        if (finger->pressed && !finger->canceled)
            press(finger->finger, finger->position);
        else
            release(finger->finger);
    } else if (const auto* motion = event.as<TouchDragEvent>()) {
        drag(motion->finger, motion->position);
    } else if (const auto* button = event.as<MouseButtonEvent>()) {
        // Mouse events made from a touch are skipped because the finger's own event already did
        // the work. They are still consumed, as handled was set above.
        if (button->from_touch || button->button != static_cast<int>(MouseButton::Left)) return;
        if (button->pressed)
            press(MOUSE, button->position);
        else
            release(MOUSE);
    } else if (const auto* mouse = event.as<MouseMotionEvent>()) {
        if (!mouse->from_touch) drag(MOUSE, mouse->position);
    } else if (const auto* key = event.as<KeyEvent>()) {
        if (key->pressed && key->physical == KEY_ESCAPE) finish(false);
    } else if (const auto* pad = event.as<PadButtonEvent>()) {
        if (pad->pressed && pad->button == PAD_B) finish(false);
    }
}

void TouchLayoutEditor::notification(Notice notice) {
    // The release may never arrive once focus is lost. A drag_id left set would make press refuse
    // every later pointer.
    if (notice == Notice::FocusOut || notice == Notice::AppPaused) end_drag();
}

// A turned screen moves the safe area under a finger: the drag ends rather than jump.
void TouchLayoutEditor::process(double /*dt*/) {
    if (!editing || safe_area() == last_safe) return;
    last_safe = safe_area();
    end_drag();
}

void TouchLayoutEditor::draw(Canvas& canvas) { TouchArt::editor(canvas, *this); }

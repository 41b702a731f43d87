#pragma once
// The touch layout editor: a full-screen overlay on layer 40 that previews the seven touch
// controls inside the safe area and lets the player select, drag and size each one, reset
// the preview and save or cancel. It edits a draft; only a save hands the draft to the
// options, which write it with the options file. A child of the options node, made the first
// time it opens and reused afterwards. Drawing is in presentation/touch_layout_editor_art.cpp.
//
// Its own buttons are laid out on the 1280 by 720 canvas and mapped onto the safe area, so
// they stay reachable on any screen shape; the preview uses the safe area directly.

#include <array>
#include <string>
#include <string_view>

#include "platform/geometry.hpp"
#include "platform/scene.hpp"
#include "platform/value.hpp"

class NativeTouch;
class Preferences;

class TouchLayoutEditor : public Node {
public:
    static constexpr int LAYER = 40;
    static constexpr int MOUSE = -2;  // the pointer id of a real mouse
    static constexpr int NO_POINTER = -1;
    static constexpr double SIZE_STEP = 0.05;
    static constexpr double GRAB_MARGIN = 8;  // a control takes a press this far outside its rectangle
    static constexpr Rect2 MINUS{24, 660, 56, 48};
    static constexpr Rect2 PLUS{164, 660, 56, 48};
    static constexpr Rect2 SLIDER{246, 660, 408, 48};
    static constexpr Rect2 RESET{690, 660, 170, 48};
    static constexpr Rect2 CANCEL{876, 660, 170, 48};
    static constexpr Rect2 SAVE{1062, 660, 194, 48};
    static constexpr Rect2 BOTTOM_BAR{0, 652, 1280, 68};
    static constexpr double CHIP_LEFT = 40, CHIP_TOP = 72, CHIP_HEIGHT = 38, CHIP_GAP = 10;
    static constexpr double CHIP_WIDTH = (1200 - 6 * CHIP_GAP) / 7;
    static constexpr double PREVIEW_TOP = 116, PREVIEW_BOTTOM = 648;  // a press here moves the selection
    static constexpr const char* OPEN_MESSAGE =
        "Drag to move / select a control above / adjust its size below / Save when ready";
    static constexpr const char* RESET_MESSAGE = "Default layout restored in the preview. Save to keep it.";
    static constexpr const char* SAVE_FAILED_MESSAGE =
        "Could not save. Your previous layout is still active.";
    static constexpr const char* SAVED_NOTICE = "Mobile controls saved";
    static constexpr const char* CANCELED_NOTICE = "Layout changes canceled";

    TouchLayoutEditor();

    Preferences* prefs = nullptr;
    NativeTouch* native = nullptr;
    bool editing = false;
    Value draft;
    std::string selected = "move";
    int drag_id = NO_POINTER;
    Vec2 drag_offset{};
    bool slider_drag = false;
    Rect2 last_safe{};
    std::string message;

    void begin(Preferences& options, NativeTouch* controls);
    // With commit the draft is saved first; a failed save keeps the editor open (false).
    bool finish(bool commit);
    void press(int pointer, Vec2 point);
    void drag(int pointer, Vec2 point);
    void release(int pointer);
    void change_size(double amount);
    void slider_at(Vec2 point);

    Rect2 safe_area() const;
    Vec2 ui_point(Vec2 point) const;
    Rect2 ui_rect(const Rect2& rect) const;
    double ui_scale() const;
    Rect2 chip(int index) const;  // mapped
    // The draft's control at its preview rectangle (the action row at three entries).
    Rect2 preview_rect(std::string_view key) const;

protected:
    void input(InputEvent& event) override;
    void notification(Notice notice) override;
    void process(double dt) override;
    void draw(Canvas& canvas) override;

private:
    void end_drag();
    void start_control_drag(int pointer, std::string_view key, Vec2 point);
    bool press_control(int pointer, Vec2 point);
};

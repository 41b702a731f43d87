#pragma once
// The on-screen touch controls of a touch screen: a node on layer 30, present on phones and
// under the touch self-checks and captures. It tracks every finger by its index, turns the
// fingers into the touch sample that the touch bridge makes player commands of, and queues
// the presses of the menu button and the action row for the bridge to perform once a frame.
//
// Positions and sizes come from the options' touch layout (TouchLayout), read afresh on every
// use; the node keeps no copy of it. Drawing is in presentation/native_touch_art.cpp.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/screen.hpp"
#include "platform/geometry.hpp"
#include "platform/scene.hpp"
#include "platform/value.hpp"

class Canvas;
class Display;
class Duel;
class Preferences;
class UpdateChecker;
struct Run;
struct Ship;

// What the touch controls report; the bridge acts on each counted press once per new id.
struct TouchSample {
    bool enabled = true;  // false once hardware input has taken over
    Vec2 move{};          // length 0..1 after the deadzone
    Vec2 aim{};
    bool fire = false;  // the aim stick is pushed past its deadzone
    bool dash = false;
    int dash_id = 0;
    bool ability = false;
    int ability_id = 0;
    bool rocket = false;
    int rocket_id = 0;
    Vec2 dash_direction{1, 0};  // used when the move stick is idle
    bool held = false;          // a finger holds a control

    // The keyed record the bridge reads, with the field names and kinds the web page sends.
    Value to_value() const;
};

class NativeTouch : public Node {
public:
    // What the controls work with of the game: the options (the layout and the editor), the
    // screen shown, the ship (the cooldowns), the run (saved upgrades), a duel (lobby and chat),
    // the update checker whose dialog holds the input, the display's safe area, the game's
    // touch context, pointer state, co-op seat and room state, and the art that draws them.
    struct Links {
        Preferences* const& options;
        const Screen& screen;
        const Ship& ship;
        const Run& run;
        Duel* const& duel;
        UpdateChecker* const& updater;
        const Display* display = nullptr;
        std::function<std::string()> context;
        std::function<bool()> gameplay_cursor_hidden;
        std::function<bool()> coop_guest;
        std::function<bool()> upgrades_available;
        std::function<bool()> room_cleared;
        std::function<void(Canvas&, const NativeTouch&)> draw_controls;
    };

    static constexpr int LAYER = 30;
    static constexpr Rect2 CANVAS{0, 0, 1280, 720};
    static constexpr double STICK_RADIUS = 68;  // travel for full deflection, times the stick's scale
    static constexpr double DEADZONE = 0.12;
    static constexpr double AIM_DEADZONE = 0.18;
    static constexpr Color CYAN = opaque_rgb(0x60eadf);    // move stick and ready buttons
    static constexpr Color ORANGE = opaque_rgb(0xffad76);  // aim stick
    // Round buttons take a finger this far from their centre (times their scale): more than
    // the drawn disc, so a thumb that lands on the rim still counts.
    static constexpr double BUTTON_HIT_RADIUS = 72;
    static constexpr double MENU_HIT_MARGIN = 8;
    // A customised stick takes fingers within this radius (times its scale) plus the slack.
    static constexpr double STICK_ZONE_RADIUS = 80;
    static constexpr double STICK_ZONE_SLACK = 40;
    // The default zones: the lower left and lower right, with a band between them for neither.
    static constexpr double MOVE_ZONE_RIGHT = 520;
    static constexpr double AIM_ZONE_LEFT = 760;
    static constexpr double ZONE_TOP = 350;
    // Where a floating stick may be drawn, from the edges of the safe area.
    static constexpr double BASE_SIDE_INSET = 82;
    static constexpr double BASE_VERTICAL_INSET = 90;
    static constexpr double MOVE_BASE_RIGHT = 500;
    static constexpr double AIM_BASE_LEFT = 780;
    static constexpr std::int64_t DOUBLE_TAP_MS = 280;
    static constexpr double DOUBLE_TAP_DISTANCE = 65;  // a second tap must land closer than this
    static constexpr std::int64_t NO_TAP = -1000;
    static constexpr double ROW_GAP = 16;  // between action-row entries, at the row's base height

    // One button of the action row.
    struct ToolbarEntry {
        std::string action;
        std::string label;
        Rect2 rect;
    };

    NativeTouch();

    // Set before entering the tree: handle touches also off a phone.
    bool force_enabled = false;
    // The combat controls (sticks, Dash, Ability, Rocket) are live.
    bool combat = false;
    std::string context;                 // the touch context seen at the last frame
    Rect2 safe = CANVAS;                 // the display's safe area in canvas units
    std::map<int, std::string> fingers;  // finger index -> "move", "aim" or the action it holds
    std::vector<std::string> actions;    // menu and action-row presses for the bridge, in order
    int move_id = -1;
    int aim_id = -1;
    Vec2 move_origin{};
    Vec2 aim_origin{};
    Vec2 move_base{150, 572};
    Vec2 aim_base{1130, 572};
    Vec2 move_tip{};
    Vec2 aim_tip{};
    Vec2 last_move_direction{};
    Vec2 last_aim{1, 0};
    std::int64_t last_move_tap = NO_TAP;
    Vec2 last_move_pos{};
    TouchSample sample;

    // The per-frame refresh; also called by the bridge's tick.
    void sync_state();
    // A finger pressed, released or cancelled; a stamp of -1 reads the monotonic clock. True
    // when the event was taken.
    bool touch(int finger, Vec2 position, bool pressed, bool canceled = false, std::int64_t stamp = -1);
    // True when the finger is one of ours.
    bool drag(int finger, Vec2 position);
    // The queued actions in press order; the queue is emptied.
    std::vector<std::string> take_actions();
    void cancel_touches();
    std::vector<ToolbarEntry> toolbar() const;

    // The control's rectangle in the current safe area and its scale, from the options' layout.
    Rect2 control_rect(std::string_view key, int action_count = 3) const;
    double control_scale(std::string_view key) const;
    Vec2 back_center() const { return control_rect("menu").center(); }
    Vec2 dash_center() const { return control_rect("dash").center(); }
    Vec2 ability_center() const { return control_rect("ability").center(); }
    bool custom_stick(std::string_view key) const;
    // Seconds until "dash", "ability" or "rocket" is ready again.
    double cooldown(std::string_view kind) const;
    // The layout editor is open: the controls neither take fingers nor draw.
    bool editor_open() const;
    // A finger holds that action.
    bool holding(std::string_view action) const;
    // Where a stick is drawn: its base while a finger drives it, else its control's centre.
    Vec2 stick_center(std::string_view key) const;

    // Until it is set up the controls read the default layout and draw nothing.
    void setup(Links game);

protected:
    void process(double dt) override;
    void input(InputEvent& event) override;
    void notification(Notice notice) override;
    void draw(Canvas& canvas) override;

private:
    // `safe` becomes the display's safe area in canvas units.
    void follow_safe_area();
    bool finger_down(int finger, Vec2 position, std::int64_t stamp);
    bool finger_up(int finger);
    bool press_action(int finger, const std::string& action);
    bool in_stick_zone(std::string_view key, Vec2 position) const;
    void take_move_stick(int finger, Vec2 position, std::int64_t now);
    void take_aim_stick(int finger, Vec2 position);
    void update_stick(std::string_view key, Vec2 position);
    void free_move_stick();
    void free_aim_stick();
    void turn_off_for_hardware(const InputEvent& event);
    const Value& layout() const;

    std::unique_ptr<const Links> links;  // set by `setup`
};

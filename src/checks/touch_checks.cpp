/*
 * Feeds simulated finger events to the touch controls and compares the commands, toolbar actions
 * and layouts that result. One scenario covers the sticks, buttons, settings and safe area; the
 * other takes the layout editor through cancelling, saving, reloading, resetting and a failed
 * save. Both work on an emptied run and on shared options and touch objects, so steps release
 * their fingers and close their panels for the next one. The capture functions only stage a state
 * and leave it standing.
 */
#include "checks/touch_checks.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "checks/checklist.hpp"
#include "core/verification.hpp"
#include "input/native_touch.hpp"
#include "input/preferences.hpp"
#include "input/settings_panel.hpp"
#include "input/touch_layout.hpp"
#include "input/touch_layout_editor.hpp"
#include "input/web_touch.hpp"
#include "platform/display.hpp"
#include "platform/ui/tab_strip.hpp"
#include "world/run.hpp"
#include "world/world.hpp"

namespace {
using Links = TouchChecks::Links;

constexpr std::int64_t SEED = 74192;
constexpr double WAVES_HELD = 999.0;
// Position and size, so the right edge is 40 + 1200 = 1240 and the bottom edge 24 + 676 = 700.
constexpr Rect2 PHONE_SAFE{40, 24, 1200, 676};
constexpr Rect2 NOTCHED_SAFE{48, 28, 1184, 650};

// The clearing comes after the start, since a new run is free to fill these lists again. The long
// wave wait then keeps the arena empty while fingers are tested.
void empty_run(const Links& game) {
    game.start_run(SEED);
    game.world.enemies.clear();
    game.world.walls.clear();
    game.world.base_walls.clear();
    game.world.wave_spawn_queue.clear();
    game.run.wave_wait = WAVES_HELD;
    game.run.stalker_wave_timer = -1.0;
}

// Makes a room count as cleared without playing it: no enemy is left, none is queued and the last
// wave has been reached. The pending upgrades decide whether there is something to collect.
void clear_room(const Links& game, int pending_upgrades) {
    game.world.enemies.clear();
    game.world.wave_spawn_queue.clear();
    game.run.wave = game.run.waves_total;
    game.run.pending_upgrades = pending_upgrades;
}

// Reading a command uses up a waiting dash or ability press, so a check that needs several fields
// keeps one result instead of calling again. The old aim is what comes back when no finger is
// aiming.
InputCommand command(const Links& game, Vec2 old_aim = {1, 0}) { return game.web_touch.command(old_aim); }

bool near(Vec2 a, Vec2 b) { return (a - b).length() < 1e-6; }

// A phone's notch and bars, staged at the display the way a phone reports them, so the controls
// take the safe area through their own query. A check's window shows the canvas one to one;
// without a display the area is set directly.
void stage_safe_area(const Links& game, const Rect2& safe) {
    NativeTouch& t = *game.native_touch;
    // The display wants the distance from each canvas edge, not a rectangle. For PHONE_SAFE the
    // left inset is 40 and the right one is the canvas's right edge less 1240.
    if (Display* display = game.display)
        display->stage_safe_insets({.left = safe.x,
                                    .top = safe.y,
                                    .right = NativeTouch::CANVAS.end().x - safe.end().x,
                                    .bottom = NativeTouch::CANVAS.end().y - safe.end().y});
    else
        t.safe = safe;
    t.sync_state();
}

// Every control of the active layout, and the floating sticks wherever a thumb lands in the
// corners of their zones: a stick's base keeps its inset from every edge of the safe area.
bool controls_inside(NativeTouch& t) {
    bool inside = true;
    for (const TouchLayout::Control& control : TouchLayout::CONTROLS)
        inside = inside && t.safe.encloses(t.control_rect(control.key));
    // Growing by a negative amount shrinks the area to where a stick's base may stand.
    const Rect2 bases = t.safe.grown(-NativeTouch::BASE_SIDE_INSET);
    // One unit short of the far corner, so a thumb lands within the area and not on its far edge.
    // For PHONE_SAFE that is (1239, 699).
    const Vec2 last = t.safe.end() - Vec2{1, 1};
    for (const double y : {NativeTouch::ZONE_TOP, last.y}) {
        t.touch(20, {t.safe.x, y}, true, false, 15000);
        t.touch(21, {last.x, y}, true, false, 15000);
        // Clamping a point that is already inside changes nothing, so equality means the base kept
        // its inset. The two ids show that the left finger took the move stick and the right one
        // the aim stick.
        inside = inside && t.move_id == 20 && t.aim_id == 21 &&
                 bases.clamp_point(t.move_base) == t.move_base && bases.clamp_point(t.aim_base) == t.aim_base;
        // Frees both sticks, or the second height would be tried with fingers 20 and 21 still
        // holding them.
        t.cancel_touches();
    }
    return inside;
}

// Gives the most fingers the controls held at once.
std::size_t thumbs_and_third_touch(const Links& game, NativeTouch& t, Checklist& list) {
    std::size_t most_fingers = 0;
    t.touch(0, {150, 560}, true, false, 1000);
    t.drag(0, {190, 540});
    t.touch(1, {1130, 560}, true, false, 1000);
    t.drag(1, {1180, 570});
    // Screen y grows downwards, so the drag from 560 to 540 must give a negative move.y. The aim
    // drag is (50, 10), about 51 units long, which makes aim.x about 0.98.
    InputCommand c = command(game);
    list.check(c.move.x > 0 && c.move.y < 0 && c.aim.x > 0.9 && c.fire,
               "two thumbs move, aim and fire at once");
    for (const char* action : {"dash", "ability"}) {
        const Vec2 centre = std::string(action) == "dash" ? t.dash_center() : t.ability_center();
        t.touch(2, centre, true, false, 1100);
        most_fingers = std::max(most_fingers, t.fingers.size());
        c = command(game);
        const bool pressed = std::string(action) == "dash" ? c.dash : c.ability;
        list.check(pressed && c.fire && c.move.length() > 0,
                   std::string("a third finger ") + action + "es with both sticks held");
        // No event has arrived since the last command, so a button that is merely held must not
        // act again.
        c = command(game);
        list.check(!c.dash && !c.ability, std::string("holding ") + action + " acts once per press");
        t.touch(2, centre, false);
        c = command(game);
        list.check(c.fire && c.move.length() > 0,
                   std::string("lifting ") + action + " keeps movement and fire");
    }
    t.touch(1, {1180, 570}, false);
    // The old aim differs from the direction just dragged, so getting (0, 1) back shows that the
    // lifted finger's aim is no longer used.
    c = command(game, {0, 1});
    list.check(!c.fire && c.aim == Vec2(0, 1) && c.move.length() > 0,
               "lifting the aim finger stops fire only");
    t.touch(0, {190, 540}, false);
    list.check(command(game).move == Vec2{}, "lifting the move finger stops movement at once");
    return most_fingers;
}

// What the report says of the sticks and the dash: what these checks saw.
struct TouchFeel {
    bool floating_sticks = false;
    bool double_tap_dash = false;
};

// The move finger lands far from the stick's resting place, so the stick floats to it.
TouchFeel deadzones_and_double_tap(const Links& game, NativeTouch& t, Checklist& list) {
    TouchFeel feel;
    t.touch(4, {440, 400}, true, false, 5000);
    feel.floating_sticks =
        list.check(command(game).move == Vec2{}, "a move finger at rest gives no movement");
    t.drag(4, {442, 400});
    // The new check stands before the old flag on purpose: with the order turned round, an earlier
    // failure would short-circuit and this check would never be recorded.
    feel.floating_sticks = list.check(command(game).move == Vec2{}, "two units stay inside the deadzone") &&
                           feel.floating_sticks;
    t.drag(4, {1000, 400});
    // The finger is 560 units from where it landed, yet the movement must stop at length 1.
    feel.floating_sticks =
        list.check(std::abs(command(game).move.length() - 1.0) < 1e-9, "a long drag gives full movement") &&
        feel.floating_sticks;
    t.touch(4, {1000, 400}, false);
    // Lands 200 ms after finger 4 did and on the same spot, although finger 4 was lifted far away.
    // The old aim points left, so a move to the right can only come from the last movement.
    t.touch(5, {440, 400}, true, false, 5200);
    InputCommand c = command(game, {-1, 0});
    feel.double_tap_dash =
        list.check(c.dash && c.move.x > 0.9, "a double tap dashes along the last movement");
    t.touch(5, {440, 400}, false);
    t.cancel_touches();
    t.touch(6, {440, 400}, true, false, 9000);
    t.touch(6, {440, 400}, false);
    // Same spot as finger 6 but 281 ms after it, so time alone has to rule out the dash.
    t.touch(7, {440, 400}, true, false, 9281);
    feel.double_tap_dash =
        list.check(!command(game).dash, "a second tap 281 ms later does not dash") && feel.double_tap_dash;
    t.touch(7, {440, 400}, false);
    // Comes 119 ms after finger 7, well in time, but 505 - 440 = 65 units away, so distance alone
    // has to rule it out.
    t.touch(8, {505, 400}, true, false, 9400);
    feel.double_tap_dash =
        list.check(!command(game).dash, "a second tap 65 units away does not dash") && feel.double_tap_dash;
    t.cancel_touches();
    t.touch(9, {800, 400}, true, false, 9600);
    list.check(!command(game).fire, "an aim finger at rest does not fire");
    t.drag(9, {803.6, 400});
    list.check(!command(game).fire, "a small aim drag stays inside the aim deadzone");
    // The drag of (20, 30) from the landing point is about 36 units long, against 3.6 units just
    // before.
    t.drag(9, {820, 430});
    list.check(command(game).fire, "a longer aim drag fires");
    t.touch(10, {300, 500}, true, false, 9700);
    t.drag(10, {360, 500});
    // The fourth argument marks the touch as cancelled by the system instead of lifted; the move
    // finger must not be affected.
    t.touch(9, {820, 430}, false, true);
    c = command(game);
    list.check(!c.fire && c.move.x > 0, "a cancelled aim finger stops fire and movement goes on");
    t.cancel_touches();
    return feel;
}

void settings_and_editor(const Links& game, NativeTouch& t, Checklist& list) {
    // No command is read while this press is waiting, so the last check can tell whether opening
    // the panel dropped it or merely delayed it.
    t.touch(11, t.dash_center(), true, false, 12000);
    game.options->toggle();
    t.sync_state();
    list.check(t.fingers.empty() && !t.combat, "opening the settings releases every finger");
    list.check(!t.touch(12, {200, 500}, true, false, 12100), "a finger under the open panel is not taken");
    game.options->toggle();
    t.sync_state();
    list.check(!command(game).dash, "a dash pressed before the panel opened is not performed");
    game.options->open_mobile_editor();
    list.check(!t.touch(13, t.dash_center(), true, false, 12200), "the layout editor takes the Dash centre");
    game.options->mobile_editor_finish(false);
    // Cancelling the editor brings the settings panel back, so the panel needs closing as well
    // before play goes on.
    if (game.options->active()) game.options->toggle();
    t.sync_state();
}

void safe_area_and_action_row(const Links& game, NativeTouch& t, Checklist& list) {
    stage_safe_area(game, PHONE_SAFE);
    list.check(t.safe == PHONE_SAFE, "the display's safe area reaches the touch controls");
    list.check(controls_inside(t), "every control and both floating sticks stay inside the safe area");
    const double bottom = PHONE_SAFE.y + PHONE_SAFE.h;
    // The bottom edge is at 700, so neither centre may lie below y = 628. The 144 units between
    // centres are twice 72, which keeps two circles of that radius from touching.
    list.check(t.dash_center().y <= bottom - 72 && t.ability_center().y <= bottom - 72 &&
                   t.dash_center().distance_to(t.ability_center()) > 144,
               "Dash and Ability sit clear of the bottom edge and of each other");
    clear_room(game, 2);
    t.sync_state();
    const std::vector<NativeTouch::ToolbarEntry> row = t.toolbar();
    bool placed = row.size() == 3 && row[0].action == "interact" && row[1].action == "continue" &&
                  row[2].action == "bank";
    // Starts only when the size and the order of actions were right, so the row has its three
    // entries. Each must end above y = 350, be at least 60 high and leave more than 6 units to its
    // left neighbour.
    for (std::size_t i = 0; placed && i < row.size(); ++i) {
        placed = PHONE_SAFE.encloses(row[i].rect) && row[i].rect.end().y < 350 && row[i].rect.h >= 60;
        if (i > 0) placed = placed && row[i].rect.x - row[i - 1].rect.end().x > 6;
    }
    list.check(placed, "a cleared room shows upgrades, next sector and bank inside the safe area");
    if (row.size() == 3) t.touch(14, row[2].rect.center(), true, false, 13000);
    // Taking the actions shows that the finger queued one entry; the negative move_id shows that
    // the stick did not claim it too.
    list.check(t.take_actions() == std::vector<std::string>{"bank"} && t.move_id < 0,
               "a finger on bank queues only bank");
    t.cancel_touches();
    const int room = game.run.room;
    if (row.size() == 3) {
        // Both fingers land before the tick, so the two actions are handled together. Back comes
        // first and opens the settings, after which the queued continue must not change the room.
        t.touch(15, t.back_center(), true, false, 13100);
        t.touch(16, row[1].rect.center(), true, false, 13100);
    }
    game.web_touch.tick();
    list.check(game.options->active() && game.run.room == room,
               "back then next sector opens the settings and stays");
    if (game.options->active()) game.options->toggle();
    game.screen = Screen::upgrade;
    t.sync_state();
    list.check(t.toolbar().empty() && !t.combat, "the upgrade screen shows no row and no combat controls");
    game.screen = Screen::playing;
    t.sample.enabled = false;
    list.check(t.toolbar().empty(), "touch mode off shows no row");
    t.sample.enabled = true;
    // The full canvas as safe area takes the staged right and bottom insets back to zero, so later
    // checks do not inherit the phone's edges.
    stage_safe_area(game, NativeTouch::CANVAS);
}

void custom_layout(const Links& game, NativeTouch& t, Checklist& list) {
    // Kept as a copy because this step replaces the active layout twice; the last line puts it
    // back.
    const Value saved = game.options->mobile_layout;
    Value layout = TouchLayout::defaults();
    TouchLayout::place(layout, "dash", {510, 470}, t.safe);
    layout.get("controls")->get("dash")->set("scale", Value(1.25));
    game.options->mobile_layout = layout;
    list.check(t.touch(17, t.dash_center() + Vec2{70, 0}, true, false, 14000),
               "a larger Dash takes a finger 70 units out");
    t.cancel_touches();
    // Starts again from the defaults, so the enlarged Dash has no part in the stick's test.
    layout = TouchLayout::defaults();
    layout.get("controls")
        ->set("move",
              Value(Value::Dictionary{{"x", Value(0.45)}, {"y", Value(0.65)}, {"scale", Value(1.4)}}));
    game.options->mobile_layout = layout;
    // Asked for after the layout is set, so the finger goes to the stick's new centre and not to
    // the old one.
    const Vec2 centre = t.control_rect("move").center();
    t.touch(18, centre, true, false, 14100);
    t.drag(18, centre + Vec2{55, 0});
    list.check(command(game).move.x > 0, "a moved stick takes fingers at its own centre");
    t.cancel_touches();
    game.options->mobile_layout = saved;
}
}  // namespace

Value TouchChecks::native_touch(const Links& game) {
    Checklist list;
    // Without these objects there is nothing to drive, so the missing controls are reported as a
    // failure and no pointer is followed.
    if (!game.native_touch || !game.options) {
        list.check(false, "the native touch controls exist");
        return list.report();
    }
    NativeTouch& t = *game.native_touch;
    empty_run(game);
    t.sync_state();
    list.check(t.combat, "live play turns the combat controls on");
    const std::size_t fingers = thumbs_and_third_touch(game, t, list);
    const TouchFeel feel = deadzones_and_double_tap(game, t, list);
    settings_and_editor(game, t, list);
    custom_layout(game, t, list);
    safe_area_and_action_row(game, t, list);
    Value report = list.report();
    report.set("simultaneous_fingers", Value(static_cast<std::int64_t>(fingers)));
    report.set("floating_sticks", Value(feel.floating_sticks));
    report.set("double_tap_dash", Value(feel.double_tap_dash));
    report.set("control_test", Value("simulated native touch events"));
    return report;
}

namespace {
bool has_mobile_page(const Links& game) {
    const TabStrip* tabs = game.options->menu ? game.options->menu->tab_strip : nullptr;
    // The count is tested first, so the title is read only for a tab that exists.
    return tabs && tabs->tab_count() > Preferences::MOBILE_TAB &&
           tabs->tab_title(Preferences::MOBILE_TAB) == "Mobile";
}

// Pressing at the control's exact centre leaves no grip offset, so the centre should end up on the
// target.
void drag_dash_to(TouchLayoutEditor& editor, Vec2 target) {
    editor.press(0, editor.preview_rect("dash").center());
    editor.drag(0, target);
    editor.release(0);
}

void edit_and_cancel(const Links& game, TouchLayoutEditor& editor, Checklist& list) {
    const Value active = game.options->mobile_layout;
    drag_dash_to(editor, {510, 470});
    editor.change_size(0.3);
    list.check(near(editor.preview_rect("dash").center(), {510, 470}) &&
                   std::abs(TouchLayout::scale_for(editor.draft, "dash") - 1.3) < 1e-9 &&
                   game.options->mobile_layout == active,
               "dragging and sizing change only the draft");
    editor.slider_at(editor.ui_rect(TouchLayoutEditor::SLIDER).end());
    // Saved before the next size change overwrites the scale. The slider's end must give 1.5, and
    // a change of -20 must stop at 0.65.
    const bool right_end = std::abs(TouchLayout::scale_for(editor.draft, "dash") - 1.5) < 1e-9;
    editor.change_size(-20);
    list.check(right_end && std::abs(TouchLayout::scale_for(editor.draft, "dash") - 0.65) < 1e-9,
               "the slider's right end and the size floor");
    editor.finish(false);
    list.check(game.options->menu->shown() && game.options->mobile_layout == active &&
                   game.options->notice() == TouchLayoutEditor::CANCELED_NOTICE,
               "cancel keeps the active layout and shows the panel again");
}

// True when the saved layout came back in a new options object.
bool save_and_reload(const Links& game, TouchLayoutEditor& editor, Checklist& list) {
    game.options->open_mobile_editor();
    drag_dash_to(editor, {510, 470});
    editor.change_size(0.25);
    // Copied before finishing, so the active and the reloaded layout are compared with what was on
    // screen when Save was asked for.
    const Value draft = editor.draft;
    const bool saved = editor.finish(true);
    list.check(saved && game.options->mobile_layout == draft, "save makes the draft active");
    list.check(near(game.native_touch->dash_center(), {510, 470}) &&
                   std::abs(game.native_touch->control_scale("dash") - 1.25) < 1e-9,
               "the native controls use the saved layout");
    list.check(game.options->menu->shown() && game.options->menu->current_tab() == Preferences::MOBILE_TAB &&
                   game.options->notice() == TouchLayoutEditor::SAVED_NOTICE,
               "after a save the Mobile page shows with its notice");
    // Shares nothing with the running options but the path, so a match means that the layout went
    // through the file.
    Preferences reloaded;
    reloaded.path = game.options->path;
    reloaded.load();
    return list.check(reloaded.mobile_layout == draft, "a new options object loads the saved layout");
}

void reset_and_back(const Links& game, TouchLayoutEditor& editor, Checklist& list) {
    const Value custom = game.options->mobile_layout;
    game.options->open_mobile_editor();
    // The press alone has to trigger the button; no release follows.
    editor.press(0, editor.ui_rect(TouchLayoutEditor::RESET).center());
    list.check(editor.draft == TouchLayout::defaults() && game.options->mobile_layout == custom,
               "reset changes the draft only");
    game.web_touch.perform("back");
    list.check(!game.options->mobile_editing() && game.options->mobile_layout == custom,
               "back cancels the editor");
    // Back has closed the editor, so the reset is done again in a new session, this time ending in
    // Save.
    game.options->open_mobile_editor();
    editor.press(0, editor.ui_rect(TouchLayoutEditor::RESET).center());
    editor.press(0, editor.ui_rect(TouchLayoutEditor::SAVE).center());
    list.check(game.options->mobile_layout == TouchLayout::defaults(),
               "reset then save makes the defaults active");
}

void failed_save(const Links& game, TouchLayoutEditor& editor, Checklist& list) {
    const Value active = game.options->mobile_layout;
    const std::string path = game.options->path;
    game.options->open_mobile_editor();
    // Makes the draft differ from the active layout; otherwise an unchanged layout would prove
    // nothing about the failed save.
    editor.change_size(0.2);
    // Linux lets nobody create folders under /proc, so the write fails even for a process with
    // full rights.
    game.options->path = "/proc/vesk-no-such-folder/options.json";
    const bool closed = editor.finish(true);
    list.check(!closed && editor.editing && editor.message == TouchLayoutEditor::SAVE_FAILED_MESSAGE &&
                   game.options->mobile_layout == active,
               "a failed save keeps the editor open and the old layout");
    // The real path returns before anything else can save, and the cancel closes the editor that
    // the failed save left open.
    game.options->path = path;
    editor.finish(false);
}
}  // namespace

Value TouchChecks::mobile_layout(const Links& game) {
    Checklist list;
    list.check(TouchLayout::sanitize(Value()) == TouchLayout::defaults(),
               "nothing sanitises to the defaults");
    if (!game.native_touch || !game.options || !game.options->menu) {
        list.check(false, "the native touch controls and the settings panel exist");
        return list.report();
    }
    list.check(has_mobile_page(game), "the settings panel has a Mobile page");
    empty_run(game);
    game.options->toggle();
    // Put down while the settings are open, so the check below covers a finger that arrives just
    // before the editor.
    game.native_touch->touch(0, {200, 500}, true, false, 1000);
    game.options->open_mobile_editor();
    TouchLayoutEditor* editor = game.options->mobile_editor;
    list.check(editor && game.options->active() && !game.options->menu->shown() &&
                   game.native_touch->fingers.empty(),
               "the editor holds the game and releases every finger");
    if (!editor) return list.report();
    // Counted with the editor already made, so the twenty openings at the end must not add a
    // single child.
    const std::size_t children = game.options->children().size();
    edit_and_cancel(game, *editor, list);
    const bool persistent = save_and_reload(game, *editor, list);
    // Relies on the layout saved in the step before: it differs from the defaults, so a reset that
    // touched the active layout would show.
    reset_and_back(game, *editor, list);
    failed_save(game, *editor, list);
    stage_safe_area(game, NOTCHED_SAFE);
    bool inside = editor->safe_area() == NOTCHED_SAFE;
    // These are the nominal places; ui_rect gives where each lands in the current safe area, and
    // that result is what has to fit.
    for (const Rect2& r : {TouchLayoutEditor::SAVE, TouchLayoutEditor::CANCEL, TouchLayoutEditor::RESET,
                           TouchLayoutEditor::MINUS, TouchLayoutEditor::PLUS, TouchLayoutEditor::SLIDER})
        inside = inside && NOTCHED_SAFE.encloses(editor->ui_rect(r));
    list.check(inside, "the editor's buttons stay inside a notched safe area");
    stage_safe_area(game, NativeTouch::CANVAS);
    for (int i = 0; i < 20; ++i) {
        game.options->open_mobile_editor();
        editor->finish(false);
    }
    list.check(
        game.options->children().size() == children && !editor->editing && game.native_touch->fingers.empty(),
        "twenty openings reuse one editor");
    Value report = list.report();
    report.set("editable_controls", Value(static_cast<std::int64_t>(editor->draft.get("controls")->size())));
    report.set("persistent_layout", Value(persistent));
    report.set("touch_test", Value("simulated native events"));
    return report;
}

// ---- Captures ----

namespace {
// The captures show the controls on a phone with a notch and a gesture bar.
void notched_phone(const Links& game) {
    // Without touch controls there is nothing to lay out, so the capture goes on with the plain
    // canvas.
    if (game.native_touch) stage_safe_area(game, NOTCHED_SAFE);
}
}  // namespace

void TouchChecks::capture_native_touch(const Links& game) {
    empty_run(game);
    game.verification.testing = true;
    if (!game.native_touch) return;
    notched_phone(game);
    // Both fingers stay down, so the picture shows the sticks pushed: the left one by (23, -28)
    // and the right one by (50, -26).
    game.native_touch->touch(0, {150, 572}, true);
    game.native_touch->drag(0, {173, 544});
    game.native_touch->touch(1, {1130, 572}, true);
    game.native_touch->drag(1, {1180, 546});
}

void TouchChecks::capture_mobile_clear(const Links& game) {
    empty_run(game);
    // Has to follow empty_run, which starts a new run and would replace the cleared state. Two
    // pending upgrades are left to collect.
    clear_room(game, 2);
    game.verification.testing = true;
    notched_phone(game);
}

void TouchChecks::capture_mobile_editor(const Links& game) {
    empty_run(game);
    game.verification.testing = true;
    notched_phone(game);
    if (game.options) game.options->open_mobile_editor();
}

void TouchChecks::capture_mobile_custom(const Links& game) {
    empty_run(game);
    game.verification.testing = true;
    if (!game.options || !game.native_touch) return;
    // Staged before the layout is built, because placing Dash uses the controls' current safe
    // area.
    notched_phone(game);
    Value layout = TouchLayout::defaults();
    TouchLayout::place(layout, "dash", {510, 470}, game.native_touch->safe);
    layout.get("controls")->get("dash")->set("scale", Value(1.25));
    layout.get("controls")
        ->set("move", Value(Value::Dictionary{{"x", Value(0.2)}, {"y", Value(0.6)}, {"scale", Value(1.3)}}));
    game.options->mobile_layout = layout;
}

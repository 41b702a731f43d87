/*
 * Drives the options' input handling with made-up events and notes each expectation in a
 * Checklist. key_binding and input_switch return their own report, while aimed_commands adds to
 * the caller's list. The small check functions share one Preferences and run in a fixed order,
 * because each starts from the bindings, connected pad or input kind the one before it left. The
 * entry points set the starting state first and put the keys or the auto aim setting back at the
 * end. With no options node they record one failed check and stop.
 */
#include "checks/input_checks.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "checks/checklist.hpp"
#include "input/gamepad_map.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "platform/file_store.hpp"
#include "platform/key_codes.hpp"
#include "world/aim_tracker.hpp"
#include "world/records.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/world.hpp"

namespace {
constexpr int PAD = 9;  // a made-up pad id, far from the ids of pads that may really be there

// Fills only the physical code and leaves the logical one at its default, the counterpart of
// logical_key_event.
InputEvent key_event(int physical, bool pressed = true) {
    KeyEvent key;
    key.physical = physical;
    key.pressed = pressed;
    return InputEvent{key};
}

InputEvent logical_key_event(int logical) {
    KeyEvent key;
    key.logical = logical;
    key.pressed = true;
    return InputEvent{key};
}

InputEvent mouse_event(int button, bool pressed = true) {
    return InputEvent{MouseButtonEvent{button, pressed}};
}
// The pointer position is the same for every motion, so only the relative distance and the touch
// flag can make a difference.
InputEvent motion_event(Vec2 relative, bool from_touch = false) {
    return InputEvent{MouseMotionEvent{{400, 300}, relative, from_touch}};
}
InputEvent pad_button_event(int device, int button, bool pressed = true) {
    return InputEvent{PadButtonEvent{device, button, pressed}};
}
InputEvent pad_axis_event(int device, int axis, double value) {
    return InputEvent{PadAxisEvent{device, axis, value}};
}
InputEvent pad_connection(int device, bool connected) {
    return InputEvent{PadConnectionEvent{device, connected, "Check pad"}};
}

// Through the options' input handler, which may mark the event handled.
void feed(Preferences& prefs, InputEvent event) { prefs.handle_input(event); }

// A press and its release through the options' input handler, as the platform sends them.
void tap(Preferences& prefs, InputEvent press) {
    // The same event object serves for press and release. Only key and mouse button payloads are
    // turned into releases, so another kind of event would be sent twice unchanged.
    prefs.handle_input(press);
    if (auto* key = std::get_if<KeyEvent>(&press.payload)) key->pressed = false;
    if (auto* button = std::get_if<MouseButtonEvent>(&press.payload)) button->pressed = false;
    // The press may have marked the event handled, and a release still carrying that mark could be
    // passed over.
    press.handled = false;
    prefs.handle_input(press);
}

// A file that can't be opened reads as an empty string, so two reads of a missing file compare
// equal.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// == Key binding ==

// Captures `event` for `action` and tells whether the table, the action's events and the
// file all stayed as they were, and the capture ended.
bool refused(Preferences& prefs, const std::string& action, InputEvent event) {
    // These are copies, since the capture below works on the very table, bindings and file they
    // are compared with. The action needs at least one binding, because front() is taken without a
    // test.
    const auto keys = prefs.keys;
    const std::size_t events = prefs.input_actions().bindings("vesk_" + action).size();
    const InputBinding before = prefs.input_actions().bindings("vesk_" + action).front();
    const std::string file = file_text(prefs.path);
    // Naming an action here starts its capture, and an empty string means that no capture is
    // running. That is why the result also asks for an empty name after the tap.
    prefs.listening = action;
    tap(prefs, std::move(event));
    const auto& after = prefs.input_actions().bindings("vesk_" + action);
    return prefs.keys == keys && after.size() == events && after.front().same_input(before) &&
           file_text(prefs.path) == file && prefs.listening.empty();
}

// A case-sensitive search for two parts of the notice, so its wording may change as long as the
// key's label and "already" stay in it.
bool notice_names(const Preferences& prefs, const std::string& key_label) {
    return prefs.notice().find(key_label) != std::string::npos &&
           prefs.notice().find("already") != std::string::npos;
}

// Each key is tried on both actions, so a swapped pair fails as surely as a missing binding.
void check_default_keys(Preferences& prefs, Checklist& list) {
    const ActionMap& actions = prefs.input_actions();
    const InputEvent space = key_event(KEY_SPACE), shift = key_event(KEY_SHIFT);
    list.check(actions.event_matches("vesk_rocket", space) && !actions.event_matches("vesk_dash", space),
               "Space triggers the rocket and not the dash");
    list.check(actions.event_matches("vesk_dash", shift) && !actions.event_matches("vesk_rocket", shift),
               "Shift triggers the dash and not the rocket");
}

// Relies on the default table: Q on the ability, A on move left, Shift on dash. Every refusal must
// leave that table alone, so the cases don't affect each other.
void check_refusals(Preferences& prefs, Checklist& list) {
    const Value pads = prefs.pad_config;
    list.check(refused(prefs, "dash", key_event(KEY_Q)) && notice_names(prefs, "Q"),
               "Q for dash is refused while the ability holds it");
    list.check(refused(prefs, "p2_dash", key_event(KEY_A)) && notice_names(prefs, "A"),
               "A for player 2 dash is refused while move left holds it");
    // Fire's own table entry is 0 even though the left button triggers it, so the refusal can't
    // come from comparing table entries alone. Both entries must come out as they went in.
    list.check(refused(prefs, "dash", mouse_event(MOUSE_LEFT)) && prefs.keys["dash"] == KEY_SHIFT &&
                   prefs.keys["fire"] == 0,
               "a left click for dash is refused while fire holds the left button");
    list.check(refused(prefs, "dash", key_event(KEY_ESCAPE)), "Escape ends a capture with no change");
    bool reserved = true;
    for (int code : {KEY_ENTER, KEY_F8, KEY_M, KEY_MINUS, KEY_EQUALS, KEY_TAB}) {
        // The notice is emptied before each key. Otherwise the text left by Enter would satisfy
        // the comparison for F8 and the keys after it.
        prefs.show_notice("");
        reserved = reserved && refused(prefs, "dash", key_event(code)) &&
                   prefs.notice() == Preferences::RESERVED_KEY_NOTICE;
    }
    list.check(reserved, "Enter, F8, M, Minus, Equal and Tab are refused as reserved");
    list.check(prefs.pad_config == pads, "keyboard capture never changes the pad map");
}

// Moves dash from Shift to F and then to the right mouse button, saving on the way. The caller has
// to restore the table afterwards.
void check_accepted(Preferences& prefs, Checklist& list) {
    prefs.listening = "dash";
    tap(prefs, key_event(KEY_SHIFT));
    list.check(prefs.keys["dash"] == KEY_SHIFT && prefs.listening.empty(),
               "Shift for dash, which holds it, is accepted");

    prefs.listening = "dash";
    tap(prefs, logical_key_event('f'));
    // A second Preferences on the same path sees only what was written to the file, so a binding
    // changed in memory but not saved fails here.
    Preferences reread;
    reread.path = prefs.path;
    reread.load();
    list.check(prefs.keys["dash"] == KEY_F && reread.keys["dash"] == KEY_F,
               "a key event with only a logical F binds F, and the file holds it");

    prefs.listening = "dash";
    tap(prefs, mouse_event(MOUSE_RIGHT));
    // Mouse buttons are stored as their negated number, which lets one integer table hold keys and
    // buttons. The right button is therefore expected as -MOUSE_RIGHT in the file.
    const bool labelled = Preferences::binding_label(prefs.keys["dash"]) == "Right mouse button";
    const bool triggers = prefs.input_actions().event_matches("vesk_dash", mouse_event(MOUSE_RIGHT));
    reread.load();
    list.check(labelled && triggers && reread.keys["dash"] == -MOUSE_RIGHT,
               "a right click for dash is labelled, triggers the dash and survives a fresh read");
}

// Loading accepts a shared key that a capture would refuse. The check works on its own file and
// its own Preferences, beside the caller's, so the shared key never reaches the table under test.
void check_duplicate_file(Preferences& prefs, Checklist& list) {
    const std::filesystem::path path =
        std::filesystem::path(prefs.path).parent_path() / "key-binding-pair.json";
    std::string error;
    FileStore store;
    const std::string text = R"({"keys": {"dash": 20, "ability": 20}})";  // both on Q
    if (!list.check(store.write_atomic(path, byte_view(text), error),
                    "the file with a shared key is written"))
        return;
    Preferences second;
    second.path = path.string();
    second.load();
    list.check(second.keys["dash"] == KEY_Q && second.keys["ability"] == KEY_Q,
               "a file giving dash and ability the same key loads unchanged");
    second.apply_keys();
    second.listening = "dash";
    // Calls the capture with a code instead of an event. Dash already holds Q, so this counts as
    // keeping its key, although the ability holds Q too.
    second.capture_key(KEY_Q);
    list.check(second.keys["dash"] == KEY_Q && second.listening.empty(),
               "capturing the key an action already holds is accepted even when shared");
    // With an error code given, remove reports a failure there instead of throwing, and a backup
    // that doesn't exist is no failure either.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::filesystem::remove(path.string() + ".bak", ignored);
}

// == Input switching ==

struct Kinds {
    std::string slot0, slot1;
};

// Takes both slots at one moment as copies, so a later event can't change what is compared.
Kinds kinds(const Preferences& prefs) { return {prefs.input_kind(0), prefs.input_kind(1)}; }

// One long sequence in which each step starts from the kind the last one left. It expects a
// deadzone of 0.18 and no remembered axis values, and it leaves PAD connected for
// check_local_match.
void check_solo_switching(Preferences& prefs, Checklist& list) {
    feed(prefs, pad_connection(PAD, true));
    list.check(!prefs.wants_pad(PAD), "a connected pad with no input yet does not take over");
    prefs.record_input(pad_axis_event(PAD, PAD_AXIS_LEFT_X, 0.7));
    list.check(prefs.wants_pad(PAD), "a stick push to 0.7 selects the pad");
    prefs.record_input(key_event(KEY_W));
    list.check(prefs.input_kind() == "keyboard", "a key press hands control back to the keyboard at once");
    // The axis was last seen at 0.7, so this is a change of only 0.01. Without the comparison with
    // the last value, a stick held still would keep taking control from the keyboard.
    prefs.record_input(pad_axis_event(PAD, PAD_AXIS_LEFT_X, 0.71));
    list.check(prefs.input_kind() == "keyboard",
               "a held stick moving from 0.7 to 0.71 does not take it back");
    // Back to the centre first, so that 0.2 counts as a new push. It is beyond the 0.18 deadzone
    // and still too small to switch.
    prefs.record_input(pad_axis_event(PAD, PAD_AXIS_LEFT_X, 0.0));
    prefs.record_input(pad_axis_event(PAD, PAD_AXIS_LEFT_X, 0.2));
    list.check(prefs.input_kind() == "keyboard",
               "a push to 0.2 inside a deadzone of 0.18 and the push floor does not switch");
    prefs.record_input(pad_axis_event(PAD, PAD_AXIS_LEFT_X, -0.8));
    list.check(prefs.input_kind() == "pad", "a push to -0.8 switches back to the pad");
    prefs.record_input(motion_event({0.1, 0}));
    list.check(prefs.input_kind() == "pad", "a 0.1 pixel mouse motion leaves the pad in control");
    // At 20 pixels this is longer than the (8, 2) motion that switches below, about 8.2 pixels, so
    // only the touch flag can hold it back.
    prefs.record_input(motion_event({20, 0}, true));
    list.check(prefs.input_kind() == "pad", "a mouse motion made up from touch is ignored");
    prefs.record_input(motion_event({8, 2}));
    list.check(prefs.input_kind() == "keyboard", "a mouse motion of (8, 2) restores keyboard and mouse");
    prefs.record_input(pad_button_event(PAD, PAD_RIGHT_SHOULDER));
    list.check(prefs.input_kind() == "pad", "a shoulder button press reclaims control for the pad");
    prefs.record_input(mouse_event(MOUSE_RIGHT));
    list.check(prefs.input_kind() == "keyboard", "a right mouse button press reclaims it for the keyboard");
    // The release comes while the keyboard is in control, so a wrong switch to the pad would show.
    prefs.record_input(pad_button_event(PAD, PAD_RIGHT_SHOULDER, false));
    list.check(prefs.input_kind() == "keyboard", "a pad button release changes nothing");
    prefs.record_input(InputEvent{TouchEvent{0, {640, 360}, true}});
    list.check(prefs.input_kind() == "touch" && !prefs.wants_pad(PAD), "a screen touch makes the kind touch");
    prefs.record_input(key_event(KEY_W));
    list.check(prefs.input_kind() == "keyboard", "a key press after a touch gives the keyboard again");
}

void check_simulated_pad(Preferences& prefs, Checklist& list) {
    // 0.05 lies inside the 0.18 deadzone on both sticks, so the move is zero and the aim is the
    // direction passed in as the third argument.
    const InputCommand idle = prefs.simulated_pad_command({0.05, 0}, {0.05, 0}, {1, 0}, false, false, false);
    list.check(idle.move == Vec2{} && idle.aim == Vec2{1, 0},
               "sticks inside the deadzone neither move nor aim");
    // The move stick's length is about 0.81 and may pass as it is, while the aim stick's 0.9 has
    // to be stretched to 1. The small margins allow for rounding.
    const InputCommand pushed = prefs.simulated_pad_command({0.7, 0.4}, {0, 0.9}, {1, 0}, true, true, true);
    list.check(pushed.move.length() <= 1.0 + 1e-9 && std::abs(pushed.aim.length() - 1.0) < 1e-9 &&
                   pushed.fire && pushed.dash && pushed.ability,
               "pushed sticks move at most 1, aim a unit vector, and the buttons pass");
}

// Needs PAD still connected from check_solo_switching. It opens the duel, changes its mode twice
// and closes it again at the end.
void check_local_match(const InputChecks::SwitchLinks& game, Preferences& prefs, Checklist& list) {
    Duel& duel = game.begin_duel();
    duel.mode = DuelMode::local;
    duel.coop_mode = "endless";
    prefs.set_value("one_pad_player", 1);
    list.check(prefs.pad_for(1, true) == PAD && prefs.pad_for(0, true) == -1 &&
                   prefs.controller_input_slot(PAD) == 1,
               "in a local match one pad belongs to the second player");
    // The second pad changes the first one's owner: PAD drove slot 1 while alone and drives slot 0
    // now.
    feed(prefs, pad_connection(PAD + 1, true));
    list.check(prefs.controller_input_slot(PAD) == 0 && prefs.controller_input_slot(PAD + 1) == 1 &&
                   prefs.controller_input_slot(PAD + 2) == -1,
               "with two pads the first drives slot 0, the second slot 1 and a third nobody");
    // Both slots are set to the pad before each key, so whichever turns to the keyboard shows
    // whose key it was.
    prefs.input_kinds = {{0, "pad"}, {1, "pad"}};
    prefs.record_input(key_event(KEY_W));
    const Kinds after_w = kinds(prefs);
    prefs.input_kinds = {{0, "pad"}, {1, "pad"}};
    prefs.record_input(key_event(KEY_UP));
    const Kinds after_up = kinds(prefs);
    prefs.input_kinds = {{0, "pad"}, {1, "pad"}};
    prefs.record_input(key_event(KEY_J));
    const Kinds after_j = kinds(prefs);
    list.check(after_w.slot0 == "keyboard" && after_w.slot1 == "pad", "W switches only the first player");
    list.check(after_up.slot0 == "pad" && after_up.slot1 == "keyboard",
               "the Up arrow switches only the second player");
    list.check(after_j.slot0 == "pad" && after_j.slot1 == "keyboard", "J switches only the second player");
    feed(prefs, pad_connection(PAD + 1, false));

    // As an online guest the local player sits in slot 1, so W, which belonged to slot 0 in the
    // local match, must now count for slot 1 and leave slot 0 alone.
    duel.mode = DuelMode::client;
    duel.local_slot = 1;
    prefs.input_kinds = {{0, "pad"}, {1, "pad"}};
    prefs.record_input(key_event(KEY_W));
    const Kinds guest_keys = kinds(prefs);
    prefs.record_input(pad_axis_event(PAD, PAD_AXIS_RIGHT_X, 0.6));
    list.check(guest_keys.slot0 == "pad" && guest_keys.slot1 == "keyboard" && prefs.input_kind(1) == "pad" &&
                   prefs.input_kind(0) == "pad",
               "an online guest's keys and right stick switch only slot 1");
    game.end_duel();
}
}  // namespace

Value InputChecks::key_binding(Preferences* options) {
    Checklist list;
    if (!list.check(options != nullptr, "the options node exists")) return list.report();
    Preferences& prefs = *options;
    const auto found = prefs.keys;
    // Writes only the actions listed in the defaults. Any other entry of the table keeps its
    // value.
    for (const KeyDefault& key : Preferences::DEFAULT_KEYS) prefs.keys[std::string(key.action)] = key.binding;
    prefs.apply_keys();
    // Saved before the checks, so the file that refused compares holds the same table as memory.
    list.check(prefs.save(), "the default keyboard table is saved");
    check_default_keys(prefs, list);
    check_refusals(prefs, list);
    check_accepted(prefs, list);
    check_duplicate_file(prefs, list);
    // The table, the input actions and the file are three separate states, so restoring takes the
    // assignment, apply_keys and save.
    prefs.keys = found;
    prefs.apply_keys();
    list.check(prefs.save(), "the keys found at the start are restored and saved");
    return list.report();
}

Value InputChecks::input_switch(const SwitchLinks& links) {
    Checklist list;
    if (!list.check(links.options != nullptr, "the options node exists")) return list.report();
    Preferences& prefs = *links.options;
    // Remembered kinds and axis values would change what counts as a new push, so both are emptied
    // before the first event.
    prefs.input_kinds.clear();
    prefs.pad_axis_values.clear();
    prefs.pad_config = GamepadMap::defaults();
    prefs.set_value("deadzone", 0.18);
    prefs.apply_keys();
    check_solo_switching(prefs, list);
    check_simulated_pad(prefs, list);
    check_local_match(links, prefs, list);
    // PAD stays connected through all three checks and is taken away only here.
    feed(prefs, pad_connection(PAD, false));
    prefs.input_kinds.clear();
    return list.report();
}

namespace {
// == Aim on the command ==

constexpr std::int64_t AIM_SEED = 4242;
constexpr Vec2 SHIP{400, 380};
constexpr Vec2 ENEMY{700, 400};  // about 3.8 degrees below the aim to the right
constexpr double DEGREE = 3.14159265358979323846 / 180.0;

using AimLinks = InputChecks::AimLinks;

// Starting the run comes first, since it may fill the room that is cleared afterwards. The emptied
// spawn queue and walls leave one enemy and a free line to it, and the pointer 300 to the right
// makes the manual aim exactly (1, 0).
void stage_aim(const AimLinks& g) {
    g.start_run(AIM_SEED, RunMode::endless);
    g.world.enemies.clear();
    g.world.wave_spawn_queue.clear();
    g.world.walls.clear();
    g.screen = Screen::playing;
    g.ship.player = SHIP;
    g.ship.facing = {1, 0};
    g.pointer = SHIP + Vec2{300, 0};
    g.spawn_enemy(EnemyKind::chaser, ENEMY);
}

// The angle in radians from straight right. The enemy lies 20 lower with y growing downward, so a
// turn toward it is positive.
double turn_toward_enemy(Vec2 aim) { return AimTracker::signed_angle({1, 0}, aim); }

void check_keyboard_auto_aim(const AimLinks& g, Preferences& prefs, Checklist& list) {
    const double enemy_angle = AimTracker::signed_angle({1, 0}, (ENEMY - SHIP).normalized());
    prefs.set_value("auto_aim", 0);
    // The button stays down until the release further below, so every command in between carries
    // fire.
    feed(prefs, mouse_event(MOUSE_LEFT));
    InputCommand command = prefs.keyboard_command(g.ship.player, g.ship.facing);
    const InputCommand unchanged = prefs.auto_aim_command(command);
    list.check(command.fire && unchanged.aim == command.aim && prefs.manual_directions.empty(),
               "with auto aim off the firing command passes unchanged");

    prefs.set_value("auto_aim", 1);
    InputCommand assisted;
    // The steered aim is fed back as the ship's facing, so a nudge that built on its own result
    // would grow from tick to tick.
    for (int tick = 0; tick < 60; ++tick) {
        command = prefs.keyboard_command(g.ship.player, g.ship.facing);
        assisted = prefs.auto_aim_command(command);
        g.ship.facing = assisted.aim;
    }
    const double nudge = turn_toward_enemy(assisted.aim);
    // The enemy is about 3.8 degrees away, so staying below its angle means the aim never reaches
    // it, a tighter limit here than 4.5 degrees.
    list.check(nudge > 0.0 && nudge < enemy_angle && nudge <= 4.5 * DEGREE + 1e-9 &&
                   assisted.move == command.move && assisted.fire == command.fire &&
                   assisted.dash == command.dash,
               "with auto aim on and fire held only the aim turns, a little toward the enemy");
    for (int tick = 0; tick < 600; ++tick) {
        command = prefs.keyboard_command(g.ship.player, g.ship.facing);
        g.ship.facing = prefs.auto_aim_command(command).aim;
    }
    // Asked with (0, 1), the stored manual direction must still be (1, 0): the pointer's aim,
    // neither the argument nor the nudged facing.
    list.check(std::abs(turn_toward_enemy(g.ship.facing) - nudge) < 1e-6 &&
                   prefs.manual_direction({0, 1}) == Vec2{1, 0},
               "ten seconds of held aim stay at the same nudge and never creep into a lock");

    feed(prefs, mouse_event(MOUSE_LEFT, false));
    command = prefs.keyboard_command(g.ship.player, g.ship.facing);
    list.check(prefs.auto_aim_command(command).aim == command.aim,
               "with fire released the aim is not steered");
    // Fire is already false in this command, so any turn comes from the rocket flag alone.
    command.rocket = true;
    list.check(turn_toward_enemy(prefs.auto_aim_command(command).aim) > 0.0,
               "a rocket alone steers like fire");

    prefs.set_value("auto_aim", 0);
    prefs.auto_aim_command(command);
    list.check(prefs.manual_directions.empty() && prefs.aim_trackers.empty(),
               "turning auto aim off forgets the manual aims and trackers");
}

void check_pad_assist(const AimLinks& g, Preferences& prefs, Checklist& list) {
    feed(prefs, pad_connection(PAD, true));
    feed(prefs, pad_axis_event(PAD, PAD_AXIS_RIGHT_X, 1.0));
    prefs.set_value("auto_aim", 0);
    const InputCommand pad = prefs.pad_command(PAD, {1, 0});
    // The soft pull turns the stick's aim by 0.38 of the angle to the one enemy, times the
    // assist's strength.
    constexpr double PULL = 0.38;
    // Uses where the enemy really stands. With no enemy the vector is zero, the expected angle
    // becomes 0 and the check fails on its first condition.
    const Vec2 to_enemy = g.world.enemies.empty() ? Vec2{} : g.world.enemies.front().pos - SHIP;
    // At full assist the pull is 0.38 of about 3.8 degrees, roughly 1.45 degrees. The check needs
    // an aim_assist setting above 0, because 0 makes the expected angle 0.
    const double expected =
        std::clamp(prefs.value("aim_assist"), 0.0, 1.0) * PULL * std::atan2(to_enemy.y, to_enemy.x);
    list.check(expected > 0.0 && std::abs(turn_toward_enemy(pad.aim) - expected) < 1e-9,
               "with auto aim off the pad's aim is pulled toward the enemy by the assist");
    prefs.set_value("auto_aim", 1);
    list.check(prefs.pad_command(PAD, {1, 0}).aim == Vec2{1, 0},
               "with auto aim on the pad command leaves the aim to it");
    // Undoes the pad's part: the stick is centred, the pad disconnected, and one command with auto
    // aim off drops the manual aims and trackers.
    prefs.set_value("auto_aim", 0);
    feed(prefs, pad_axis_event(PAD, PAD_AXIS_RIGHT_X, 0.0));
    feed(prefs, pad_connection(PAD, false));
    prefs.auto_aim_command(pad);
}
}  // namespace

void InputChecks::aimed_commands(const AimLinks& g, Checklist& list) {
    if (!list.check(g.options != nullptr, "the options node exists")) return;
    Preferences& prefs = *g.options;
    // Both checks switch this setting on and off, so the player's value is kept here and put back
    // at the end.
    const double auto_aim = prefs.value("auto_aim");
    stage_aim(g);
    check_keyboard_auto_aim(g, prefs, list);
    check_pad_assist(g, prefs, list);
    prefs.set_value("auto_aim", auto_aim);
    prefs.input_kinds.clear();
    g.screen = Screen::menu;
}

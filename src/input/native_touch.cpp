/*
 * Turns finger events into a continuously updated sample for the sticks, counted presses for the
 * combat buttons and a queue for the other actions. A press claims the first control it hits, and
 * the finger map keeps that claim until release or cancellation, so later drags go to the same
 * control wherever the finger moves. The per-frame refresh updates the safe area and whether
 * combat controls respond, and drops all claims when the touch context changes. Presses, the
 * toolbar and the sticks all read the layout through the same helpers, so hit areas follow it at
 * once.
 */
#include "input/native_touch.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "input/preferences.hpp"
#include "input/touch_layout.hpp"
#include "multiplayer/duel.hpp"
#include "online/update_checker.hpp"
#include "platform/display.hpp"
#include "platform/os.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"

namespace {
constexpr double HARDWARE_AXIS_PUSH = 0.25;  // a pad stick pushed further means the pad is in use

Value vector_value(Vec2 v) { return Value(Value::Array{Value(v.x), Value(v.y)}); }

// std::clamp needs low <= high, which a safe area narrower than the insets breaks.
double keep_between(double value, double low, double high) { return std::max(low, std::min(value, high)); }
}  // namespace

Value TouchSample::to_value() const {
    return Value(Value::Dictionary{
        {"enabled", Value(enabled)},
        {"move", vector_value(move)},
        {"aim", vector_value(aim)},
        {"fire", Value(fire)},
        {"dash", Value(dash)},
        {"dash_id", Value(dash_id)},
        {"ability", Value(ability)},
        {"ability_id", Value(ability_id)},
        {"rocket", Value(rocket)},
        {"rocket_id", Value(rocket_id)},
        {"dash_direction", vector_value(dash_direction)},
        {"held", Value(held)},
    });
}

NativeTouch::NativeTouch() : Node("NativeTouch") { set_layer(LAYER); }

// Several links are references to the game's own variables, so later changes show up here, and
// those variables must outlive their use by this node.
void NativeTouch::setup(Links game) { links = std::make_unique<const Links>(std::move(game)); }

void NativeTouch::process(double /*dt*/) { sync_state(); }

// ---- The per-frame refresh ----

void NativeTouch::sync_state() {
    // Until the options exist, the safe area, context and combat flag keep their last values.
    if (!links || !links->options) return;
    follow_safe_area();
    const std::string now = links->context();
    if (now != context) {
        // A finger still down across the change loses its control: its drags are ignored until it
        // is lifted and pressed again.
        cancel_touches();
        context = now;
    }
    combat = links->gameplay_cursor_hidden();
}

// A display with no safe area to report (or none at all, in the tests) keeps the last one.
void NativeTouch::follow_safe_area() {
    const Display* display = links->display;
    if (const std::optional<Rect2> area = display ? display->safe_area_in_canvas() : std::nullopt)
        safe = *area;
}

void NativeTouch::notification(Notice notice) {
    // The release of a finger may not arrive once the app has lost focus, which would leave a
    // stick pushed or a button held.
    if (notice == Notice::FocusOut || notice == Notice::AppPaused) cancel_touches();
}

// ---- Input ----

void NativeTouch::input(InputEvent& event) {
    // While the layout editor or the update dialog is active, events pass through unhandled and do
    // not switch touch off either.
    if (editor_open() || (links && links->updater && links->updater->active())) return;
    turn_off_for_hardware(event);
    bool taken = false;
    if (const auto* finger = event.as<TouchEvent>())
        taken = touch(finger->finger, finger->position, finger->pressed, finger->canceled);
    else if (const auto* motion = event.as<TouchDragEvent>())
        taken = drag(motion->finger, motion->position);
    // The mark is only ever set here, so one made by an earlier receiver stays.
    if (taken) event.handled = true;
}

// On a phone, a real mouse, a key or a pushed pad stick while no finger is down hands the
// game back to hardware input. Pad buttons do not: a pad held as a stand is common.
void NativeTouch::turn_off_for_hardware(const InputEvent& event) {
    if (!Os::is_android() || !fingers.empty()) return;
    const auto* button = event.as<MouseButtonEvent>();
    const auto* motion = event.as<MouseMotionEvent>();
    const auto* axis = event.as<PadAxisEvent>();
    // Mouse events derived from a touch are excluded, or a tap would switch the touch controls
    // off. The next finger down switches them on again.
    if ((button && !button->from_touch) || (motion && !motion->from_touch) || event.is<KeyEvent>() ||
        (axis && std::abs(axis->value) > HARDWARE_AXIS_PUSH))
        sample.enabled = false;
}

bool NativeTouch::touch(int finger, Vec2 position, bool pressed, bool canceled, std::int64_t stamp) {
    if (editor_open()) return false;
    // A cancelled event counts as a release even when it says pressed.
    if (pressed && !canceled) return finger_down(finger, position, stamp);
    return finger_up(finger);
}

// The order of the tests is the priority where areas overlap: menu, action row, combat buttons,
// then sticks. A press that matches none of them is left for other receivers.
bool NativeTouch::finger_down(int finger, Vec2 position, std::int64_t stamp) {
    if (fingers.contains(finger)) return true;
    // This must come before the action row is tested, because `toolbar` is empty while touch is
    // disabled. It also holds for a press that hits no control.
    sample.enabled = true;
    if (control_rect("menu").grown(MENU_HIT_MARGIN).contains(position)) return press_action(finger, "back");
    for (const ToolbarEntry& entry : toolbar())
        if (entry.rect.contains(position)) return press_action(finger, entry.action);
    // The menu button and action row work on any screen; everything below needs combat.
    if (!combat) return false;
    if (control_rect("rocket").contains(position)) return press_action(finger, "rocket");
    if (position.distance_to(dash_center()) <= BUTTON_HIT_RADIUS * control_scale("dash"))
        return press_action(finger, "dash");
    if (position.distance_to(ability_center()) <= BUTTON_HIT_RADIUS * control_scale("ability"))
        return press_action(finger, "ability");
    // Only the sticks are limited to the safe area, since their zones are otherwise open towards
    // the screen edges.
    if (!safe.contains(position)) return false;
    const std::int64_t now = stamp >= 0 ? stamp : static_cast<std::int64_t>(Os::ticks_msec());
    // A stick that already has a finger takes no second one; the press may still fall to the other
    // stick if that zone contains it.
    if (in_stick_zone("move", position) && move_id < 0) {
        take_move_stick(finger, position, now);
    } else if (in_stick_zone("aim", position) && aim_id < 0) {
        take_aim_stick(finger, position);
    } else {
        return false;
    }
    sample.held = true;
    return true;
}

bool NativeTouch::in_stick_zone(std::string_view key, Vec2 position) const {
    // At scale 1 a customised stick takes fingers within 80 + 40 = 120 units of its centre, and at
    // scale 1.5 within 160, since the slack does not scale.
    if (custom_stick(key))
        return position.distance_to(control_rect(key).center()) <=
               STICK_ZONE_RADIUS * control_scale(key) + STICK_ZONE_SLACK;
    if (position.y < ZONE_TOP) return false;
    return key == "move" ? position.x < MOVE_ZONE_RIGHT : position.x > AIM_ZONE_LEFT;
}

void NativeTouch::take_move_stick(int finger, Vec2 position, std::int64_t now) {
    move_id = finger;
    fingers[finger] = "move";
    // Deflection is measured from where the finger landed, while the base only says where the
    // stick is drawn. With the safe area starting at 0, a finger at x = 30 draws the base at 82,
    // yet the stick starts at rest.
    move_origin = position;
    move_base = custom_stick("move")
                    ? control_rect("move").center()
                    : Vec2{keep_between(position.x, safe.x + BASE_SIDE_INSET, MOVE_BASE_RIGHT),
                           keep_between(position.y, safe.y + BASE_VERTICAL_INSET,
                                        safe.y + safe.h - BASE_VERTICAL_INSET)};
    // A second tap soon after the first, close to it, dashes; the finger still drives the stick.
    if (now - last_move_tap <= DOUBLE_TAP_MS && position.distance_to(last_move_pos) < DOUBLE_TAP_DISTANCE) {
        sample.dash = true;
        ++sample.dash_id;
        // Forgetting the tap means a third one starts a new pair: taps at 0, 200 and 400 ms in one
        // place dash once, at 200.
        last_move_tap = NO_TAP;
        // The first tap's release has already zeroed the stick, so the direction comes from the
        // last real push. With none since the last cancellation, the previous dash direction
        // stays.
        if (last_move_direction != Vec2{}) sample.dash_direction = last_move_direction;
    } else {
        last_move_tap = now;
    }
    last_move_pos = position;
    // The finger is at its own origin here, so this starts the stick at zero.
    update_stick("move", position);
}

void NativeTouch::take_aim_stick(int finger, Vec2 position) {
    aim_id = finger;
    fingers[finger] = "aim";
    aim_origin = position;
    aim_base = custom_stick("aim")
                   ? control_rect("aim").center()
                   : Vec2{keep_between(position.x, AIM_BASE_LEFT, safe.x + safe.w - BASE_SIDE_INSET),
                          keep_between(position.y, safe.y + BASE_VERTICAL_INSET,
                                       safe.y + safe.h - BASE_VERTICAL_INSET)};
    update_stick("aim", position);
}

// A release sends nothing: a held action was counted when it was pressed.
bool NativeTouch::finger_up(int finger) {
    if (editor_open()) return false;
    const auto found = fingers.find(finger);
    if (found == fingers.end()) return false;
    fingers.erase(found);
    if (finger == move_id) free_move_stick();
    if (finger == aim_id) free_aim_stick();
    // Any other finger, on a stick or a button, keeps this true.
    sample.held = !fingers.empty();
    return true;
}

// Leaves `last_move_direction` alone, because a double tap needs it after the release.
void NativeTouch::free_move_stick() {
    move_id = -1;
    move_tip = {};
    sample.move = {};
}

// `last_aim` survives, so a button pressed later still has a direction to use.
void NativeTouch::free_aim_stick() {
    aim_id = -1;
    aim_tip = {};
    sample.aim = {};
    sample.fire = false;
}

bool NativeTouch::drag(int finger, Vec2 position) {
    const auto found = fingers.find(finger);
    if (found == fingers.end()) return false;
    // A finger on a button may slide off it without releasing it; its drags are taken and change
    // nothing.
    if (found->second == "move" || found->second == "aim") update_stick(found->second, position);
    return true;
}

void NativeTouch::update_stick(std::string_view key, Vec2 position) {
    const bool move = key == "move";
    const double radius = STICK_RADIUS * control_scale(key);
    const Vec2 raw = (position - (move ? move_origin : aim_origin)) / radius;
    const double threshold = move ? DEADZONE : AIM_DEADZONE;
    const double length = raw.length();
    // Rescaling makes the value grow from 0 at the deadzone's edge instead of jumping. A move
    // finger 34 units out at scale 1 has a raw length of 0.5 and gives (0.5 - 0.12) / 0.88, about
    // 0.43. The first branch also keeps a zero length out of the division.
    const Vec2 value = length <= threshold
                           ? Vec2{}
                           : raw / length * std::clamp((length - threshold) / (1 - threshold), 0.0, 1.0);
    // The drawn tip follows the raw travel, so it moves inside the deadzone too, and stops at the
    // stick's radius.
    const Vec2 tip = raw.limit_length(1.0) * radius;
    if (move) {
        move_tip = tip;
        sample.move = value;
        if (value != Vec2{}) last_move_direction = value.normalized();
    } else {
        aim_tip = tip;
        sample.aim = value;
        // Aiming and firing are one gesture: at scale 1, more than about 12 units of travel fires.
        sample.fire = value != Vec2{};
        if (sample.fire) last_aim = value.normalized();
    }
}

// ---- Actions ----

bool NativeTouch::holding(std::string_view action) const {
    return std::any_of(fingers.begin(), fingers.end(),
                       [&](const auto& entry) { return entry.second == action; });
}

// Holding a button never presses it again, and a second finger on it does nothing.
bool NativeTouch::press_action(int finger, const std::string& action) {
    if (holding(action)) return true;
    fingers[finger] = action;
    sample.held = true;
    const auto count = [&](bool& flag, int& id) {
        flag = true;
        ++id;
        // The stick value is already rescaled, so this asks for about 15 units of travel at scale
        // 1, a little more than leaving the deadzone. Below that, the last aim decides. All three
        // counted actions set the direction.
        sample.dash_direction = sample.move.length() > DEADZONE ? sample.move.normalized() : last_aim;
    };
    if (action == "dash")
        count(sample.dash, sample.dash_id);
    else if (action == "ability")
        count(sample.ability, sample.ability_id);
    else if (action == "rocket")
        count(sample.rocket, sample.rocket_id);
    else
        actions.push_back(action);
    return true;
}

std::vector<std::string> NativeTouch::take_actions() {
    std::vector<std::string> taken;
    // Swapping empties the queue as it is handed over, so an action is delivered once.
    taken.swap(actions);
    return taken;
}

// Clearing the flags drops a counted press the bridge has not consumed yet; the ids stay, so
// an id the bridge already took is never taken again.
void NativeTouch::cancel_touches() {
    fingers.clear();
    actions.clear();
    free_move_stick();
    free_aim_stick();
    last_move_tap = NO_TAP;
    last_move_direction = {};
    sample.dash = sample.ability = sample.rocket = sample.held = false;
}

// Built anew on each call, so a press is tested against the buttons that the current state calls
// for. Adding or removing an entry resizes the others.
std::vector<NativeTouch::ToolbarEntry> NativeTouch::toolbar() const {
    std::vector<ToolbarEntry> entries;
    if (!links || !sample.enabled || (links->options && links->options->active()) ||
        links->screen == Screen::upgrade || (links->duel && links->duel->chat_open()))
        return entries;
    // A co-op guest gets no buttons that act on the run.
    const bool own_run = !links->coop_guest();
    if (links->upgrades_available() && own_run)
        entries.push_back({"interact", "UPGRADES / " + std::to_string(links->run.pending_upgrades), {}});
    if (links->screen == Screen::playing && links->room_cleared() && own_run) {
        entries.push_back({"continue", "NEXT SECTOR", {}});
        entries.push_back({"bank", "BANK + SAVE", {}});
    }
    const Duel* duel = links->duel;
    if (duel && duel->screen == DuelScreen::lobby) entries.push_back({"ready", "READY", {}});
    if (duel && duel->chat_available()) entries.push_back({"chat", "CHAT", {}});
    // With no entries, counting one keeps the division below valid.
    const int n = std::max<int>(1, static_cast<int>(entries.size()));
    const Rect2 row = control_rect("actions", n);
    const double gap = ROW_GAP * row.h / TouchLayout::ACTION_HEIGHT;
    // The entries share what the gaps leave: three in a row 632 wide with gaps of 16 get (632 -
    // 32) / 3 = 200 each.
    const double width = (row.w - (n - 1) * gap) / n;
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].rect = {row.x + static_cast<double>(i) * (width + gap), row.y, width, row.h};
    return entries;
}

// ---- Layout ----

const Value& NativeTouch::layout() const {
    static const Value DEFAULTS = TouchLayout::defaults();  // before the options exist (tests)
    return links && links->options ? links->options->mobile_layout : DEFAULTS;
}

Rect2 NativeTouch::control_rect(std::string_view key, int action_count) const {
    return TouchLayout::rect_for(layout(), key, safe, action_count);
}

double NativeTouch::control_scale(std::string_view key) const {
    return TouchLayout::scale_for(layout(), key);
}

bool NativeTouch::custom_stick(std::string_view key) const { return TouchLayout::customized(layout(), key); }

bool NativeTouch::editor_open() const { return links && links->options && links->options->mobile_editing(); }

Vec2 NativeTouch::stick_center(std::string_view key) const {
    const bool driven = key == "move" ? move_id >= 0 : aim_id >= 0;
    if (driven) return key == "move" ? move_base : aim_base;
    return control_rect(key).center();
}

// The duel node has no per-player cooldowns yet, so the ship this device flies is the run's.
double NativeTouch::cooldown(std::string_view kind) const {
    if (!links) return 0;
    if (kind == "dash") return links->ship.dash_timer;
    if (kind == "ability") return links->ship.pulse_timer;
    // Any kind other than the two above reads the rocket's timer.
    return links->ship.rocket_timer;
}

void NativeTouch::draw(Canvas& canvas) {
    if (links) links->draw_controls(canvas, *this);
}

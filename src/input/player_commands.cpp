// The per-tick player commands of the options node and the kind of each player's last input:
// the last counted input of a slot decides its device, and idle pads or drifting sticks never
// take control.

#include <algorithm>
#include <cmath>

#include "input/preferences.hpp"
#include "input/web_touch.hpp"
#include "multiplayer/duel.hpp"
#include "platform/key_codes.hpp"
#include "world/aim_tracker.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/world.hpp"

namespace {
constexpr double MOUSE_TURN_SHARE = 0.45;  // of the remaining angle per tick, times `sensitivity`
constexpr double PAD_TURN_SHARE = 0.4;     // the same for the aim stick, times `pad_speed`
constexpr double MIN_TURN_SHARE = 0.05;
// A stick counts as new input only when pushed at least this far and by at least the jitter
// step from its last counted value, so a held or resting stick never takes control back.
constexpr double PAD_PUSH = 0.3;
constexpr double PAD_JITTER = 0.08;
// Sub-pixel mouse jitter (in canvas units, squared) is not input.
constexpr double MOUSE_JITTER_SQUARED = 1.0;
constexpr const char* P2_ACTIONS[] = {"vesk_p2_left",    "vesk_p2_right",  "vesk_p2_up",
                                      "vesk_p2_down",    "vesk_p2_fire",   "vesk_p2_dash",
                                      "vesk_p2_ability", "vesk_p2_rocket", "vesk_p2_ammo_cycle"};
// The second local player's aim keys; they cannot be rebound.
constexpr int P2_AIM_KEYS[] = {KEY_I, KEY_J, KEY_K, KEY_L};

double turn_share(double rate, double share) { return std::clamp(rate * share, MIN_TURN_SHARE, 1.0); }

// Turns `from` toward `toward` by a share of the shortest signed angle between them.
Vec2 turned_toward(Vec2 from, Vec2 toward, double share) {
    const double turn = std::atan2(from.cross(toward), from.dot(toward));
    return Vec2::from_angle(from.angle() + turn * share);
}
}  // namespace

// ==== Commands ====

Vec2 Preferences::pointer() const { return pieces ? pieces->pointer : Vec2{}; }

InputCommand Preferences::keyboard_command(Vec2 ship, Vec2 previous_aim, int slot) const {
    const Vec2 start = manual_direction(previous_aim, slot);
    Vec2 target = (pointer() - ship).normalized();
    if (target == Vec2{}) target = {1, 0};
    InputCommand command;
    command.move = actions.vector("vesk_left", "vesk_right", "vesk_up", "vesk_down");
    command.aim = turned_toward(start, target, turn_share(value("sensitivity"), MOUSE_TURN_SHARE));
    command.fire = actions.pressed("vesk_fire");
    command.dash = actions.pressed("vesk_dash");
    command.ability = actions.pressed("vesk_ability");
    command.rocket = actions.pressed("vesk_rocket");
    return command;
}

InputCommand Preferences::simulated_pad_command(Vec2 move_stick, Vec2 aim_stick, Vec2 previous_aim, bool fire,
                                                bool dash, bool ability, int slot) const {
    const double deadzone = value("deadzone");
    InputCommand command;
    command.move = move_stick.length() > deadzone ? move_stick.limit_length(1.0) : Vec2{};
    command.aim = manual_direction(previous_aim, slot);
    if (aim_stick.length() > deadzone)
        command.aim = turned_toward(command.aim, aim_stick.normalized(),
                                    turn_share(value("pad_speed"), PAD_TURN_SHARE));
    command.fire = fire;
    command.dash = dash;
    command.ability = ability;
    return command;
}

InputCommand Preferences::pad_command(int device, Vec2 previous_aim, int slot) const {
    if (run_actions.holds_pad(*this, device)) return InputCommand{.aim = previous_aim};
    const Vec2 move = GamepadMap::stick(pad_config, "move", readings, device);
    const Vec2 aim = GamepadMap::stick(pad_config, "aim", readings, device);
    auto held = [&](std::string_view action) {
        return GamepadMap::held(pad_config, action, readings, device);
    };
    InputCommand command =
        simulated_pad_command(move, aim, previous_aim, held("fire"), held("dash"), held("ability"), slot);
    command.rocket = held("rocket");
    // With auto aim on, the tracker bends the aim once in `auto_aim_command`; the soft pull
    // would bend it twice.
    if (value("auto_aim") <= 0.0) {
        const AimContext context = aim_context(slot);
        command.aim = AimTracker::assist(context.origin, command.aim, context.targets, context.cover,
                                         value("aim_assist"));
    }
    return command;
}

InputCommand Preferences::auto_aim_command(const InputCommand& command, int slot) {
    if (value("auto_aim") <= 0.0) {
        forget_auto_aim();
        return command;
    }
    manual_directions[slot] = command.aim;
    if (!command.fire && !command.rocket) {
        aim_trackers.erase(slot);
        return command;
    }
    const AimContext context = aim_context(slot);
    const std::string situation = aim_context_text();
    if (situation != aim_context_key) {
        aim_trackers.clear();
        aim_context_key = situation;
    }
    InputCommand assisted = command;
    assisted.aim = aim_trackers[slot].track(context.origin, command.aim, context.targets, context.cover,
                                            SceneTree::PHYSICS_DT);
    return assisted;
}

void Preferences::forget_auto_aim() {
    manual_directions.clear();
    aim_trackers.clear();
}

// In a duel the slot's ship aims at the other ship only; everywhere else at the room's
// enemies, from the co-op guest's ship for slot 1 in co-op and from the solo or host ship
// otherwise. The duel maps' cover comes with the duel arenas.
Preferences::AimContext Preferences::aim_context(int slot) const {
    AimContext context;
    if (!pieces) return context;
    const Duel* duel = pieces->duel;
    const bool duel_match = duel && duel->players.size() == 2 && duel->coop_mode.empty();
    if (duel_match && (slot == 0 || slot == 1)) {
        const auto& players = duel->players;
        const DuelPlayer& opponent = players[static_cast<std::size_t>(1 - slot)];
        context.origin = players[static_cast<std::size_t>(slot)].pos;
        AimTarget target;
        target.id = static_cast<RecordId>(2 - slot);
        target.pos = opponent.pos;
        target.hp = opponent.hp;
        context.targets.push_back(target);
        return context;
    }
    context.origin = slot == 1 && pieces->coop_active() ? duel->coop.guest.pos : pieces->ship.player;
    context.targets = AimTarget::of(pieces->world.enemies);
    context.cover = pieces->world.walls;
    return context;
}

// The situation the trackers belong to: a new screen, room, match, map or round drops them.
std::string Preferences::aim_context_text() const {
    if (!pieces) return "";
    std::string text =
        std::string(screen_name(pieces->screen)) + ":" + std::to_string(pieces->level_clear.run.room);
    if (const Duel* duel = pieces->duel; duel && duel->players.size() == 2)
        text += ":" + std::string(duel_mode_name(duel->mode)) + ":" + std::to_string(duel->current_map) +
                ":" + std::to_string(duel->round_number);
    return text;
}

Vec2 Preferences::manual_direction(Vec2 fallback, int slot) const {
    if (value("auto_aim") <= 0.0) return fallback;
    const auto found = manual_directions.find(slot);
    return found == manual_directions.end() ? fallback : found->second;
}

// ==== Which device drives which slot ====

Vec2 Preferences::crosshair_position(Vec2 position, Vec2 direction, int slot, bool local_players) const {
    const bool page_touch = pieces && pieces->web_touch.active_input();
    // The slot's own pad, still plugged in: an unplugged pad gives the crosshair back to the mouse.
    const bool pad = wants_pad(pad_for(slot, local_two_player()), slot);
    if (pad || input_kind(slot) == "touch" || page_touch || (slot == 1 && local_players))
        return position + direction.normalized() * CROSSHAIR_REACH;  // no direction: the ship itself
    return pointer();
}

std::string Preferences::input_kind(int slot) const {
    const auto found = input_kinds.find(slot);
    return found == input_kinds.end() ? "keyboard" : found->second;
}

bool Preferences::wants_pad(int device, int slot) const { return device >= 0 && input_kind(slot) == "pad"; }

bool Preferences::local_two_player() const {
    return pieces && pieces->duel && pieces->duel->mode == DuelMode::local;
}

int Preferences::local_input_slot() const {
    const Duel* duel = pieces ? pieces->duel : nullptr;
    return duel && duel->mode != DuelMode::local ? duel->local_slot : 0;
}

int Preferences::pad_for(int slot, bool local_two_player) const {
    const std::vector<int>& connected = readings.connected();
    if (connected.empty()) return -1;
    if (!local_two_player) return connected.front();
    if (connected.size() == 1)
        return slot == static_cast<int>(std::trunc(value("one_pad_player"))) ? connected.front() : -1;
    return slot >= 0 && static_cast<std::size_t>(slot) < connected.size()
               ? connected[static_cast<std::size_t>(slot)]
               : -1;
}

int Preferences::controller_input_slot(int device) const {
    if (!local_two_player()) return local_input_slot();
    const std::vector<int>& connected = readings.connected();
    if (connected.size() == 1)
        return device == connected.front() ? static_cast<int>(std::trunc(value("one_pad_player"))) : -1;
    const auto found = std::find(connected.begin(), connected.end(), device);
    const auto position = found - connected.begin();
    return found != connected.end() && position < 2 ? static_cast<int>(position) : -1;
}

void Preferences::record_input(const InputEvent& event) {
    int slot = local_input_slot();
    const std::string kind = kind_of(event, slot);
    if (!kind.empty() && slot >= 0) input_kinds[slot] = kind;
}

// The kind an event counts as ("" when it does not count), moving `slot` to the player it
// belongs to. Mouse events the platform made up from a finger are not the mouse.
std::string Preferences::kind_of(const InputEvent& event, int& slot) {
    if (const auto* button = event.as<PadButtonEvent>()) {
        if (!button->pressed) return "";
        slot = controller_input_slot(button->device);
        return "pad";
    }
    if (const auto* motion = event.as<PadAxisEvent>()) {
        if (!counts_pad_motion(*motion, event)) return "";
        slot = controller_input_slot(motion->device);
        return "pad";
    }
    if (const auto* key = event.as<KeyEvent>()) {
        if (!key->pressed || key->echo) return "";
        slot = key_slot(event);
        return "keyboard";
    }
    if (const auto* motion = event.as<MouseMotionEvent>())
        return motion->from_touch || motion->relative.length_squared() < MOUSE_JITTER_SQUARED ? ""
                                                                                              : "keyboard";
    if (const auto* button = event.as<MouseButtonEvent>())
        return button->pressed && !button->from_touch ? "keyboard" : "";
    if (const auto* touch = event.as<TouchEvent>()) return touch->pressed ? "touch" : "";
    if (event.is<TouchDragEvent>()) return "touch";
    return "";
}

bool Preferences::counts_pad_motion(const PadAxisEvent& motion, const InputEvent& event) {
    const std::pair<int, int> axis{motion.device, motion.axis};
    const double deadzone = value("deadzone");
    const double strength = std::abs(motion.value);
    if (strength <= deadzone) {
        pad_axis_values[axis] = 0.0;
        return false;
    }
    const auto stored = pad_axis_values.find(axis);
    const double previous = stored == pad_axis_values.end() ? 0.0 : stored->second;
    if (strength < std::max(PAD_PUSH, deadzone) || std::abs(motion.value - previous) < PAD_JITTER)
        return false;
    pad_axis_values[axis] = motion.value;
    return GamepadMap::is_stick_axis(pad_config, motion.axis) ||
           GamepadMap::matches_any_action(pad_config, event);
}

// In a local match the second player's keys belong to slot 1; every other key to the local slot.
int Preferences::key_slot(const InputEvent& event) const {
    if (!local_two_player()) return local_input_slot();
    for (const char* action : P2_ACTIONS)
        if (actions.event_matches(action, event)) return 1;
    const int physical = event.as<KeyEvent>()->physical;
    return std::find(std::begin(P2_AIM_KEYS), std::end(P2_AIM_KEYS), physical) != std::end(P2_AIM_KEYS)
               ? 1
               : local_input_slot();
}

#include "input/web_touch.hpp"

#include "core/main.hpp"
#include "input/native_touch.hpp"
#include "input/preferences.hpp"
#include "platform/key_codes.hpp"

namespace {
constexpr int ESCAPE_KEYCODE = 27;  // the logical code of Escape

// Vectors from the sample count only when both numbers are finite.
Vec2 finite(Vec2 vector) { return vector.is_finite() ? vector : Vec2{}; }
}  // namespace

const TouchSample* WebTouch::sample() const { return native_controls ? &native_controls->sample : nullptr; }

void WebTouch::tick(Main& /*g*/) {
    if (native_controls) native_controls->sync_state();
}

bool WebTouch::enabled() const { return sample() && sample()->enabled; }

bool WebTouch::active_input() const {
    const TouchSample* touch = sample();
    if (!touch || !touch->enabled) return false;
    return touch->held || finite(touch->move).length() > ACTIVE_LENGTH ||
           finite(touch->aim).length() > ACTIVE_LENGTH;
}

// Each counted press acts once: its id must differ from the last one taken.
bool WebTouch::take_action(bool flag, int id, int& last_taken) {
    if (!flag || id <= 0 || id == last_taken) return false;
    last_taken = id;
    return true;
}

InputCommand WebTouch::command(Vec2 previous_aim) {
    InputCommand result{.aim = previous_aim};
    const TouchSample* touch = sample();
    if (!touch) return result;
    result.move = finite(touch->move).limit_length(1.0);
    result.dash = take_action(touch->dash, touch->dash_id, consumed.dash);
    result.ability = take_action(touch->ability, touch->ability_id, consumed.ability);
    // A dash with an idle move stick goes along the remembered direction.
    const Vec2 dash_direction = finite(touch->dash_direction).limit_length(1.0);
    if (result.dash && result.move.length() < ACTIVE_LENGTH && dash_direction.length() > ACTIVE_LENGTH)
        result.move = dash_direction;
    const Vec2 aim = finite(touch->aim);
    if (aim.length() > ACTIVE_LENGTH) result.aim = aim.normalized();
    result.fire = touch->fire;
    result.rocket = take_action(touch->rocket, touch->rocket_id, consumed.rocket);
    return result;
}

// The duel chat never opens in this build, so "back" has no chat to close first.
void WebTouch::perform(Main& g, std::string_view action) {
    if (action != "back" || !g.prefs) return;
    KeyEvent escape;
    escape.physical = KEY_ESCAPE;
    escape.logical = ESCAPE_KEYCODE;
    escape.pressed = true;
    InputEvent press{escape};
    g.prefs->handle_input(press);
    escape.pressed = false;
    InputEvent release{escape};
    g.prefs->handle_input(release);
}

#include "enemies/pilot_rivals.hpp"

#include <cmath>

bool PilotRivals::valid(const Enemy& enemy) {
    const Value* rival = enemy.extra.get("rival");
    if (!rival) return true;
    if (!rival->is_bool()) return false;
    if (!rival->as_bool()) return true;
    const Value* pilot = enemy.extra.get("enemy_pilot");
    if (!pilot || !pilot->is_bool() || !pilot->as_bool()) return false;
    for (std::string_view key : TIMERS) {
        const Value* timer = enemy.extra.get(key);
        if (!timer || !timer->is_number() || !std::isfinite(timer->as_float())) return false;
        if (timer->as_float() < 0.0 || timer->as_float() > MAX_TIMER) return false;
    }
    return true;
}

#include "enemies/pilot_rivals.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/main.hpp"
#include "enemies/crew.hpp"
#include "presentation/ship_art.hpp"

namespace {
constexpr double BASE_HULL = 1400.0, HULL_PER_VARIANT = 650.0;
constexpr double BASE_SHIELD = 100.0, SHIELD_PER_VARIANT = 60.0;
constexpr double ROOM_STEP = 0.04;
constexpr double FIRST_ABILITY = 3.5, FIRST_DASH = 2.2, FIRST_SHOT = 1.0;

int variant_of(const Enemy& enemy) {
    const Value* variant = enemy.extra.get("pilot_variant");
    const std::int64_t v = variant && variant->is_int() ? variant->as_int() : 0;
    return static_cast<int>(((v % 3) + 3) % 3);
}

std::string ship_of(const Enemy& enemy) {
    const Value* ship = enemy.extra.get("pilot_ship");
    return ship && ship->is_string() ? ship->as_string() : "";
}
}  // namespace

void PilotRivals::configure(const Main& g, Enemy& enemy) {
    const int v = variant_of(enemy);
    const double factor = (g.nightmare() ? NIGHTMARE_FACTOR : 1.0) *
                          std::min(MAX_ROOM_FACTOR, 1.0 + (g.room - 1) * ROOM_STEP);
    enemy.extra.set("rival", true);
    enemy.extra.set("pilot_name", std::string(NAMES[static_cast<std::size_t>(v)]) + " / AI PILOT");
    enemy.hp = enemy.max_hp = (BASE_HULL + HULL_PER_VARIANT * v) * factor;
    enemy.shield = enemy.max_shield = (BASE_SHIELD + SHIELD_PER_VARIANT * v) * factor;
    enemy.armor = ARMOR;
    enemy.radius = ShipArt::body_radius(ship_of(enemy)) + RADIUS_BEYOND_HULL;
    enemy.extra.set("rival_ability", FIRST_ABILITY);
    enemy.extra.set("rival_dash", FIRST_DASH);
    enemy.extra.set("rival_guard", 0.0);
    enemy.extra.set("rival_dash_left", 0.0);
    enemy.timer = FIRST_SHOT;
}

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

bool PilotRivals::is_rival(const Enemy& enemy) {
    const Value* rival = enemy.extra.get("rival");
    return rival && rival->is_bool() && rival->as_bool();
}

// The anchor (stepped down for a second rival) kept inside the arena; a spot too near cover
// is redrawn at random a bounded number of times.
Vec2 PilotRivals::rival_spot(Main& g, Vec2 anchor, int index) {
    const Rect2 room = Main::ARENA.grown(-ARENA_INSET);
    const Vec2 wanted = anchor + Vec2{0, ANCHOR_STEP * index};
    Vec2 spot{std::clamp(wanted.x, room.x, room.x + room.w), std::clamp(wanted.y, room.y, room.y + room.h)};
    for (int i = 0; i < PLACE_TRIES && g.inside_wall(spot, WALL_CLEARANCE); ++i)
        spot = {g.rng.randf_range(350.0, 1130.0), g.rng.randf_range(180.0, 575.0)};
    return spot;
}

void PilotRivals::migrate(Main& g) {
    if (!g.crew->battle_map()) return;
    g.waves_total = 3;
    g.stalker_wave_timer = -1.0;
    if (g.enemies.empty() && g.wave_spawn_queue.empty()) return;
    g.wave_spawn_queue.clear();
    const std::size_t rivals = g.nightmare() ? 2 : 1;
    // A queue with an empty field still gets its rivals now, at the default anchor.
    const bool only_rivals = std::all_of(g.enemies.begin(), g.enemies.end(), is_rival);
    if (!g.enemies.empty() && only_rivals && g.enemies.size() <= rivals) return;
    const Vec2 anchor = g.enemies.empty() ? DEFAULT_ANCHOR : g.enemies.front().pos;
    g.enemies.clear();
    g.wave = std::clamp(g.wave, 1, 3);
    for (std::size_t i = 0; i < rivals; ++i) {
        const int index = static_cast<int>(i);
        const Vec2 spot = rival_spot(g, anchor, index);
        configure(g, g.crew->spawn_hostile(spot, (g.room + g.wave + index) % 3));
    }
}

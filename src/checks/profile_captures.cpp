#include "checks/profile_captures.hpp"

#include "checks/progression_checks.hpp"
#include "core/main.hpp"
#include "core/self_checks.hpp"
#include "progression/cosmetics.hpp"

namespace {
constexpr Vec2 SHIP_AT{520, 380};
constexpr double TRAIL_SPACING = 16;  // units between the staged trail points
constexpr int TRAIL_POINTS = 12;

// A run in an empty room with the ship at SHIP_AT facing right, the scene held still.
void staged_run(Main& g, const std::string& pilot_class) {
    ProgressionChecks::open_room(g, pilot_class, "sidearm", "pulse");
    g.verification.testing = true;
    g.ship.player = SHIP_AT;
    g.ship.facing = {1, 0};
}

// One trigger pull in the ship's facing; the fire wait is cleared so the next pull fires too.
void pull_trigger(Main& g, Vec2 facing) {
    g.ship.facing = facing.normalized();
    g.ship.fire_timer = 0.0;
    g.shoot_player();
    for (Bullet& bullet : g.world.bullets) bullet.pos = bullet.pos + bullet.vel * 0.08;
}
}  // namespace

// The plainest Bloodrunner scene: one shot fired at an enemy (100 to 98 hull) and its hit
// healing one back.
void ProfileCaptures::bloodrunner(Main& g) {
    g.cosmetics->achievements = Cosmetics::ACHIEVEMENT_CAPS;
    staged_run(g, "bloodrunner");
    Enemy& target = g.spawn_enemy(EnemyKind::chaser, SHIP_AT + Vec2{300, 0});
    pull_trigger(g, {1, 0});
    g.damage_enemy(target, g.world.bullets.front().damage);
    pull_trigger(g, {1, -0.15});
}

// A palette and a bullet style from the later rows of the catalogue, three shots in flight.
void ProfileCaptures::new_style(Main& g) {
    g.cosmetics->equipped["palette"] = "aurora";
    g.cosmetics->equipped["bullet"] = "plasma_rounds";
    staged_run(g, "standard");
    for (const Vec2 facing : {Vec2{1, -0.3}, Vec2{1, 0}, Vec2{1, 0.3}}) pull_trigger(g, facing);
}

// The later halo and trail on a ship flying right, its trail laid out behind it.
void ProfileCaptures::new_attachments(Main& g) {
    g.cosmetics->equipped["halo"] = "solar_fins";
    g.cosmetics->equipped["trail"] = "afterburn";
    staged_run(g, "standard");
    g.ship.visual_move = {245, 0};
    g.world.cosmetic_trail.clear();
    for (int i = TRAIL_POINTS; i > 0; --i)
        g.world.cosmetic_trail.push_back({SHIP_AT - Vec2{TRAIL_SPACING * i, 0}, 0.05 * i});
}

void ProfileCaptures::classes_tab(Main& g) {
    g.self_checks().refuse_capture("--capture-classes", g.verification.capture_path,
                                   "the shop's Classes tab");
}

void ProfileCaptures::bullets_tab(Main& g) {
    g.self_checks().refuse_capture("--capture-bullet-shop", g.verification.capture_path,
                                   "the shop's Bullets tab");
}

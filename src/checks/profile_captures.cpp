#include "checks/profile_captures.hpp"

#include "checks/progression_checks.hpp"
#include "core/main.hpp"
#include "online/leaderboard.hpp"
#include "presentation/screen_table.hpp"
#include "presentation/shop_screen.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"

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

void ProfileCaptures::classes_tab(Main& g) { g.screens->shop_screen().open("classes"); }

void ProfileCaptures::bullets_tab(Main& g) { g.screens->shop_screen().open("bullets"); }

// The own page of a pilot some way into a career: counted kills, clears and claims, a
// shaped ship in a palette with a halo and a trail, and shards in the wallet.
void ProfileCaptures::own_profile(Main& g) {
    g.cosmetics->equipped["palette"] = "aurora";
    g.cosmetics->equipped["halo"] = "solar_fins";
    g.cosmetics->equipped["trail"] = "afterburn";
    g.cosmetics->model_id = "diamond";
    g.cosmetics->wallet = 12480;
    g.hangar->ship = "radavu";
    g.hangar->counters["kills"] = 1234;
    g.hangar->counters["sectors"] = 57;
    g.hangar->counters["banks"] = 9;
    g.hangar->counters["gates"] = 2;
    g.hangar->claimed["hunter"] = 12;
    g.pilot->stats["xp"] = 25600;
    g.pilot->stats["honor"] = 8450;
    g.pilot->stats["npc_points"] = 1234;
    g.pilot->stats["deaths"] = 14;
    g.pilot->last_rank = 7;
    if (g.leaderboard) g.leaderboard->open_profile();
    g.verification.testing = true;
}

// Another pilot's page from a ranking row that carries every public key.
void ProfileCaptures::public_profile(Main& g) {
    const Value appearance(Value::Dictionary{{"tint", Value("ff9862")},
                                             {"model", Value("lancer")},
                                             {"halo", Value("wings")},
                                             {"trail", Value("afterburn")}});
    const Value wins(
        Value::Dictionary{{"alpha", Value(3)}, {"beta", Value(2)}, {"gamma", Value(1)}, {"delta", Value(0)}});
    const Value row(Value::Dictionary{{"pilot_id", Value(std::string(32, 'a'))},
                                      {"name", Value("Kestrel 7")},
                                      {"crew_tag", Value("VK")},
                                      {"pilot_level", Value(23)},
                                      {"honor", Value(15200)},
                                      {"rank_index", Value(12)},
                                      {"position", Value(42)},
                                      {"ship_rating", Value(6)},
                                      {"gate_mask", Value(7)},
                                      {"pilot_points", Value(18)},
                                      {"gate_completions", wins},
                                      {"appearance", appearance}});
    if (g.leaderboard) g.leaderboard->open_profile(row);
    g.verification.testing = true;
}

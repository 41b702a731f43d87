#include "checks/profile_captures.hpp"

#include "core/verification.hpp"
#include "online/leaderboard.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "world/damage_rewards.hpp"
#include "world/player_fire.hpp"

namespace {
constexpr Vec2 SHIP_AT{520, 380};
constexpr double TRAIL_SPACING = 16;  // units between the staged trail points
constexpr int TRAIL_POINTS = 12;

// A run in an empty room with the ship at SHIP_AT facing right, the scene held still.
void staged_run(const ProfileCaptures::Links& game, const std::string& pilot_class) {
    game.open_room(pilot_class);
    game.verification.testing = true;
    game.ship.player = SHIP_AT;
    game.ship.facing = {1, 0};
}

// One trigger pull in the ship's facing; the fire wait is cleared so the next pull fires too.
void pull_trigger(const ProfileCaptures::Links& game, Vec2 facing) {
    game.ship.facing = facing.normalized();
    game.ship.fire_timer = 0.0;
    PlayerFire::shoot(game.world, game.ship, game.run, game.context());
    for (Bullet& bullet : game.world.bullets) bullet.pos = bullet.pos + bullet.vel * 0.08;
}
}  // namespace

// The plainest Bloodrunner scene: one shot fired at an enemy (100 to 98 hull) and its hit
// healing one back.
void ProfileCaptures::bloodrunner(const Links& game) {
    game.profile.achievements = Cosmetics::ACHIEVEMENT_CAPS;
    staged_run(game, "bloodrunner");
    Enemy& target = game.spawn_enemy(EnemyKind::chaser, SHIP_AT + Vec2{300, 0});
    pull_trigger(game, {1, 0});
    DamageRewards::damage_enemy(game.ship, game.run, game.context(), target,
                                game.world.bullets.front().damage);
    pull_trigger(game, {1, -0.15});
}

// A palette and a bullet style from the later rows of the catalogue, three shots in flight.
void ProfileCaptures::new_style(const Links& game) {
    game.profile.equipped["palette"] = "aurora";
    game.profile.equipped["bullet"] = "plasma_rounds";
    staged_run(game, "standard");
    for (const Vec2 facing : {Vec2{1, -0.3}, Vec2{1, 0}, Vec2{1, 0.3}}) pull_trigger(game, facing);
}

// The later halo and trail on a ship flying right, its trail laid out behind it.
void ProfileCaptures::new_attachments(const Links& game) {
    game.profile.equipped["halo"] = "solar_fins";
    game.profile.equipped["trail"] = "afterburn";
    staged_run(game, "standard");
    game.ship.visual_move = {245, 0};
    game.world.cosmetic_trail.clear();
    for (int i = TRAIL_POINTS; i > 0; --i)
        game.world.cosmetic_trail.push_back({SHIP_AT - Vec2{TRAIL_SPACING * i, 0}, 0.05 * i});
}

void ProfileCaptures::classes_tab(const Links& game) { game.open_classes(); }

void ProfileCaptures::bullets_tab(const Links& game) { game.open_shop("bullets"); }

// The own page of a pilot some way into a career: counted kills, clears and claims, a
// shaped ship in a palette with a halo and a trail, and shards in the wallet.
void ProfileCaptures::own_profile(const Links& game) {
    game.profile.equipped["palette"] = "aurora";
    game.profile.equipped["halo"] = "solar_fins";
    game.profile.equipped["trail"] = "afterburn";
    game.profile.model_id = "diamond";
    game.profile.wallet = 12480;
    game.hangar.ship = "radavu";
    game.hangar.counters["kills"] = 1234;
    game.hangar.counters["sectors"] = 57;
    game.hangar.counters["banks"] = 9;
    game.hangar.counters["gates"] = 2;
    game.hangar.claimed["hunter"] = 12;
    game.career.stats["xp"] = 25600;
    game.career.stats["honor"] = 8450;
    game.career.stats["npc_points"] = 1234;
    game.career.stats["deaths"] = 14;
    game.career.last_rank = 7;
    if (game.board) game.board->open_profile();
    game.verification.testing = true;
}

// Another pilot's page from a ranking row that carries every public key.
void ProfileCaptures::public_profile(const Links& game) {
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
    if (game.board) game.board->open_profile(row);
    game.verification.testing = true;
}

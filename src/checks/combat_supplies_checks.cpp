/*
 * Plays supplies and one hangar purchase through the live game objects and gathers the outcomes in
 * one checklist. The wing, booster and ammunition scenarios each stage a quiet run with the same
 * seed, add a target, trigger a single tick, hit or shot by hand and compare shield, hull, damage
 * or stock with exact figures. The scenarios share one profile, so their order counts: the shield
 * figures of the booster check include the 20 points of the wing bought before it, and the
 * refusals continue in the run the ammunition check leaves.
 */
#include "checks/combat_supplies_checks.hpp"

#include <cmath>
#include <string>

#include "checks/checklist.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"
#include "world/damage_rewards.hpp"
#include "world/player_fire.hpp"
#include "world/records.hpp"
#include "world/upgrades.hpp"

namespace {
constexpr std::int64_t SEED = 60417;

// The tolerance is absolute; it covers factors such as 1.1 that binary floating point cannot hold
// exactly.
bool near(double a, double b) { return std::abs(a - b) <= 1e-6; }

// A new run in an empty arena, the ship untouchable and nothing critical.
void empty_run(const store_staging::Play& play) {
    store_staging::quiet_run(play, SEED);
    // A critical hit would change the damage that the checks compare with exact figures.
    Upgrades::set_rig(play.run, Rig::crit, 0.0);
}

// The enemy starts at full hull, `offset` away from the ship. The reference points into the
// world's own list, so it should not be kept across a change to that list.
Enemy& add_enemy(const store_staging::Play& play, Vec2 offset, double hull) {
    Enemy enemy;
    enemy.id = play.world.new_record_id();
    enemy.pos = play.ship.player + offset;
    enemy.hp = enemy.max_hp = hull;
    play.world.enemies.push_back(enemy);
    return play.world.enemies.back();
}

// Calls the firing code directly, without input or a world tick, so after a cleared bullet list
// whatever is in it came from this call.
void shoot(const store_staging::Play& play) {
    PlayerFire::shoot(play.world, play.ship, play.run, play.context());
}

void check_iris_wing(const CombatSuppliesChecks::Links& game, Checklist& list) {
    const store_staging::Play& play = game.play;
    list.check(game.hangar.acquire("drone_iris_quad"), "the Iris wing is bought and equipped");
    empty_run(play);
    list.check(near(play.ship.max_shield, 20), "the Iris wing adds 20 shield");
    add_enemy(play, {140, 0}, 1000);
    // With the timer at zero the drones are due within the single 0.1 second tick below.
    play.ship.drone_timer = 0;
    game.hangar.tick(0.1, false);
    std::size_t shots = 0;
    for (const Bullet& bullet : play.world.bullets) shots += bullet.drone ? 1 : 0;
    list.check(shots == 4, "four drones fire at an enemy 140 units away");
}

void check_boosters(const CombatSuppliesChecks::Links& game, Checklist& list) {
    const store_staging::Play& play = game.play;
    // Bought before the run is staged, because the hull and shield figures below are those of a
    // new run.
    for (const char* id : {"dmg_b01", "shd_b01", "hp_b01", "shield_b01"})
        list.check(game.supplies.activate(id), std::string(id) + " is bought");
    list.check(near(game.supplies.booster_factor("dmg_b01"), 1.1) &&
                   near(game.supplies.booster_factor("shd_b01"), 1.25),
               "the damage and recharge boosters run at their factors");
    empty_run(play);
    // 100 hull x 1.25 = 125, and the wing's 20 shield x 1.25 = 25.
    list.check(near(play.ship.max_hull, 125) && near(play.ship.max_shield, 25),
               "hull and shield boosters raise a new run's maxima by a quarter");
    Enemy& enemy = add_enemy(play, {300, 0}, 100);
    // 20 x 1.1 = 22 points, so 100 - 22 = 78 remain.
    DamageRewards::damage_enemy(play.ship, play.run, play.context(), enemy, 20);
    list.check(near(play.world.enemies.back().hp, 78),
               "a 20 point hit with the damage booster leaves 78 of 100");
    // After both calls the ship already in play is back at 100 hull and 20 shield, without a new
    // run.
    game.supplies.tick_boosters(1200);
    game.supplies.sync_defense_boosters();
    list.check(near(play.ship.max_hull, 100) && near(play.ship.max_shield, 20) &&
                   near(game.supplies.booster_factor("dmg_b01"), 1.0),
               "1200 seconds of play later every booster has run out and its bonus is gone");
}

void check_ammunition(const CombatSuppliesChecks::Links& game, Checklist& list) {
    const store_staging::Play& play = game.play;
    for (std::string_view id : Supplies::STOCK_IDS) game.supplies.stock[std::string(id)] = 100;
    empty_run(play);
    add_enemy(play, {600, 0}, 1e9);
    play.world.bullets.clear();
    shoot(play);
    // The reference for every factor below, so the kind selected at this point must be one with
    // factor 1. Without a bullet it is 0 instead of a read from an empty list.
    const double base = play.world.bullets.empty() ? 0 : play.world.bullets.front().damage;
    for (int index = 0; index < static_cast<int>(Supplies::COMBAT_AMMO.size()); ++index) {
        const std::string id(Supplies::COMBAT_AMMO[static_cast<std::size_t>(index)]);
        list.check(game.supplies.select_combat_ammo(index) && game.supplies.combat_ammo() == id,
                   "hotkey " + std::to_string(index + 1) + " selects " + id);
        const std::int64_t before = game.supplies.ammo_stock(id);
        play.world.bullets.clear();
        shoot(play);
        // `check` hands back its condition; skipping on failure keeps `front()` off an empty list.
        if (!list.check(!play.world.bullets.empty(), "a shot with " + id + " fires")) continue;
        const Bullet& shot = play.world.bullets.front();
        list.check(near(shot.damage, base * Supplies::ammo_factor(id)) &&
                       shot.tint == Supplies::ammo_color(id) && shot.shield_leech == (id == "sab50"),
                   "a shot with " + id + " has its factor, colour and leech mark");
        // lcb10 is exempt from the count; every other kind must drop by exactly one.
        list.check(id == "lcb10" || game.supplies.ammo_stock(id) == before - 1,
                   "a shot with " + id + " costs one unit");
    }
}

void check_refusals(const CombatSuppliesChecks::Links& game, Checklist& list) {
    game.supplies.stock["mcb25"] = 0;
    // Selects lcb10 first, so the refused choice has a known selection to leave in place.
    game.supplies.select_combat_ammo(0);
    list.check(!game.supplies.select_combat_ammo(1) && game.supplies.combat_ammo() == "lcb10" &&
                   game.run_notice() == "No MCB25 ammo / earn or buy a pack",
               "an empty kind is refused in play and the choice stays");
    game.screen = Screen::upgrade;
    // Index 0 was accepted in play, so a refusal here can only come from the screen.
    list.check(!game.supplies.select_combat_ammo(0), "no choice on the upgrade screen");
    game.screen = Screen::playing;
    game.supplies.stock["ucb100"] = 0;
    list.check(!game.supplies.activate("ucb100"), "gate ammunition cannot be bought");
    // This is 2^53, above which a double no longer holds every whole number; adding 10,000 must
    // come out right to the last unit.
    game.supplies.stock["ucb100"] = 9'007'199'254'740'992;
    list.check(game.supplies.award("ucb100", 10'000) &&
                   game.supplies.stock.at("ucb100") == 9'007'199'254'750'992 &&
                   Supplies::valid(game.supplies.profile_data()),
               "a stock past 2^53 grows exactly and stays valid");
}
}  // namespace

Value CombatSuppliesChecks::combat_supplies(const Links& game) {
    Checklist list;
    game.profile.award(100000);
    game.profile.record_level(30);
    check_iris_wing(game, list);
    check_boosters(game, list);
    check_ammunition(game, list);
    check_refusals(game, list);
    GateChecks::spin_prizes(game.gates, list);
    GateRunChecks::completion_prizes(game.gate_runs, list);
    game.coop_ammunition(list);
    return list.report();
}

#include "checks/combat_supplies_checks.hpp"

#include <cmath>
#include <string>

#include "checks/checklist.hpp"
#include "checks/coop_checks.hpp"
#include "checks/gate_checks.hpp"
#include "checks/gate_run_checks.hpp"
#include "checks/store_staging.hpp"
#include "core/main.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"
#include "world/records.hpp"
#include "world/upgrades.hpp"

namespace {
constexpr std::int64_t SEED = 60417;

bool near(double a, double b) { return std::abs(a - b) <= 1e-6; }

// A new run in an empty arena, the ship untouchable and nothing critical.
void empty_run(Main& g) {
    store_staging::quiet_run(g, SEED);
    Upgrades::set_rig(g.run, Rig::crit, 0.0);
}

Enemy& add_enemy(Main& g, Vec2 offset, double hull) {
    Enemy enemy;
    enemy.id = g.world.new_record_id();
    enemy.pos = g.ship.player + offset;
    enemy.hp = enemy.max_hp = hull;
    g.world.enemies.push_back(enemy);
    return g.world.enemies.back();
}

void check_iris_wing(Main& g, Checklist& list) {
    list.check(g.hangar->acquire("drone_iris_quad"), "the Iris wing is bought and equipped");
    empty_run(g);
    list.check(near(g.ship.max_shield, 20), "the Iris wing adds 20 shield");
    add_enemy(g, {140, 0}, 1000);
    g.ship.drone_timer = 0;
    g.hangar->tick(0.1, false);
    std::size_t shots = 0;
    for (const Bullet& bullet : g.world.bullets) shots += bullet.drone ? 1 : 0;
    list.check(shots == 4, "four drones fire at an enemy 140 units away");
}

void check_boosters(Main& g, Checklist& list) {
    for (const char* id : {"dmg_b01", "shd_b01", "hp_b01", "shield_b01"})
        list.check(g.supplies->activate(id), std::string(id) + " is bought");
    list.check(
        near(g.supplies->booster_factor("dmg_b01"), 1.1) && near(g.supplies->booster_factor("shd_b01"), 1.25),
        "the damage and recharge boosters run at their factors");
    empty_run(g);
    list.check(near(g.ship.max_hull, 125) && near(g.ship.max_shield, 25),
               "hull and shield boosters raise a new run's maxima by a quarter");
    Enemy& enemy = add_enemy(g, {300, 0}, 100);
    g.damage_enemy(enemy, 20);
    list.check(near(g.world.enemies.back().hp, 78),
               "a 20 point hit with the damage booster leaves 78 of 100");
    g.supplies->tick_boosters(1200);
    g.supplies->sync_defense_boosters();
    list.check(near(g.ship.max_hull, 100) && near(g.ship.max_shield, 20) &&
                   near(g.supplies->booster_factor("dmg_b01"), 1.0),
               "1200 seconds of play later every booster has run out and its bonus is gone");
}

void check_ammunition(Main& g, Checklist& list) {
    for (std::string_view id : Supplies::STOCK_IDS) g.supplies->stock[std::string(id)] = 100;
    empty_run(g);
    add_enemy(g, {600, 0}, 1e9);
    g.world.bullets.clear();
    g.shoot_player();
    const double base = g.world.bullets.empty() ? 0 : g.world.bullets.front().damage;
    for (int index = 0; index < static_cast<int>(Supplies::COMBAT_AMMO.size()); ++index) {
        const std::string id(Supplies::COMBAT_AMMO[static_cast<std::size_t>(index)]);
        list.check(g.supplies->select_combat_ammo(index) && g.supplies->combat_ammo() == id,
                   "hotkey " + std::to_string(index + 1) + " selects " + id);
        const std::int64_t before = g.supplies->ammo_stock(id);
        g.world.bullets.clear();
        g.shoot_player();
        if (!list.check(!g.world.bullets.empty(), "a shot with " + id + " fires")) continue;
        const Bullet& shot = g.world.bullets.front();
        list.check(near(shot.damage, base * Supplies::ammo_factor(id)) &&
                       shot.tint == Supplies::ammo_color(id) && shot.shield_leech == (id == "sab50"),
                   "a shot with " + id + " has its factor, colour and leech mark");
        list.check(id == "lcb10" || g.supplies->ammo_stock(id) == before - 1,
                   "a shot with " + id + " costs one unit");
    }
}

void check_refusals(Main& g, Checklist& list) {
    g.supplies->stock["mcb25"] = 0;
    g.supplies->select_combat_ammo(0);
    list.check(!g.supplies->select_combat_ammo(1) && g.supplies->combat_ammo() == "lcb10" &&
                   g.reroll_notice() == "No MCB25 ammo / earn or buy a pack",
               "an empty kind is refused in play and the choice stays");
    g.state = Screen::upgrade;
    list.check(!g.supplies->select_combat_ammo(0), "no choice on the upgrade screen");
    g.state = Screen::playing;
    g.supplies->stock["ucb100"] = 0;
    list.check(!g.supplies->activate("ucb100"), "gate ammunition cannot be bought");
    g.supplies->stock["ucb100"] = 9'007'199'254'740'992;
    list.check(g.supplies->award("ucb100", 10'000) &&
                   g.supplies->stock.at("ucb100") == 9'007'199'254'750'992 &&
                   Supplies::valid(g.supplies->profile_data()),
               "a stock past 2^53 grows exactly and stays valid");
}
}  // namespace

Value CombatSuppliesChecks::combat_supplies(Main& g) {
    Checklist list;
    g.cosmetics->award(100000);
    g.cosmetics->record_level(30);
    check_iris_wing(g, list);
    check_boosters(g, list);
    check_ammunition(g, list);
    check_refusals(g, list);
    GateChecks::spin_prizes({*g.gates, *g.cosmetics, *g.supplies, g.rng}, list);
    GateRunChecks::completion_prizes(g, list);
    CoopChecks::guest_ammunition(g, list);
    return list.report();
}

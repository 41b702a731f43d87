#include "checks/expansion_checks.hpp"

#include <cmath>
#include <string>

#include "checks/checklist.hpp"
#include "checks/duel_checks.hpp"
#include "checks/gate_checks.hpp"
#include "checks/gate_run_checks.hpp"
#include "checks/store_staging.hpp"
#include "core/main.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "world/records.hpp"
#include "world/run_save.hpp"

namespace {

constexpr std::int64_t SEED = 27533;
constexpr const char* PIECES[] = {"launcher_siege", "cpu_turbo", "drone_iris", "gen_shield"};

bool near(double a, double b) { return std::abs(a - b) <= 1e-6; }

std::string loadout_text(const Main& g, const char* key) {
    const Value* stored = g.run.run_loadout.get(key);
    return stored && stored->is_string() ? stored->as_string() : std::string();
}

// Buys the entry; true when the wallet paid exactly its listed price.
bool bought_at_price(Main& g, const HangarEntry& entry) {
    const std::int64_t wallet = g.cosmetics->wallet;
    return g.hangar->acquire(entry.id) && wallet - g.cosmetics->wallet == entry.price;
}

void check_purchases(Main& g, Checklist& list) {
    for (const HangarEntry& ship : Hangar::SHIPS)
        list.check(bought_at_price(g, ship) && g.hangar->ship == ship.id,
                   "ship " + std::string(ship.id) + " is bought at its price and selected");
    for (const char* piece : PIECES)
        list.check(bought_at_price(g, *Hangar::item(piece)) &&
                       g.hangar->equipped.at(std::string(Hangar::item(piece)->slot)) == piece,
                   std::string(piece) + " is bought at its price and equipped");
}

void check_run(Main& g, Checklist& list) {
    store_staging::quiet_run(g, SEED);
    bool carried = loadout_text(g, "ship") == "vengeance";
    for (const char* piece : PIECES)
        carried = carried && loadout_text(g, Hangar::item(piece)->slot.data()) == piece;
    list.check(carried, "the run carries the last ship and every piece equipped");
    list.check(near(g.ship.max_hull, 110) && near(g.ship.max_shield, 50),
               "the interceptor with the shield generator and the Iris pair has hull 110 and shield 50");
    Enemy enemy;
    enemy.id = g.world.new_record_id();
    enemy.pos = g.ship.player + Vec2{200, 0};
    enemy.hp = enemy.max_hp = 1e6;
    g.world.enemies.push_back(enemy);
    g.ship.rocket_timer = g.ship.drone_timer = 0;
    list.check(g.hangar->launch() && near(g.ship.rocket_timer, 2.88),
               "a siege rocket leaves and the turbo wait is 2.88 s");
    g.hangar->tick(0.1, false);
    std::size_t drone_shots = 0;
    for (const Bullet& bullet : g.world.bullets) drone_shots += bullet.drone ? 1 : 0;
    list.check(drone_shots == 2, "the Iris pair fires two shots");
}

void check_missions(Main& g, Checklist& list) {
    const std::int64_t wallet = g.cosmetics->wallet;
    g.hangar->record_many({{"kills", 30}});
    list.check(g.hangar->claim(0) && g.cosmetics->wallet == wallet + 120, "the hunter mission pays 120 once");
    list.check(g.hangar->record_many({{"kills", 1}}, "expansion/kill/1") &&
                   !g.hangar->record_many({{"kills", 1}}, "expansion/kill/1"),
               "a repeated event counts once");
}

void check_checkpoint(Main& g, Checklist& list) {
    const Value snapshot = g.checkpoint();
    list.check(RunSave::valid(snapshot), "the run's checkpoint passes its check");
    g.run.run_loadout.set("launcher", Value("launcher_stock"));
    list.check(g.restore_checkpoint(snapshot) && loadout_text(g, "launcher") == "launcher_siege",
               "the restored run keeps its launcher");
}

void check_isolated_file(Main& g, Checklist& list) {
    list.check(store_staging::reads_back_from_own_folder(g, *g.hangar, "hangar.json"),
               "the hangar saved in a fresh folder reads back the same");
}
}  // namespace

Value ExpansionChecks::expansion(Main& g) {
    Checklist list;
    g.cosmetics->award(10000);
    g.cosmetics->record_level(25);
    check_purchases(g, list);
    check_run(g, list);
    check_missions(g, list);
    check_checkpoint(g, list);
    check_isolated_file(g, list);
    GateChecks::assembly_and_seals({*g.gates, *g.cosmetics, *g.supplies, g.rng}, list);
    // Pad rebinding, aim assist, the update gate and the home layout have self-checks of their
    // own.
    GateRunChecks::assembly_lives_and_seals(g, list);
    DuelChecks::rocket(g, list);
    Value report = list.report();
    report.set("physical_gamepad", Value("simulated"));
    return report;
}

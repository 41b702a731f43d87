/*
 * Takes one profile through buying, flying, earning and saving, and notes each result in a shared
 * checklist. The steps build on each other: the purchases leave a ship and four pieces equipped,
 * the quiet run is started with that loadout, and the checkpoint is taken from that same run.
 * Expected numbers such as hull 110 or the 2.88 s wait therefore belong to this exact equipment.
 * The gate checks and the duel line follow on the same game and add to the same list.
 */
#include "checks/expansion_checks.hpp"

#include <cmath>
#include <string>

#include "checks/checklist.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "world/records.hpp"
#include "world/run_save.hpp"

namespace {

constexpr std::int64_t SEED = 27533;
// Each piece needs a slot of its own, because check_run expects all four in the loadout together;
// two pieces sharing a slot would make one of those comparisons fail.
constexpr const char* PIECES[] = {"launcher_siege", "cpu_turbo", "drone_iris", "gen_shield"};

bool near(double a, double b) { return std::abs(a - b) <= 1e-6; }

// A missing or non-string entry gives empty text, so the comparison with an expected id simply
// fails.
std::string loadout_text(const Run& run, const char* key) {
    const Value* stored = run.run_loadout.get(key);
    return stored && stored->is_string() ? stored->as_string() : std::string();
}

// Buys the entry; true when the wallet paid exactly its listed price.
bool bought_at_price(const ExpansionChecks::Links& game, const HangarEntry& entry) {
    // Read before acquire, so the difference is what this one purchase took; a purchase that
    // succeeds without charging the listed price fails too.
    const std::int64_t wallet = game.profile.wallet;
    return game.hangar.acquire(entry.id) && wallet - game.profile.wallet == entry.price;
}

void check_purchases(const ExpansionChecks::Links& game, Checklist& list) {
    // The ships are bought in table order and each becomes the selected one, so the last entry of
    // SHIPS is the ship the later run flies.
    for (const HangarEntry& ship : Hangar::SHIPS)
        list.check(bought_at_price(game, ship) && game.hangar.ship == ship.id,
                   "ship " + std::string(ship.id) + " is bought at its price and selected");
    for (const char* piece : PIECES)
        list.check(bought_at_price(game, *Hangar::item(piece)) &&
                       game.hangar.equipped.at(std::string(Hangar::item(piece)->slot)) == piece,
                   std::string(piece) + " is bought at its price and equipped");
}

void check_run(const ExpansionChecks::Links& game, Checklist& list) {
    const store_staging::Play& play = game.play;
    store_staging::quiet_run(play, SEED);
    // This id has to match the last ship bought in check_purchases; another ship at the end of the
    // table would change it.
    bool carried = loadout_text(play.run, "ship") == "vengeance";
    for (const char* piece : PIECES)
        carried = carried && loadout_text(play.run, Hangar::item(piece)->slot.data()) == piece;
    list.check(carried, "the run carries the last ship and every piece equipped");
    list.check(near(play.ship.max_hull, 110) && near(play.ship.max_shield, 50),
               "the interceptor with the shield generator and the Iris pair has hull 110 and shield 50");
    Enemy enemy;
    enemy.id = play.world.new_record_id();
    enemy.pos = play.ship.player + Vec2{200, 0};
    // A million hull points keep the target alive through the rocket and the drone shots.
    enemy.hp = enemy.max_hp = 1e6;
    play.world.enemies.push_back(enemy);
    // Both weapons are made ready at once, so the 2.88 read below was set by this launch and is
    // not left over from an earlier wait.
    play.ship.rocket_timer = play.ship.drone_timer = 0;
    list.check(game.hangar.launch() && near(play.ship.rocket_timer, 2.88),
               "a siege rocket leaves and the turbo wait is 2.88 s");
    game.hangar.tick(0.1, false);
    std::size_t drone_shots = 0;
    // Only rounds marked as drone shots count, so other bullets in the world don't disturb the
    // expected two.
    for (const Bullet& bullet : play.world.bullets) drone_shots += bullet.drone ? 1 : 0;
    list.check(drone_shots == 2, "the Iris pair fires two shots");
}

void check_missions(const ExpansionChecks::Links& game, Checklist& list) {
    const std::int64_t wallet = game.profile.wallet;
    game.hangar.record_many({{"kills", 30}});
    list.check(game.hangar.claim(0) && game.profile.wallet == wallet + 120,
               "the hunter mission pays 120 once");
    // The third call argument names the event. The left call must run first and be accepted, so
    // that the right one meets a name already recorded and is refused.
    list.check(game.hangar.record_many({{"kills", 1}}, "expansion/kill/1") &&
                   !game.hangar.record_many({{"kills", 1}}, "expansion/kill/1"),
               "a repeated event counts once");
}

void check_checkpoint(const store_staging::Play& play, Checklist& list) {
    const Value snapshot = play.checkpoint();
    list.check(RunSave::valid(snapshot), "the run's checkpoint passes its check");
    // The launcher is swapped after the snapshot, so a restore that left the loadout alone would
    // still show launcher_stock and fail.
    play.run.run_loadout.set("launcher", Value("launcher_stock"));
    list.check(play.restore_checkpoint(snapshot) && loadout_text(play.run, "launcher") == "launcher_siege",
               "the restored run keeps its launcher");
}

void check_isolated_file(const ExpansionChecks::Links& game, Checklist& list) {
    list.check(store_staging::reads_back_from_own_folder(game.profile, game.hangar, "hangar.json",
                                                         game.hangar_links),
               "the hangar saved in a fresh folder reads back the same");
}
}  // namespace

Value ExpansionChecks::expansion(const Links& game) {
    Checklist list;
    // The award comes first because the purchases below are paid from this wallet.
    game.profile.award(10000);
    game.profile.record_level(25);
    check_purchases(game, list);
    check_run(game, list);
    check_missions(game, list);
    check_checkpoint(game.play, list);
    check_isolated_file(game, list);
    GateChecks::assembly_and_seals(game.gates, list);
    // Pad rebinding, aim assist, the update gate and the home layout have self-checks of their
    // own.
    GateRunChecks::assembly_lives_and_seals(game.gate_runs, list);
    game.duel_rocket(list);
    Value report = list.report();
    report.set("physical_gamepad", Value("simulated"));
    return report;
}

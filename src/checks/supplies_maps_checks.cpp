/*
 * Takes the supplies store from purchase to use and collects the results in one checklist. The
 * wallet and level are raised first, then each catalogue entry is activated and, unless it is a
 * booster, carried into a quiet run. A checkpoint, a save and reload, the sector tables and the
 * hangar pages follow. The steps share one store, so choices and stock left by one are still there
 * for the next.
 */
#include "checks/supplies_maps_checks.hpp"

#include <string>
#include <vector>

#include "checks/checklist.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/hangar_screen.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"
#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"
#include "world/player_fire.hpp"
#include "world/records.hpp"
#include "world/run_save.hpp"

namespace {

constexpr std::int64_t SEED = 38214;

// A missing key and a value that is not text both give an empty string, so a comparison with a
// supply id fails as an ordinary check.
std::string loadout_text(const Run& run, const char* key) {
    const Value* stored = run.run_loadout.get(key);
    return stored && stored->is_string() ? stored->as_string() : std::string();
}

// A short run in an empty arena with the store's current choices.
void short_run(const store_staging::Play& play) {
    store_staging::quiet_run(play, SEED);
    // The launch check follows with no world step between, so the timer gets no chance to run down
    // by itself.
    play.ship.rocket_timer = 0;
}

void check_every_kind_in_a_run(const SuppliesMapsChecks::Links& game, Checklist& list) {
    const store_staging::Play& play = game.play;
    for (const SupplyEntry& entry : Supplies::CATALOG) {
        const std::string id(entry.id);
        // A booster needs no run: activating it must already set its time to the catalogue amount.
        // The lookup comes second, so it happens only after a successful activation.
        if (entry.category == "booster") {
            list.check(game.supplies.activate(id) && game.supplies.boosters.at(id) == entry.amount,
                       id + " is bought for 10 minutes");
            continue;
        }
        // The first activation has to be refused while there is no stock; the award then supplies
        // units, so the common activation below can succeed.
        if (id == "ucb100") {
            list.check(!game.supplies.activate(id), "gate ammunition is not for sale");
            game.supplies.award(id, 100);
        }
        // A refused choice skips the rest, which would only repeat the same failure under other
        // names.
        if (!list.check(game.supplies.activate(id), id + " is chosen for the next run")) continue;
        short_run(play);
        list.check(loadout_text(play.run, entry.category.data()) == id, "the run carries " + id);
        // Read after the run has started, so that only the shot or launch lies between the two
        // counts. With a stock of 100 here, exactly 99 must remain.
        const std::int64_t before = game.supplies.ammo_stock(id);
        if (entry.category == "ammo") PlayerFire::shoot(play.world, play.ship, play.run, play.context());
        if (entry.category == "rocket") game.hangar.launch();
        // Entries with a zero amount have no unit cost to compare; ucb100 is named separately
        // because its units came from the award above.
        if (entry.amount > 0 || id == "ucb100")
            list.check(game.supplies.ammo_stock(id) == before - 1,
                       "a pull or launch with " + id + " costs one unit");
    }
}

void check_checkpoint(const SuppliesMapsChecks::Links& game, Checklist& list) {
    const store_staging::Play& play = game.play;
    game.supplies.activate("mcb50");
    game.supplies.activate("pld8");
    game.supplies.activate("pet_mender");
    short_run(play);
    const Value snapshot = play.checkpoint();
    list.check(RunSave::valid(snapshot), "a run with chosen supplies passes the checkpoint check");
    // Overwrites the ammunition after the snapshot, so the restore has to bring mcb50 back. The
    // rocket and pet are left alone and show only that a restore does not lose them.
    play.run.run_loadout.set("ammo", Value("lcb10"));
    list.check(play.restore_checkpoint(snapshot) && loadout_text(play.run, "ammo") == "mcb50" &&
                   loadout_text(play.run, "rocket") == "pld8" &&
                   loadout_text(play.run, "pet") == "pet_mender",
               "the checkpoint restores the ammunition, rocket and pet");
}

void check_round_trip(const SuppliesMapsChecks::Links& game, Checklist& list) {
    list.check(store_staging::reads_back_from_own_folder(game.profile, game.supplies, "supplies.json",
                                                         game.supplies_links),
               "the store saved in a fresh folder reads back the same");
}

void check_maps(Checklist& list) {
    list.check(SpaceBackdrop::NAMES.front() == "1-1" && SpaceBackdrop::NAMES.back() == "5-3",
               "the sector names run from 1-1 to 5-3");
    bool layered = true;
    for (int index = 0; index < SpaceBackdrop::COUNT; ++index) {
        const int layer = StarMap::layer_for(index);
        // One sector on another layer turns the flag false for the rest of the loop.
        layered = layered && (layer == 0 || layer == 1);
    }
    list.check(layered, "every sector lies on one of the two layers");
}
bool apart_inside_canvas(const std::vector<Rect2>& targets) {
    const Rect2 canvas{0, 0, DrawKit::WIDTH, DrawKit::HEIGHT};
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (!canvas.encloses(targets[i])) return false;
        // Starting at i + 1 compares each pair once: 4 targets need 6 comparisons. An empty list
        // passes.
        for (std::size_t j = i + 1; j < targets.size(); ++j)
            if (targets[i].intersects(targets[j])) return false;
    }
    return true;
}

// The hangar's supplies page under each filter, and the pets page whatever the filter.
void check_hangar_pages(const SuppliesMapsChecks::Links& game, Checklist& list) {
    HangarScreen& screen = game.hangar_screen;
    screen.open();
    game.hangar.page = HangarScreen::SUPPLIES;
    list.check(screen.page_count() == 2 && screen.sheet_size() == 8,
               "the supplies page shows 8 of its supplies on the first of 2 sheets");
    bool no_pets = true;
    for (int i = 0; i < screen.sheet_size(); ++i)
        no_pets = no_pets && screen.supply_on_card(i)->category != "pet";
    list.check(no_pets, "the supplies page shows no pet");
    bool laid_out = true, pets_whole = true;
    for (const auto& [filter, label] : Supplies::FILTERS) {
        game.supplies.filter = std::string(filter);
        game.hangar.page = HangarScreen::SUPPLIES;
        // Filters can differ in their number of sheets, so each is looked at from its first one.
        game.hangar.sheet = 0;
        laid_out = laid_out && apart_inside_canvas(screen.targets());
        game.hangar.page = HangarScreen::PETS;
        // The filter just chosen stays set here, so finding the same 3 pets each time shows that
        // this page ignores it.
        pets_whole = pets_whole && screen.page_count() == 1 && screen.sheet_size() == 3 &&
                     apart_inside_canvas(screen.targets());
    }
    list.check(laid_out, "every supplies filter keeps its controls inside the canvas and apart");
    list.check(pets_whole, "the pets page shows the 3 pets on one sheet, apart, whatever the filter");
    game.supplies.filter = "all";
    game.screen = Screen::menu;
}
}  // namespace

Value SuppliesMapsChecks::supplies_maps(const Links& game) {
    Checklist list;
    // Credits and level come before any purchase, since the activations below are expected to
    // succeed on the first try.
    game.profile.award(100000);
    game.profile.record_level(30);
    list.check(Supplies::CATALOG.size() == 17, "the catalogue holds 17 supplies");
    check_every_kind_in_a_run(game, list);
    check_checkpoint(game, list);
    check_round_trip(game, list);
    check_maps(list);
    check_hangar_pages(game, list);
    Value report = list.report();
    report.set("maps", Value(static_cast<std::int64_t>(SpaceBackdrop::COUNT)));
    std::int64_t pets = 0;
    for (const SupplyEntry& entry : Supplies::CATALOG)
        pets += entry.category == "pet" && entry.price > 0 ? 1 : 0;
    report.set("support_pets", Value(pets));
    report.set("supplies", Value(static_cast<std::int64_t>(Supplies::CATALOG.size())));
    return report;
}

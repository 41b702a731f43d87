// The game object's side of the upgrades: its forwarders to the upgrade rules with the
// progression's factors, and the upgrade screen's operations (opening, choosing, storing and
// the paid reroll).

#include <algorithm>
#include <cstdio>

#include "core/main.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_skills.hpp"
#include "progression/purchase.hpp"
#include "progression/supplies.hpp"
#include "world/run_save.hpp"
#include "world/upgrades.hpp"

namespace {
// Gathered anew for each rule call, so a changed hangar, skill rank or booster counts at once.
// Offering, testing and applying an upgrade all use this one source and therefore agree.
UpgradeFactors upgrade_factors(const Main& g) {
    return UpgradeFactors{
        .speed_limit = g.hangar->speed_limit(),
        .slipstream = PilotSkills::bonus(PilotSkills::run_ranks(g.run), "slipstream"),
        .hull_booster = g.supplies->booster_factor("hp_b01"),
        .shield_booster = g.supplies->booster_factor("shield_b01"),
    };
}

bool contains(const std::vector<int>& list, int kind) {
    return std::find(list.begin(), list.end(), kind) != list.end();
}

// The pattern must hold exactly one %d. Text beyond 95 characters is cut off, not written past the
// buffer.
std::string format_count(const char* pattern, int count) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, count);
    return text;
}
}  // namespace

// ---- The rules, with the progression's factors ----

double Main::rig(Rig id) const { return Upgrades::rig(run, id); }

bool Main::upgrade_has_effect(int kind) const {
    return Upgrades::has_effect(run, ship, upgrade_factors(*this), kind);
}

void Main::apply_upgrade(int kind) { Upgrades::apply(run, ship, upgrade_factors(*this), kind); }

std::vector<int> Main::upgrade_pool() const { return Upgrades::pool(run, ship, upgrade_factors(*this)); }

void Main::refresh_offers() { Upgrades::refresh_offers(run, ship, rng, upgrade_factors(*this)); }

void Main::roll_offers(const std::vector<int>& previous) {
    Upgrades::roll_offers(run, ship, rng, upgrade_factors(*this), previous);
}

int Main::reroll_cost() const { return Upgrades::reroll_cost(run); }

// ---- The paid reroll ----

bool Main::reroll_upgrades() {
    if (state != Screen::upgrade || coop_guest()) return false;
    const std::vector<int> pool = upgrade_pool();
    // Also true for an empty pool, so a player with nothing left to draw is turned away here,
    // before any price is looked at.
    if (std::all_of(pool.begin(), pool.end(), [&](int kind) { return contains(run.offers, kind); })) {
        set_reroll_notice("All remaining upgrades are already shown");
        return false;
    }
    // Read once, before the purchase raises run_rerolls, so the amount compared, charged and shown
    // is the same.
    const int cost = reroll_cost();
    if (cosmetics->wallet < cost) {
        // A cost of 50 with 30 in the wallet reads "Need 20 more shards". The wallet is below an
        // int cost here, so a non-negative balance fits the cast.
        set_reroll_notice(format_count("Need %d more shards", cost - static_cast<int>(cosmetics->wallet)));
        return false;
    }
    // Offers and generator state are both kept. Restoring the offers alone would let a failed save
    // move the random sequence on, and a retry would draw something different.
    const std::vector<int> old_offers = run.offers;
    const std::uint64_t old_rng = rng.state();
    const Purchase::Steps steps{
        .change =
            [&] {
                roll_offers(old_offers);
                run.run_rerolls += 1;
            },
        .save = [&] { return save_run(*run_save); },
        .undo =
            [&] {
                run.run_rerolls -= 1;
                run.offers = old_offers;
                rng.set_state(old_rng);
            },
    };
    const Purchase::Outcome outcome = Purchase(*cosmetics).buy(cost, steps);
    switch (outcome) {
        case Purchase::Outcome::paid:
            break;
        case Purchase::Outcome::too_few_shards:
        case Purchase::Outcome::wallet_not_saved:
            set_reroll_notice(cosmetics->notice());  // the profile's save said why
            return false;
        default:
            set_reroll_notice("Could not save reroll. Shards refunded.");
            return false;
    }
    set_reroll_notice(format_count("Rerolled for %d shards", cost));
    sound("upgrade");
    return true;
}

// ---- The screen ----

bool Main::upgrades_available() const {
    return state == Screen::playing && run.pending_upgrades > 0 && !coop_guest();
}

void Main::open_upgrades(bool /*advance_sector*/) {
    if (state != Screen::playing || coop_guest()) return;
    // Settled before the count is read, so whatever it does to the pending upgrades is already
    // included.
    settle_level();
    if (run.pending_upgrades <= 0) return;
    state = Screen::upgrade;
    run.upgrade_advances = false;
    reset_focus();
    set_reroll_notice("");
    refresh_offers();
    save_checkpoint();
}

// Leaves pending_upgrades and the offers untouched, so the upgrade is only put off and
// open_upgrades() can return to it.
void Main::store_upgrades() {
    if (state != Screen::upgrade || coop_guest()) return;
    state = Screen::playing;
    reset_focus();
    save_checkpoint();
}

void Main::choose_upgrade(int index) {
    if (state != Screen::upgrade || run.pending_upgrades <= 0 || coop_guest()) return;
    if (index < 0 || index >= static_cast<int>(run.offers.size())) return;
    const int kind = run.offers[static_cast<std::size_t>(index)];
    // An offer can lose its effect after it was drawn. The offers are then refreshed and the
    // screen stays open, with no upgrade used up.
    if (!upgrade_has_effect(kind)) {
        refresh_offers();
        save_checkpoint();
        return;
    }
    apply_upgrade(kind);
    state = Screen::playing;
    run.pending_upgrades = std::max(0, run.pending_upgrades - 1);
    // The choice was copied into `kind` beforehand, so the list can be emptied; the next opening
    // draws for itself.
    run.offers.clear();
    reset_focus();
    sound("upgrade");
    save_checkpoint();
}

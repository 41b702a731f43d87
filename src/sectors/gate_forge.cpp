/*
 * A batch changes the gates, the supplies and the profile in memory and writes all three at the
 * end; the payment alone is saved earlier. `forge` sets the order: remember, pay, draw, settle
 * free against paid spins, grant, save. Each step builds on what the previous ones left in those
 * shared stores, so the order matters. The snapshot from before the payment serves both to settle
 * the batch and to undo it.
 */
#include "sectors/gate_forge.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/screen_text.hpp"
#include "progression/cosmetics.hpp"
#include "progression/purchase.hpp"
#include "platform/rng.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"

namespace {
// Takes the first row with this reward, which suits rewards that have a single row. Ammunition has
// three and would give 20, so `grant_ammunition` walks the table itself.
int prize_amount(GalaxyGates::Reward reward) {
    for (const GalaxyGates::Prize& prize : GalaxyGates::PRIZES)
        if (prize.reward == reward) return prize.amount;
    return 0;
}

std::string_view prize_id(GalaxyGates::Reward reward) {
    for (const GalaxyGates::Prize& prize : GalaxyGates::PRIZES)
        if (prize.reward == reward) return prize.id;
    return {};
}
}  // namespace

// State changed before the final save belongs here and in `undo`. The generator's state is not
// kept, so a retry draws onward from where the undone batch stopped.
GateForge::Before GateForge::remember() const {
    Before before;
    before.progress = gates.progress;
    before.stock = supplies.stock;
    before.wallet = profile.wallet;
    before.lifetime = profile.lifetime;
    before.run_at_risk = profile.run_at_risk;
    before.free_spins = gates.free_spins;
    before.over_health = gates.over_health;
    return before;
}

bool GateForge::forge(std::string_view id, int count, double clock_time) {
    if (GalaxyGates::gate_index(id) < 0 || count < 1 || count > MAX_SPINS) return false;
    if (gates.generator_capacity() == 0) {
        gates.notice(ALL_FULL);
        return false;
    }
    const Before before = remember();
    // With 3 free spins, a batch of 20 splits into 3 free and 17 paid, 204 shards up front. The
    // result is at most `count`, so the cast loses nothing.
    const int free = static_cast<int>(std::min<std::int64_t>(count, gates.free_spins));
    const int paid = count - free;
    if (!pay(paid)) return false;

    gates.fresh_by_gate = {};
    GalaxyGates::SpinDraw draw = gates.draw_spins(count, rng);
    // The refund must be in the wallet before `grant_shards` measures the room left under the
    // limit.
    settle_spins(before, free, paid, draw.used, draw.count(GalaxyGates::DUPLICATE));
    if (!grant_ammunition(draw.prizes)) {
        undo(before, STOCK_OVERFLOW);
        return false;
    }
    const std::int64_t shards_added = grant_shards(draw.count(prize_id(GalaxyGates::Reward::shards)));
    const double hp_gained = grant_over_health(draw.count(prize_id(GalaxyGates::Reward::over_health)));
    if (!save_all()) {
        undo(before, NOT_SAVED);
        return false;
    }

    // Screen state changes only after the save succeeded, so `undo` need not restore the selected
    // tab or the result lines.
    gates.fresh_by_gate = std::move(draw.fresh);
    if (draw.last_new_gate >= 0) gates.selected = draw.last_new_gate;
    gates.piece_flash_until = clock_time + FLASH_SECONDS;
    std::string text = GalaxyGates::spin_summary(draw, hp_gained, shards_added);
    gates.recent.insert(gates.recent.begin(), text);
    if (gates.recent.size() > RECENT_LIMIT) gates.recent.resize(RECENT_LIMIT);
    gates.notice(std::move(text));
    return true;
}

// Takes the shards and saves the profile, or changes nothing. A failed batch is refunded by
// `undo`, which puts back the gates and the supplies with the wallet.
bool GateForge::pay(std::int64_t paid_spins) {
    const std::int64_t price = paid_spins * GalaxyGates::SPIN_PRICE;
    switch (Purchase(profile).pay(price)) {
        case Purchase::Outcome::paid:
            return true;
        case Purchase::Outcome::wallet_not_saved:
            gates.notice(WALLET_NOT_SAVED);
            return false;
        default:
            gates.notice(ScreenText::format(NEED_SHARDS, static_cast<long long>(price),
                                            static_cast<long long>(gates.free_spins)));
            return false;
    }
}

// Free spins go first and each duplicate gives one back; paid spins the batch could not use
// because every gate filled up are paid back.
void GateForge::settle_spins(const Before& before, int free, int paid, int used, int duplicates) {
    // Example: 3 free, 17 paid, 10 used, 2 duplicates. Free spins become 3 - 3 + 2 = 2, 7 paid
    // spins count and 10 are refunded, 120 shards.
    gates.free_spins = before.free_spins - std::min(used, free) + duplicates;
    const std::int64_t paid_used = std::max(0, used - free);
    profile.wallet += GalaxyGates::SPIN_PRICE * (paid - paid_used);
    // Computed from the snapshot, replacing whatever the payment left here, so just the spins
    // really used lower it.
    profile.run_at_risk = std::max<std::int64_t>(0, before.run_at_risk - GalaxyGates::SPIN_PRICE * paid_used);
}

// False, having added nothing, when a stock would pass the largest count it can hold.
bool GateForge::grant_ammunition(const std::map<std::string_view, int>& prizes) {
    // Works on a copy, so a refusal halfway leaves the real stock untouched.
    std::map<std::string, std::int64_t, std::less<>> stock = supplies.stock;
    for (const GalaxyGates::Prize& prize : GalaxyGates::PRIZES) {
        const auto won = prizes.find(prize.id);
        if (prize.reward != GalaxyGates::Reward::ammunition || won == prizes.end()) continue;
        const std::int64_t shots = static_cast<std::int64_t>(won->second) * prize.amount;
        std::int64_t& count = stock[std::string(prize.id)];
        // Compared by subtraction because the sum itself could overflow.
        if (count > std::numeric_limits<std::int64_t>::max() - shots) return false;
        count += shots;
    }
    supplies.stock = std::move(stock);
    return true;
}

// Added straight to the wallet, not through `award`: a spin prize repays no crew-bank debt.
std::int64_t GateForge::grant_shards(int prizes) {
    const std::int64_t amount = static_cast<std::int64_t>(prizes) * prize_amount(GalaxyGates::Reward::shards);
    // With room for 1200, three prizes worth 3000 add 1200, and that smaller figure is reported.
    const std::int64_t bonus = std::clamp<std::int64_t>(amount, 0, Cosmetics::LIMIT - profile.wallet);
    profile.wallet += bonus;
    profile.lifetime = std::min(Cosmetics::LIMIT, profile.lifetime + bonus);
    return bonus;
}

// The gain actually made; 0 when the pool was already at its limit.
double GateForge::grant_over_health(int prizes) {
    const double before = gates.over_health;
    // A pool of 90 with a limit of 100 gains 10 from two prizes. A pool already above the limit is
    // cut down to it, even with no prize.
    gates.over_health = std::min(gates.hp_limit(),
                                 gates.over_health + prizes * prize_amount(GalaxyGates::Reward::over_health));
    return std::max(0.0, gates.over_health - before);
}

// In this order, stopping at the first failure.
bool GateForge::save_all() { return gates.persist() && supplies.save() && profile.save(); }

void GateForge::undo(const Before& before, const char* reason) {
    gates.progress = before.progress;
    supplies.stock = before.stock;
    profile.wallet = before.wallet;
    profile.lifetime = before.lifetime;
    profile.run_at_risk = before.run_at_risk;
    gates.free_spins = before.free_spins;
    gates.over_health = before.over_health;
    gates.fresh_by_gate = {};
    // The payment is already on disk, so restoring memory alone would not return the shards.
    gates.notice(save_all() ? reason : RESTORE_NOT_SAVED);
}

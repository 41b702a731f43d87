/*
 * Runs a sale against one wallet and remembers just enough to reverse it. `pay` notes the amounts
 * before spending and sets `charged`; `refund` consumes that flag and writes the amounts back.
 * `buy` wraps both around the store's steps, with `undo` run before the refund saves the profile.
 */
#include "progression/purchase.hpp"

#include "progression/cosmetics.hpp"

Purchase::Outcome Purchase::buy(std::int64_t price, const Steps& steps) {
    if (const Outcome paid = pay(price); paid != Outcome::paid) return paid;
    steps.change();
    if (steps.save()) return Outcome::paid;
    steps.undo();
    return refund();
}

Purchase::Outcome Purchase::pay(std::int64_t price) {
    if (price <= 0) return Outcome::paid;
    // `refund` writes these amounts back instead of adding the price, so nothing else may change
    // them between the two calls.
    wallet_before = wallet.wallet;
    at_risk_before = wallet.run_at_risk;
    switch (wallet.spend(price)) {
        case SpendResult::spent:
            charged = true;
            return Outcome::paid;
        case SpendResult::not_saved:
            return Outcome::wallet_not_saved;
        // A bad amount is reported as too few shards.
        case SpendResult::bad_amount:
        case SpendResult::short_of_shards:
            break;
    }
    return Outcome::too_few_shards;
}

Purchase::Outcome Purchase::refund() {
    if (!charged) return Outcome::not_saved;
    // Cleared before the save, so a second call cannot restore the old amounts again, even if this
    // save fails.
    charged = false;
    wallet.wallet = wallet_before;
    wallet.run_at_risk = at_risk_before;
    return wallet.save() ? Outcome::refunded : Outcome::refund_not_saved;
}

std::string_view Purchase::Refusals::notice(Outcome outcome) const {
    switch (outcome) {
        case Outcome::too_few_shards:
            return too_few_shards;
        case Outcome::wallet_not_saved:
            return wallet_not_saved;
        case Outcome::not_saved:
            return not_saved;
        case Outcome::refunded:
            return refunded;
        case Outcome::refund_not_saved:
            return refund_not_saved;
        case Outcome::paid:
            break;
    }
    return {};
}

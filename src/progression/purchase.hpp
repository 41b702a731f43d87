#pragma once
// How every store sells for shards: pay, make the change, save the store, and when that save
// fails undo the change and refund the shards. The refund undoes the spend as it was made,
// not paid back through `award`, which would repay crew-bank debt first and could fail its
// save with the shards still gone: the shards are back in memory whether or not the
// profile's save then succeeds, and the outcome says which. Each store tells its own notice
// for each outcome.

#include <cstdint>
#include <functional>
#include <string_view>

class Cosmetics;

class Purchase {
public:
    enum class Outcome {
        paid,              // paid (or free), changed and saved
        too_few_shards,    // refused before anything changed
        wallet_not_saved,  // the wallet held enough but its save failed; nothing changed
        not_saved,         // nothing was paid and the store's save failed; the change is undone
        refunded,          // the store's save failed; the change is undone, the shards back and saved
        refund_not_saved,  // as `refunded`, but the profile's save failed: its next save writes them
    };

    // What a store tells for each refusal, in its own words.
    struct Refusals {
        std::string_view too_few_shards, wallet_not_saved, not_saved, refunded, refund_not_saved;
        // Empty for `paid`.
        std::string_view notice(Outcome outcome) const;
    };

    // The store's side: the change, its save and what puts the change back.
    struct Steps {
        std::function<void()> change;
        std::function<bool()> save;
        std::function<void()> undo;
    };

    explicit Purchase(Cosmetics& wallet) : wallet(wallet) {}

    // Pays `price`, then makes and saves the change; a price of 0 or less is paid with nothing.
    Outcome buy(std::int64_t price, const Steps& steps);
    // The two halves of `buy`, for a purchase that undoes more than one store itself.
    Outcome pay(std::int64_t price);
    // Puts back what `pay` took and saves the profile; `not_saved` when nothing was taken.
    Outcome refund();

private:
    Cosmetics& wallet;
    bool charged = false;
    std::int64_t wallet_before = 0;
    std::int64_t at_risk_before = 0;
};

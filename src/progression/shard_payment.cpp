#include "progression/shard_payment.hpp"

#include "progression/cosmetics.hpp"

ShardPayment::Outcome ShardPayment::pay(std::int64_t price) {
    if (price <= 0) return Outcome::paid;
    wallet_before = profile.wallet;
    at_risk_before = profile.run_at_risk;
    switch (profile.spend(price)) {
        case SpendResult::spent:
            charged = true;
            return Outcome::paid;
        case SpendResult::not_saved:
            return Outcome::not_saved;
        case SpendResult::bad_amount:
        case SpendResult::short_of_shards:
            break;
    }
    return Outcome::too_few;
}

bool ShardPayment::refund() {
    if (!charged) return true;
    charged = false;
    // The spend is undone as it was made, not paid back through `award`, which would repay
    // crew-bank debt first and could fail its save with the shards still gone.
    profile.wallet = wallet_before;
    profile.run_at_risk = at_risk_before;
    return profile.save();
}

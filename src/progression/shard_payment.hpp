#pragma once
// How the hangar and the supplies pay for a purchase: the one place that talks to the wallet
// for them. A refund after a failed store save undoes the spend in memory at once and then
// saves the profile, so the shards are back whether or not that save succeeds, and the
// caller can say which.

#include <cstdint>

class Cosmetics;

class ShardPayment {
public:
    enum class Outcome { paid, too_few, not_saved };

    explicit ShardPayment(Cosmetics& profile) : profile(profile) {}

    // A price of 0 or less is paid with nothing.
    Outcome pay(std::int64_t price);
    // Puts back what `pay` took, then saves the profile; false when that save failed (the
    // shards are back in memory all the same). True with nothing to refund.
    bool refund();

private:
    Cosmetics& profile;
    bool charged = false;
    std::int64_t wallet_before = 0;
    std::int64_t at_risk_before = 0;
};

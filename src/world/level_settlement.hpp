#pragma once
// The clear bonus of a settled room. A bonus that a failed profile save kept from the wallet
// is owed in `Run::bonus_due` and paid once, at the next save of local progress.

#include <cstdint>

class Main;

class LevelSettlement {
public:
    // Pays into the wallet; gives what reached it. A failed save leaves the amount owed.
    static std::int64_t pay_bonus(Main& g, std::int64_t amount);
    // Pays what a failed save left owed, once; the run's shards count it as secured.
    static void pay_due_bonus(Main& g);
};

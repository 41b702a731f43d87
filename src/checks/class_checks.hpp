#pragma once
// The class scenarios: each class's numbers in runs and checkpoints ("--classes-test") and
// the unlock goals with their once-per-run ledger ("--class-unlocks-test").

#include "platform/value.hpp"

class Main;

class ClassChecks {
public:
    static Value classes(Main& g);
    static Value class_unlocks(Main& g);
};

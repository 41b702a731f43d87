#pragma once
// The class scenarios: each class's numbers in runs and checkpoints, and the home class
// button, the Classes tab and the inventory driven by the pad and clicks ("--classes-test");
// the unlock goals with their once-per-run ledger and a locked class card earned and equipped
// ("--class-unlocks-test").

#include "platform/value.hpp"

class Main;

class ClassChecks {
public:
    static Value classes(Main& g);
    static Value class_unlocks(Main& g);
};

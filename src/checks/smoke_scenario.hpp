#pragma once
// The gameplay smoke check ("--self-test"): what a newly started game must hold.

#include "platform/value.hpp"

class Main;

class SmokeScenario {
public:
    static Value run(Main& g);
};

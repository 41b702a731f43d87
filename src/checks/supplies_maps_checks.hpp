#pragma once
// The supplies and maps scenario ("--supplies-test"): every ammunition, rocket, pet and
// booster bought and used in short runs, a checkpoint of the choices, the store saved and read
// back in a folder of its own, and the star map's sector names and layers.

#include "platform/value.hpp"

class Main;

class SuppliesMapsChecks {
public:
    static Value supplies_maps(Main& g);
};

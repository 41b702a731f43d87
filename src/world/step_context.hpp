#pragma once
// What a step of the world's rules needs of the game around it, given by the game object
// for each step: the sinks a rule reports into. The rules keep no pointer to it.

#include <functional>

struct StepContext {
    // The ship takes a hit: armour, shield, hull and the defeat when the hull is gone. The
    // game object's damage rule, so immunity and the end of the run stay where they are.
    std::function<void(double amount)> hurt_ship;
};

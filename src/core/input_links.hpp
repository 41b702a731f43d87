#pragma once
// What the game object hands its options node when it makes it: the parts of the game the
// node works with, wired here once for the start-up and the self-checks.

#include "input/preferences.hpp"

class Main;

class InputLinks {
public:
    static Preferences::Links options(Main& g);
};

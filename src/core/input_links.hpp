#pragma once
// What the game object hands its options node, its native touch controls and its touch bridge
// when it makes them: the parts of the game each works with, wired here once for the start-up,
// the self-checks and the tests.

#include "input/native_touch.hpp"
#include "input/preferences.hpp"
#include "input/web_touch.hpp"

class Main;

class InputLinks {
public:
    static Preferences::Links options(Main& g);
    static NativeTouch::Links native_touch(Main& g);
    static WebTouch::Links web_touch(Main& g);
};

#pragma once
// Every self-check scenario, capture staging and arranged screen this build has, handed to the
// game object's switch runner. The program passes it in through `GameServices`, so the game
// library itself knows no check.

#include <optional>

#include "checks/options_under_check.hpp"
#include "checks/web_touch_check.hpp"

class Main;
class SelfChecks;

void register_built_in_checks(SelfChecks& checks);

// The game's options node, and a second one made the way start-up makes it (the settings and
// crosshair checks, and their tests).
OptionsUnderCheck options_under_check(Main& g);

// The game the page touch check runs on, made the root of `tree`, with the links the check
// uses; nothing when it did not start with its options node.
std::optional<WebTouchCheck::Links> web_touch_game(SceneTree& tree);

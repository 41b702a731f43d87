#pragma once
// Every self-check scenario, capture staging and arranged screen this build has, handed to the
// game object's switch runner. The program passes it in through `GameServices`, so the game
// library itself knows no check.

#include "checks/options_under_check.hpp"

class Main;
class SelfChecks;

namespace coop_staging {
struct Links;
}
namespace store_staging {
struct Play;
}

void register_built_in_checks(SelfChecks& checks);

// The game's options node, and a second one made the way start-up makes it (the settings and
// crosshair checks, and their tests).
OptionsUnderCheck options_under_check(Main& g);

// The game's run, its step context and its run operations, as the store checks and their
// tests play it.
store_staging::Play store_play(Main& g);

// The game's records, duel node and screen, and its start of co-op and end of a duel, as the
// co-op checks stage a run.
coop_staging::Links coop_links(Main& g);

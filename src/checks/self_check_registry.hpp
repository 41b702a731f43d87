#pragma once
// Every self-check scenario, capture staging and arranged screen this build has, handed to the
// game object's switch runner. The program passes it in through `GameServices`, so the game
// library itself knows no check.

#include <optional>
#include <span>

#include "checks/duel_checks.hpp"
#include "checks/home_captures.hpp"
#include "checks/options_under_check.hpp"
#include "checks/player_input.hpp"
#include "checks/shop_player.hpp"
#include "checks/stand_alone_check.hpp"
#include "checks/web_touch_check.hpp"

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

// The game's duel node and its operations, for the duel lines of the checks that play on the
// whole game.
DuelChecks::Links duel_check_links(Main& g);

// The checks that make a game of their own in place of the game's start (the program asks).
std::span<const StandAloneCheck> stand_alone_checks();

// The game's input and pad focus, for the checks and tests that act as a player on the whole
// game.
PlayerInput::Links player_input_links(Main& g);

// The game's shop screen as a player meets it.
ShopPlayer::Links shop_player_links(Main& g);

// What the cockpit focus check walks.
HomeCaptures::Links cockpit_focus_links(Main& g);

// The game the page touch check runs on, made the root of `tree`, with the links the check
// uses; nothing when it did not start with its options node.
std::optional<WebTouchCheck::Links> web_touch_game(SceneTree& tree);

#pragma once
// Stagings of the capture switches whose screens are the run's: each arranges the game
// object (a run with a fixed seed, then one state) and leaves the capture's mode, path and
// frame counting to the self-check driver. Still captures that must not move set `testing`.

#include <cstdint>

class Main;

// Basic captures: a run with seed 74192, then one state.
void arrange_capture(Main& g);          // the run as it starts; auto-plays
void arrange_capture_boss(Main& g);     // room 6, the first boss room; auto-plays
void arrange_capture_upgrade(Main& g);  // at least one upgrade waiting, the choice open
void arrange_capture_dead(Main& g);
void arrange_capture_won(Main& g);  // room 6
void arrange_capture_paused(Main& g);

// The galleries of the 32 sector backdrops and of the 24 upgrade icons.
void arrange_capture_backgrounds(Main& g);
void arrange_capture_upgrade_gallery(Main& g);
// Every upgrade installed 50 times at level 20, three waiting, the choice open.
void arrange_capture_capped_upgrades(Main& g);
// Room 21, level 15, no cover: archetypes 0 to 19 on a 5 by 4 grid; auto-plays.
void arrange_capture_roster(Main& g);
void arrange_capture_nightmare(Main& g);
// Room 24 built and its boss about to act; auto-plays.
void arrange_capture_new_boss(Main& g);
// A fresh kill at the right of the arena: the shard flow under way, ability and dash cooling.
void arrange_capture_shards(Main& g);
// The ship just reached run level 2: the saved-upgrades beacon calls.
void arrange_capture_levelup(Main& g);
// Room 4's first wave with stalkers: the timed reinforcement countdown runs.
void arrange_capture_stalker_wave(Main& g);
// The "goliath" ship in rose with wings in the arena's top-left corner, an enemy beside it.
void arrange_capture_collision(Main& g);
// The ship mid-arena cruising right with a moment of dash left: the engine flame.
void arrange_capture_flames(Main& g);
// Bought cosmetics and the turret ability in a run with two upgrades installed; auto-plays.
void arrange_capture_custom(Main& g);
// A run of that seed at its cleared end: level 7, the clear paid and announced, three
// upgrades waiting, no banner.
void arrange_cleared_end(Main& g, std::int64_t seed);
// A cleared room with its clear bonus paid and announced, three upgrades waiting; with
// `upgrades_open` ("--recap-upgrades") the upgrade choice is open over it.
void arrange_capture_sector_recap(Main& g, bool upgrades_open = false);
// A cleared room banked: the results screen of a banked run.
void arrange_capture_banked(Main& g);
// An Endless run of that seed started on `map` (clamped), its room cleared and banked.
void arrange_banked_run(Main& g, std::int64_t seed, int map);
// A run started on map `map` (clamped to 0..31) of the star map, seed 802.
void arrange_capture_star_map(Main& g);
void arrange_capture_map(Main& g, int map);

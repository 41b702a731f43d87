#pragma once
// The run checkpoint: the record of one whole resumable run. `snapshot` builds it from the
// run, the ship, the world and the run's random sequence, `valid_tree` (the shape guard of
// any stored value) and `valid` decide whether a stored or received record may be used, and
// `apply` and `resume` put one back (the game object's `restore_checkpoint` does its own
// part between the two).
//
// The record is a Value dictionary of 74 keys: five head keys, then the run's, the ship's
// and the room's members in one field table (the order `snapshot` writes them). The world records inside
// it (enemies, pickups, hazards, deployables, queued spawns, movers) have field tables of
// their own. Every holder of a checkpoint (the stores, galaxy gates, co-op, cloud sync)
// calls these; none of them needs a store's state.

#include <cstddef>
#include <string>

#include "world/world.hpp"
#include "platform/value.hpp"

class Rng;
struct Run;
struct Ship;

// The pieces of the game a checkpoint is put back into.
struct CheckpointParts {
    Run& run;
    Ship& ship;
    World& world;
    Rng& rng;
};

class RunCheckpoint {
public:
    static constexpr int VERSION = 1;
    static constexpr int MAX_TREE_DEPTH = 10;
    static constexpr std::size_t MAX_TEXT_CHARACTERS = 128;
    static constexpr std::size_t MAX_LIST_ENTRIES = 1000;
    static constexpr std::size_t MAX_RECORD_ENTRIES = 100;
    // Caps of the lists a checkpoint carries; they bound the file that every kill rewrites.
    // The longest countdown a record may hold (seconds). The longest wait the game sets is the
    // slowest class's nanites (16 s by 1.3), the longest life a mine's (18 s by the rig's 2):
    // this leaves room for both and refuses a timer that would never run out. A staged
    // untouchable ship uses it too, so its checkpoint still passes.
    static constexpr double LONGEST_WAIT = 60.0;
    static constexpr std::size_t MAX_ENEMIES = 22;
    static constexpr std::size_t MAX_WALLS = 8;
    static constexpr std::size_t MAX_PICKUPS = World::PICKUP_LIMIT;
    static constexpr std::size_t MAX_OFFERS = 3;
    static constexpr std::size_t MAX_UPGRADES = 1000;
    static constexpr std::size_t MAX_HAZARDS = 64;
    static constexpr std::size_t MAX_QUEUED_SPAWNS = 66;  // three full waves
    static constexpr double RESUME_IMMUNITY = 1.0;        // seconds
    static constexpr double RESUME_BANNER_SECONDS = 2.0;
    static constexpr double KILL_HEAL_CAP = 1.5;
    // Builds from before the lifesteal rebalance stored kill healing up to this.
    static constexpr double LEGACY_KILL_HEAL_MAX = 6.0;

    // The checkpoint of the current run, taken on the upgrade screen or in play: deep copies
    // throughout; checks nothing.
    static Value snapshot(const Run& run, const Ship& ship, const World& world, const Rng& rng,
                          bool upgrade_screen);
    // Plain values only, at most 10 levels deep, bounded counts and texts, finite numbers.
    static bool valid_tree(const Value& value, int depth = 0);
    // The whole check of one run checkpoint; never fails on odd input and changes nothing.
    static bool valid(const Value& data);
    // As `valid`; a refused checkpoint leaves the key and the reason in `reason`.
    static bool valid(const Value& data, std::string& reason);
    // The first half of a restore: a valid checkpoint's rows go into the run, the ship and the
    // world, with the rules older saves need; false, with nothing changed, for any other.
    static bool apply(CheckpointParts parts, const Value& data);
    // The last half, once the game has brought its own parts in line: the random sequence
    // comes back last (migrating an old room may draw from it), and the room starts quiet.
    static void resume(CheckpointParts parts, const Value& data);

    // The run key a checkpoint carries, or the legacy key derived from its seed and
    // generator state when it carries none.
    static std::string run_key(const Value& data);
    static std::string legacy_key(const Value& data);
};

#pragma once
// Staging shared by the hangar and supplies self-checks: a run with nothing in its way, and a
// store written into a folder of the check's own and read back by a fresh store.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/os.hpp"
#include "platform/value.hpp"
#include "progression/cosmetics.hpp"
#include "world/run.hpp"
#include "world/run_checkpoint.hpp"
#include "world/ship.hpp"
#include "world/world.hpp"

struct StepContext;

namespace store_staging {
// The run the checks play: its records, the context of the world's step and the game's own
// run operations.
struct Play {
    World& world;
    Ship& ship;
    Run& run;
    std::function<StepContext&()> context;  // the game brings it up to date at each use
    std::function<void(std::int64_t seed, const std::string& difficulty)> start_endless;
    std::function<Value()> checkpoint;
    std::function<bool(const Value&)> restore_checkpoint;
};

// A new Endless run in an empty arena, no wave coming and the ship untouchable.
inline void quiet_run(const Play& play, std::int64_t seed) {
    play.start_endless(seed, "normal");
    play.world.enemies.clear();
    play.world.bullets.clear();
    play.world.walls.clear();
    play.world.wave_spawn_queue.clear();
    play.run.wave_wait = 999.0;
    play.ship.invulnerable = RunCheckpoint::LONGEST_WAIT;
}

// Saves `store` as `file_name` beside a profile in a fresh folder and reads it back with a
// new store of its kind, set up with the game's links for it; the paths are put back
// afterwards.
template <class Store>
bool reads_back_from_own_folder(Cosmetics& profile, Store& store, const char* file_name,
                                const typename Store::Links& links) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("vesk-store-check-" + std::to_string(Os::process_id()));
    std::error_code code;
    fs::remove_all(folder, code);
    const std::string kept_profile = profile.path, kept_store = store.path;
    const bool kept_memory_only = profile.memory_only;
    profile.path = (folder / "vesk-profile.json").string();
    profile.memory_only = false;
    store.path = profile.file_beside(file_name);
    const bool saved = store.save();
    Store reloaded;
    reloaded.setup(links);
    const bool same = saved && reloaded.profile_data() == store.profile_data();
    store.path = kept_store;
    profile.path = kept_profile;
    profile.memory_only = kept_memory_only;
    fs::remove_all(folder, code);
    return same;
}
}  // namespace store_staging

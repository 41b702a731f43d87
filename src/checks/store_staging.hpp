#pragma once
// Staging shared by the hangar and supplies self-checks: a run with nothing in its way, and a
// store written into a folder of the check's own and read back by a fresh store.

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/component_links.hpp"
#include "core/main.hpp"
#include "platform/os.hpp"
#include "progression/cosmetics.hpp"
#include "world/run_checkpoint.hpp"

namespace store_staging {
// A new Endless run in an empty arena, no wave coming and the ship untouchable.
inline void quiet_run(Main& g, std::int64_t seed) {
    g.start_run(seed, RunMode::endless, "normal");
    g.world.enemies.clear();
    g.world.bullets.clear();
    g.world.walls.clear();
    g.world.wave_spawn_queue.clear();
    g.run.wave_wait = 999.0;
    g.ship.invulnerable = RunCheckpoint::LONGEST_WAIT;
}

// Sets a fresh store up as the game sets its own up.
template <class Store>
void set_up(Store& store, Main& g) {
    store.setup(g);
}
inline void set_up(Hangar& hangar, Main& g) { hangar.setup(ComponentLinks::hangar(g)); }
inline void set_up(Supplies& supplies, Main& g) { supplies.setup(ComponentLinks::supplies(g)); }
inline void set_up(Crew& crew, Main& g) { crew.setup(ComponentLinks::crew(g)); }

// Saves `store` as `file_name` beside a profile in a fresh folder and reads it back with a
// new store of its kind; the game's own paths are put back afterwards.
template <class Store>
bool reads_back_from_own_folder(Main& g, Store& store, const char* file_name) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("vesk-store-check-" + std::to_string(Os::process_id()));
    std::error_code code;
    fs::remove_all(folder, code);
    const std::string kept_profile = g.cosmetics->path, kept_store = store.path;
    const bool kept_memory_only = g.cosmetics->memory_only;
    g.cosmetics->path = (folder / "vesk-profile.json").string();
    g.cosmetics->memory_only = false;
    store.path = g.cosmetics->file_beside(file_name);
    const bool saved = store.save();
    Store reloaded;
    set_up(reloaded, g);
    const bool same = saved && reloaded.profile_data() == store.profile_data();
    store.path = kept_store;
    g.cosmetics->path = kept_profile;
    g.cosmetics->memory_only = kept_memory_only;
    fs::remove_all(folder, code);
    return same;
}
}  // namespace store_staging

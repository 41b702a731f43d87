// The game object's local saving: the run checkpoint, the full save of every progress file,
// settling a run that is being left, resuming the saved run and forgetting a finished one.

#include <algorithm>
#include <cstdio>

#include "core/autosave.hpp"
#include "core/main.hpp"
#include "enemies/crew.hpp"
#include "enemies/dedeviz_encounter.hpp"
#include "enemies/pilot_rivals.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/jump_gate.hpp"
#include "world/run_checkpoint.hpp"
#include "world/run_save.hpp"

namespace {
constexpr const char* BANK_RESUME_FAILED = "Could not resume the banked run. Check storage and retry.";

bool run_in_play(const Main& g) { return holds_run(g.state) && g.ship.hull > 0.0; }

void restore_loadout(Main& g) {
    if (!g.run.run_loadout.get("ship")) g.run.run_loadout.set("ship", Value(Hangar::DEFAULT_SHIP));
    g.ship.rocket_timer = std::min(g.ship.rocket_timer, g.hangar->rocket_cooldown());
}

// A run saved before runs carried keys may already have credited its sectors and bosses.
void prime_legacy_run(Main& g) {
    const std::int64_t sectors = std::max(g.run.room - 1, 0) + (g.run.level_paid ? 1 : 0);
    g.cosmetics->prime_legacy_run(g.run.run_achievement_id, sectors, g.run.run_bosses);
}

// Older saves: mothership hull revisions, battle-map fields of other enemies, and cover laid
// before the portals kept their clearance.
void migrate_room(Main& g) {
    for (Enemy& enemy : g.world.enemies) DedevizEncounter::migrate_health(enemy, g.nightmare());
    PilotRivals::migrate(g.world, g.run, g.rng, *g.crew);
    JumpGate::reserve(g.world, g.run, g.gates->active());
}

void resume_presentation(Main& g) {
    g.state = Screen::playing;
    g.shake = 0.0;
    g.hit_flash = 0.0;
    char banner[48];
    std::snprintf(banner, sizeof banner, "VAULT RESUMED / LEVEL %d", g.run.room);
    g.banner = banner;
    g.banner_time = RunCheckpoint::RESUME_BANNER_SECONDS;
}
}  // namespace

Value Main::checkpoint() const {
    return RunCheckpoint::snapshot(run, ship, world, rng, state == Screen::upgrade);
}

bool Main::restore_checkpoint(const Value& data) {
    const CheckpointParts parts{run, ship, world, rng};
    if (!RunCheckpoint::apply(parts, data)) return false;
    restore_loadout(*this);
    set_reroll_notice("");
    if (!data.get("run_achievement_id")) prime_legacy_run(*this);
    migrate_room(*this);
    supplies->sync_defense_boosters();
    RunCheckpoint::resume(parts, data);
    resume_presentation(*this);
    return true;
}

bool Main::save_run(RunSave& store) { return run_in_play(*this) && store.write_data(checkpoint()); }

bool Main::bank_run(RunSave& store) {
    store.notice.clear();
    if (!room_cleared() || !run.level_paid) return false;
    return store.bank(run.run_achievement_id, map_index(), run_in_play(*this) ? checkpoint() : Value());
}

bool Main::resume_banked_run(RunSave& store, const std::string& key) {
    return store.resume_bank(key, resume_data,
                             [this](const Value& data) { return restore_checkpoint(data); });
}

// A clear the device refused is finished here, on every screen, before anything else is
// written: the resumable file must not keep a run that has ended.
bool Main::save_checkpoint() {
    if (autosave->suspended) return true;
    bool saved = run_save_store->retry_clear();
    saved = coop_run_save->retry_clear() && saved;
    if (!holds_run(state) || ship.hull <= 0.0) return saved;
    if (coop_active()) {
        if (duel->mode == DuelMode::client) return saved;
        // The atomic write replaces the co-op file; the held copy changes only once it has.
        if (!save_run(*coop_run_save)) return false;
        coop_resume_data = coop_run_save->memory_data;
        return saved;
    }
    if (gates->active()) return gates->persist() && saved;
    if (!save_run(*run_save)) return false;
    resume_data = run_save->memory_data;
    return saved;
}

bool Main::save_local_progress() {
    if (cosmetics->memory_only || autosave->suspended) return true;
    if (!prefs) return false;
    bool saved = save_checkpoint();
    saved = cosmetics->save() && saved;
    saved = hangar->save() && saved;
    saved = pilot->save() && saved;
    saved = supplies->save() && saved;
    saved = crew->save() && saved;
    if (!gates->active()) saved = gates->persist() && saved;
    saved = prefs->save() && saved;
    if (!saved && !autosave->failed)
        prefs->show_notice("Could not save all local progress. Check device storage; autosave will retry.");
    return saved;
}

int Main::apply_run_exit() {
    supplies->save();
    if (gates->active()) {
        gates->persist();
        return 0;
    }
    if (!holds_run(state)) return 0;
    if (room_cleared()) {
        settle_level();
        cosmetics->secure_run();
        return 0;
    }
    return cosmetics->run_disconnect_penalty();
}

void Main::enter_vault() {
    if (resume_data.size() > 0) {
        const Value* stored_key = resume_data.get("run_achievement_id");
        const std::string key = stored_key && stored_key->is_string() ? stored_key->as_string() : "";
        if (run_save_store->banked.get(key)) {
            if (!resume_banked_run(*run_save_store, key)) show_notice(BANK_RESUME_FAILED);
            return;
        }
        if (restore_checkpoint(resume_data)) return;
    }
    start_run(-1, RunMode::endless);
}

void Main::forget_coop_run() {
    if (!coop_active()) return;
    coop_run_save->clear();
    coop_resume_data = Value(Value::Dictionary{});
}

bool Main::clear_checkpoint(bool preserve_banked) {
    if (!preserve_banked) forget_coop_run();
    resume_data = Value(Value::Dictionary{});
    if (run_save->clear(preserve_banked)) return true;
    show_notice(run_save->notice);
    return false;
}

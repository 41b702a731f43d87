// The game object's local saving: the run checkpoint, the full save of every progress file,
// settling a run that is being left, resuming the saved run and forgetting a finished one.

#include "core/autosave.hpp"
#include "core/main.hpp"
#include "world/run_save.hpp"
#include "enemies/crew.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"

namespace {
constexpr const char* BANK_RESUME_FAILED = "Could not resume the banked run. Check storage and retry.";

}  // namespace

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
        if (!coop_run_save->save(*this)) return false;
        coop_resume_data = coop_run_save->memory_data;
        return saved;
    }
    if (gates->active()) return gates->persist() && saved;
    if (!run_save->save(*this)) return false;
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
            if (!run_save_store->resume_bank(*this, key)) show_notice(BANK_RESUME_FAILED);
            return;
        }
        if (run_save_store->restore(*this, resume_data)) return;
    }
    start_run(-1, "endless");
}

bool Main::clear_checkpoint(bool preserve_banked) {
    resume_data = Value(Value::Dictionary{});
    if (run_save->clear(preserve_banked)) return true;
    show_notice(run_save->notice);
    return false;
}

// The game object's local saving: the run checkpoint, the full save of every progress file,
// and settling a run that is being left.

#include "core/autosave.hpp"
#include "core/main.hpp"
#include "core/run_save.hpp"
#include "enemies/crew.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"

namespace {
bool run_state(const std::string& state) { return state == "playing" || state == "upgrade" || state == "paused"; }
}  // namespace

bool Main::save_checkpoint() {
    if (autosave->suspended) return true;
    if (!run_state(state) || hull <= 0.0) return true;
    if (coop_active()) {
        if (duel->mode == "client") return true;
        return coop_run_save->save(*this);
    }
    if (gates->active()) return gates->persist();
    return run_save->save(*this);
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
    if (!run_state(state)) return 0;
    if (room_cleared()) {
        settle_level();
        cosmetics->secure_run();
        return 0;
    }
    return cosmetics->run_disconnect_penalty();
}

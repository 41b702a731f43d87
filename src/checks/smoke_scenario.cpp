#include "checks/smoke_scenario.hpp"

#include "checks/checklist.hpp"
#include "checks/smoke_run_checks.hpp"
#include "core/autosave.hpp"
#include "core/main.hpp"
#include "input/music.hpp"
#include "platform/audio.hpp"
#include "presentation/sound_effects.hpp"
#include "progression/cosmetics.hpp"
#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"

namespace {
void check_start_state(Main& g, Checklist& list) {
    list.check(g.state == Screen::menu, "the game starts on the home hub");
    list.check(g.cosmetics->memory_only, "a self-check keeps the profile in memory");
    list.check(g.verification.testing && g.muted,
               "a deferred self-check holds the world and silences effects");
    list.check(g.selected_difficulty == "normal", "switches start on Normal");
    list.check(g.star_map->selected == 0, "the star map starts on the first map");
    list.check(g.autosave->ready() && g.autosave->text() == "AUTOSAVE ON / EVERY 10s",
               "autosave is ready and counts no save in memory");
}

void check_nodes(Main& g, Checklist& list) {
    list.check(g.prefs && g.music && g.leaderboard && g.updater,
               "options, music, leaderboard and updater exist");
    list.check(g.cloud && g.account && g.public_crews, "the online nodes exist");
    list.check(g.music && g.music->name() == "Music", "the music node is named Music");
    list.check(g.duel == nullptr, "no duel node without a duel switch");
}

void check_sound(Main& g, Checklist& list) {
    list.check(g.sound_effects->sound_bank().size() == 7, "seven sound effects are generated");
    AudioServer* audio = g.services().audio;
    if (!audio) return;
    list.check(audio->has_bus("Music") && audio->has_bus("Effects"), "the Music and Effects buses exist");
}

void check_world_is_empty(Main& g, Checklist& list) {
    list.check(g.world.enemies.empty() && g.world.bullets.empty() && g.world.particles.empty() &&
                   g.world.wave_spawn_queue.empty(),
               "no run is in progress at home");
    list.check(SpaceBackdrop::NAMES.size() == 32, "32 sectors are named");
}
}  // namespace

Value SmokeScenario::run(Main& g) {
    Checklist list;
    check_start_state(g, list);
    check_nodes(g, list);
    check_sound(g, list);
    check_world_is_empty(g, list);
    SmokeRunChecks::append_run_checks(g, list);
    return list.report();
}

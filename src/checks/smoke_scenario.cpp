/*
 * Checks the game as it stands at home after launch, then lets the caller's run checks add to the
 * same checklist and returns one report. The checks in this file only look at the links and stage
 * nothing themselves.
 */
#include "checks/smoke_scenario.hpp"

#include "checks/checklist.hpp"
#include "core/autosave.hpp"
#include "core/verification.hpp"
#include "input/music.hpp"
#include "platform/audio.hpp"
#include "presentation/sound_effects.hpp"
#include "progression/cosmetics.hpp"
#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"
#include "world/world.hpp"

namespace {
void check_start_state(const SmokeScenario::Links& game, Checklist& list) {
    list.check(game.screen == Screen::menu, "the game starts on the home hub");
    list.check(game.profile.memory_only, "a self-check keeps the profile in memory");
    list.check(game.verification.testing && game.muted,
               "a deferred self-check holds the world and silences effects");
    list.check(game.difficulty == "normal", "switches start on Normal");
    list.check(game.star_map.selected == 0, "the star map starts on the first map");
    list.check(game.autosave.ready() && game.autosave.text() == "AUTOSAVE ON / EVERY 10s",
               "autosave is ready and counts no save in memory");
}

void check_nodes(const SmokeScenario::Links& game, Checklist& list) {
    list.check(game.options && game.music && game.board && game.updater,
               "options, music, leaderboard and updater exist");
    list.check(game.cloud && game.account && game.crews, "the online nodes exist");
    // The pointer is tested again before name() is called, so a null music node fails the check
    // and is not dereferenced.
    list.check(game.music && game.music->name() == "Music", "the music node is named Music");
    // This is the one node here that has to be null; those above must be set.
    list.check(game.duel == nullptr, "no duel node without a duel switch");
}

void check_sound(const SmokeScenario::Links& game, Checklist& list) {
    list.check(game.sound_effects.sound_bank().size() == 7, "seven sound effects are generated");
    const AudioServer* audio = game.audio;
    // Without an audio server the bus check is skipped and does not fail; the effects above are
    // counted either way.
    if (!audio) return;
    list.check(audio->has_bus("Music") && audio->has_bus("Effects"), "the Music and Effects buses exist");
}

void check_world_is_empty(const SmokeScenario::Links& game, Checklist& list) {
    list.check(game.world.enemies.empty() && game.world.bullets.empty() && game.world.particles.empty() &&
                   game.world.wave_spawn_queue.empty(),
               "no run is in progress at home");
    list.check(SpaceBackdrop::NAMES.size() == 32, "32 sectors are named");
}
}  // namespace

Value SmokeScenario::run(const Links& game) {
    Checklist list;
    check_start_state(game, list);
    check_nodes(game, list);
    check_sound(game, list);
    check_world_is_empty(game, list);
    // Has to stay last: the checks above expect the menu screen and an empty world, which a run
    // started here would change.
    game.run_checks(list);
    return list.report();
}

// Which scenario and which staging each self-check and capture switch runs.

#include "core/checkpoint_checks.hpp"
#include "core/enemy_checks.hpp"
#include "core/main.hpp"
#include "core/self_checks.hpp"
#include "core/smoke_run_checks.hpp"
#include "core/smoke_scenario.hpp"

namespace {
// Does nothing on purpose: stage_capture has set the mode, path and mute by the time it calls
// this, so the frame shows whatever screen start-up reached by itself.
void as_start_up_left_it(Main&) {}
}  // namespace

// Each name has to equal the scenario field of a switch entry, or that switch reports a failure.
// One scenario may serve several switches: actor_collision runs for both --actor-collision-test
// and --collision-test.
void SelfChecks::register_built_in() {
    register_scenario("smoke", SmokeScenario::run);
    register_scenario("stalker_waves", SmokeRunChecks::stalker_waves);
    register_scenario("nightmare", SmokeRunChecks::nightmare);
    register_scenario("progression", SmokeRunChecks::progression);
    register_scenario("enemy_combat", EnemyChecks::enemy_combat);
    register_scenario("actor_collision", EnemyChecks::actor_collision);
    register_scenario("auto_aim", EnemyChecks::auto_aim);
    register_scenario("world_navigation", EnemyChecks::world_navigation);
    register_scenario("map_objects", EnemyChecks::map_objects);
    register_scenario("autosave", CheckpointChecks::autosave);
    register_scenario("bank_shop", CheckpointChecks::bank_shop);
    register_scenario("saves_chat_defense", CheckpointChecks::saves_chat_defense);

    register_capture("--capture-menu", "--capture-menu", as_start_up_left_it);
    // The capture mode becomes --capture-menu here, although the switch searched for on the
    // command line is --capture-resume.
    register_capture("--capture-resume", "--capture-menu", CheckpointChecks::arrange_capture_resume);
}

// Which scenario and which staging each self-check and capture switch runs.

#include "checks/self_check_registry.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "checks/account_checks.hpp"
#include "checks/arena_options_checks.hpp"
#include "checks/auto_cloud_checks.hpp"
#include "checks/bank_chart_checks.hpp"
#include "checks/boss_checks.hpp"
#include "checks/capture_arrangements.hpp"
#include "checks/career_checks.hpp"
#include "checks/checkpoint_checks.hpp"
#include "checks/class_checks.hpp"
#include "checks/cloud_checks.hpp"
#include "checks/cloud_http_checks.hpp"
#include "checks/combat_supplies_checks.hpp"
#include "checks/coop_aim_checks.hpp"
#include "checks/coop_captures.hpp"
#include "checks/coop_checks.hpp"
#include "checks/coop_input_checks.hpp"
#include "checks/coop_penalty_checks.hpp"
#include "checks/coop_staging.hpp"
#include "checks/crew_checks.hpp"
#include "checks/crew_screen_checks.hpp"
#include "checks/crosshair_checks.hpp"
#include "checks/duel_checks.hpp"
#include "checks/enemy_checks.hpp"
#include "checks/expansion_checks.hpp"
#include "checks/fight_staging.hpp"
#include "checks/focus_checks.hpp"
#include "checks/gate_checks.hpp"
#include "checks/gate_run_checks.hpp"
#include "checks/gear_checks.hpp"
#include "checks/hexanest_checks.hpp"
#include "checks/home_captures.hpp"
#include "checks/home_difficulty_checks.hpp"
#include "checks/input_checks.hpp"
#include "checks/leaderboard_checks.hpp"
#include "checks/memory_cleanup_checks.hpp"
#include "checks/mobile_save_checks.hpp"
#include "checks/music_checks.hpp"
#include "checks/network_quality_check.hpp"
#include "checks/pad_feed.hpp"
#include "checks/parallel_gate_checks.hpp"
#include "checks/profile_captures.hpp"
#include "checks/progression_checks.hpp"
#include "checks/qa_arrangements.hpp"
#include "checks/relay_smoke.hpp"
#include "checks/rocket_equipment_checks.hpp"
#include "checks/roster_checks.hpp"
#include "checks/settings_captures.hpp"
#include "checks/settings_checks.hpp"
#include "checks/shop_checks.hpp"
#include "checks/smoke_run_checks.hpp"
#include "checks/smoke_scenario.hpp"
#include "checks/store_staging.hpp"
#include "checks/stand_alone_check.hpp"
#include "checks/supplies_maps_checks.hpp"
#include "checks/touch_checks.hpp"
#include "checks/ui_upgrade_checks.hpp"
#include "checks/update_self_check.hpp"
#include "checks/virtual_pad_pilot.hpp"
#include "core/autosave.hpp"
#include "checks/web_touch_check.hpp"
#include "core/component_links.hpp"
#include "core/input_links.hpp"
#include "core/main.hpp"
#include "core/online_links.hpp"
#include "core/self_checks.hpp"
#include "enemies/enemy_roster.hpp"
#include "input/preferences.hpp"
#include "online/account_client.hpp"
#include "online/leaderboard.hpp"
#include "online/public_crews.hpp"
#include "online/update_checker.hpp"
#include "platform/os.hpp"
#include "platform/scene.hpp"
#include "presentation/gate_screen.hpp"
#include "presentation/hangar_screen.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/hud.hpp"
#include "presentation/run_screens.hpp"
#include "presentation/screen_table.hpp"
#include "presentation/shop_screen.hpp"
#include "progression/cosmetics.hpp"
#include "sectors/space_backdrop.hpp"

namespace {
// An arrangement that stages nothing. The registry needs something to call for "--capture-menu",
// and an empty function leaves the screen exactly as start-up made it.
void as_start_up_left_it(Main&) {}

// Reads the leading whole number of a switch value. "12px" gives 12, while "abc" and an empty text
// leave `end` at the start and give 0. A number too large for long comes back as the largest or
// smallest long, so a caller that clamps before narrowing to int still gets a value in its range.
long whole_number_or_zero(const std::string& text) {
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() ? number : 0;
}

// "--capture-map <map> <path>": the map is clamped; a value that is no number reads as 0.
void capture_selected_map(Main& g) {
    // A switch given without a value falls back to the text "0", so a bare "--capture-map" and a
    // value that is no number both show the first map.
    const long map = whole_number_or_zero(Os::argument_value("--capture-map").value_or("0"));
    // std::clamp needs its three arguments in one type, hence the long casts. The clamp runs
    // before the cast to int: "-3" becomes map 0, and a number past the end becomes COUNT - 1, the
    // last map.
    arrange_capture_map(g,
                        static_cast<int>(std::clamp(map, 0L, static_cast<long>(SpaceBackdrop::COUNT) - 1)));
}

// "--capture-hangar <page> <path>": the page is clamped to 0..4.
void capture_hangar_page(Main& g) {
    const long page = whole_number_or_zero(Os::argument_value("--capture-hangar").value_or("0"));
    HomeCaptures::hangar(g.screens->hangar_screen(), static_cast<int>(page));
}

// "--capture-crosshair-color": a colour text as the options file holds it; anything else
// leaves the stored colour.
void adjust_crosshair_color(Main& g, const std::string& value) {
    // The colour is parsed first and the options node tested second, so a missing node or an
    // unreadable text skips the assignment. Alpha is forced to 1, which keeps a colour text that
    // carries its own alpha from producing a see-through crosshair.
    if (const std::optional<Color> color = Color::parse_hex(value); color && g.prefs)
        g.prefs->crosshair_color = color->with_alpha(1.0f);
    // Runs whether or not a colour was accepted, so the capture also follows the options when the
    // stored colour stays in use.
    SettingsCaptures::follow_options(g.prefs);
}

// One capture with two variants: a second switch on the command line, "--recap-upgrades", decides
// whether the recap is staged with the upgrades open. It is read when the capture runs, not when
// it is registered.
void capture_sector_recap(Main& g) { arrange_capture_sector_recap(g, Os::has_argument("--recap-upgrades")); }

// Like the other link builders here, this hands a check the parts of the game it works on instead
// of the whole class. The lambdas hold the game by reference, so the links must not outlive it.
// That matters most for the audio scenarios, which give their report through a callback and may
// still use these links after the call that started them has returned.
MusicChecks::Links music_check_links(Main& g) {
    return {
        .game = g,
        .music = g.music,
        .audio = g.services().audio,
        .muted = g.muted,
        .toggle_audio = [&g] { g.toggle_audio(); },
        .clock = [&g] { return g.now_msec(); },
    };
}

// The pilot's career is dereferenced here, so it must exist before the links are built. The
// board's own links come as a function instead of a finished bundle: each call makes them from the
// game as it is then, which lets a check set the board up again after changing something.
LeaderboardChecks::Links leaderboard_check_links(Main& g) {
    return {
        .game = g,
        .board = g.leaderboard,
        .career = *g.pilot,
        .screen = g.state,
        .updater = g.updater,
        .cloud = g.cloud,
        .board_links = [&g] { return OnlineLinks::leaderboard(g); },
    };
}

// The smaller bundle for the two still pictures, the ranking and the rank formula. They need the
// board, the career, the profile and the verification flags, but none of the update and cloud
// parts that the leaderboard scenarios use.
LeaderboardChecks::Capture leaderboard_capture(Main& g) {
    return {
        .board = g.leaderboard, .career = *g.pilot, .profile = *g.cosmetics, .verification = g.verification};
}

// A still capture: the staged scene stands still while it waits for its frame.
CaptureArrangement held_still(void (*arrange)(Main&)) {
    // Takes a plain function pointer, so functions and lambdas without captures fit. The pointer
    // is copied into the returned lambda, and nothing is staged until the capture runs with a live
    // game.
    return [arrange](Main& g) {
        arrange(g);
        // Set after the arrangement, so the staging itself runs with the flag as it found it and
        // the scene is held only once it is complete.
        g.verification.testing = true;
    };
}

// Bundle for both the native touch scenarios and the mobile captures. The web bridge is
// dereferenced and must exist, while the native touch part and the options are handed over as the
// game holds them. A run is started with a seed alone, which leaves mode and difficulty to the
// game's start_run.
TouchChecks::Links touch_check_links(Main& g) {
    return {
        .native_touch = g.native_touch,
        .options = g.prefs,
        .web_touch = *g.web_touch,
        .display = g.services().display,
        .world = g.world,
        .run = g.run,
        .screen = g.state,
        .verification = g.verification,
        .start_run = [&g](std::int64_t seed) { g.start_run(seed); },
    };
}

// The options and the two ends of a duel, enough for a check that switches input devices while a
// duel is on. Starting and ending go through the game's own methods, so its screen and state
// change along with the duel.
InputChecks::SwitchLinks input_switch_links(Main& g) {
    return {
        .options = g.prefs,
        .begin_duel = [&g]() -> Duel& {
            // The duel is started first and dereferenced second, because g.duel may hold nothing
            // before begin_duel has run. The return type Duel& is written out since a lambda would
            // otherwise deduce a plain Duel and try to return a copy.
            g.begin_duel();
            return *g.duel;
        },
        .end_duel = [&g] { g.end_duel(); },
    };
}

// Serves the mission, pilot and experience scenarios and the rewards capture. The hangar, career
// and skill account links are functions, so a check that sets those parts up again gets links
// built at that moment. start_run takes all three arguments here because these checks compare runs
// of different modes and difficulties.
CareerChecks::Links career_check_links(Main& g) {
    return {
        .profile = *g.cosmetics,
        .hangar = *g.hangar,
        .career = *g.pilot,
        .hangar_links = [&g] { return ComponentLinks::hangar(g); },
        .career_links = [&g] { return ComponentLinks::career(g); },
        .skill_account = [&g] { return ComponentLinks::skill_account(g); },
        .board = g.leaderboard,
        .options = g.prefs,
        .home_hub = g.screens->home_hub(),
        .world = g.world,
        .ship = g.ship,
        .run = g.run,
        .step_context = [&g]() -> StepContext& { return g.step_context(); },
        .screen = g.state,
        .verification = g.verification,
        .start_run = [&g](std::int64_t seed, RunMode mode,
                          const std::string& difficulty) { g.start_run(seed, mode, difficulty); },
        .settle_level = [&g] { g.settle_level(); },
    };
}

// The options node is dereferenced without a test, so the caller has to make sure it exists;
// web_touch_game does that before it calls. Through fixed_step the check advances the world itself
// with a step length of its choice, instead of waiting for frames of the tree it is given.
WebTouchCheck::Links web_touch_check_links(Main& g, SceneTree& tree) {
    return {
        .tree = tree,
        .bridge = *g.web_touch,
        .options = *g.prefs,
        .music = g.music,
        .muted = g.muted,
        .world = g.world,
        .run = g.run,
        .ship = g.ship,
        .screen = g.state,
        .selected_difficulty = g.selected_difficulty,
        .verification = g.verification,
        .start_run = [&g](std::int64_t seed) { g.start_run(seed); },
        .fixed_step = [&g](double dt) { g.fixed_step(dt); },
        .store_upgrades = [&g] { g.store_upgrades(); },
    };
}

// The widest bundle in this group, since the upgrade and recap scenarios follow a run from the
// home screen through combat to the upgrade cards. Questions whose answer changes during play,
// such as the pool, the rocket line, a card's area or the label of a key, are functions and are
// asked again at each use. Opening the upgrades always passes false, so a check cannot ask for the
// other form through this link.
UiUpgradeChecks::Links ui_upgrade_check_links(Main& g) {
    return {
        .world = g.world,
        .ship = g.ship,
        .run = g.run,
        .step_context = [&g]() -> StepContext& { return g.step_context(); },
        .screen = g.state,
        .profile = *g.cosmetics,
        .options = g.prefs,
        .sounds = *g.sound_effects,
        .verification = g.verification,
        .banner = g.banner,
        .banner_time = g.banner_time,
        .start_run = [&g](std::int64_t seed, RunMode mode) { g.start_run(seed, mode); },
        .unhandled_input = [&g](InputEvent& event) { g.unhandled_input(event); },
        .pointer_hidden = [&g] { return g.gameplay_cursor_hidden(); },
        .room_cleared = [&g] { return g.room_cleared(); },
        .save_checkpoint = [&g] { return g.save_checkpoint(); },
        .home_run_title = [&g] { return g.home_run_title(); },
        .play_selected = [&g] { g.play_selected(); },
        .roll_offers = [&g](const std::vector<int>& previous) { g.roll_offers(previous); },
        .upgrade_has_effect = [&g](int kind) { return g.upgrade_has_effect(kind); },
        .apply_upgrade = [&g](int kind) { g.apply_upgrade(kind); },
        .upgrade_pool = [&g] { return g.upgrade_pool(); },
        .open_upgrades = [&g] { g.open_upgrades(false); },
        .store_upgrades = [&g] { g.store_upgrades(); },
        .card_area = [&g](int offer) { return RunScreens::card(offer).area(g.screens->run_screens()); },
        .rocket_line = [&g] { return g.hud->rocket_line(); },
        .key_label = [&g](std::string_view action) { return Hud::key_label(g.prefs, action); },
    };
}
}  // namespace

// Shared by the crosshair, settings and arena scenarios. make_second builds another Preferences
// node from the same input links and gives it to the caller, who owns it; a check can so compare
// what a second node reads with what the first one holds. The game's own node is dereferenced and
// must exist. The function stands outside the anonymous namespace and can be called from other
// files.
OptionsUnderCheck options_under_check(Main& g) {
    return {
        .game = g,
        .options = *g.prefs,
        .make_second = [&g] { return std::make_unique<Preferences>(InputLinks::options(g)); },
        .display = g.services().display,
    };
}

namespace {
// The game's own spawning of an enemy, configured for the room.
std::function<Enemy&(EnemyKind, Vec2)> enemy_spawner(Main& g) {
    // The reference in the return type has to be spelled out: the caller changes the enemy that
    // stands in the world, and a lambda left to deduce its type would return a copy. This spawner
    // passes no archetype, unlike the one in fight_links, which takes it as a third argument.
    return [&g](EnemyKind kind, Vec2 position) -> Enemy& { return g.spawn_enemy(kind, position); };
}

// The context of the world's step, brought up to date by the game at each use.
std::function<StepContext&()> step_context_of(Main& g) {
    return [&g]() -> StepContext& { return g.step_context(); };
}

// The game's own start of a new Endless run.
std::function<void(std::int64_t, const std::string&)> endless_starter(Main& g) {
    return [&g](std::int64_t seed, const std::string& difficulty) {
        // The mode is fixed to endless, so checks that use this starter choose the seed and the
        // difficulty and nothing else. store_play and fight_links both take it, which makes runs
        // started from either of them begin the same way.
        g.start_run(seed, RunMode::endless, difficulty);
    };
}
}  // namespace

// The common base for checks about supplies, saves and progress: world, ship and run, a way to
// start, and a checkpoint that can be taken and put back. The answer of restore_checkpoint is
// passed on, so a check can see how the game received a snapshot. Several larger bundles below
// embed this one instead of listing the same parts again.
store_staging::Play store_play(Main& g) {
    return {
        .world = g.world,
        .ship = g.ship,
        .run = g.run,
        .context = step_context_of(g),
        .start_endless = endless_starter(g),
        .checkpoint = [&g] { return g.checkpoint(); },
        .restore_checkpoint = [&g](const Value& snapshot) { return g.restore_checkpoint(snapshot); },
    };
}

// The common base of the co-op checks, embedded by the capture, network, aiming, input, penalty,
// crew, hexanest and boss bundles. Co-op play shares the duel object with duels, which is why a
// co-op session is begun with begin_coop but ended with end_duel.
coop_staging::Links coop_links(Main& g) {
    return {
        .world = g.world,
        .run = g.run,
        .duel = g.duel,
        .screen = g.state,
        .begin_coop = [&g] { g.begin_coop(); },
        .end_duel = [&g] { g.end_duel(); },
    };
}

// ---- Links of the checks that drive screens, input and online parts ----
DuelChecks::Links duel_check_links(Main& g) {
    return {
        .game = g,
        .duel = g.duel,
        .screen = g.state,
        .options = g.prefs,
        .begin_duel = [&g] { g.begin_duel(); },
        .begin_coop = [&g] { g.begin_coop(); },
        .end_duel = [&g] { g.end_duel(); },
        .unhandled_input = [&g](InputEvent& event) { g.unhandled_input(event); },
    };
}

// The means to act as a player: events go through the game's own handler, and the focus can be
// reset to an index, so a check starts moving from a known place. The shop, crew, cockpit and home
// difficulty bundles are built on it.
PlayerInput::Links player_input_links(Main& g) {
    return {
        .unhandled_input = [&g](InputEvent& event) { g.unhandled_input(event); },
        .options = g.prefs,
        .reset_focus = [&g](int index) { g.reset_focus(index); },
    };
}

// The rectangle of an action is asked from the shop screen at each use, not stored, so a simulated
// press lands where the button is at that time, even after the page or the selection has changed.
ShopPlayer::Links shop_player_links(Main& g) {
    return {
        .input = player_input_links(g),
        .shop = g.shop,
        .held = g.screens->shop_screen().held(),
        .action_rect = [&g](int index) { return g.screens->shop_screen().shop_action_rect(index); },
    };
}

// Used by the crew screen capture and, nested, by the cockpit focus scenario. Account and crews
// are handed over as the game holds them, without being dereferenced, whereas the crew screen
// comes from the game's screens, which must therefore exist.
CrewScreenChecks::Links crew_screen_check_links(Main& g) {
    return {
        .input = player_input_links(g),
        .screen = g.state,
        .account = g.account,
        .crews = g.public_crews,
        .crew_screen = g.screens->crew_screen(),
    };
}

// Joins the home, shop, leaderboard and crew parts so one scenario can walk the focus across
// several screens. home_targets is a function because the controls offered on the home screen
// depend on the game's state, and a list taken once would go out of date as the scenario moves on.
// The nested crew links carry their own player input on the same game.
HomeCaptures::Links cockpit_focus_links(Main& g) {
    return {
        .input = player_input_links(g),
        .screen = g.state,
        .shop = g.shop,
        .board = g.leaderboard,
        .home_targets = [&g] { return g.screens->home_hub().targets(); },
        .crew = crew_screen_check_links(g),
    };
}

namespace {
// The base of the roster, boss, hexanest and gate run checks. It adds to store_play what a staged
// fight needs: navigation, the screen, the making of a room and a spawner that takes the
// archetype, so a test can ask for one exact enemy. The roster checks pass -1 there for an enemy
// without an archetype.
fight_staging::Links fight_links(Main& g) {
    return {
        .world = g.world,
        .ship = g.ship,
        .run = g.run,
        .navigation = *g.unit_navigation,
        .screen = g.state,
        .context = step_context_of(g),
        .start_endless = endless_starter(g),
        .make_room = [&g] { g.make_room(); },
        .spawn_enemy = [&g](EnemyKind kind, Vec2 position, int archetype) -> Enemy& {
            // Returns the game's reference unchanged, so callers can read the id of the new enemy
            // or alter it in place.
            return g.spawn_enemy(kind, position, archetype);
        },
        .checkpoint = [&g] { return g.checkpoint(); },
        .restore_checkpoint = [&g](const Value& snapshot) { return g.restore_checkpoint(snapshot); },
    };
}

// The values are given by position, so their order must stay that of the fields in
// GateChecks::Links. The game's own random source is passed along, so what the checks draw comes
// from the same generator as the game.
GateChecks::Links gate_check_links(Main& g) { return {*g.gates, *g.cosmetics, *g.supplies, g.rng}; }

// Extends the fight with what a gate run touches beyond combat: the gates, profile and supplies,
// the store in use with its resume data, and the wave, level clear and retry steps. The store is
// passed as the game holds it, so a check can look at what a gate run does to the saved solo run.
GateRunChecks::Links gate_run_links(Main& g) {
    return {
        .fight = fight_links(g),
        .gates = *g.gates,
        .profile = *g.cosmetics,
        .supplies = *g.supplies,
        .store_in_use = g.run_save,
        .resume_data = g.resume_data,
        .spawn_wave = [&g] { g.spawn_wave(); },
        .announce_level_clear = [&g] { g.announce_level_clear(); },
        .retry_run = [&g] { g.retry_run(); },
        .inside_wall = [&g](Vec2 point, double radius) { return g.inside_wall(point, radius); },
    };
}

// The supplies appear twice: the part itself, and the links it is set up with, so the check can
// run the setup again. Those links are built once, while this bundle is made, unlike the career
// bundle, which asks for its links at each use.
SuppliesMapsChecks::Links supplies_maps_links(Main& g) {
    return {
        .play = store_play(g),
        .profile = *g.cosmetics,
        .supplies = *g.supplies,
        .supplies_links = ComponentLinks::supplies(g),
        .hangar = *g.hangar,
        .hangar_screen = g.screens->hangar_screen(),
        .screen = g.state,
    };
}

// Combines the store, gate and gate run links so one scenario covers several features. duel_rocket
// builds duel links only when it is called and adds its results to the list it receives, so the
// duel part appears in the same report as the rest.
ExpansionChecks::Links expansion_links(Main& g) {
    return {
        .play = store_play(g),
        .profile = *g.cosmetics,
        .hangar = *g.hangar,
        .hangar_links = ComponentLinks::hangar(g),
        .gates = gate_check_links(g),
        .gate_runs = gate_run_links(g),
        .duel_rocket = [&g](Checklist& list) { DuelChecks::rocket(duel_check_links(g), list); },
    };
}

// run_notice asks the game for the reroll notice at each call, since the text follows the state of
// the run. coop_ammunition lends the co-op check for the guest's ammunition to this scenario and
// writes into the caller's list, which keeps the solo and the co-op results in one report.
CombatSuppliesChecks::Links combat_supplies_links(Main& g) {
    return {
        .play = store_play(g),
        .profile = *g.cosmetics,
        .hangar = *g.hangar,
        .supplies = *g.supplies,
        .screen = g.state,
        .run_notice = [&g] { return g.reroll_notice(); },
        .gates = gate_check_links(g),
        .gate_runs = gate_run_links(g),
        .coop_ammunition = [&g](Checklist& list) { CoopChecks::guest_ammunition(g, list); },
    };
}

// Gathers the parts whose progress a phone must not lose: both run stores, hangar, career,
// supplies, crew, gates and the autosave. They are dereferenced here, so the game has to be fully
// set up before this scenario starts. Only the options are passed on as the game holds them.
MobileSaveChecks::Links mobile_save_links(Main& g) {
    return {
        .play = store_play(g),
        .profile = *g.cosmetics,
        .options = g.prefs,
        .solo_store = *g.run_save_store,
        .coop_store = *g.coop_run_save,
        .hangar = *g.hangar,
        .career = *g.pilot,
        .supplies = *g.supplies,
        .crew = *g.crew,
        .gates = *g.gates,
        .autosave = *g.autosave,
        .set_up_progress =
            [&g] {
                // Sets up five progress parts again, each with links made at this moment, so the
                // check can watch them take up what has been stored. A progress part added to the
                // game has to be added here too if its reload is to be covered.
                g.hangar->setup(ComponentLinks::hangar(g));
                g.pilot->setup(ComponentLinks::career(g));
                g.supplies->setup(ComponentLinks::supplies(g));
                g.crew->setup(ComponentLinks::crew(g));
                g.gates->setup(ComponentLinks::gates(g));
            },
        .save_local_progress = [&g] { return g.save_local_progress(); },
        .pause_app =
            [&g] {
                // The pause is sent as a notice through the scene tree, so the game meets it as it
                // would meet a real pause from the platform. A game that stands in no tree has
                // nobody to notify, and the call then does nothing.
                if (g.tree()) g.tree()->notify(Notice::AppPaused);
            },
    };
}

// Serves the co-op picture and both network quality pictures. begin_duel stands beside the co-op
// links because one of those pictures is taken in a duel. The pointer position is part of the
// bundle, so a staged scene can have the aim it needs.
CoopCaptures::Links coop_capture_links(Main& g) {
    return {
        .coop = coop_links(g),
        .ship = g.ship,
        .pointer = g.mouse_position,
        .verification = g.verification,
        .spawn_enemy = enemy_spawner(g),
        .begin_duel = [&g] { g.begin_duel(); },
    };
}

// A co-op session, a ship and enemies are all this check gets; it has no access to the profile,
// the stores or the options.
NetworkQualityCheck::Links network_quality_links(Main& g) {
    return {
        .coop = coop_links(g),
        .ship = g.ship,
        .spawn_enemy = enemy_spawner(g),
    };
}

// Pairs the game's pointer position with the options, since where a co-op player aims depends on
// the pointer as well as on the chosen settings.
CoopAimChecks::Links coop_aim_links(Main& g) {
    return {.coop = coop_links(g), .ship = g.ship, .options = g.prefs, .pointer = g.mouse_position};
}

// Adds the hangar and the profile to the co-op links, as the equipment worn affects what an input
// does. The step context is a function, so each step sees the context the game has just brought up
// to date.
CoopInputChecks::Links coop_input_links(Main& g) {
    return {
        .coop = coop_links(g),
        .ship = g.ship,
        .hangar = *g.hangar,
        .profile = *g.cosmetics,
        .context = step_context_of(g),
        .spawn_enemy = enemy_spawner(g),
    };
}

// Keeps the solo resume data and the co-op resume data apart, so the check can tell which of the
// two a co-op action has changed. save_checkpoint drops the game's answer here, while the home
// difficulty and interface bundles return it; a check that needs the result has to use another
// link or look at the stored data. guest_collision adds the collision results to the same list.
CoopPenaltyChecks::Links coop_penalty_links(Main& g) {
    return {
        .coop = coop_links(g),
        .ship = g.ship,
        .profile = *g.cosmetics,
        .store_in_use = g.run_save,
        .resume_data = g.resume_data,
        .coop_resume_data = g.coop_resume_data,
        .context = step_context_of(g),
        .start_endless = [&g] { g.start_run(-1, RunMode::endless, "normal"); },
        .make_room = [&g] { g.make_room(); },
        .save_checkpoint = [&g] { g.save_checkpoint(); },
        .coop_active = [&g] { return g.coop_active(); },
        .spawn_enemy = enemy_spawner(g),
        .open_upgrades = [&g] { g.open_upgrades(false); },
        .extract_run = [&g] { return g.extract_run(); },
        .unhandled_input = [&g](InputEvent& event) { g.unhandled_input(event); },
        .guest_collision = [&g](Checklist& list) { CoopChecks::guest_collision(g, list); },
    };
}

// Holds both the solo and the co-op base, because crew members are tested in runs of either kind.
// coop_guest is a function since its answer changes once a session has begun or ended, and the
// fleet's name dialog is included so that naming can be driven without the real window flow.
CrewChecks::Links crew_check_links(Main& g) {
    return {
        .play = store_play(g),
        .coop = coop_links(g),
        .profile = *g.cosmetics,
        .career = *g.pilot,
        .crew = *g.crew,
        .crew_links = ComponentLinks::crew(g),
        .hangar = *g.hangar,
        .hangar_screen = g.screens->hangar_screen(),
        .fleet_name_dialog = g.fleet_name_dialog,
        .make_room = [&g] { g.make_room(); },
        .spawn_enemy = enemy_spawner(g),
        .coop_guest = [&g] { return g.coop_guest(); },
    };
}

// Used by the "auto_cloud_gates" scenario, which runs the parallel gate checks as one of its
// parts. The progress bundle comes from OnlineLinks, the same builder that the cloud checks use,
// so both look at the same set of progress parts.
ParallelGateChecks::Links parallel_gate_links(Main& g) {
    return {
        .gates = *g.gates,
        .profile = *g.cosmetics,
        .world = g.world,
        .ship = g.ship,
        .run = g.run,
        .screen = g.state,
        .progress = OnlineLinks::bundle(g),
        .context = step_context_of(g),
        .make_room = [&g] { g.make_room(); },
        .spawn_wave = [&g] { g.spawn_wave(); },
        .retry_run = [&g] { g.retry_run(); },
    };
}

// Serves the profile, class and shop pictures. The room is opened with "sidearm" and "pulse"
// fixed, so a picture chooses the class and nothing else about that equipment. The shop page is
// opened by name, with a separate shortcut for the classes page.
ProfileCaptures::Links profile_capture_links(Main& g) {
    return {
        .profile = *g.cosmetics,
        .hangar = *g.hangar,
        .career = *g.pilot,
        .board = g.leaderboard,
        .verification = g.verification,
        .world = g.world,
        .ship = g.ship,
        .run = g.run,
        .context = step_context_of(g),
        .open_room =
            [&g](const std::string& pilot_class) {
                ProgressionChecks::open_room(g, pilot_class, "sidearm", "pulse");
            },
        .spawn_enemy = enemy_spawner(g),
        .open_classes = [&g] { g.screens->shop_screen().open("classes"); },
        .open_shop = [&g](std::string_view page) { g.screens->shop_screen().open(page); },
    };
}

// A profile capture staged on the links of the game.
CaptureArrangement profile_capture(void (*arrange)(const ProfileCaptures::Links&)) {
    // Adapts a capture that takes links to the registry, which calls with the game. The links are
    // built inside the returned lambda, when the capture runs; at registration there is no game to
    // build them from.
    return [arrange](Main& g) { arrange(profile_capture_links(g)); };
}

// Bundles the staged fight, the roster whose brains are asked for a move, and the game's own wave,
// so the wave check tests what a player would really meet.
RosterChecks::Links roster_check_links(Main& g) {
    return {.fight = fight_links(g), .roster = *g.roster, .spawn_wave = [&g] { g.spawn_wave(); }};
}

// This enemy is tested alone, in co-op and in gate runs, so the bundle holds all three bases. They
// refer to the same game, and what one part of the scenario leaves behind is seen by the next
// unless it is staged anew.
HexanestChecks::Links hexanest_check_links(Main& g) {
    return {
        .fight = fight_links(g),
        .coop = coop_links(g),
        .roster = *g.roster,
        .room_cleared = [&g] { return g.room_cleared(); },
        .coop_guest = [&g] { return g.coop_guest(); },
        .gate_runs = gate_run_links(g),
    };
}

// Differs from the hexanest bundle by leaving out the roster and the gate runs. room_cleared and
// coop_guest are asked at each use, because both answers change while a boss fight goes on.
BossChecks::Links boss_check_links(Main& g) {
    return {
        .fight = fight_links(g),
        .coop = coop_links(g),
        .room_cleared = [&g] { return g.room_cleared(); },
        .coop_guest = [&g] { return g.coop_guest(); },
    };
}

// The values in `stores` stand in the order of ScratchStore::Links: solo store, store in use,
// resume data, screen, options. A scratch store made from them replaces the game's store while the
// check runs and puts it back at the end, so the player's saved run stays out of the cloud test.
// The cloud client itself is not in the bundle; the progress bundle is what the check works with.
CloudChecks::Links cloud_check_links(Main& g) {
    return {
        .profile = *g.cosmetics,
        .career = *g.pilot,
        .hangar = *g.hangar,
        .gates = *g.gates,
        .crew = *g.crew,
        .supplies = *g.supplies,
        .bundle = OnlineLinks::bundle(g),
        .stores = {g.run_save_store, g.run_save, g.resume_data, g.state, *g.prefs},
        .world = g.world,
        .run = g.run,
        .start_run = [&g](std::int64_t seed, RunMode mode,
                          const std::string& difficulty) { g.start_run(seed, mode, difficulty); },
        .extract_run = [&g] { return g.extract_run(); },
    };
}

// Title, detail and the offer of a new endless run are functions, because each follows the chosen
// difficulty and the stored run. The offer is read from the home screen's own control table, so
// the check sees the button's real condition and not a second copy of the rule. The co-op
// difficulty check writes into the same list.
HomeDifficultyChecks::Links home_difficulty_links(Main& g) {
    return {
        .input = player_input_links(g),
        .duel = duel_check_links(g),
        .screen = g.state,
        .difficulty = g.selected_difficulty,
        .touch = *g.web_touch,
        .run = g.run,
        .store = g.run_save,
        .resume_data = g.resume_data,
        .select_difficulty = [&g](const std::string& value) { g.select_difficulty(value); },
        .run_title = [&g] { return g.home_run_title(); },
        .run_detail = [&g] { return g.home_run_detail(); },
        .new_endless_offered = [&g] { return HomeHub::control(HomeHub::Id::new_endless).present(g.screens->home_hub()); },
        .start_run = [&g](std::int64_t seed, RunMode mode,
                          const std::string& difficulty) { g.start_run(seed, mode, difficulty); },
        .make_room = [&g] { g.make_room(); },
        .save_checkpoint = [&g] { return g.save_checkpoint(); },
        .coop_difficulty = [&g](Checklist& list) { CoopChecks::chosen_difficulty(g, list); },
    };
}

// The smoke scenario looks briefly at almost everything, so its bundle mixes two kinds of parts.
// Those dereferenced here, such as the profile, star map, autosave and sound effects, must exist
// when the scenario starts. The online clients, music and options are passed as the game holds
// them. run_checks adds the run part to the same list.
SmokeScenario::Links smoke_links(Main& g) {
    return {
        .screen = g.state,
        .profile = *g.cosmetics,
        .verification = g.verification,
        .muted = g.muted,
        .difficulty = g.selected_difficulty,
        .star_map = *g.star_map,
        .autosave = *g.autosave,
        .options = g.prefs,
        .music = g.music,
        .board = g.leaderboard,
        .updater = g.updater,
        .cloud = g.cloud,
        .account = g.account,
        .crews = g.public_crews,
        .duel = g.duel,
        .sound_effects = *g.sound_effects,
        .audio = g.services().audio,
        .world = g.world,
        .run_checks = [&g](Checklist& list) { SmokeRunChecks::append_run_checks(g, list); },
    };
}

// retire_relay takes the shared pointer by value and moves it on, so the lambda keeps no share of
// its own that could hold the socket alive and spoil the count. The number of closing sockets is
// read at each call, and the limit comes from the game's constant, so the check follows when that
// constant changes.
MemoryCleanupChecks::Links memory_cleanup_links(Main& g) {
    return {
        .duel = duel_check_links(g),
        .options = g.prefs,
        .retire_relay =
            [&g](std::shared_ptr<WebSocketConnection> socket) { g.retire_relay(std::move(socket)); },
        .poll_closing_relays = [&g] { g.poll_closing_relays(); },
        .closing_relays = [&g] { return g.closing_relay_sockets.size(); },
        .closing_relay_limit = Main::CLOSING_RELAY_LIMIT,
        .coop_restarts = [&g](Checklist& list) { CoopChecks::restart_cycle(g, list); },
    };
}

// Joins the duel and options bundles with music, audio and the home logo. Music and logo are
// dereferenced and must exist. frame_step lets the check run whole frames of a length it chooses,
// so nothing depends on the speed of the machine.
ArenaOptionsChecks::Links arena_options_links(Main& g) {
    return {
        .duel = duel_check_links(g),
        .options = options_under_check(g),
        .music = *g.music,
        .audio = g.services().audio,
        .logo = *g.home_logo,
        .screen = g.state,
        .frame_step = [&g](double delta) { g.frame_step(delta); },
    };
}

// click_home sends a position through the same control table that the home screen uses, so a click
// counts only where a control really lies. checker_links is built once with this bundle, for an
// update checker that the scenario sets up itself, while the home targets are asked for again
// whenever they are needed.
UpdateSelfCheck::Links update_check_links(Main& g) {
    return {
        .game = g,
        .updater = g.updater,
        .checker_links = OnlineLinks::updater(g),
        .options = g.prefs,
        .board = g.leaderboard,
        .screen = g.state,
        .home_update_available = [&g] { return g.screens->home_hub().update_available(); },
        .home_targets = [&g] { return g.screens->home_hub().targets(); },
        .click_home = [&g](Vec2 at) { HomeHub::Control::click(HomeHub::CONTROLS, g.screens->home_hub(), at); },
        .start_endless_run = [&g] { g.start_run(-1, RunMode::endless); },
    };
}

// The bank run, sector recap and cleared end are the arrangements that captures use on their own,
// wrapped so the later stagings can reuse them without knowing the whole game. The solo store and
// its resume data are included because such a staging may show a stored run on the home screen.
QaArrangements::Links qa_arrangement_links(Main& g) {
    return {
        .screen = g.state,
        .profile = *g.cosmetics,
        .hangar = *g.hangar,
        .star_map = *g.star_map,
        .solo_store = g.run_save_store,
        .resume_data = g.resume_data,
        .difficulty = g.selected_difficulty,
        .bank_run = [&g](std::int64_t seed, int map) { arrange_banked_run(g, seed, map); },
        .sector_recap = [&g](bool upgrades_open) { arrange_capture_sector_recap(g, upgrades_open); },
        .cleared_end = [&g](std::int64_t seed) { arrange_cleared_end(g, seed); },
        .open_missions = [&g] { g.screens->hangar_screen().open_missions(); },
    };
}

// Nothing but the check moves the game: no world step, no options node reading the pads, no
// request to the service host.
bool hold_still(Main& g) {
    // Refuses before anything is changed: without a profile, or with one that is not marked as
    // held in memory, the check does not start, since it would work on a profile meant to be kept.
    if (!g.cosmetics || !g.cosmetics->memory_only) return false;
    g.verification.testing = true;
    if (g.prefs) g.prefs->set_process(false);
    // The clients have different types, so the array holds them as Node pointers, the base they
    // share. A client that was not created is null and is skipped.
    for (Node* client : std::array<Node*, 4>{g.leaderboard, g.account, g.public_crews, g.updater})
        if (client) client->set_process(false);
    return true;
}

// The game made as a stand-alone check makes it, with `check` to run on it.
std::function<StandAloneScene()> stand_alone_scene(Value (*check)(Main&)) {
    // Each call makes a new game, so two stand-alone checks never share one. The check is a plain
    // function pointer, copied into the lambda, and no game exists until the scene is asked for.
    return [check] {
        auto game = std::make_unique<Main>(GameServices{});
        // The reference is taken before the unique_ptr is moved into the scene. Moving hands over
        // ownership but leaves the game at its address, so the two lambdas stay valid for as long
        // as the scene keeps its game.
        Main& g = *game;
        return StandAloneScene{
            .game = std::move(game),
            .hold_still = [&g] { return hold_still(g); },
            .scenario = [&g, check] { return check(g); },
        };
    };
}
}  // namespace

std::span<const StandAloneCheck> stand_alone_checks() {
    // Static because the function returns a span, which owns nothing: a local array would be gone
    // when the caller reads it. It is built on the first call and lasts until the program ends.
    static const std::array<StandAloneCheck, 2> checks{{
        {"--style-filter-test", "STYLE_FILTER_REPORT=", stand_alone_scene(ShopChecks::style_filters), 15,
         "STYLE_FILTER_TIMEOUT"},
        {"--shop-clarity-test", "SHOP_CLARITY_REPORT=", stand_alone_scene(ShopChecks::shop_clarity), 0, ""},
    }};
    return checks;
}

std::optional<WebTouchCheck::Links> web_touch_game(SceneTree& tree) {
    // The tree takes ownership of the new game, so the links returned below stay valid only while
    // the tree keeps this root.
    tree.set_root(std::make_unique<Main>(GameServices{}));
    auto* g = dynamic_cast<Main*>(tree.root());
    // The root is read back through a dynamic_cast, and a root without options also gives nullopt,
    // because web_touch_check_links dereferences the options node at once.
    if (!g || !g->prefs) return std::nullopt;
    return web_touch_check_links(*g, tree);
}

// Registering only stores names and callables; nothing is staged and no links are built until a
// switch asks for an entry. Checks that take the whole game are registered directly, and those
// that take links go through a small lambda that builds them from the running game. A new check
// needs its entry here under a name of its own.
void register_built_in_checks(SelfChecks& checks) {
    checks.register_scenario("smoke", [](Main& g) { return SmokeScenario::run(smoke_links(g)); });
    checks.register_scenario("stalker_waves", SmokeRunChecks::stalker_waves);
    checks.register_scenario("nightmare", SmokeRunChecks::nightmare);
    checks.register_scenario("progression", SmokeRunChecks::progression);
    checks.register_scenario("enemy_combat", EnemyChecks::enemy_combat);
    checks.register_scenario("actor_collision", EnemyChecks::actor_collision);
    checks.register_scenario("auto_aim", EnemyChecks::auto_aim);
    checks.register_scenario("world_navigation", EnemyChecks::world_navigation);
    checks.register_scenario("map_objects", EnemyChecks::map_objects);
    checks.register_scenario("roster", [](Main& g) { return RosterChecks::roster(roster_check_links(g)); });
    checks.register_scenario("boss_encounter",
                             [](Main& g) { return BossChecks::boss_encounter(boss_check_links(g)); });
    checks.register_scenario("dedeviz",
                             [](Main& g) { return HexanestChecks::dedeviz(hexanest_check_links(g)); });
    checks.register_scenario("bank_chart", BankChartChecks::run);
    checks.register_scenario("progress_cloud",
                             [](Main& g) { return CloudChecks::progress_cloud(cloud_check_links(g)); });
    // The links are filled in place, since no other entry needs this combination. The cloud client
    // is passed as the game holds it, while the profile is dereferenced and must exist.
    checks.register_scenario("player_accounts", [](Main& g) {
        return AccountChecks::player_accounts({.account = g.account,
                                               .cloud = g.cloud,
                                               .profile = *g.cosmetics,
                                               .profile_root = g.profile_root_path});
    });
    // Runs the parallel gate checks as part of this scenario. Their links are built when the
    // callback is called, so they reflect the game as the cloud part has left it by then.
    checks.register_scenario("auto_cloud_gates", [](Main& g) {
        return AutoCloudChecks::auto_cloud_gates({
            .game = g,
            .screen = g.state,
            .cloud = OnlineLinks::cloud(g),
            .progress = OnlineLinks::bundle(g),
            .gate_runs =
                [&g](Checklist& list) { ParallelGateChecks::parallel_runs(parallel_gate_links(g), list); },
        });
    });
    checks.register_scenario("autosave", CheckpointChecks::autosave);
    checks.register_scenario("bank_shop", CheckpointChecks::bank_shop);
    checks.register_scenario("new_gear", GearChecks::new_gear);
    checks.register_scenario("bullet_class", GearChecks::bullet_class);
    checks.register_scenario("classes", ClassChecks::classes);
    checks.register_scenario("class_unlocks", ClassChecks::class_unlocks);
    checks.register_scenario("saves_chat_defense", CheckpointChecks::saves_chat_defense);
    checks.register_scenario("crosshair",
                             [](Main& g) { return CrosshairChecks::crosshair(options_under_check(g)); });
    checks.register_scenario("fullscreen_settings", [](Main& g) {
        return SettingsChecks::fullscreen_settings(options_under_check(g));
    });
    checks.register_scenario("controller_clear", FocusChecks::controller_clear);
    checks.register_scenario("nightmare_selection", [](Main& g) {
        return HomeDifficultyChecks::nightmare_selection(home_difficulty_links(g));
    });
    checks.register_scenario(
        "arenas_options", [](Main& g) { return ArenaOptionsChecks::arenas_options(arena_options_links(g)); });
    // A waiting scenario returns no report. It receives `finish` and hands the report over later,
    // which suits checks that need frames to pass. The callback is moved on, so the check owns it
    // and has to call it on each path that ends the scenario.
    checks.register_waiting_scenario("settings_scroll", [](Main& g, std::function<void(Value)> finish) {
        SettingsChecks::settings_scroll(options_under_check(g), std::move(finish));
    });
    checks.register_scenario("relay_smoke", RelaySmoke::run);
    checks.register_scenario("online_update",
                             [](Main& g) { return UpdateSelfCheck::run(update_check_links(g)); });
    checks.register_scenario("leaderboard_validation", [](Main& g) {
        return LeaderboardChecks::leaderboard_validation(leaderboard_check_links(g));
    });
    checks.register_scenario(
        "rank_refresh", [](Main& g) { return LeaderboardChecks::rank_refresh(leaderboard_check_links(g)); });
    checks.register_scenario("ui_upgrades",
                             [](Main& g) { return UiUpgradeChecks::ui_upgrades(ui_upgrade_check_links(g)); });
    checks.register_scenario("recap_combat",
                             [](Main& g) { return UiUpgradeChecks::recap_combat(ui_upgrade_check_links(g)); });
    checks.register_scenario("memory_cleanup", [](Main& g) {
        return MemoryCleanupChecks::memory_cleanup(memory_cleanup_links(g));
    });
    checks.register_scenario("key_binding", [](Main& g) { return InputChecks::key_binding(g.prefs); });
    checks.register_scenario("input_switch",
                             [](Main& g) { return InputChecks::input_switch(input_switch_links(g)); });
    checks.register_waiting_scenario("audio", [](Main& g, std::function<void(Value)> finish) {
        MusicChecks::audio(music_check_links(g), std::move(finish));
    });
    checks.register_scenario("duel_smoke",
                             [](Main& g) { return DuelChecks::duel_unit(duel_check_links(g)); });
    checks.register_scenario("coop_mode_select", CoopChecks::mode_select);
    checks.register_scenario("coop_mouse_aim",
                             [](Main& g) { return CoopAimChecks::mouse_aim(coop_aim_links(g)); });
    checks.register_scenario("network_quality",
                             [](Main& g) { return NetworkQualityCheck::run(network_quality_links(g)); });
    checks.register_scenario("coop_inputs",
                             [](Main& g) { return CoopInputChecks::run(coop_input_links(g)); });
    checks.register_scenario("coop_penalty",
                             [](Main& g) { return CoopPenaltyChecks::run(coop_penalty_links(g)); });
    checks.register_waiting_scenario("duel_home", [](Main& g, std::function<void(Value)> finish) {
        DuelChecks::duel_home(duel_check_links(g), std::move(finish));
    });
    // Waits for answers over HTTP and so reports through `finish`. The cloud client is
    // dereferenced, which means this scenario needs one to exist. device_links makes a new set of
    // links at each call, so the check can set up further clients on the same game.
    checks.register_waiting_scenario("cloud_http", [](Main& g, std::function<void(Value)> finish) {
        CloudHttpChecks::cloud_http({.game = g,
                                     .cloud = *g.cloud,
                                     .profile = *g.cosmetics,
                                     .screen = g.state,
                                     .device_links = [&g] { return OnlineLinks::cloud(g); }},
                                    std::move(finish));
    });
    checks.register_waiting_scenario("tracklist_audio", [](Main& g, std::function<void(Value)> finish) {
        MusicChecks::tracklist_audio(music_check_links(g), std::move(finish));
    });
    checks.register_scenario("rocket_equipment", RocketEquipmentChecks::rocket_equipment);
    checks.register_scenario("combat_supplies", [](Main& g) {
        return CombatSuppliesChecks::combat_supplies(combat_supplies_links(g));
    });
    checks.register_scenario(
        "supplies_maps", [](Main& g) { return SuppliesMapsChecks::supplies_maps(supplies_maps_links(g)); });
    checks.register_scenario("expansion",
                             [](Main& g) { return ExpansionChecks::expansion(expansion_links(g)); });
    checks.register_scenario("missions",
                             [](Main& g) { return CareerChecks::missions(career_check_links(g)); });
    checks.register_scenario("pilots", [](Main& g) { return CareerChecks::pilots(career_check_links(g)); });
    checks.register_scenario("xp_modes",
                             [](Main& g) { return CareerChecks::xp_modes(career_check_links(g)); });
    checks.register_scenario("crew", [](Main& g) { return CrewChecks::crew(crew_check_links(g)); });
    checks.register_scenario("native_touch",
                             [](Main& g) { return TouchChecks::native_touch(touch_check_links(g)); });
    checks.register_scenario("mobile_layout",
                             [](Main& g) { return TouchChecks::mobile_layout(touch_check_links(g)); });
    checks.register_scenario("mobile_local_save", [](Main& g) {
        return MobileSaveChecks::mobile_local_save(mobile_save_links(g));
    });

    checks.register_capture("--capture-menu", "--capture-menu", as_start_up_left_it);
    checks.register_capture("--capture-rewards", "--capture-rewards",
                            [](Main& g) { CareerChecks::rewards(career_check_links(g)); });
    checks.register_capture("--capture", "--capture", arrange_capture);
    checks.register_capture("--capture-boss", "--capture-boss", arrange_capture_boss);
    checks.register_capture("--capture-upgrade", "--capture-upgrade", arrange_capture_upgrade);
    checks.register_capture("--capture-dead", "--capture-dead", arrange_capture_dead);
    checks.register_capture("--capture-won", "--capture-won", arrange_capture_won);
    checks.register_capture("--capture-paused", "--capture-paused", arrange_capture_paused);
    checks.register_capture("--capture-backgrounds", "--capture-gallery", arrange_capture_backgrounds);
    checks.register_capture("--capture-upgrade-gallery", "--capture-gallery",
                            arrange_capture_upgrade_gallery);
    checks.register_capture("--capture-capped-upgrades", "--capture-menu", arrange_capture_capped_upgrades);
    checks.register_capture("--capture-levelup", "--capture-levelup", arrange_capture_levelup);
    checks.register_capture("--capture-shards", "--capture-shards", arrange_capture_shards);
    checks.register_capture("--capture-roster", "--capture", arrange_capture_roster);
    checks.register_capture("--capture-new-boss", "--capture", arrange_capture_new_boss);
    checks.register_capture("--capture-nightmare", "--capture", arrange_capture_nightmare);
    checks.register_capture("--capture-custom", "--capture", arrange_capture_custom);
    checks.register_capture("--capture-stalker-wave", "--capture-menu", arrange_capture_stalker_wave);
    checks.register_capture("--capture-banked", "--capture-menu", arrange_capture_banked);
    // Collisions and flames last a moment, so both captures are held still once staged; otherwise
    // the world would move on before the frame is taken.
    checks.register_capture("--capture-collision", "--capture-menu", held_still(arrange_capture_collision));
    checks.register_capture("--capture-flames", "--capture-menu", held_still(arrange_capture_flames));
    checks.register_capture("--capture-sector-recap", "--capture-menu", capture_sector_recap);
    checks.register_capture("--capture-map", "--capture-menu", capture_selected_map);
    checks.register_capture("--capture-star-map", "--capture-menu", arrange_capture_star_map);
    checks.register_capture("--capture-heavy-home", "--capture-menu",
                            [](Main& g) { HomeCaptures::heavy_home(*g.hangar, g.state); });
    checks.register_capture("--capture-hangar", "--capture-menu", capture_hangar_page);
    checks.register_capture("--capture-bloodrunner", "--capture-menu",
                            profile_capture(ProfileCaptures::bloodrunner));
    checks.register_capture("--capture-new-style", "--capture-menu",
                            profile_capture(ProfileCaptures::new_style));
    checks.register_capture("--capture-new-attachments", "--capture-menu",
                            profile_capture(ProfileCaptures::new_attachments));
    checks.register_capture("--capture-classes", "--capture-menu",
                            profile_capture(ProfileCaptures::classes_tab));
    checks.register_capture("--capture-bullet-shop", "--capture-menu",
                            profile_capture(ProfileCaptures::bullets_tab));
    checks.register_capture("--capture-profile", "--capture-menu",
                            profile_capture(ProfileCaptures::own_profile));
    checks.register_capture("--capture-leaderboard", "--capture-menu",
                            [](Main& g) { LeaderboardChecks::ranking_capture(leaderboard_capture(g)); });
    checks.register_capture("--capture-crew", "--capture-menu",
                            [](Main& g) { CrewScreenChecks::capture(crew_screen_check_links(g)); });
    checks.register_capture("--capture-rank-formula", "--capture-menu",
                            [](Main& g) { LeaderboardChecks::formula_capture(leaderboard_capture(g)); });
    checks.register_capture("--capture-public-profile", "--capture-menu",
                            profile_capture(ProfileCaptures::public_profile));
    checks.register_capture("--capture-coop", "--capture-coop",
                            [](Main& g) { CoopCaptures::coop_run(coop_capture_links(g)); });
    checks.register_capture("--capture-network-quality", "--capture-menu",
                            [](Main& g) { CoopCaptures::network_quality(coop_capture_links(g)); });
    checks.register_capture("--capture-network-quality-duel", "--capture-menu",
                            [](Main& g) { CoopCaptures::network_quality_duel(coop_capture_links(g)); });
    // The staged volley is in flight, so the world is stopped right after the arrangement, before
    // the rockets can reach their targets.
    checks.register_capture("--capture-modules", "--capture-menu",
                            held_still(RocketEquipmentChecks::arrange_capture_modules));
    checks.register_staging(StagingPoint::AfterBasicCaptures,
                            [](Main& g) { QaArrangements::bank_chart(qa_arrangement_links(g)); });
    // Three stagings share the Last point: the late arrangements, the virtual pad pilot and the
    // pad feed. Each is called with the game and decides for itself what to do, so they have to
    // get along when several are asked for at once.
    checks.register_staging(StagingPoint::Last,
                            [](Main& g) { QaArrangements::run_late(qa_arrangement_links(g)); });
    checks.register_staging(StagingPoint::Last, [](Main& g) { VirtualPadPilot::stage(g, g.state); });
    checks.register_staging(StagingPoint::Last, PadFeed::stage);
    // An adjuster receives the text given with its switch. The number is clamped to 0 to 5, so "7"
    // gives 5 and a text without a number gives 0.
    checks.register_adjuster("--capture-model-hover", [](Main& g, const std::string& value) {
        HomeCaptures::model_hover(g.verification,
                                  static_cast<int>(std::clamp(whole_number_or_zero(value), 0L, 5L)));
    });
    checks.register_adjuster("--capture-model",
                             [](Main& g, const std::string& id) { HomeCaptures::model(*g.cosmetics, id); });
    checks.register_adjuster("--capture-mission-filter", [](Main& g, const std::string& id) {
        HomeCaptures::mission_filter(*g.hangar, id);
    });
    checks.register_adjuster("--capture-mission-page", [](Main& g, const std::string& value) {
        HomeCaptures::mission_sheet(g.screens->hangar_screen(), static_cast<int>(whole_number_or_zero(value)));
    });
    checks.register_adjuster("--capture-crosshair-shape", [](Main& g, const std::string& value) {
        // Goes through set_value with the key and a double, unlike the colour, which is written to
        // its field. The number is clamped to 0 to 5 first, so "9" is stored as 5.
        if (g.prefs)
            g.prefs->set_value("crosshair_shape",
                               static_cast<double>(std::clamp(whole_number_or_zero(value), 0L, 5L)));
        SettingsCaptures::follow_options(g.prefs);
    });
    checks.register_adjuster("--capture-crosshair-color", adjust_crosshair_color);
    checks.register_capture("--capture-options", "--capture-menu",
                            [](Main& g) { SettingsCaptures::options(g.prefs, g.verification); });
    checks.register_capture("--capture-cloud-settings", "--capture-menu",
                            [](Main& g) { CloudChecks::capture_settings(g, g.prefs, g.verification); });
    checks.register_adjuster("--capture-options-tab", [](Main& g, const std::string& value) {
        SettingsCaptures::options_tab(g.prefs, value);
    });
    checks.register_capture("--capture-name", "--capture-menu",
                            [](Main& g) { SettingsCaptures::name(g.prefs, g.verification); });
    checks.register_scenario("cockpit_focus",
                             [](Main& g) { return HomeCaptures::cockpit_focus(cockpit_focus_links(g)); });
    checks.register_capture("--capture-native-touch", "--capture-menu",
                            [](Main& g) { TouchChecks::capture_native_touch(touch_check_links(g)); });
    checks.register_capture("--capture-mobile-clear", "--capture-menu",
                            [](Main& g) { TouchChecks::capture_mobile_clear(touch_check_links(g)); });
    checks.register_capture("--capture-mobile-editor", "--capture-menu",
                            [](Main& g) { TouchChecks::capture_mobile_editor(touch_check_links(g)); });
    checks.register_capture("--capture-mobile-custom", "--capture-menu",
                            [](Main& g) { TouchChecks::capture_mobile_custom(touch_check_links(g)); });
    checks.register_capture("--capture-resume", "--capture-menu", CheckpointChecks::arrange_capture_resume);
    checks.register_scenario("gear_filter", ShopChecks::gear_filter);
    checks.register_scenario("shop_expansion", ShopChecks::shop_expansion);
    checks.register_capture("--capture-shop", "--capture-shop",
                            [](Main& g) { HomeCaptures::shop(g.screens->shop_screen(), 0); });
    checks.register_adjuster("--shop-sheet", [](Main& g, const std::string& value) {
        // The upper bound is the largest int, so the cast in the next line cannot change the
        // number: 5000000000 becomes 2147483647 instead of wrapping, and a negative sheet becomes
        // 0.
        const long sheet = std::clamp(whole_number_or_zero(value), 0L, long{std::numeric_limits<int>::max()});
        HomeCaptures::shop(g.screens->shop_screen(), static_cast<int>(sheet));
    });
    checks.register_capture("--capture-loadout", "--capture-loadout",
                            [](Main& g) { HomeCaptures::loadout(g.screens->shop_screen(), ""); });
    checks.register_adjuster("--gear-filter", [](Main& g, const std::string& value) {
        g.screens->shop_screen().set_shop_gear_filter(value);
    });
    checks.register_capture("--capture-inventory", "--capture-inventory", ShopChecks::inventory);
    // "--capture-gates": the gate screen as a new pilot sees it.
    checks.register_capture("--capture-gates", "--capture-menu", held_still([](Main& g) { g.screens->gate_screen().open(); }));
    // The lambda captures nothing, so it converts to the function pointer that held_still expects;
    // with a capture it would no longer compile. What it needs comes from the game it is called
    // with.
    checks.register_capture("--capture-gate-slots", "--capture-menu", held_still([](Main& g) {
                                GateChecks::capture_gate_slots(*g.gates, *g.cosmetics, g.state);
                            }));
}

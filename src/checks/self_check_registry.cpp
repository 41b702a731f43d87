// Which scenario and which staging each self-check and capture switch runs.

#include "checks/self_check_registry.hpp"

#include <algorithm>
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
#include "checks/crew_checks.hpp"
#include "checks/crew_screen_checks.hpp"
#include "checks/crosshair_checks.hpp"
#include "checks/duel_checks.hpp"
#include "checks/enemy_checks.hpp"
#include "checks/expansion_checks.hpp"
#include "checks/focus_checks.hpp"
#include "checks/gate_checks.hpp"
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
#include "checks/qa_arrangements.hpp"
#include "checks/relay_smoke.hpp"
#include "checks/rocket_equipment_checks.hpp"
#include "checks/roster_checks.hpp"
#include "checks/settings_captures.hpp"
#include "checks/settings_checks.hpp"
#include "checks/shop_checks.hpp"
#include "checks/smoke_run_checks.hpp"
#include "checks/smoke_scenario.hpp"
#include "checks/supplies_maps_checks.hpp"
#include "checks/touch_checks.hpp"
#include "checks/ui_upgrade_checks.hpp"
#include "checks/update_self_check.hpp"
#include "checks/virtual_pad_pilot.hpp"
#include "checks/web_touch_check.hpp"
#include "core/component_links.hpp"
#include "core/input_links.hpp"
#include "core/main.hpp"
#include "core/online_links.hpp"
#include "core/self_checks.hpp"
#include "input/preferences.hpp"
#include "platform/os.hpp"
#include "platform/scene.hpp"
#include "presentation/gate_screen.hpp"
#include "presentation/hud.hpp"
#include "presentation/run_screens.hpp"
#include "presentation/screen_table.hpp"
#include "presentation/shop_screen.hpp"
#include "sectors/space_backdrop.hpp"

namespace {
void as_start_up_left_it(Main&) {}

long whole_number_or_zero(const std::string& text) {
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() ? number : 0;
}

// "--capture-map <map> <path>": the map is clamped; a value that is no number reads as 0.
void capture_selected_map(Main& g) {
    const long map = whole_number_or_zero(Os::argument_value("--capture-map").value_or("0"));
    arrange_capture_map(g,
                        static_cast<int>(std::clamp(map, 0L, static_cast<long>(SpaceBackdrop::COUNT) - 1)));
}

// "--capture-hangar <page> <path>": the page is clamped to 0..4.
void capture_hangar_page(Main& g) {
    const long page = whole_number_or_zero(Os::argument_value("--capture-hangar").value_or("0"));
    HomeCaptures::hangar(g, static_cast<int>(page));
}

// "--capture-crosshair-color": a colour text as the options file holds it; anything else
// leaves the stored colour.
void adjust_crosshair_color(Main& g, const std::string& value) {
    if (const std::optional<Color> color = Color::parse_hex(value); color && g.prefs)
        g.prefs->crosshair_color = color->with_alpha(1.0f);
    SettingsCaptures::follow_options(g.prefs);
}

void capture_sector_recap(Main& g) { arrange_capture_sector_recap(g, Os::has_argument("--recap-upgrades")); }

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

LeaderboardChecks::Capture leaderboard_capture(Main& g) {
    return {
        .board = g.leaderboard, .career = *g.pilot, .profile = *g.cosmetics, .verification = g.verification};
}

// A still capture: the staged scene stands still while it waits for its frame.
CaptureArrangement held_still(void (*arrange)(Main&)) {
    return [arrange](Main& g) {
        arrange(g);
        g.verification.testing = true;
    };
}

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

InputChecks::SwitchLinks input_switch_links(Main& g) {
    return {
        .options = g.prefs,
        .begin_duel = [&g]() -> Duel& {
            g.begin_duel();
            return *g.duel;
        },
        .end_duel = [&g] { g.end_duel(); },
    };
}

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
        .card_area = [&g](int offer) { return RunScreens::card(offer).area(g); },
        .rocket_line = [&g] { return Hud::rocket_line(g); },
        .key_label = [&g](std::string_view action) { return Hud::key_label(g, action); },
    };
}
}  // namespace

OptionsUnderCheck options_under_check(Main& g) {
    return {
        .game = g,
        .options = *g.prefs,
        .make_second = [&g] { return std::make_unique<Preferences>(g, InputLinks::options(g)); },
        .display = g.services().display,
    };
}

std::optional<WebTouchCheck::Links> web_touch_game(SceneTree& tree) {
    tree.set_root(std::make_unique<Main>(GameServices{}));
    auto* g = dynamic_cast<Main*>(tree.root());
    if (!g || !g->prefs) return std::nullopt;
    return web_touch_check_links(*g, tree);
}

void register_built_in_checks(SelfChecks& checks) {
    checks.register_scenario("smoke", SmokeScenario::run);
    checks.register_scenario("stalker_waves", SmokeRunChecks::stalker_waves);
    checks.register_scenario("nightmare", SmokeRunChecks::nightmare);
    checks.register_scenario("progression", SmokeRunChecks::progression);
    checks.register_scenario("enemy_combat", EnemyChecks::enemy_combat);
    checks.register_scenario("actor_collision", EnemyChecks::actor_collision);
    checks.register_scenario("auto_aim", EnemyChecks::auto_aim);
    checks.register_scenario("world_navigation", EnemyChecks::world_navigation);
    checks.register_scenario("map_objects", EnemyChecks::map_objects);
    checks.register_scenario("roster", RosterChecks::roster);
    checks.register_scenario("boss_encounter", BossChecks::boss_encounter);
    checks.register_scenario("dedeviz", HexanestChecks::dedeviz);
    checks.register_scenario("bank_chart", BankChartChecks::run);
    checks.register_scenario("progress_cloud", CloudChecks::progress_cloud);
    checks.register_scenario("player_accounts", [](Main& g) {
        return AccountChecks::player_accounts({.account = g.account,
                                               .cloud = g.cloud,
                                               .profile = *g.cosmetics,
                                               .profile_root = g.profile_root_path});
    });
    checks.register_scenario("auto_cloud_gates", [](Main& g) {
        return AutoCloudChecks::auto_cloud_gates({
            .game = g,
            .screen = g.state,
            .cloud = OnlineLinks::cloud(g),
            .progress = OnlineLinks::bundle(g),
            .gate_runs = [&g](Checklist& list) { ParallelGateChecks::parallel_runs(g, list); },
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
    checks.register_scenario("nightmare_selection", HomeDifficultyChecks::nightmare_selection);
    checks.register_scenario("arenas_options", ArenaOptionsChecks::arenas_options);
    checks.register_waiting_scenario("settings_scroll", [](Main& g, std::function<void(Value)> finish) {
        SettingsChecks::settings_scroll(options_under_check(g), std::move(finish));
    });
    checks.register_scenario("relay_smoke", RelaySmoke::run);
    checks.register_scenario("online_update", UpdateSelfCheck::run);
    checks.register_scenario("leaderboard_validation", [](Main& g) {
        return LeaderboardChecks::leaderboard_validation(leaderboard_check_links(g));
    });
    checks.register_scenario(
        "rank_refresh", [](Main& g) { return LeaderboardChecks::rank_refresh(leaderboard_check_links(g)); });
    checks.register_scenario("ui_upgrades",
                             [](Main& g) { return UiUpgradeChecks::ui_upgrades(ui_upgrade_check_links(g)); });
    checks.register_scenario("recap_combat",
                             [](Main& g) { return UiUpgradeChecks::recap_combat(ui_upgrade_check_links(g)); });
    checks.register_scenario("memory_cleanup", MemoryCleanupChecks::memory_cleanup);
    checks.register_scenario("key_binding", [](Main& g) { return InputChecks::key_binding(g.prefs); });
    checks.register_scenario("input_switch",
                             [](Main& g) { return InputChecks::input_switch(input_switch_links(g)); });
    checks.register_waiting_scenario("audio", [](Main& g, std::function<void(Value)> finish) {
        MusicChecks::audio(music_check_links(g), std::move(finish));
    });
    checks.register_scenario("duel_smoke", DuelChecks::duel_unit);
    checks.register_scenario("coop_mode_select", CoopChecks::mode_select);
    checks.register_scenario("coop_mouse_aim", CoopAimChecks::mouse_aim);
    checks.register_scenario("network_quality", NetworkQualityCheck::run);
    checks.register_scenario("coop_inputs", CoopInputChecks::run);
    checks.register_scenario("coop_penalty", CoopPenaltyChecks::run);
    checks.register_waiting_scenario("duel_home", DuelChecks::duel_home);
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
    checks.register_scenario("combat_supplies", CombatSuppliesChecks::combat_supplies);
    checks.register_scenario("supplies_maps", SuppliesMapsChecks::supplies_maps);
    checks.register_scenario("expansion", ExpansionChecks::expansion);
    checks.register_scenario("missions",
                             [](Main& g) { return CareerChecks::missions(career_check_links(g)); });
    checks.register_scenario("pilots", [](Main& g) { return CareerChecks::pilots(career_check_links(g)); });
    checks.register_scenario("xp_modes",
                             [](Main& g) { return CareerChecks::xp_modes(career_check_links(g)); });
    checks.register_scenario("crew", CrewChecks::crew);
    checks.register_scenario("native_touch",
                             [](Main& g) { return TouchChecks::native_touch(touch_check_links(g)); });
    checks.register_scenario("mobile_layout",
                             [](Main& g) { return TouchChecks::mobile_layout(touch_check_links(g)); });
    checks.register_scenario("mobile_local_save", MobileSaveChecks::mobile_local_save);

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
    checks.register_capture("--capture-collision", "--capture-menu", held_still(arrange_capture_collision));
    checks.register_capture("--capture-flames", "--capture-menu", held_still(arrange_capture_flames));
    checks.register_capture("--capture-sector-recap", "--capture-menu", capture_sector_recap);
    checks.register_capture("--capture-map", "--capture-menu", capture_selected_map);
    checks.register_capture("--capture-star-map", "--capture-menu", arrange_capture_star_map);
    checks.register_capture("--capture-heavy-home", "--capture-menu", HomeCaptures::heavy_home);
    checks.register_capture("--capture-hangar", "--capture-menu", capture_hangar_page);
    checks.register_capture("--capture-bloodrunner", "--capture-menu", ProfileCaptures::bloodrunner);
    checks.register_capture("--capture-new-style", "--capture-menu", ProfileCaptures::new_style);
    checks.register_capture("--capture-new-attachments", "--capture-menu", ProfileCaptures::new_attachments);
    checks.register_capture("--capture-classes", "--capture-menu", ProfileCaptures::classes_tab);
    checks.register_capture("--capture-bullet-shop", "--capture-menu", ProfileCaptures::bullets_tab);
    checks.register_capture("--capture-profile", "--capture-menu", ProfileCaptures::own_profile);
    checks.register_capture("--capture-leaderboard", "--capture-menu",
                            [](Main& g) { LeaderboardChecks::ranking_capture(leaderboard_capture(g)); });
    checks.register_capture("--capture-crew", "--capture-menu", CrewScreenChecks::capture);
    checks.register_capture("--capture-rank-formula", "--capture-menu",
                            [](Main& g) { LeaderboardChecks::formula_capture(leaderboard_capture(g)); });
    checks.register_capture("--capture-public-profile", "--capture-menu", ProfileCaptures::public_profile);
    checks.register_capture("--capture-coop", "--capture-coop", CoopCaptures::coop_run);
    checks.register_capture("--capture-network-quality", "--capture-menu", CoopCaptures::network_quality);
    checks.register_capture("--capture-network-quality-duel", "--capture-menu",
                            CoopCaptures::network_quality_duel);
    checks.register_capture("--capture-modules", "--capture-menu",
                            held_still(RocketEquipmentChecks::arrange_capture_modules));
    checks.register_staging(StagingPoint::AfterBasicCaptures, QaArrangements::bank_chart);
    checks.register_staging(StagingPoint::Last, QaArrangements::run_late);
    checks.register_staging(StagingPoint::Last, [](Main& g) { VirtualPadPilot::stage(g, g.state); });
    checks.register_staging(StagingPoint::Last, PadFeed::stage);
    checks.register_adjuster("--capture-model-hover", [](Main& g, const std::string& value) {
        HomeCaptures::model_hover(g, static_cast<int>(std::clamp(whole_number_or_zero(value), 0L, 5L)));
    });
    checks.register_adjuster("--capture-model", HomeCaptures::model);
    checks.register_adjuster("--capture-mission-filter", HomeCaptures::mission_filter);
    checks.register_adjuster("--capture-mission-page", [](Main& g, const std::string& value) {
        HomeCaptures::mission_sheet(g, static_cast<int>(whole_number_or_zero(value)));
    });
    checks.register_adjuster("--capture-crosshair-shape", [](Main& g, const std::string& value) {
        if (g.prefs)
            g.prefs->set_value("crosshair_shape",
                               static_cast<double>(std::clamp(whole_number_or_zero(value), 0L, 5L)));
        SettingsCaptures::follow_options(g.prefs);
    });
    checks.register_adjuster("--capture-crosshair-color", adjust_crosshair_color);
    checks.register_capture("--capture-options", "--capture-menu",
                            [](Main& g) { SettingsCaptures::options(g.prefs, g.verification); });
    checks.register_capture("--capture-cloud-settings", "--capture-menu", CloudChecks::capture_settings);
    checks.register_adjuster("--capture-options-tab", [](Main& g, const std::string& value) {
        SettingsCaptures::options_tab(g.prefs, value);
    });
    checks.register_capture("--capture-name", "--capture-menu",
                            [](Main& g) { SettingsCaptures::name(g.prefs, g.verification); });
    checks.register_scenario("cockpit_focus", HomeCaptures::cockpit_focus);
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
    checks.register_capture("--capture-shop", "--capture-shop", [](Main& g) { HomeCaptures::shop(g, 0); });
    checks.register_adjuster("--shop-sheet", [](Main& g, const std::string& value) {
        const long sheet = std::clamp(whole_number_or_zero(value), 0L, long{std::numeric_limits<int>::max()});
        HomeCaptures::shop(g, static_cast<int>(sheet));
    });
    checks.register_capture("--capture-loadout", "--capture-loadout",
                            [](Main& g) { HomeCaptures::loadout(g, ""); });
    checks.register_adjuster("--gear-filter", [](Main& g, const std::string& value) {
        g.screens->shop_screen().set_shop_gear_filter(value);
    });
    checks.register_capture("--capture-inventory", "--capture-inventory", ShopChecks::inventory);
    // "--capture-gates": the gate screen as a new pilot sees it.
    checks.register_capture("--capture-gates", "--capture-menu", held_still([](Main& g) { g.screens->gate_screen().open(); }));
    checks.register_capture("--capture-gate-slots", "--capture-menu", held_still([](Main& g) {
                                GateChecks::capture_gate_slots(*g.gates, *g.cosmetics, g.state);
                            }));
}

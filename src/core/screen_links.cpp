/*
 * Connects the drawn parts and screens to the game object by handing each a bundle of its state,
 * its components and callbacks into it. Components written with a star are dereferenced while the
 * bundle is made, so they must exist by then; ones passed without it, such as the options node and
 * the duel, are left for the receiver to test. The callbacks capture the game object by reference,
 * so it must outlive whatever holds them, and they give the answer at the time of the call. The
 * bundles also fix a building order: ship drawing and ammo strip first, then the arena view and
 * HUD, then the run view. Named fields must keep the order in which the receiving struct declares
 * them, or the code does not compile.
 */
#include "core/screen_links.hpp"

#include "core/autosave.hpp"
#include "core/component_links.hpp"
#include "core/main.hpp"
#include "presentation/fleet_name_dialog.hpp"

// duel_fighters is a callback because a duel can begin or end after the bundle is made. It tests
// the duel pointer first and is false in co-op, which uses the same duel object.
ShipDrawing::Links ScreenLinks::ship_drawing(Main& g) {
    return {
        .screen = g.state,
        .profile = *g.cosmetics,
        .hangar = *g.hangar,
        .run = g.run,
        .ship = g.ship,
        .world = g.world,
        .clock = g.clock_time,
        .kit = g.kit,
        .duel_fighters = [&g] { return g.duel && !g.coop_active(); },
    };
}

// Has to be used before hud(), which dereferences the finished strip.
AmmoStrip::Links ScreenLinks::ammo_strip(Main& g) {
    return {
        .supplies = *g.supplies,
        .kit = g.kit,
        .screen = g.state,
        .options = g.prefs,
        .duel = g.duel,
        .coop_active = [&g] { return g.coop_active(); },
    };
}

// The fields are filled by position, so the order of the four components in the inner braces must
// match their declaration. Ship drawing must exist already. hangar_screen calls this as well to
// fill its equipment page.
HangarEquipmentPage::Pieces ScreenLinks::hangar_equipment(const Main& g) {
    return {g.kit, {*g.cosmetics, *g.hangar, *g.supplies, *g.crew}, *g.ship_drawing};
}

// The pilot's own profile is a callback, so it is put together anew at each call and follows
// changes in the career or equipment.
LeaderboardScreen::Links ScreenLinks::leaderboard(Main& g) {
    return {
        .kit = g.kit,
        .career = *g.pilot,
        .board = g.leaderboard,
        .crews = g.public_crews,
        .updater = g.updater,
        .clock = g.clock_time,
        .own_profile = [&g] { return ComponentLinks::pilot_profile(g); },
        .reset_focus = [&g] { g.reset_focus(); },
    };
}

// The skill account is built once, when this runs, unlike the leaderboard's profile callback.
// Notices pass through the game object, which drops them when there is no options node.
SkillsScreen::Links ScreenLinks::skills(Main& g) {
    return {
        .kit = g.kit,
        .account = ComponentLinks::skill_account(g),
        .board = g.leaderboard,
        .options = g.prefs,
        .show_notice = [&g](const std::string& text) { g.show_notice(text); },
        .reset_focus = [&g] { g.reset_focus(); },
    };
}

// Starting from the chart passes -1, so the seed comes from the clock. Because the star map counts
// as a home screen, start_run first stashes a saved solo run, and the player stays on the chart if
// that fails. resume_banked_run hands its result back to the chart.
StarChart::Links ScreenLinks::star_chart(Main& g) {
    return {
        .kit = g.kit,
        .star_map = *g.star_map,
        .backdrop = *g.space_backdrop,
        .screen = g.state,
        .difficulty = g.selected_difficulty,
        .store = g.run_save,
        .clock = g.clock_time,
        .options = g.prefs,
        .reset_focus = [&g](int index) { g.reset_focus(index); },
        .show_notice = [&g](const std::string& text) { g.show_notice(text); },
        .start_endless = [&g] { g.start_run(-1, RunMode::endless); },
        .enter_vault = [&g] { g.enter_vault(); },
        .resume_banked_run =
            [&g](RunSave& store, const std::string& key) { return g.resume_banked_run(store, key); },
    };
}

// No callback for starting a run is handed over; the screen gets the gates component itself. The
// focus callback takes an index, so the screen can choose the control that gets the focus.
GateScreen::Links ScreenLinks::gate_screen(Main& g) {
    return {
        .kit = g.kit,
        .gates = *g.gates,
        .backdrop = *g.space_backdrop,
        .profile = *g.cosmetics,
        .screen = g.state,
        .pointer = g.mouse_position,
        .clock = g.clock_time,
        .options = g.prefs,
        .reset_focus = [&g](int index) { g.reset_focus(index); },
    };
}

// The game object itself is passed as forms_parent, so it has to outlive the forms put under it.
CrewScreen::Links ScreenLinks::crew_screen(Main& g) {
    return {
        .kit = g.kit,
        .hangar = *g.hangar,
        .screen = g.state,
        .forms_parent = g,
        .crews = g.public_crews,
        .board = g.leaderboard,
        .options = g.prefs,
        .reset_focus = [&g] { g.reset_focus(); },
    };
}

// The duel goes in as a pointer, since this screen can be there before a duel is; begin_duel is
// the way to ask for one.
DuelScreens::Links ScreenLinks::duel_screens(Main& g) {
    return {
        .duel = g.duel,
        .pointer = g.mouse_position,
        .options = g.prefs,
        .profile = *g.cosmetics,
        .backdrop = *g.space_backdrop,
        .star_map = *g.star_map,
        .run = g.run,
        .career = *g.pilot,
        .gates = *g.gates,
        .begin_duel = [&g] { g.begin_duel(); },
    };
}

// ==== home-side screens ====

ShopScreen::Links ScreenLinks::shop_screen(Main& g) {
    // The shop gets the profile, hangar, supplies and crew directly, so all four must be made
    // before it.
    return {
        .shop = g.shop,
        .screen = g.state,
        .profile = *g.cosmetics,
        .hangar = *g.hangar,
        .supplies = *g.supplies,
        .crew = *g.crew,
        .options = g.prefs,
        .reset_focus = [&g](int index) { g.reset_focus(index); },
    };
}

// The fleet name dialog is a child of the game object, made on the first rename.
HangarScreen::Links ScreenLinks::hangar_screen(Main& g) {
    return {
        .kit = g.kit,
        .hangar = *g.hangar,
        .supplies = *g.supplies,
        .crew = *g.crew,
        .profile = *g.cosmetics,
        .career = *g.pilot,
        .screen = g.state,
        .clock = g.clock_time,
        .equipment = hangar_equipment(g),
        .reset_focus = [&g](int index) { g.reset_focus(index); },
        .edit_fleet_name =
            [&g] {
                // The test keeps it to one dialog: the first rename creates it and later ones
                // reuse it.
                if (!g.fleet_name_dialog) {
                    g.fleet_name_dialog = &g.add<FleetNameDialog>();
                    // The callback holds a reference to the crew object, not to the pointer in the
                    // game object. Replacing the crew while the dialog lives would leave that
                    // reference dangling.
                    g.fleet_name_dialog->on_saved = [&crew = *g.crew](const std::string& text) {
                        crew.rename(text);
                    };
                }
                // The current name is passed at each opening, so a reused dialog does not start
                // from an old one.
                g.fleet_name_dialog->open(g.crew->crew_name);
            },
    };
}

// The caller supplies the other screens, which must be made first. play_selected decides between
// resuming and starting, while start_run always starts a new run in the given mode. The title,
// detail and resume callbacks compare the saved run with the selected difficulty when called, so
// they follow a change of difficulty at once.
HomeHub::Links ScreenLinks::home_hub(Main& g, HomeHub::Screens screens) {
    return {
        .kit = g.kit,
        .profile = *g.cosmetics,
        .hangar = *g.hangar,
        .career = *g.pilot,
        .backdrop = *g.space_backdrop,
        .star_map = *g.star_map,
        .figures = *g.ship_drawing,
        .autosave = *g.autosave,
        .store = g.run_save,
        .checkpoint = g.resume_data,
        .difficulty = g.selected_difficulty,
        .pointer = g.mouse_position,
        .facing = g.home_facing,
        .clock = g.clock_time,
        .options = g.prefs,
        .board = g.leaderboard,
        .crews = g.public_crews,
        .music = g.music,
        .updater = g.updater,
        .screens = screens,
        .play_selected = [&g] { g.play_selected(); },
        .start_run = [&g](RunMode mode) { g.start_run(-1, mode); },
        .select_difficulty = [&g](const std::string& value) { g.select_difficulty(value); },
        .begin_duel = [&g] { g.begin_duel(); },
        .begin_coop = [&g] { g.begin_coop(); },
        .reset_focus = [&g](int index) { g.reset_focus(index); },
        .resume_selected = [&g] { return g.home_resume_selected(); },
        .run_title = [&g] { return g.home_run_title(); },
        .run_detail = [&g] { return g.home_run_detail(); },
    };
}

// Needs the ammo strip and the autosave. The callbacks for banking and continuing drop the true or
// false result, so the HUD learns of a refusal only through the state it reads. Those methods
// check their own conditions, so a press at the wrong moment, say in an uncleared room, does
// nothing.
Hud::Links ScreenLinks::hud(Main& g) {
    return {
        .kit = g.kit,
        .screen = g.state,
        .run = g.run,
        .ship = g.ship,
        .world = g.world,
        .profile = *g.cosmetics,
        .hangar = *g.hangar,
        .supplies = *g.supplies,
        .career = *g.pilot,
        .gates = *g.gates,
        .ammo = *g.ammo_strip,
        .autosave = *g.autosave,
        .clock = g.clock_time,
        .banner = g.banner,
        .banner_time = g.banner_time,
        .options = g.prefs,
        .duel = g.duel,
        .room_cleared = [&g] { return g.room_cleared(); },
        .boss_level = [&g] { return g.boss_level(); },
        .upgrades_available = [&g] { return g.upgrades_available(); },
        .touch_layout = [&g] { return g.native_touch_layout(); },
        .coop_active = [&g] { return g.coop_active(); },
        .coop_guest = [&g] { return g.coop_guest(); },
        .room_name = [&g] { return g.room_name(); },
        .map_index = [&g] { return g.map_index(); },
        .open_upgrades = [&g] { g.open_upgrades(false); },
        .extract_run = [&g] { g.extract_run(); },
        .interact = [&g] { g.interact_run(); },
        .continue_sector = [&g] { g.continue_sector(); },
    };
}

// Must come after ship drawing and before run_view. map_index is a callback because the map can
// change with the room.
ArenaView::Links ScreenLinks::arena_view(Main& g) {
    return {
        .kit = g.kit,
        .backdrop = *g.space_backdrop,
        .screen = g.state,
        .run = g.run,
        .ship = g.ship,
        .world = g.world,
        .profile = *g.cosmetics,
        .career = *g.pilot,
        .supplies = *g.supplies,
        .crew = *g.crew,
        .gates = *g.gates,
        .ships = *g.ship_drawing,
        .clock = g.clock_time,
        .options = g.prefs,
        .duel = g.duel,
        .crews = g.public_crews,
        .room_cleared = [&g] { return g.room_cleared(); },
        .coop_active = [&g] { return g.coop_active(); },
        .map_index = [&g] { return g.map_index(); },
    };
}

// Joins the finished arena view and HUD, so both must exist. Building it earlier would dereference
// a null pointer.
RunView::Links ScreenLinks::run_view(Main& g) {
    return {
        .arena = *g.arena_view,
        .hud = *g.hud,
        .kit = g.kit,
        .screen = g.state,
        .run = g.run,
        .ship = g.ship,
        .world = g.world,
        .gates = *g.gates,
        .ships = *g.ship_drawing,
        .clock = g.clock_time,
        .shake = g.shake,
        .hit_flash = g.hit_flash,
        .options = g.prefs,
        .duel = g.duel,
        .room_cleared = [&g] { return g.room_cleared(); },
    };
}

// Serves both the upgrade choice and the results. retry_run and return_home give way to an active
// gate first, and resume_coop_bank does nothing unless the host is on the extracted screen, so the
// screen need not repeat those checks. The reroll cost and notice are asked for at each call,
// because a reroll can change them.
RunScreens::Links ScreenLinks::run_screens(Main& g) {
    return {
        .kit = g.kit,
        .screen = g.state,
        .run = g.run,
        .profile = *g.cosmetics,
        .gates = *g.gates,
        .backdrop = *g.space_backdrop,
        .pointer = g.mouse_position,
        .duel = g.duel,
        .room_cleared = [&g] { return g.room_cleared(); },
        .coop_active = [&g] { return g.coop_active(); },
        .coop_guest = [&g] { return g.coop_guest(); },
        .upgrade_pool = [&g] { return g.upgrade_pool(); },
        .reroll_cost = [&g] { return g.reroll_cost(); },
        .reroll_notice = [&g] { return g.reroll_notice(); },
        .reroll_notice_seconds = [&g] { return g.reroll_notice_seconds(); },
        .choose_upgrade = [&g](int index) { g.choose_upgrade(index); },
        .store_upgrades = [&g] { g.store_upgrades(); },
        .reroll_upgrades = [&g] { g.reroll_upgrades(); },
        .extract_run = [&g] { g.extract_run(); },
        .retry_run = [&g] { g.retry_run(); },
        .resume_coop_bank = [&g] { g.resume_coop_bank(); },
        .save_checkpoint = [&g] { g.save_checkpoint(); },
        .apply_run_exit = [&g] { g.apply_run_exit(); },
        .return_home = [&g] { g.return_results_home(); },
    };
}

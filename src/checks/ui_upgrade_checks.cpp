/*
 * Drives one shared game through its screens by key events, direct changes to the run's records
 * and the operations in Links, and notes each expectation in a checklist. The two entry points
 * each run a fixed sequence of checks and return the report, leaving the game on the menu screen.
 * Most steps start a run with a fixed seed, so they do not depend on the run before. The recap
 * sequence is tighter: the upgrade layout needs the cleared room and pending upgrades that the
 * recap step leaves behind. Steps that change the player's name or keys put them back.
 */
#include "checks/ui_upgrade_checks.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "checks/checklist.hpp"
#include "core/verification.hpp"
#include "input/preferences.hpp"
#include "input/settings_panel.hpp"
#include "platform/key_codes.hpp"
#include "platform/ui/line_edit.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/run_screens.hpp"
#include "presentation/sound_effects.hpp"
#include "progression/cosmetics.hpp"
#include "world/damage_rewards.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/upgrades.hpp"
#include "world/world.hpp"
#include "world/world_step.hpp"

namespace {
using Links = UiUpgradeChecks::Links;

constexpr std::int64_t SEED = 74192;
constexpr std::int64_t RECAP_SEED = 88911;
constexpr int INSTALLS_PAST_THE_CAP = 50;
constexpr double NOTICE_SECONDS = 4.0;
constexpr Rect2 CANVAS{0, 0, DrawKit::WIDTH, DrawKit::HEIGHT};

// Clears the enemies and those still queued to spawn, and sets the wave wait far beyond the time
// any check steps the world, so that no new wave interferes.
void empty_room(const Links& g) {
    g.world.enemies.clear();
    g.world.wave_spawn_queue.clear();
    g.run.wave_wait = 999.0;
}

// Sends the key in by the game's handler for unhandled input, so the reaction depends on the
// screen shown at that moment. Only the logical key is filled in, and no release follows.
void press(const Links& g, int logical) {
    InputEvent event{KeyEvent{.logical = logical, .pressed = true}};
    g.unhandled_input(event);
}

// == The 24 upgrades ==

void check_tables(Checklist& list) {
    list.check(Upgrades::NAMES.size() == Upgrades::COUNT && Upgrades::LEVELS.size() == Upgrades::COUNT &&
                   Upgrades::DETAILS.size() == Upgrades::COUNT,
               "the upgrade names, unlock levels and details have 24 entries each");
    // A level of 0 would not break the other checks, so it is ruled out here by itself.
    list.check(std::all_of(Upgrades::LEVELS.begin(), Upgrades::LEVELS.end(), [](int l) { return l >= 1; }),
               "every upgrade unlocks at level 1 or later");
}

// At each level up to the highest unlock, every offer is unlocked and Field repair comes first.
void check_unlock_levels(const Links& g, Checklist& list) {
    g.start_run(SEED, RunMode::endless);
    const int highest = *std::max_element(Upgrades::LEVELS.begin(), Upgrades::LEVELS.end());
    bool unlocked = true, repair_first = true;
    for (int level = 1; level <= highest; ++level) {
        g.run.player_level = level;
        // Offers are rolled twenty times at each level, since one roll shows only a few of the
        // upgrades that could turn up.
        for (int roll = 0; roll < 20; ++roll) {
            // The offers of the last roll go in as the previous ones, as they would when a player
            // rerolls.
            g.roll_offers(g.run.offers);
            // The emptiness test has to come before front(), which is undefined on an empty
            // vector. Once false, the flag stays false for the remaining rolls.
            repair_first =
                repair_first && !g.run.offers.empty() && g.run.offers.front() == Upgrades::FIELD_REPAIR;
            for (int kind : g.run.offers) unlocked = unlocked && Upgrades::LEVELS[kind] <= level;
        }
    }
    list.check(unlocked, "no upgrade is offered below its unlock level");
    list.check(repair_first, "field repair is always offered first");
    // The loop leaves the player at the highest level, so the level goes back to 1 before the
    // effect of a late upgrade is asked for. The position of the highest unlock level in the table
    // is itself the upgrade's kind.
    g.run.player_level = 1;
    list.check(
        !g.upgrade_has_effect(static_cast<int>(std::distance(
            Upgrades::LEVELS.begin(), std::max_element(Upgrades::LEVELS.begin(), Upgrades::LEVELS.end())))),
        "the latest upgrade has no effect at level 1");
}

// Installed past their cap, the rig modules stop at their bounds and leave the pool.
void check_rig_modules(const Links& g, Checklist& list) {
    g.start_run(SEED, RunMode::endless);
    // At a high level, a module's absence from the pool points to its cap and not to an unlock
    // level.
    g.run.player_level = 99;
    bool bounded = true, capped_out = true;
    for (std::size_t i = 0; i < Upgrades::RIG.size(); ++i) {
        const RigKey& row = Upgrades::RIG[i];
        // The rows of the rig table stand in the order of their kinds: row 0 is FIRST_RIG_KIND,
        // row 2 is FIRST_RIG_KIND + 2. Reordering the table without the kinds would test the wrong
        // module.
        const int kind = Upgrades::FIRST_RIG_KIND + static_cast<int>(i);
        // The installs add up within one run, so each later module is tested with all earlier ones
        // already installed.
        for (int n = 0; n < INSTALLS_PAST_THE_CAP; ++n) g.apply_upgrade(kind);
        const double value = Upgrades::rig(g.run, row.id);
        // The epsilon allows for rounding that builds up over many small steps towards a bound.
        bounded = bounded && value >= row.low - Upgrades::EPSILON && value <= row.high + Upgrades::EPSILON;
        const std::vector<int> pool = g.upgrade_pool();
        capped_out = capped_out && std::find(pool.begin(), pool.end(), kind) == pool.end();
    }
    list.check(bounded, "every rig module stays within its bounds after 50 installs");
    list.check(capped_out, "a rig module at its bound is no longer offered");
}

// == Pointer, notices, sounds ==

void check_pointer(const Links& g, Checklist& list) {
    g.start_run(SEED, RunMode::endless);
    const bool in_play = g.pointer_hidden();
    // The screen is set directly, so the check covers how the pointer follows the screen and not
    // how pausing works.
    g.screen = Screen::paused;
    const bool paused = g.pointer_hidden();
    g.screen = Screen::menu;
    const bool home = g.pointer_hidden();
    list.check(in_play && !paused && !home, "the pointer hides in play only, and shows in pause and at home");
}

void check_notices(const Links& g, Checklist& list) {
    g.profile.notice("Checked notice");
    // Time is passed in, so nothing waits. After 3.5 of 4 seconds half a second is left, which in
    // a fade over the last second means an alpha of 0.5; one more second goes past the end and
    // must clear the text.
    g.profile.advance_notice(NOTICE_SECONDS - 0.5);
    const bool fading =
        g.profile.notice() == "Checked notice" && std::abs(g.profile.notice_alpha() - 0.5) < 1e-9;
    g.profile.advance_notice(1.0);
    list.check(fading && g.profile.notice().empty(),
               "a profile notice lasts 4 s and fades over its last second");
}

void check_sounds(const Links& g, Checklist& list) {
    // The game's own conditions: the runner set `testing` before this scenario began.
    const bool silent = !g.sounds.sound("shot", {false, g.verification.testing, false});
    // The testing flag is checked as well, so that silence for some other reason cannot pass for
    // the rule.
    list.check(g.verification.testing && silent, "sound effects are silent while a self-check runs");
    // All three conditions are false here, so the testing rule does not apply and the name alone
    // has to cause the silence.
    const bool unknown = !g.sounds.sound("no_such_sound", {false, false, false});
    list.check(unknown, "an unknown sound name plays nothing");
}

// == Name change ==

// Typed into the focused field, the way the text input reaches it.
void type_into(LineEdit& field, const std::string& text) {
    // Text and Enter are separate events: the first fills the field, the second submits it.
    InputEvent typed{TextInputEvent{text}};
    field.gui_input(typed);
    InputEvent enter{KeyEvent{.physical = KEY_ENTER, .logical = LOGICAL_ENTER, .pressed = true}};
    field.gui_input(enter);
}

// The Player page opens with the profile's name selected; what is typed over it is cleaned,
// kept by the profile, shown back in the field and confirmed on the notice line.
void check_name_change(const Links& g, Checklist& list) {
    Preferences* prefs = g.options;
    SettingsPanel* panel = prefs ? prefs->menu : nullptr;
    // Either the options node or its panel may be absent; both cases end in one named failure
    // instead of a null dereference.
    if (!panel) {
        list.check(false, "the settings panel exists for the name change");
        return;
    }
    // A copy, not a reference, because the profile's name changes below and has to be restored
    // from it.
    const std::string name = g.profile.username;
    prefs->open_player();
    LineEdit& field = *panel->name_edit;
    list.check(panel->shown() && panel->current_tab() == SettingsPanel::PLAYER_TAB && field.has_focus() &&
                   field.selected_text() == g.profile.username,
               "the name change opens the Player page with the current name selected");
    // The whole name is selected, so this replaces it. The outer spaces and the angle brackets
    // fall away, and the underscore and hyphen stay.
    type_into(field, "  <Nova>_Pilot-7  ");
    list.check(g.profile.username == "Nova_Pilot-7" && field.text() == "Nova_Pilot-7",
               "a typed name keeps only letters, digits, underscores, hyphens and inner spaces");
    list.check(prefs->notice() == "Player name saved: Nova_Pilot-7", "the saved name is confirmed");
    // Without selecting again, the nines would be added to the name already in the field instead
    // of replacing it.
    field.select_all();
    type_into(field, std::string(24, '9'));
    list.check(g.profile.username == std::string(20, '9'), "a longer name is cut to 20 characters");
    // Puts the player's own name back before the panel closes.
    g.profile.set_username(name);
    panel->close();
}

// == Results and checkpoint screens ==

void check_results(const Links& g, Checklist& list) {
    g.start_run(SEED, RunMode::endless);
    empty_room(g);
    // Any remaining invulnerability is removed so that the hit counts; its size of a million is
    // meant to exceed any hull.
    g.ship.invulnerable = 0.0;
    DamageRewards::take_damage(g.world, g.ship, g.run, g.step_context(), 1e6);
    list.check(g.screen == Screen::dead, "a fatal hit shows the results");
    press(g, 'r');
    list.check(g.screen == Screen::playing && g.run.room == 1, "R on the results starts the run again");
    // R has begun a new run, so the ship has to die a second time before Escape can be tried on
    // the results.
    empty_room(g);
    g.ship.invulnerable = 0.0;
    DamageRewards::take_damage(g.world, g.ship, g.run, g.step_context(), 1e6);
    press(g, LOGICAL_ESCAPE);
    list.check(g.screen == Screen::menu, "Escape on the results returns home");
}

void check_checkpoint_screen(const Links& g, Checklist& list) {
    g.start_run(SEED, RunMode::endless);
    empty_room(g);
    g.run.room = 3;
    // The room number is set before saving, because the saved sector is what the home card and the
    // resume below must show.
    g.save_checkpoint();
    g.screen = Screen::menu;
    list.check(g.home_run_title() == "RESUME / SECTOR 3", "the home card offers to resume the saved sector");
    g.play_selected();
    list.check(g.screen == Screen::playing && g.run.room == 3,
               "the resume card puts the player back in that sector");
}
}  // namespace

Value UiUpgradeChecks::ui_upgrades(const Links& g) {
    Checklist list;
    check_tables(list);
    check_unlock_levels(g, list);
    check_rig_modules(g, list);
    check_pointer(g, list);
    check_notices(g, list);
    check_sounds(g, list);
    check_name_change(g, list);
    check_results(g, list);
    check_checkpoint_screen(g, list);
    // The last check leaves the game in play, so the menu is shown again for whatever follows.
    g.screen = Screen::menu;
    return list.report();
}

// == Recap and combat labels ==

namespace {
void check_recap(const Links& g, Checklist& list) {
    g.start_run(RECAP_SEED, RunMode::endless);
    empty_room(g);
    // With no enemies left and the last wave reached, one short step of 0.01 is enough for the
    // world to find the room beaten and settle it.
    g.run.wave = g.run.waves_total;
    g.run.player_level = 7;
    // These pending upgrades are what the upgrade screen is opened for in the next check.
    g.run.pending_upgrades = 3;
    step_world(g.world, g.ship, g.run, g.step_context(), 0.01, ShipCommand{{}, g.ship.player + Vec2{300, 0}, false, false});
    list.check(g.room_cleared() && g.screen == Screen::playing, "a room with every wave beaten is cleared");
    // The number of shards sits between the two fixed parts and is not compared. A banner time
    // above 900 means the text stays until the player moves on, not for a few seconds.
    list.check(g.banner.starts_with("LEVEL CLEAR / +") &&
                   g.banner.ends_with(" SHARDS / CONTINUE WHEN READY") && g.banner_time > 900,
               "the clear holds its LEVEL CLEAR banner");
    list.check(g.run.last_bonus.is_dictionary() && g.run.last_bonus.size() > 0,
               "the settled room leaves its bonus for the recap line");
}

void check_upgrade_layout(const Links& g, Checklist& list) {
    g.open_upgrades();
    list.check(g.screen == Screen::upgrade, "the saved upgrades open on a cleared room");
    std::vector<Rect2> rects;
    // Cards go in first and the three footer buttons last; the band check below relies on that
    // order when it takes the last three entries.
    for (std::size_t i = 0; i < g.run.offers.size(); ++i)
        rects.push_back(g.card_area(static_cast<int>(i)));
    for (const RunScreens::UpgradeId id :
         {RunScreens::UpgradeId::later, RunScreens::UpgradeId::reroll, RunScreens::UpgradeId::extract})
        rects.push_back(RunScreens::upgrade(id).rect);
    bool apart = true, inside = true;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        inside = inside && CANVAS.encloses(rects[i]);
        // Starting at i + 1 tests each pair once: six rectangles would give 15 pairs. Cards and
        // buttons are compared with each other as well as among themselves.
        for (std::size_t j = i + 1; j < rects.size(); ++j) apart = apart && !rects[i].intersects(rects[j]);
    }
    list.check(apart && inside, "the offer cards and footer buttons lie apart inside the canvas");
    const bool footer_band = std::all_of(rects.end() - 3, rects.end(),
                                         [](const Rect2& r) { return r.y >= 618 && r.y + r.h <= 680; });
    list.check(footer_band, "the footer buttons lie between y 618 and 680");
    // Closes the upgrade screen again by the game's own operation, so that the next check does not
    // start on it.
    g.store_upgrades();
}

void check_key_migration(const Links& g, Checklist& list) {
    if (!list.check(g.options != nullptr, "the options node exists")) return;
    Preferences& prefs = *g.options;
    // A copy of the whole key table, since the lines below overwrite entries that belong to the
    // player.
    const auto keys = prefs.keys;
    const int version = prefs.keyboard_defaults_version;
    // Version 0 with dash on Space and rockets on R stands for a table saved before the new
    // defaults.
    prefs.keyboard_defaults_version = 0;
    prefs.keys["dash"] = KEY_SPACE;
    prefs.keys["rocket"] = KEY_R;
    prefs.migrate_keyboard_defaults();
    list.check(prefs.keys["dash"] == KEY_SHIFT && prefs.keys["rocket"] == KEY_SPACE &&
                   prefs.keyboard_defaults_version == 1,
               "an old keyboard table moves dash to Shift and rockets to Space");
    // The same old bindings return, but the version is now 1. They must stay, because a player may
    // have chosen them since; the version decides, not the keys.
    prefs.keys["dash"] = KEY_SPACE;
    prefs.keys["rocket"] = KEY_R;
    prefs.migrate_keyboard_defaults();
    list.check(prefs.keys["dash"] == KEY_SPACE, "the migration never runs twice");
    // The restored table also matters to the label check that follows, which expects dash on
    // Shift.
    prefs.keys = keys;
    prefs.keyboard_defaults_version = version;
}

void check_labels(const Links& g, Checklist& list) {
    g.start_run(SEED, RunMode::endless);
    const std::string rocket = g.rocket_line();
    // The expected start is built from the current key label, so the check holds for any rocket
    // binding. The ammunition count after it is not compared.
    list.check(rocket.starts_with("ROCKET [" + g.key_label("rocket") + "] / READY / AMMO "),
               "the rocket line names the rocket key and is ready at the start");
    list.check(g.key_label("dash") == Preferences::binding_label(KEY_SHIFT),
               "dash is on Shift by default");
}
}  // namespace

Value UiUpgradeChecks::recap_combat(const Links& g) {
    Checklist list;
    // The order matters: the recap clears the room the layout check opens its upgrades on, and the
    // migration check restores the keys before the labels are read.
    check_recap(g, list);
    check_upgrade_layout(g, list);
    check_key_migration(g, list);
    check_labels(g, list);
    g.screen = Screen::menu;
    return list.report();
}

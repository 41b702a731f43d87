/*
 * Plays short scripted stretches of a run on the live game and records each expectation in a
 * checklist. A typical check stages a room, empties it of waves, sets the few fields it needs,
 * advances the world by fixed steps and compares exact figures. The gameplay checks share one run:
 * the first stages it and the others take over the ship and room as they were left, so their order
 * matters. The other groups start a run of their own for each check. The equipped weapon and the
 * settings are put back afterwards, while shards paid for kills and clears stay in the profile's
 * wallet.
 */
#include "checks/smoke_run_checks.hpp"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "checks/checklist.hpp"
#include "checks/music_checks.hpp"
#include "checks/progression_checks.hpp"
#include "core/main.hpp"
#include "enemies/enemy_roster.hpp"
#include "input/preferences.hpp"
#include "input/settings_panel.hpp"
#include "platform/build_info.hpp"
#include "platform/input_event.hpp"
#include "platform/key_codes.hpp"
#include "platform/os.hpp"
#include "platform/scene.hpp"
#include "progression/combat_item_defs.hpp"
#include "progression/cosmetics.hpp"
#include "world/run_save.hpp"

namespace {
constexpr std::int64_t SEED = 74192;
constexpr double TICK = 1.0 / 60.0;
constexpr double QUARTER = 0.25;       // a step length that adds up exactly
constexpr int FIRST_ORDINARY_MAP = 0;  // "1-1": no arena, no Hexanest, no battle map

bool near(double a, double b, double tolerance = 1e-6) { return std::abs(a - b) <= tolerance; }

// An Endless run of the given difficulty standing on an ordinary map in the given room.
void stage_room(Main& g, int room, const std::string& difficulty = "normal") {
    g.start_run(SEED, RunMode::endless, difficulty);
    // The map choice and the room number have to be in place before make_room, which builds the
    // room from them. An ordinary room comes out with its wave count still at 0, so the first
    // spawn_wave makes it wave 1; a boss room already holds its boss.
    g.run.run_loadout.set("map_origin", Value(FIRST_ORDINARY_MAP));
    g.run.run_loadout.set("repeat_map", Value(true));
    g.run.room = room;
    g.make_room();
}

// Checks that let time pass with enemies alive keep the ship out of the fight.
void keep_ship_alive(Main& g) { g.ship.invulnerable = 1e9; }

// No enemy, nothing queued and no next wave for a long while.
void hold_waves(Main& g) {
    g.world.enemies.clear();
    g.world.wave_spawn_queue.clear();
    g.run.wave_wait = 999.0;
}

// The aim point is worked out afresh for each step, 300 units ahead of the ship along its facing,
// so it moves with the ship. Each step is a separate world update: many small steps and one long
// step are not interchangeable.
void steps(Main& g, int count, double dt, Vec2 move = {}, bool fire = false, bool dash = false) {
    for (int i = 0; i < count; ++i) g.step_world(dt, move, g.ship.player + g.ship.facing * 300.0, fire, dash);
}

// ---- Gameplay smoke ----

void check_movement(Main& g, Checklist& list) {
    stage_room(g, 1);
    hold_waves(g);
    // Without walls only the arena's edge can stop the ship in the two moves below.
    g.world.walls.clear();
    g.ship.player = {400, 380};
    steps(g, 1, TICK, {1, 1});
    // One tick at 245 units per second is about 4.08 units. Adding both axes at full speed would
    // give about 5.77.
    list.check(near(g.ship.player.distance_to({400, 380}), 245.0 / 60.0),
               "diagonal input moves no faster than straight");
    g.ship.player = {200, 380};
    // A full second at 245 units per second would carry the ship from 200 to -45, so resting at
    // 110 shows that the edge held it.
    steps(g, 60, TICK, {-1, 0});
    list.check(near(g.ship.player.x, 110.0), "holding left stops the ship at the arena's edge");
}

// Uses the run staged by the movement check. The cooldown is zeroed so that the dash can start,
// and its first tick already moves at dash speed: 850 / 60 is about 14.17 units.
void check_dash(Main& g, Checklist& list) {
    g.ship.player = {400, 380};
    g.ship.dash_timer = 0.0;
    steps(g, 1, TICK, {1, 0}, false, true);
    list.check(g.ship.dash_left > 0.0 && g.ship.invulnerable > 0.0 && g.ship.dash_timer > 0.0,
               "a dash runs, grants immunity and starts its cooldown");
    list.check(near(g.ship.player.x, 400.0 + 850.0 / 60.0), "a dash step covers 850 units per second");
}

void check_firing(Main& g, Checklist& list) {
    steps(g, 30, TICK);  // let the dash run out
    g.ship.fire_timer = 0.0;
    // Counts the record ids handed out instead of the bullets in flight, so a round that is
    // already gone still counts. Anything else that took an id during these ticks would upset the
    // figure, which is why the field must stay empty.
    const RecordId before = g.world.next_record_id;
    steps(g, 35, TICK, {}, true);
    list.check(g.world.next_record_id - before == 3, "held fire with the sidearm shoots 3 times in 35 ticks");
}

void check_damage(Main& g, Checklist& list) {
    // Leftover immunity from the dash would swallow the first hit, and a shield would take part of
    // it. The first hit brings the hull from 100 to 88 and starts the grace time; without that,
    // the second would leave 76.
    g.ship.invulnerable = 0.0;
    g.ship.shield = 0.0;
    g.ship.hull = 100.0;
    g.take_damage(12.0);
    g.take_damage(12.0);
    list.check(near(g.ship.hull, 88.0), "a second hit inside the grace time does nothing");
}

void check_waves(Main& g, Checklist& list) {
    hold_waves(g);
    // Being on the last wave with no enemy and nothing queued is enough to clear the room. The 999
    // second wait set by hold_waves does not delay it.
    g.run.wave = g.run.waves_total;
    steps(g, 1, 0.01);
    list.check(g.run.clear_announced && g.run.level_paid,
               "an empty last wave clears and pays the room in one step");
    list.check(g.banner.starts_with("LEVEL CLEAR / +"), "the clear banner is shown");
}

void check_upgrades(Main& g, Checklist& list) {
    // Keeps a choice that is already banked and supplies one when there is none, so the screen has
    // something to offer.
    g.run.pending_upgrades = std::max(g.run.pending_upgrades, 1);
    const int pending = g.run.pending_upgrades;
    const double elapsed = g.run.elapsed;
    g.open_upgrades();
    list.check(g.state == Screen::upgrade && !g.run.offers.empty() && g.run.offers.front() == 2,
               "the upgrade screen opens with Field repair first");
    // Movement and fire are held on purpose: the clock must stay exactly equal even with input
    // coming in.
    steps(g, 5, TICK, {1, 0}, true);
    list.check(g.run.elapsed == elapsed, "the world stands still on the upgrade screen");
    const double max_hull = g.ship.max_hull;
    // The argument is a position in the offers, not an upgrade's id: position 0 holds id 2, Field
    // repair, as checked above.
    g.choose_upgrade(0);
    list.check(g.state == Screen::playing && g.run.pending_upgrades == pending - 1 &&
                   near(g.ship.max_hull, max_hull + 25.0),
               "installing Field repair raises the hull and spends one choice");
}

// ---- Stalker waves ----

void check_stalker_countdown(Main& g, Checklist& list, const std::string& difficulty, double seconds) {
    stage_room(g, 4, difficulty);
    hold_waves(g);
    keep_ship_alive(g);
    g.spawn_wave();
    list.check(g.run.stalker_wave_timer == seconds,
               difficulty + ": a stalker wave in room 4 starts its countdown");
    // Stops one second short of the end: 18 seconds take 68 quarter steps and 14 seconds take 52.
    // The four steps after that bring the timer to exactly zero, because quarters add up without
    // rounding; sixtieths could miss the end by a step.
    steps(g, static_cast<int>((seconds - 1.0) / QUARTER), QUARTER);
    list.check(g.run.wave == 1 && near(g.run.stalker_wave_timer, 1.0),
               difficulty + ": one second before the end, still wave 1");
    // Queued enemies count as survivors too, since they belong to wave 1 even if they have not
    // entered yet. Wave 2 then adds 8 enemies, or 10 on Nightmare, and all of them must be on the
    // field with the queue empty.
    const std::size_t survivors = g.world.enemies.size() + g.world.wave_spawn_queue.size();
    steps(g, 4, QUARTER);
    list.check(g.run.wave == 2, difficulty + ": the countdown forces wave 2");
    list.check(g.world.enemies.size() == survivors + (difficulty == "nightmare" ? 10u : 8u) &&
                   g.world.wave_spawn_queue.empty(),
               difficulty + ": wave 2 joins every survivor of wave 1");
}

void check_quiet_room(Main& g, Checklist& list) {
    stage_room(g, 1);
    hold_waves(g);
    keep_ship_alive(g);
    g.spawn_wave();
    list.check(g.run.stalker_wave_timer < 0.0, "room 1 has no stalker countdown");
    steps(g, 400, QUARTER);
    list.check(g.run.wave == 1, "100 seconds with enemies alive bring no second wave");
    g.world.enemies.clear();
    // Five quarter steps make 1.25 seconds, still inside the 1.4 second gap; the sixth makes 1.5
    // and starts the wave.
    steps(g, 5, QUARTER);
    list.check(g.run.wave == 1, "the gap after a cleared wave lasts 1.4 seconds");
    steps(g, 1, QUARTER);
    list.check(g.run.wave == 2, "the next wave starts 1.4 seconds after the field is cleared");
}

void check_early_clear(Main& g, Checklist& list) {
    stage_room(g, 4);
    hold_waves(g);
    g.spawn_wave();
    g.world.enemies.clear();
    steps(g, 1, QUARTER);
    list.check(g.run.stalker_wave_timer == -1.0, "clearing a stalker wave early turns its countdown off");
    // With the step above this makes 1.5 seconds since the field was emptied, just past the 1.4
    // second gap.
    steps(g, 5, QUARTER);
    list.check(g.run.wave == 2, "then the ordinary 1.4 second gap starts the next wave");
}

void check_final_waves(Main& g, Checklist& list) {
    stage_room(g, 4);
    hold_waves(g);
    // spawn_wave counts up from here, so the wave it brings is the third. The check also asks for
    // a stalker among the enemies: without one, a countdown that stays off would prove nothing.
    g.run.wave = 2;
    g.spawn_wave();
    bool stalker = false;
    for (const Enemy& enemy : g.world.enemies) stalker = stalker || enemy.archetype == EnemyRoster::STALKER;
    list.check(stalker && g.run.stalker_wave_timer == -1.0, "a third wave never arms the countdown");
    // hold_waves is left out here because it would remove the boss that make_room has just placed.
    stage_room(g, 6);
    list.check(g.run.waves_total == 1 && g.run.wave == 1 && g.world.enemies.size() == 1 &&
                   g.world.enemies[0].kind == EnemyKind::boss,
               "a boss room holds one boss in one wave of one");
    list.check(g.run.stalker_wave_timer == -1.0, "a boss room has no countdown");
}

void check_capacity(Main& g, Checklist& list) {
    stage_room(g, 10);
    hold_waves(g);
    // Fills the field to its limit of 22 in two rows of 11, from x 400 to 700 at y 250 and 450.
    // For example, i = 10 stands at (700, 250) and i = 11 at (400, 450). The whole wave of 14 then
    // has to wait in the queue.
    for (int i = 0; i < 22; ++i)
        g.spawn_enemy(EnemyKind::chaser, {400.0 + 30.0 * (i % 11), 250.0 + 200.0 * (i / 11)});
    g.spawn_wave();
    list.check(g.world.enemies.size() == 22 && g.world.wave_spawn_queue.size() == 14,
               "a full field keeps the new wave queued");
    list.check(!g.room_cleared() && !g.extract_run(), "a room with queued enemies is not cleared");
    g.defeat_enemy(0);
    // One tick is enough to refill the freed place: the field is back at 22 and the queue falls
    // from 14 to 13.
    steps(g, 1, TICK);
    list.check(g.world.enemies.size() == 22 && g.world.wave_spawn_queue.size() == 13,
               "one kill lets exactly one queued enemy in");
}

void check_paused_countdown(Main& g, Checklist& list) {
    stage_room(g, 4);
    hold_waves(g);
    g.spawn_wave();
    g.state = Screen::paused;
    // A single step of 10 seconds would leave 8 on the timer if the pause were ignored. The state
    // goes back to playing afterwards, as the pause was set directly.
    steps(g, 1, 10.0);
    list.check(g.run.stalker_wave_timer == 18.0, "a paused run keeps its countdown");
    g.state = Screen::playing;
}

// ---- Nightmare ----

void check_nightmare_enemies(Main& g, Checklist& list) {
    stage_room(g, 1, "nightmare");
    hold_waves(g);
    // Kept as a copy, so the figures checked do not depend on what the next spawn does to the
    // enemy list.
    const Enemy chaser = g.spawn_enemy(EnemyKind::chaser, {700, 380});
    list.check(near(chaser.hp, 95.7) && near(chaser.armor, 0.08),
               "a room 1 chaser has 95.7 hull and 0.08 armor");
    const Enemy gunner = g.spawn_enemy(EnemyKind::gunner, {800, 380});
    list.check(near(gunner.shield, 20.0), "a room 1 gunner carries a 20 point shield");
    stage_room(g, 6, "nightmare");
    list.check(!g.world.enemies.empty() && near(g.world.enemies[0].max_hp, 18000.0),
               "the room 6 boss has 18000 hull");
}

void check_nightmare_wave_cap(Main& g, Checklist& list) {
    // Two rooms far apart show that the wave size has stopped growing. Field and queue are added
    // together, since the cap concerns the whole wave and not just the part that has entered.
    for (const int room : {16, 999}) {
        stage_room(g, room, "nightmare");
        hold_waves(g);
        g.spawn_wave();
        list.check(g.world.enemies.size() + g.world.wave_spawn_queue.size() == 22,
                   "room " + std::to_string(room) + " waves stop at 22 enemies");
    }
}

void check_nightmare_combat(Main& g, Checklist& list) {
    stage_room(g, 1, "nightmare");
    hold_waves(g);
    const Bullet hostile = g.add_bullet({600, 380}, {1, 0}, false, 10.0, 300.0);
    // 300 * 1.15 = 345. The friendly round below is given no speed and flies at the default of 740
    // without the factor.
    list.check(near(hostile.vel.length(), 345.0), "hostile rounds fly 15% faster");
    const Bullet friendly = g.add_bullet({600, 380}, {1, 0}, true, 10.0);
    list.check(near(friendly.vel.length(), 740.0), "the ship's rounds keep their speed");
    g.ship.invulnerable = 0.0;
    g.ship.shield = 0.0;
    g.ship.hull = 100.0;
    g.take_damage(10.0);
    // 10 * 1.35 = 13.5, and with no shield all of it comes off the 100 hull.
    list.check(near(g.ship.hull, 86.5), "a hit of 10 in room 1 takes 13.5 hull");
}

void check_nightmare_timers(Main& g, Checklist& list) {
    stage_room(g, 1, "nightmare");
    hold_waves(g);
    keep_ship_alive(g);
    // spawn_enemy returns the enemy in the world's list, so the timer set here is the one
    // update_enemies counts down. 0.1 seconds at 1.3 times the rate take 0.13 off: 10 becomes
    // 9.87.
    g.spawn_enemy(EnemyKind::chaser, {900, 380}).timer = 10.0;
    g.update_enemies(0.1);
    list.check(near(g.world.enemies[0].timer, 9.87), "enemy attack timers run 1.3 times as fast");
}

// ---- Progression ----

void check_kill_payouts(Main& g, Checklist& list) {
    constexpr int SHARDS[] = {3, 5, 8, 100};
    // The index serves both as the enemy kind and as the place in SHARDS, so the table must follow
    // the enum's order. Each kind gets a fresh room, which starts the run's shards at 0 and puts
    // the new enemy at index 0. The wallet carries over between runs, so only its difference is
    // compared.
    for (int kind = 0; kind < 4; ++kind) {
        stage_room(g, 1);
        hold_waves(g);
        const std::int64_t wallet = g.cosmetics->wallet;
        g.spawn_enemy(static_cast<EnemyKind>(kind), {700, 380});
        g.defeat_enemy(0);
        list.check(
            g.cosmetics->wallet - wallet == SHARDS[kind] && g.run.run_shards == SHARDS[kind],
            "a kind " + std::to_string(kind) + " kill pays " + std::to_string(SHARDS[kind]) + " shards");
    }
    // Reads the world left by the loop's last pass, so the boss has to stay the last kind.
    list.check(g.world.shard_drops.size() == 8, "a boss kill sends 8 shard drops");
}

void check_clear_payout(Main& g, Checklist& list) {
    stage_room(g, 1);
    hold_waves(g);
    g.run.wave = g.run.waves_total;
    g.ship.hull = 50.0;
    g.run.level_seconds = 30.0;
    const std::int64_t wallet = g.cosmetics->wallet;
    g.settle_level();
    // The second call must change nothing: the room pays 66 and banks one choice only once. The
    // clear does not repair the hull either, which stays at 50.
    g.settle_level();
    list.check(g.cosmetics->wallet - wallet == 66 && g.run.pending_upgrades == 1 && near(g.ship.hull, 50.0),
               "half hull after 30 seconds pays 66 once and banks one choice");
}

void check_boss_schedule(Main& g, Checklist& list) {
    stage_room(g, 1);
    for (const int room : {6, 12, 18, 60, 102}) {
        g.run.room = room;
        // Bosses come every sixth room and repeat after 16: room 6 gives entry 0, room 60 entry 9,
        // and room 102 gives (17 - 1) % 16 = 0, the first boss again. Setting the room number is
        // enough, so no room is built.
        const int entry = (room / 6 - 1) % 16;
        list.check(
            g.boss_level() && g.room_name() == EnemyRoster::BOSSES[static_cast<std::size_t>(entry)].name,
            "room " + std::to_string(room) + " meets its boss");
        g.run.room = room + 1;
        list.check(!g.boss_level(), "room " + std::to_string(room + 1) + " is no boss room");
    }
}

void check_weapons(Main& g, Checklist& list) {
    const std::string equipped = g.cosmetics->equipped["weapon"];
    for (const WeaponStats& weapon : CombatItemDefs::WEAPONS) {
        // Equipped before the run is staged, because the ship's damage and cadence are read after
        // staging. The id is written straight into the profile without a purchase, and the
        // player's own choice is put back after the loop.
        g.cosmetics->equipped["weapon"] = std::string(weapon.id);
        stage_room(g, 1);
        hold_waves(g);
        const std::string name(weapon.id);
        list.check(near(g.ship.damage, weapon.damage) && near(g.ship.fire_interval, weapon.interval),
                   name + " takes its damage and cadence");
        // Leaves only the rounds of one shot to count. The pierce check looks at the first round
        // and passes if the shot made none.
        g.world.bullets.clear();
        g.shoot_player();
        list.check(static_cast<int>(g.world.bullets.size()) == weapon.pellets, name + " fires its pattern");
        list.check(g.world.bullets.empty() || g.world.bullets[0].pierce == weapon.pierce,
                   name + " pierces as listed");
    }
    g.cosmetics->equipped["weapon"] = equipped;
}
}  // namespace

void SmokeRunChecks::append_run_checks(Main& g, Checklist& list) {
    check_movement(g, list);
    check_dash(g, list);
    check_firing(g, list);
    check_damage(g, list);
    check_waves(g, list);
    check_upgrades(g, list);
}

Value SmokeRunChecks::stalker_waves(Main& g) {
    Checklist list;
    check_stalker_countdown(g, list, "normal", 18.0);
    check_stalker_countdown(g, list, "nightmare", 14.0);
    check_quiet_room(g, list);
    check_early_clear(g, list);
    check_final_waves(g, list);
    check_capacity(g, list);
    check_paused_countdown(g, list);
    return list.report();
}

Value SmokeRunChecks::nightmare(Main& g) {
    Checklist list;
    list.check(std::string(BuildInfo::VERSION) == "8.9.6.6.0", "the release version is 8.9.6.6.0");
    check_nightmare_enemies(g, list);
    check_nightmare_wave_cap(g, list);
    check_nightmare_combat(g, list);
    check_nightmare_timers(g, list);
    // Reads the run left by the timer check, which is a Nightmare run; a check on another
    // difficulty placed last would break this.
    list.check(g.checkpoint().get("run_difficulty") &&
                   g.checkpoint().get("run_difficulty")->as_string() == "nightmare",
               "the checkpoint keeps the Nightmare difficulty");
    return list.report();
}

namespace {
// Goes straight to the game's own key handling and past the settings page. That is why Escape
// pauses the run here, while the same key given to the preferences opens the settings.
void press_key(Main& g, int logical_key) {
    InputEvent press{KeyEvent{.logical = logical_key, .pressed = true}};
    g.unhandled_input(press);
}

// Escape over a run opens the settings page and keeps the run where it stands; a volume set
// there is saved when the page closes, and read back from the file. The file is the check's
// own, so checks running beside it never read the changed volume.
void check_settings_page(Main& g, Checklist& list) {
    Preferences* prefs = g.prefs;
    if (!prefs || !prefs->menu) {
        list.check(false, "the settings page exists");
        return;
    }
    g.start_run(SEED, RunMode::endless);
    const std::string kept_path = prefs->path;
    const double kept_master = prefs->value("master");
    // The process id keeps checks that run at the same time from sharing a file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("vesk-settings-check-" + std::to_string(Os::process_id()) + ".json");
    prefs->path = file.string();
    InputEvent escape{KeyEvent{.physical = KEY_ESCAPE, .logical = LOGICAL_ESCAPE, .pressed = true}};
    prefs->handle_input(escape);
    list.check(escape.handled && prefs->menu->shown() && g.state == Screen::playing,
               "Escape in a run opens the settings page over it");
    prefs->set_value("master", 0.42);
    prefs->toggle();
    // A second, fresh object has to load the file, so the value cannot come from the memory of the
    // first.
    Preferences reader;
    reader.path = prefs->path;
    list.check(!prefs->menu->shown() && reader.load() && reader.value("master") == 0.42,
               "closing the settings page saves what was set there");
    // The volume goes back while the path still names the temporary file, so a save caused by this
    // would not put anything into the player's own settings file.
    prefs->set_value("master", kept_master);
    prefs->path = kept_path;
    std::filesystem::remove(file);
}

// Escape pauses and resumes; the world stands still while paused; Q leaves for home with
// the run kept for resuming.
void check_pause(Main& g, Checklist& list) {
    g.start_run(74192, RunMode::endless);
    press_key(g, LOGICAL_ESCAPE);
    const bool paused = g.state == Screen::paused;
    const double clock = g.run.elapsed;
    g.step_world(SceneTree::PHYSICS_DT, Vec2{1, 0}, g.ship.player + Vec2{300, 0}, true, false);
    list.check(paused && g.run.elapsed == clock, "Escape pauses the run and the world stands still");
    press_key(g, LOGICAL_ESCAPE);
    list.check(g.state == Screen::playing, "Escape again resumes the run");
    // The run is playing again at this point, so it must be paused once more before Q can act on
    // the pause screen.
    press_key(g, LOGICAL_ESCAPE);
    press_key(g, 'q');
    list.check(g.state == Screen::menu && g.home_resume_selected(),
               "Q on the pause screen goes home and keeps the run");
}
}  // namespace

Value SmokeRunChecks::progression(Main& g) {
    Checklist list;
    check_kill_payouts(g, list);
    check_clear_payout(g, list);
    check_boss_schedule(g, list);
    check_weapons(g, list);
    ProgressionChecks::purchases_and_unlock_levels(g, list);
    ProgressionChecks::deployables(g, list);
    ProgressionChecks::profile_reload_and_backup(g, list);
    MusicChecks::tracks(g.music, g.prefs, list);
    check_settings_page(g, list);
    check_pause(g, list);
    return list.report();
}

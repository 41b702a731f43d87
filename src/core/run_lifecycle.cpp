// The run from the home hub's request to the results screen: the difficulty choice, a new
// run with every run field reset, the home hub's play and resume texts, the results
// screen's actions, banking, and the small rules other parts ask of the run.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "core/main.hpp"
#include "enemies/crew.hpp"
#include "enemies/enemy_roster.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "platform/crypto.hpp"
#include "platform/text_case.hpp"
#include "progression/classes.hpp"
#include "progression/combat_item_defs.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/jump_gate.hpp"
#include "sectors/star_map.hpp"
#include "world/run_save.hpp"
#include "world/upgrades.hpp"

namespace {
// A clock seed is the remainder by this number, so it lies between 0 and 999998.
constexpr std::int64_t SEED_MODULUS = 999999;
constexpr std::size_t RUN_KEY_BYTES = 8;
constexpr const char* PRESERVE_FAILED = "Could not preserve the previous run. Check storage and retry.";
constexpr const char* BANK_FAILED = "Could not save the banked run. Please retry.";

// The match is exact, including case.
bool is_difficulty(const std::string& value) {
    return std::find(Run::DIFFICULTIES.begin(), Run::DIFFICULTIES.end(), value) != Run::DIFFICULTIES.end();
}

// An empty record stands for no saved run.
bool has_entries(const Value& record) { return record.size() > 0; }

// A missing key and a value that is not a string both give the fallback; an empty string is
// returned as it is.
std::string text_or(const Value& record, std::string_view key, std::string_view fallback) {
    const Value* value = record.get(key);
    return value && value->is_string() ? value->as_string() : std::string(fallback);
}

// Eight random bytes become sixteen hex digits. If no random bytes can be had the key is empty,
// and start_run carries on with it.
std::string new_run_key() {
    const std::optional<Bytes> bytes = Crypto::random_bytes(RUN_KEY_BYTES);
    return bytes ? Crypto::hex(*bytes) : std::string();
}

// Files the saved run in the library of banked runs; on failure the store's notice, or a
// general one, tells the player, and nothing of the current state changes.
bool stash_saved_run(Main& g) {
    if (g.run_save->stash(g.resume_data)) return true;
    g.show_notice(g.run_save->notice.empty() ? PRESERVE_FAILED : g.run_save->notice);
    return false;
}

// Needs run_weapon and run_ability to be chosen already, because damage, fire interval and pulse
// cooldown come from them. Mode, difficulty, seed, class and run key are not touched here;
// start_run sets them. The values are the bare base that the class and the hangar are then applied
// to, so a new run field has to be reset here or it carries over from the last run.
void reset_run_fields(Main& g) {
    g.run.room = 1;
    g.run.wave = 0;
    g.run.elapsed = 0.0;
    g.run.kills = g.run.score = 0;
    g.run.player_level = 1;
    g.run.xp = g.run.pending_upgrades = 0;
    g.run.upgrade_advances = true;
    g.run.offers.clear();
    g.run.upgrades.clear();
    g.run.rig_mods = Upgrades::RIG_DEFAULTS;
    g.run.run_rerolls = g.run.run_secured = g.run.run_shards = 0;
    g.set_reroll_notice("");
    g.world.shard_drops.clear();
    g.world.shard_flash = 0.0;
    g.world.shard_collected = 0;
    g.ship.booster_hull_bonus = g.ship.booster_shield_bonus = 0.0;
    g.ship.max_hull = g.ship.hull = 100.0;
    g.ship.shield = g.ship.max_shield = g.ship.armor = g.ship.shield_delay = 0.0;
    const WeaponStats weapon = CombatItemDefs::weapon(g.run.run_weapon);
    g.ship.damage = weapon.damage;
    g.ship.fire_interval = weapon.interval;
    g.ship.dash_cooldown = 1.7;
    g.ship.split_shot = g.ship.piercing = g.ship.ricochet = g.ship.siphon = false;
    g.ship.move_speed = 245.0;
    g.ship.pulse_cooldown = CombatItemDefs::ability_wait(g.run.run_ability);
}

}  // namespace

// ---- Small run rules ----

bool Main::coop_guest() const { return coop_active() && duel->mode == DuelMode::client; }

// In a gate only the last room counts, and the battle map is not asked. Elsewhere it is each room
// whose number divides by BOSS_ROOM_EVERY, except on a battle map, where pilots are fought
// instead.
bool Main::boss_level() const {
    if (gates->active()) return run.room == GalaxyGates::LAST_ROOM;
    return run.room % Run::BOSS_ROOM_EVERY == 0 && !crew->battle_map();
}

std::string Main::room_name() const {
    if (gates->active()) {
        char text[64];
        // The name is copied into a std::string because %s needs a terminated text; the temporary
        // lives until the call ends.
        std::snprintf(text, sizeof text, "%s GATE / WAVE %d", std::string(gates->current().name).c_str(),
                      run.room);
        return text;
    }
    if (boss_level())
        return std::string(
            EnemyRoster::BOSSES[static_cast<std::size_t>(EnemyRoster::boss_for_room(run.room))].name);
    // Rooms count from 1 and the names repeat: with N names, room 1 and room N + 1 both take the
    // first. A room below 1 could give a negative remainder and so an index out of range.
    return ROOM_NAMES[static_cast<std::size_t>((run.room - 1) % static_cast<int>(ROOM_NAMES.size()))];
}

int Main::map_index() const { return StarMap::map_for(run.run_mode, run.room, run.run_loadout); }

// The fallback serves only while there is no options node; otherwise the node's value is returned.
double Main::option_value(std::string_view name, double fallback) const {
    return prefs ? prefs->value(name) : fallback;
}

// The focus ring of the screen goes back to its first control here once focus navigation
// exists.
void Main::reset_focus(int index) {
    if (!prefs) return;
    prefs->focus.reset();
    // Set after the reset, so the requested index is the one that stands.
    prefs->focus.nav_index = index;
}

// Without an options node the text is dropped.
void Main::show_notice(const std::string& text) {
    if (prefs) prefs->show_notice(text);
}

// ---- The home hub ----

void Main::select_difficulty(const std::string& value) {
    // Ignored away from the home hub and for unknown names. The choice holds in memory even
    // without an options node; it is just not saved.
    if (state != Screen::menu || !is_difficulty(value)) return;
    selected_difficulty = value;
    if (!prefs) return;
    // Options hold numbers, so nightmare is stored as 1 and anything else as 0.
    prefs->set_value("difficulty", value == "nightmare" ? 1.0 : 0.0);
    prefs->save();
}

// A saved run is offered only under its own difficulty, and a record without one counts as normal.
// With a nightmare run saved and normal selected this is false, so play starts a new run.
bool Main::home_resume_selected() const {
    return has_entries(resume_data) &&
           text_or(resume_data, "run_difficulty", "normal") == selected_difficulty;
}

// A saved run of the other difficulty is not lost by starting anew: start_run stashes it first.
void Main::play_selected() {
    if (state != Screen::menu) return;
    if (home_resume_selected())
        enter_vault();
    else
        start_run(-1, RunMode::endless, selected_difficulty);
}

std::string Main::home_run_title() const {
    if (!home_resume_selected()) return "PLAY / " + text_case::upper(selected_difficulty);
    const Value* saved_room = resume_data.get("room");
    char text[48];
    // A record without a room is shown as sector 1.
    std::snprintf(text, sizeof text, "RESUME / SECTOR %d",
                  static_cast<int>(saved_room ? saved_room->as_int(1) : 1));
    return text;
}

std::string Main::home_run_detail() const {
    const std::string difficulty = text_case::capitalised(selected_difficulty);
    if (!home_resume_selected()) return "Start Endless / " + difficulty;
    // Only the stored text "classic" reads as Six Sectors; a missing mode reads as Endless.
    const bool six = text_or(resume_data, "run_mode", "endless") == "classic";
    return difficulty + " / " + (six ? "Six Sectors" : "Endless");
}

// ---- Starting a run ----

void Main::start_run(std::int64_t seed_value, std::optional<RunMode> mode, const std::string& difficulty) {
    // Starting from the hub, the star map or the gates would replace a saved solo run, so it is
    // stashed first. If that fails the start is given up before any run field changes. A retry
    // from the results screen does not stash.
    const bool from_home = state == Screen::menu || state == Screen::star_map || state == Screen::gates;
    if (from_home && !coop_active() && has_entries(resume_data) && !stash_saved_run(*this)) return;
    // An unknown difficulty falls back to the one selected on the hub.
    run.run_difficulty = is_difficulty(difficulty) ? difficulty : selected_difficulty;
    run.run_achievement_id = new_run_key();
    run.run_bosses = 0;
    // Without a mode the previous run's mode stays.
    if (mode) run.run_mode = *mode;
    // Must follow the stash above, which still needs the saved record.
    clear_checkpoint(true);
    // Weapon and ability are fixed for the run here, with a default for an empty slot, and must be
    // set before reset_run_fields reads them.
    run.run_weapon = cosmetics->equipped.contains("weapon") ? cosmetics->equipped.at("weapon")
                                                            : std::string(CombatItemDefs::DEFAULT_WEAPON);
    run.run_ability = cosmetics->equipped.contains("ability") ? cosmetics->equipped.at("ability")
                                                              : std::string(CombatItemDefs::DEFAULT_ABILITY);
    run.run_class = cosmetics->selected_class();
    // Any negative seed, such as the usual -1, asks for one from the clock; 0 is a valid seed.
    run.run_seed =
        seed_value >= 0 ? seed_value : static_cast<std::int64_t>(std::time(nullptr)) % SEED_MODULUS;
    // Seeded before make_room, which draws the cover and enemies from this generator.
    rng.seed(static_cast<std::uint64_t>(run.run_seed));
    reset_run_fields(*this);
    // The class and the hangar build on the base values, so neither call may move above the reset.
    Classes::apply_vault(ship, run.run_class);
    hangar->apply();
    ship.pulse_timer = ship.pulse_ring = 0.0;
    run.upgrades.clear();
    world.particles.clear();
    shake = 0.0;
    // The state is set before the room is built, and the checkpoint is written last so that it
    // holds the finished room.
    state = Screen::playing;
    make_room();
    save_checkpoint();
}

// ---- The results screen ----

void Main::retry_run() {
    // A gate handles its own retry. A banked solo run is reopened through the vault; anything else
    // starts afresh with the same mode and difficulty but a new clock seed.
    if (gates->active()) {
        gates->retry();
        return;
    }
    if (state == Screen::extracted && has_entries(resume_data)) {
        enter_vault();
        return;
    }
    start_run(-1, run.run_mode, run.run_difficulty);
}

void Main::return_results_home() {
    // The gate is asked before the state check, so it leaves from any screen. In co-op, leaving is
    // handed to the duel and the state is not set here.
    if (gates->active()) {
        gates->leave();
        return;
    }
    if (state != Screen::dead && state != Screen::won && state != Screen::extracted) return;
    if (coop_active()) {
        duel->leave_duel();
        return;
    }
    state = Screen::menu;
}

// Only the host can undo a team bank. It reverses the state and duel screen set by extract_run and
// sends the guest a snapshot. The banked record is left alone here; continue_sector drops it
// through forget_coop_run.
void Main::resume_coop_bank() {
    if (!coop_active() || coop_guest() || state != Screen::extracted) return;
    state = Screen::playing;
    duel->screen = DuelScreen::fight;
    run.clear_announced = true;  // the cleared room is neither settled nor announced again
    reset_focus();
    show_banner("TEAM RUN RESUMED / CONTINUE WHEN READY", 999.0);
    duel->send_snapshot(true);
}

// ---- Jumps ----

bool Main::jump(int target) {
    // JumpGate gets the game's actions as callbacks, so it can run the trip without knowing the
    // game object. They capture this and are used during the call below.
    const JumpGate::JumpSteps steps{
        .allowed =
            [this] {
                // The same conditions as continue_sector, and in addition no jumping inside a
                // gate.
                return !gates->active() && state == Screen::playing && room_cleared() && !coop_guest();
            },
        .settle_level = [this] { settle_level(); },
        .forget_coop_bank = [this] { forget_coop_run(); },
        .make_room = [this] { make_room(); },
        .show_banner = [this](std::string text, double seconds) { show_banner(std::move(text), seconds); },
        .save_checkpoint = [this] { save_checkpoint(); },
    };
    return JumpGate::travel(run, ship, *star_map, steps, target);
}

// ---- Banking ----

bool Main::extract_run() {
    // Banking also works from the upgrade screen, but needs a cleared room and is refused to a
    // guest.
    if ((state != Screen::playing && state != Screen::upgrade) || !room_cleared() || coop_guest())
        return false;
    // Settled and marked as announced before the save, so the record holds the settled level.
    settle_level();
    run.clear_announced = true;
    const Screen previous = state;
    state = Screen::playing;  // a run banked from the upgrade screen is saved as a playing run
    const bool written = coop_active() ? save_run(*coop_run_save) : bank_run(*run_save);
    if (!written) {
        // A failed write brings back the former screen, so the player can retry. The settling and
        // the announced mark remain.
        state = previous;
        cosmetics->notice(BANK_FAILED);
        return false;
    }
    // Recorded only once the write has succeeded.
    hangar->record_bank();
    (coop_active() ? coop_resume_data : resume_data) = checkpoint();
    // Changed after checkpoint() has been taken, so the copy in memory is also that of a playing
    // run.
    state = Screen::extracted;
    record_model_progress(true);
    world.bullets.clear();
    // A co-op bank ends the match for both; the guest hears of it reliably.
    if (coop_active()) {
        duel->screen = DuelScreen::match_over;
        duel->send_snapshot(true);
    }
    return true;
}

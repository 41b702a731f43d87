#include "checks/progression_checks.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "checks/checklist.hpp"
#include "core/main.hpp"
#include "platform/os.hpp"
#include "progression/cosmetics.hpp"
#include "world/run_checkpoint.hpp"

namespace {
namespace fs = std::filesystem;

constexpr std::int64_t SEED = 74192;
constexpr int ORDINARY_MAP = 0;  // "1-1"

bool near(double a, double b) { return std::abs(a - b) <= 1e-6; }

bool owns(const Main& g, const std::string& id) { return g.cosmetics->owns(id); }

// == Purchases and unlock levels ==

void check_locked_gear(Main& g, Checklist& list) {
    Cosmetics& profile = *g.cosmetics;
    profile.highest_level = 1;
    profile.wallet = 1000;
    const bool bought = profile.acquire("carbine");
    list.check(!bought && profile.wallet == 1000 && !owns(g, "carbine") &&
                   profile.notice() == "Reach equipment unlock level 5 to unlock Vector Carbine.",
               "gear above the unlock level is refused with its notice and costs nothing");
    profile.record_level(5);
    profile.record_level(3);
    list.check(profile.highest_level == 5, "the unlock level rises with a higher level and never falls");
}

void check_short_wallet(Main& g, Checklist& list) {
    Cosmetics& profile = *g.cosmetics;
    profile.wallet = 100;
    const bool bought = profile.acquire("carbine");
    list.check(!bought && profile.wallet == 100 && profile.notice() == "Need 150 more Vesk Shards.",
               "a purchase the wallet cannot pay is refused with the shortfall");
}

void check_purchase(Main& g, Checklist& list) {
    Cosmetics& profile = *g.cosmetics;
    profile.wallet = 1000;
    const bool bought = profile.acquire("carbine");
    list.check(
        bought && profile.wallet == 750 && owns(g, "carbine") && profile.equipped["weapon"] == "carbine",
        "an unlocked purchase pays the price, owns and equips the item");
    profile.acquire("sidearm");
    const bool again = profile.acquire("carbine");
    list.check(again && profile.wallet == 750 && profile.equipped["weapon"] == "carbine",
               "equipping an owned item again costs nothing");
    g.start_run(SEED, RunMode::endless, "normal");
    list.check(g.run.run_weapon == "carbine", "the next run flies the equipped weapon");
    profile.acquire("sidearm");
}

void check_levels_raise_the_unlock_level(Main& g, Checklist& list) {
    g.start_run(SEED, RunMode::endless, "normal");
    g.cosmetics->highest_level = 1;
    g.grant_xp(100 + 140 + 180 + 220);  // levels 1 to 5
    list.check(g.run.player_level == 5 && g.cosmetics->highest_level == 5,
               "reaching level 5 in a run raises the equipment unlock level to 5");
}

// == Deployables ==

void check_mines(Main& g, Checklist& list) {
    ProgressionChecks::open_room(g, "standard", "sidearm", "mines");
    g.activate_pulse();
    g.activate_pulse();
    list.check(g.world.deployables.size() == 1 && near(g.ship.pulse_timer, g.ship.pulse_cooldown) &&
                   g.ship.pulse_cooldown > 0.0,
               "two mine activations in a row leave one mine and the cooldown running");
    const std::int64_t wallet = g.cosmetics->wallet;
    g.spawn_enemy(EnemyKind::chaser, g.world.deployables.front().pos + Vec2{40, 0});
    g.update_deployables(0.1);
    list.check(g.world.enemies.size() == 1 && g.world.deployables.size() == 1,
               "an arming mine leaves a nearby enemy alone");
    g.update_deployables(0.5);
    list.check(g.world.enemies.empty() && g.world.deployables.empty() && g.cosmetics->wallet == wallet + 3,
               "the armed mine goes off once, destroys the chaser and pays its 3 shards");
}

void check_turret(Main& g, Checklist& list) {
    ProgressionChecks::open_room(g, "standard", "sidearm", "turret");
    g.activate_pulse();
    list.check(g.world.deployables.size() == 1 && g.world.deployables.front().kind == DeployableKind::turret,
               "the turret ability deploys a turret");
    g.spawn_enemy(EnemyKind::gunner, g.world.deployables.front().pos + Vec2{150, 0});
    g.world.bullets.clear();
    g.update_deployables(0.01);
    list.check(g.world.bullets.size() == 1 && g.world.bullets.front().friendly,
               "a turret fires at an enemy 150 units away");
    g.state = Screen::paused;
    const double life = g.world.deployables.front().life;
    g.update_deployables(3.0);
    list.check(g.world.deployables.size() == 1 && g.world.deployables.front().life == life,
               "a paused run freezes its deployables");
    g.state = Screen::playing;
    g.world.enemies.clear();
    g.update_deployables(11.0);
    list.check(g.world.deployables.empty(), "the turret is gone after its life");
    g.ship.pulse_timer = 0.0;
    g.activate_pulse();
    g.make_room();
    list.check(g.world.deployables.empty(), "building the next room removes all deployables");
}

// == Profile reload and backup ==

void overwrite(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

void check_reload(Main& g, Checklist& list, const ScratchProfileFile& scratch) {
    Cosmetics& profile = *g.cosmetics;
    profile.run_at_risk = profile.duel_at_risk = 0;
    profile.wallet = 321;
    profile.highest_level = 7;
    const bool named = profile.set_username("Reload Pilot");
    profile.wallet = 0;
    profile.highest_level = 1;
    profile.username = "";
    profile.load_profile();
    list.check(
        named && profile.wallet == 321 && profile.highest_level == 7 && profile.username == "Reload Pilot",
        "a saved profile reloads its wallet, unlock level and name");
    list.check(fs::exists(scratch.file()), "the profile file is written beside the other files");
}

void check_backup(Main& g, Checklist& list, const ScratchProfileFile& scratch) {
    Cosmetics& profile = *g.cosmetics;
    profile.wallet = 500;
    profile.save();
    profile.wallet = 600;
    profile.save();  // the file holds 600, its backup 500
    overwrite(scratch.file(), "{ not a profile");
    profile.wallet = 0;
    profile.load_profile();
    list.check(
        profile.wallet == 500 && profile.notice().starts_with("Recovered saved cosmetics from backup."),
        "a damaged profile file falls back to its backup with a notice");
    overwrite(scratch.file(), "{ not a profile");
    overwrite(fs::path(scratch.file().string() + ".bak"), "[]");
    profile.wallet = 77;
    profile.load_profile();
    list.check(profile.wallet == 77, "with both files damaged the profile in play stays as it is");
}
}  // namespace

ScratchProfileFile::ScratchProfileFile(Cosmetics& profile_in_play)
    : profile(profile_in_play),
      kept_path(profile_in_play.path),
      kept_memory_only(profile_in_play.memory_only) {
    folder = fs::temp_directory_path() / ("vesk-profile-check-" + std::to_string(Os::process_id()));
    std::error_code code;
    fs::remove_all(folder, code);
    made = fs::create_directories(folder, code);
    profile.path = file().string();
    profile.memory_only = !made;
}

ScratchProfileFile::~ScratchProfileFile() {
    profile.path = kept_path;
    profile.memory_only = kept_memory_only;
    std::error_code code;
    fs::remove_all(folder, code);
}

void ProgressionChecks::fresh_profile(Cosmetics& profile, bool counters_at_caps) {
    const std::string path = profile.path;
    profile = Cosmetics{};
    profile.path = path;
    profile.memory_only = true;
    if (counters_at_caps) profile.achievements = Cosmetics::ACHIEVEMENT_CAPS;
}

void ProgressionChecks::open_room(Main& g, const std::string& pilot_class, const std::string& weapon,
                                  const std::string& ability) {
    g.cosmetics->equipped["class"] = pilot_class;
    g.cosmetics->equipped["weapon"] = weapon;
    g.cosmetics->equipped["ability"] = ability;
    g.state = Screen::playing;  // a start from a run screen files nothing in the library
    g.start_run(SEED, RunMode::endless, "normal");
    g.run.run_loadout.set("map_origin", Value(ORDINARY_MAP));
    g.run.run_loadout.set("repeat_map", Value(true));
    g.make_room();
    g.world.enemies.clear();
    g.world.wave_spawn_queue.clear();
    g.world.walls.clear();
    g.world.bullets.clear();
    g.run.wave_wait = 999.0;
    g.ship.invulnerable = RunCheckpoint::LONGEST_WAIT;
}

void ProgressionChecks::purchases_and_unlock_levels(Main& g, Checklist& list) {
    check_locked_gear(g, list);
    check_short_wallet(g, list);
    check_purchase(g, list);
    check_levels_raise_the_unlock_level(g, list);
}

void ProgressionChecks::deployables(Main& g, Checklist& list) {
    check_mines(g, list);
    check_turret(g, list);
    g.cosmetics->equipped["ability"] = "pulse";
}

void ProgressionChecks::profile_reload_and_backup(Main& g, Checklist& list) {
    ScratchProfileFile scratch(*g.cosmetics);
    if (!list.check(scratch.ready(), "a scratch folder for the profile file")) return;
    check_reload(g, list, scratch);
    check_backup(g, list, scratch);
}

/*
 * Calls the damage, experience and pilot-name rules with known inputs and compares what they leave
 * behind with fixed expected figures. The damage and experience groups start a run in an emptied
 * room, then set shield, armour and hull on the live ship or on a spawned enemy just before each
 * hit. They write to the same run, ship and world, so a check that needs a clean state opens its
 * own room first. The name checks touch only the profile and put its own name back at the end.
 */
#include "checks/defense_checks.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "checks/checklist.hpp"
#include "progression/cosmetics.hpp"
#include "world/damage_rewards.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/step_context.hpp"
#include "world/upgrades.hpp"
#include "world/world.hpp"

namespace {
constexpr std::int64_t SEED = 74192;
constexpr int ORDINARY_MAP = 0;  // "1-1"

bool near(double a, double b) { return std::abs(a - b) <= 1e-6; }

using Links = DefenseChecks::Links;

// The room number goes in between the run start and make_room, so the room is made with that
// number already set. Enemies and queued spawns are then cleared and the wave wait raised to 999,
// so the only enemies left are those a check spawns itself.
void open_room(const Links& g, int room, const std::string& difficulty = "normal") {
    g.start_run(SEED, RunMode::endless, difficulty);
    g.run.run_loadout.set("map_origin", Value(ORDINARY_MAP));
    g.run.run_loadout.set("repeat_map", Value(true));
    g.run.room = room;
    g.make_room();
    g.world.enemies.clear();
    g.world.wave_spawn_queue.clear();
    g.run.wave_wait = 999.0;
}

Enemy& target_enemy(const Links& g, double shield, double armor) {
    Enemy& enemy = g.step_context().spawn_enemy(EnemyKind::chaser, {900, 380}, -1);
    enemy.hp = enemy.max_hp = 100.0;
    enemy.shield = enemy.max_shield = shield;
    enemy.armor = armor;
    return enemy;
}

// The hull the ship loses to one hit with the given shield and armour.
double hull_lost(const Links& g, double amount, double shield, double armor) {
    // Every value the hit depends on is set anew, so calls can follow one another: the hull is
    // refilled because the result is measured from max_hull, and invulnerability left by an
    // earlier hit would swallow this one.
    g.ship.hull = g.ship.max_hull;
    g.ship.shield = shield;
    g.ship.armor = armor;
    g.ship.invulnerable = 0.0;
    DamageRewards::take_damage(g.world, g.ship, g.run, g.step_context(), amount);
    return g.ship.max_hull - g.ship.hull;
}

// == Shield and armour ==

void damage(const Links& g, Enemy& enemy, double amount, bool rail = false) {
    DamageRewards::damage_enemy(g.ship, g.run, g.step_context(), enemy, amount, rail, "weapon");
}

void check_enemy_defences(const Links& g, Checklist& list) {
    open_room(g, 1);
    Enemy& shielded = target_enemy(g, 30.0, 0.25);
    damage(g, shielded, 50.0);
    // The shield takes 30 of the 50, and armour cuts the remaining 20 to 20 * 0.75 = 15, so 85
    // hull is left.
    list.check(near(shielded.shield, 0.0) && near(shielded.hp, 85.0),
               "an enemy's shield absorbs first, its armour cuts the rest (50 into 30 shield, 0.25 armour)");
    Enemy& armored = target_enemy(g, 0.0, 0.5);
    damage(g, armored, 40.0, true);
    // Armour of 0.5 counts as 0.25 against a rail shot: 40 * 0.75 = 30, which leaves 70.
    list.check(near(armored.hp, 70.0), "a rail shot meets half the armour");
    Enemy& untouched = target_enemy(g, 10.0, 0.0);
    damage(g, untouched, 0.0);
    list.check(near(untouched.shield, 10.0) && near(untouched.hp, 100.0), "damage of 0 changes nothing");
    Enemy& guarded = target_enemy(g, 0.0, 0.0);
    guarded.extra.set("rival_guard", Value(0.5));
    damage(g, guarded, 30.0);
    list.check(near(guarded.hp, 100.0) && guarded.flash > 0.0, "a guarded rival only flashes");
}

void check_ship_defences(const Links& g, Checklist& list) {
    open_room(g, 1);
    g.ship.shield = 30.0;
    const double lost = hull_lost(g, 30.0, 30.0, 0.0);
    list.check(
        near(lost, 0.0) && near(g.ship.shield, 0.0) &&
            near(g.ship.shield_delay, Upgrades::rig(g.run, Rig::shield_wait)),
        "a hit of 30 on a shield of 30 empties the shield, spares the hull and starts the shield wait");
    // 50 - 20 = 30 gets past the shield, and 30 * 0.75 = 22.5 reaches the hull.
    list.check(near(hull_lost(g, 50.0, 20.0, 0.25), 22.5),
               "the ship's shield absorbs first, its armour cuts the rest");
    open_room(g, 1, "nightmare");
    list.check(near(hull_lost(g, 10.0, 0.0, 0.0), 13.5), "a Nightmare hit of 10 in room 1 costs 13.5 hull");
}

// == Level bands ==

void check_room_bands(const Links& g, Checklist& list) {
    // Each band is five rooms wide and adds 0.08 to the factor. Room 100 is in the twentieth band,
    // so 10 * (1 + 19 * 0.08) = 25.2. Room 101 reaches 2.6, and room 10000 shows that the factor
    // stays there.
    const std::pair<int, double> bands[] = {{1, 10.0},   {5, 10.0},   {6, 10.8},    {11, 11.6},
                                            {100, 25.2}, {101, 26.0}, {10000, 26.0}};
    for (const auto& [room, expected] : bands) {
        open_room(g, room);
        list.check(
            near(hull_lost(g, 10.0, 0.0, 0.0), expected),
            "a hit of 10 in room " + std::to_string(room) + " costs " + std::to_string(expected) + " hull");
    }
}

void check_experience_bands(const Links& g, Checklist& list) {
    const auto grant_xp = [&g](int amount) { DamageRewards::grant_xp(g.run, g.step_context(), amount); };
    open_room(g, 1);
    list.check(DamageRewards::xp_needed(g.run) == 100, "level 1 needs 100 experience");
    grant_xp(20);
    // Read after the first 20 points, which are too few for a level, so the later check counts
    // only the choices that the next grant adds.
    const int pending = g.run.pending_upgrades;
    grant_xp(280);
    // 20 + 280 = 300 points. Level 1 takes 100 and level 2 takes 140, which leaves 60 at level 3,
    // where the need is 180.
    list.check(g.run.player_level == 3 && g.run.xp == 60 && g.run.pending_upgrades == pending + 2 &&
                   DamageRewards::xp_needed(g.run) == 180,
               "280 more experience at level 1 with 20 makes level 3 with 60 left and 2 more choices");
    // With a need that grows by 40 a level, 1000 levels from level 1 cost 20,080,000, so this
    // single grant has to carry the player past level 1000.
    grant_xp(20080000);
    list.check(g.run.player_level > 1000 && g.run.xp < DamageRewards::xp_needed(g.run),
               "levels have no cap and the rest stays below the need");
}

// == Name cleaning ==

void check_clean_name(Checklist& list) {
    // Letters, digits, inner spaces, underscores and hyphens stay, other bytes go, and the ends
    // are trimmed. The alphabet is cut after T, its 20th letter. A name with nothing left becomes
    // "Runner".
    const std::pair<const char*, const char*> cases[] = {
        {"  <Ace>!! Pilot  ", "Ace Pilot"},
        {"Nova_7-Zero", "Nova_7-Zero"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRST"},
        {"Zo\xc3\xab", "Zo"},
        {"!!!", "Runner"},
        {"   ", "Runner"},
        {"", "Runner"},
    };
    for (const auto& [input, expected] : cases)
        list.check(Cosmetics::clean_name(input) == expected,
                   std::string("the name \"") + input + "\" is cleaned to \"" + expected + "\"");
}

void check_saved_name(Cosmetics& profile, Checklist& list) {
    const std::string kept = profile.username;
    const bool saved = profile.set_username(" <b>Vesk</b> Ace ");
    // Blanked in memory only, so the expected name can come back only through load_profile. Just
    // the signs of the tags are removed, which is why their letters remain in "bVeskb".
    profile.username = "";
    profile.load_profile();
    list.check(saved && profile.username == "bVeskb Ace", "a changed name is saved cleaned and reloads");
    profile.set_username(kept);
}
}  // namespace

void DefenseChecks::shield_and_armor(const Links& links, Checklist& list) {
    check_enemy_defences(links, list);
    check_ship_defences(links, list);
}

void DefenseChecks::level_bands(const Links& links, Checklist& list) {
    check_room_bands(links, list);
    check_experience_bands(links, list);
}

void DefenseChecks::name_cleaning(Cosmetics& profile, Checklist& list) {
    check_clean_name(list);
    check_saved_name(profile, list);
}

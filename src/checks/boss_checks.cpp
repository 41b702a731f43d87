#include "checks/boss_checks.hpp"

#include <cmath>
#include <set>
#include <string>

#include "checks/checklist.hpp"
#include "checks/coop_staging.hpp"
#include "checks/self_check_registry.hpp"
#include "checks/fight_staging.hpp"
#include "core/main.hpp"
#include "enemies/boss_encounter.hpp"
#include "enemies/enemy_roster.hpp"
#include "presentation/boss_art.hpp"
#include "world/arena_bodies.hpp"

namespace {
using namespace fight_staging;
constexpr int EMPRESS_ROOM = (BossEncounter::SPLIT_VARIANT + 1) * 6;

int key_of(const Enemy& boss, const char* key) {
    const Value* value = boss.extra.get(key);
    return value ? static_cast<int>(value->as_int()) : -1;
}
double transition(const Enemy& boss) {
    const Value* value = boss.extra.get("boss_transition");
    return value ? value->as_float() : 0.0;
}
Enemy& boss_of(Main& g) { return g.world.enemies.front(); }

bool hazards_readable(const Main& g) {
    for (const Hazard& hazard : g.world.hazards)
        if (hazard.delay < 0.7 || hazard.damage > 100) return false;
    return true;
}

void check_boss(Main& g, Checklist& list, int variant) {
    const std::string name(EnemyRoster::BOSSES[static_cast<std::size_t>(variant)].name);
    build_room(fight_links(g), (variant + 1) * 6);
    const Enemy& fresh = boss_of(g);
    list.check(g.world.enemies.size() == 1 && key_of(fresh, "boss_bars") == 3 &&
                   key_of(fresh, "boss_phase") == 0 && fresh.hp == fresh.max_hp && fresh.max_hp >= 12000,
               name + " starts with three full bars");
    for (int p = 0; p < BossEncounter::PHASES; ++p) {
        build_room(fight_links(g), (variant + 1) * 6);
        Enemy& boss = boss_of(g);
        boss.extra.set("boss_phase", p);
        boss.timer = 0.0;
        g.update_enemies(TICK);
        const Enemy& cast = boss_of(g);
        list.check(cast.cast >= 0.7 && cast.locked_aim.is_finite(),
                   name + " telegraphs in phase " + std::to_string(p + 1));
        BossEncounter::execute(g.enemy_turn(), boss_of(g),
                               BossEncounter::SIGNATURES[static_cast<std::size_t>(variant)], p);
        list.check(g.world.bullets.size() <= World::HOSTILE_ROUND_LIMIT &&
                       g.world.hazards.size() <= World::HAZARD_LIMIT &&
                       g.world.enemies.size() <= World::ENEMY_LIMIT && hazards_readable(g),
                   name + "'s signature keeps the budgets in phase " + std::to_string(p + 1));
    }
}

void check_breaks(Main& g, Checklist& list) {
    build_room(fight_links(g), 6);
    boss_of(g).shield = 0;
    g.add_bullet({300, 300}, {1, 0}, false, 10);
    BossEncounter::disk(g.world, {400, 400}, 30);
    const int kills = g.run.kills, xp = g.run.xp;
    g.damage_enemy(boss_of(g), HUGE_HIT);
    Enemy& boss = boss_of(g);
    list.check(std::abs(boss.hp - boss.max_hp * 2 / 3) < 1e-6 && key_of(boss, "boss_phase") == 1 &&
                   transition(boss) > 0,
               "a huge hit drains exactly the first bar and opens a break");
    list.check(g.world.hazards.empty() && g.world.bullets.empty(),
               "a break clears hazards and hostile rounds");
    list.check(g.run.kills == kills && g.run.xp == xp, "a break counts no kill and no experience");
    const double held = boss.hp;
    g.damage_enemy(boss, HUGE_HIT);
    list.check(boss_of(g).hp == held, "nothing lands during a break");

    const Value during = g.checkpoint();
    const bool restored = g.restore_checkpoint(during);
    list.check(restored && key_of(boss_of(g), "boss_phase") == 1 && transition(boss_of(g)) > 0,
               "a checkpoint taken during a break restores the break");
    enemy_ticks(fight_links(g), 1.0);
    g.damage_enemy(boss_of(g), HUGE_HIT);
    list.check(
        std::abs(boss_of(g).hp - boss_of(g).max_hp / 3) < 1e-6 && key_of(boss_of(g), "boss_phase") == 2,
        "the second bar drains the same way");
}

void check_saved_bosses(Main& g, Checklist& list) {
    build_room(fight_links(g), 6);
    boss_of(g).extra.set("boss_phase", 9);
    list.check(!checkpoint_valid(fight_links(g)), "a saved boss in phase 9 is refused");
    build_room(fight_links(g), 6);
    boss_of(g).extra.set("boss_fragment", 1);
    boss_of(g).extra.set("boss_bars", 1);
    list.check(!checkpoint_valid(fight_links(g)), "a core of a boss other than the Empress is refused");

    build_room(fight_links(g), 6);
    Enemy& old = boss_of(g);
    old.shield = 0;
    for (const char* key : {"boss_bars", "boss_phase", "boss_transition", "boss_fragment"})
        old.extra.erase(key);
    old.hp = old.max_hp * 2 / 3;
    const double hull = old.hp;
    const Value saved = g.checkpoint();
    list.check(RunCheckpoint::valid(saved) && g.restore_checkpoint(saved),
               "an older boss without its state restores");
    BossEncounter::ensure(boss_of(g));
    list.check(boss_of(g).hp == hull && key_of(boss_of(g), "boss_phase") == 1,
               "completing it keeps its hull in phase 2");
    g.damage_enemy(boss_of(g), 1);
    list.check(boss_of(g).hp < hull, "a hit of 1 then lowers its hull");
}

int core_index(const Main& g, int fragment) {
    for (std::size_t i = 0; i < g.world.enemies.size(); ++i)
        if (key_of(g.world.enemies[i], "boss_fragment") == fragment) return static_cast<int>(i);
    return -1;
}

// Gives the number of cores the split left.
std::int64_t check_split(Main& g, Checklist& list) {
    build_room(fight_links(g), EMPRESS_ROOM);
    const double parent = boss_of(g).max_hp;
    const int xp = g.run.xp, level = g.run.player_level, bosses = g.run.run_bosses;
    g.defeat_enemy(0);
    const auto split_cores = static_cast<std::int64_t>(g.world.enemies.size());
    bool cores = g.world.enemies.size() == 2;
    for (const Enemy& core : g.world.enemies)
        cores = cores && key_of(core, "boss_bars") == 1 && std::abs(core.max_hp - parent / 6) < 1e-6 &&
                ArenaBodies::enemy_radius(core) == 40.0;
    list.check(cores, "the Fission Empress leaves two one-bar cores of a sixth of its hull");
    list.check(
        !g.room_cleared() && g.run.xp == xp && g.run.player_level == level && g.run.run_bosses == bosses,
        "the split clears nothing and rewards nothing");
    list.check(checkpoint_valid(fight_links(g)), "both cores pass the checkpoint validator");
    g.defeat_enemy(core_index(g, 2));
    list.check(g.world.enemies.size() == 1 && g.run.run_bosses == bosses,
               "the BETA core leaves without reward");
    g.defeat_enemy(core_index(g, 1));
    list.check(g.world.enemies.empty() && g.run.run_bosses == bosses + 1,
               "the ALPHA core is the one boss kill");

    build_room(fight_links(g), EMPRESS_ROOM);
    for (int i = 0; i < 20; ++i) g.spawn_enemy(EnemyKind::chaser, {300.0 + 20 * i, 200});
    g.defeat_enemy(0);
    list.check(g.world.enemies.size() == 20, "the Empress does not split with 21 enemies present");
    return split_cores;
}

void check_nightmare(Main& g, Checklist& list) {
    build_room(fight_links(g), 6);
    const double normal = boss_of(g).max_hp;
    build_room(fight_links(g), 6, 0, "nightmare");
    list.check(boss_of(g).max_hp > normal && std::abs(boss_of(g).max_hp / 3 - 6000) < 1e-6,
               "the Nightmare boss of room 6 has three bars of 6,000");
}

// The guest's one enemy is the host's boss: its bars, phase, hull, break and label alike.
bool same_boss(const Main& g, const Enemy& host) {
    if (g.world.enemies.size() != 1) return false;
    const Enemy& seen = g.world.enemies.front();
    return seen.kind == EnemyKind::boss && key_of(seen, "boss_bars") == 3 &&
           key_of(seen, "boss_phase") == 1 && seen.hp == host.hp && seen.max_hp == host.max_hp &&
           transition(seen) > 0 && BossArt::label(seen) == BossArt::label(host) &&
           BossArt::label(seen).ends_with(" / PHASE 2/3");
}

// A local co-op host breaks the first bar of the room-6 boss; an online guest that has no run
// yet then takes the host's snapshot and must show the same boss in its second phase.
void check_coop_guest(Main& g, Checklist& list) {
    Duel& duel = coop_staging::local_run(coop_links(g));
    g.run.run_loadout.set("map_origin", Value(0));
    g.run.run_loadout.set("repeat_map", Value(true));
    g.run.room = 6;
    g.make_room();
    boss_of(g).shield = 0;
    g.damage_enemy(boss_of(g), HUGE_HIT);
    const Enemy host = boss_of(g);
    list.check(coop_staging::hand_to_guest(duel) && g.coop_guest() && same_boss(g, host),
               "a co-op guest receives the boss in its second phase with its three bars");
    coop_staging::leave(coop_links(g));
}

std::size_t unique_signatures() {
    return std::set<std::string_view>(BossEncounter::SIGNATURES.begin(), BossEncounter::SIGNATURES.end())
        .size();
}
}  // namespace

Value BossChecks::boss_encounter(Main& g) {
    Checklist list;
    for (int variant = 0; variant < 16; ++variant) check_boss(g, list, variant);
    check_breaks(g, list);
    check_saved_bosses(g, list);
    const std::int64_t split_cores = check_split(g, list);
    check_nightmare(g, list);
    list.check(unique_signatures() == 16, "sixteen different signatures");
    check_coop_guest(g, list);
    Value report = list.report();
    report.set("bosses", Value(static_cast<std::int64_t>(EnemyRoster::BOSSES.size())));
    report.set("health_bars", Value(BossEncounter::PHASES));
    report.set("unique_signatures", Value(static_cast<std::int64_t>(unique_signatures())));
    report.set("split_boss", Value("Fission Empress"));
    report.set("fragment_limit", Value(split_cores));
    return report;
}

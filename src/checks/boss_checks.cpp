/*
 * Stages boss rooms in the linked fight and gathers the findings in one Checklist, whose report
 * goes back to the caller with some boss figures added. The checks share a single fight, so they
 * build the room they need and do not rely on what the previous one left. Bosses are brought into
 * a state by writing their `extra` keys, shield or timer directly, and are then driven by ticks,
 * hits and defeats. The co-op check runs last and leaves its co-op run before the report is made.
 */
#include "checks/boss_checks.hpp"

#include <cmath>
#include <set>
#include <string>

#include "checks/checklist.hpp"
#include "enemies/boss_encounter.hpp"
#include "enemies/enemy_roster.hpp"
#include "presentation/boss_art.hpp"
#include "world/arena_bodies.hpp"
#include "world/player_fire.hpp"

namespace {
using namespace fight_staging;
// Boss variants stand in every sixth room, counted from 0: variant 0 in room 6, variant 2 in room
// 18.
constexpr int EMPRESS_ROOM = (BossEncounter::SPLIT_VARIANT + 1) * 6;

// An absent key reads as -1, so a boss without its state cannot pass for one in phase 0.
int key_of(const Enemy& boss, const char* key) {
    const Value* value = boss.extra.get(key);
    return value ? static_cast<int>(value->as_int()) : -1;
}
// An absent key counts as 0, the same as no break under way; the checks ask just whether the value
// is above 0.
double transition(const Enemy& boss) {
    const Value* value = boss.extra.get("boss_transition");
    return value ? value->as_float() : 0.0;
}
// Needs at least one enemy in the world. Callers ask again after a tick, a restore or a rebuilt
// room instead of trusting an older reference.
Enemy& boss_of(const BossChecks::Links& game) { return game.fight.world.enemies.front(); }

// A hazard is readable when it warns for at least 0.7 and deals at most 100 damage. With no
// hazards the answer is true.
bool hazards_readable(const BossChecks::Links& game) {
    for (const Hazard& hazard : game.fight.world.hazards)
        if (hazard.delay < 0.7 || hazard.damage > 100) return false;
    return true;
}

// `variant` indexes both the boss names and the signatures, so the two tables have to keep the
// same order.
void check_boss(const BossChecks::Links& game, Checklist& list, int variant) {
    const std::string name(EnemyRoster::BOSSES[static_cast<std::size_t>(variant)].name);
    build_room(game.fight, (variant + 1) * 6);
    const Enemy& fresh = boss_of(game);
    list.check(game.fight.world.enemies.size() == 1 && key_of(fresh, "boss_bars") == 3 &&
                   key_of(fresh, "boss_phase") == 0 && fresh.hp == fresh.max_hp && fresh.max_hp >= 12000,
               name + " starts with three full bars");
    for (int p = 0; p < BossEncounter::PHASES; ++p) {
        // The room is built anew for each phase, so hazards and rounds of the previous signature
        // do not count towards this phase's limits.
        build_room(game.fight, (variant + 1) * 6);
        Enemy& boss = boss_of(game);
        // The phase is written straight into the boss instead of being reached by damage. With the
        // timer at 0 the boss is due to act, so a single tick has to start the telegraph.
        boss.extra.set("boss_phase", p);
        boss.timer = 0.0;
        enemy_ticks(game.fight, TICK);
        const Enemy& cast = boss_of(game);
        list.check(cast.cast >= 0.7 && cast.locked_aim.is_finite(),
                   name + " telegraphs in phase " + std::to_string(p + 1));
        // The signature is fired directly, without waiting for the cast to run out, and the limits
        // are read right after it.
        BossEncounter::execute(enemy_turn(game.fight), boss_of(game),
                               BossEncounter::SIGNATURES[static_cast<std::size_t>(variant)], p);
        list.check(game.fight.world.bullets.size() <= World::HOSTILE_ROUND_LIMIT &&
                       game.fight.world.hazards.size() <= World::HAZARD_LIMIT &&
                       game.fight.world.enemies.size() <= World::ENEMY_LIMIT && hazards_readable(game),
                   name + "'s signature keeps the budgets in phase " + std::to_string(p + 1));
    }
}

// One boss goes through the whole sequence: first bar broken, saved and restored in the break,
// break over, second bar broken. With a hull of 18,000 it stands at 12,000 and then at 6,000.
void check_breaks(const BossChecks::Links& game, Checklist& list) {
    build_room(game.fight, 6);
    boss_of(game).shield = 0;
    // A round and a hazard are put in place first; otherwise the empty lists after the hit would
    // prove nothing about the clearing.
    PlayerFire::add_bullet(game.fight.world, game.fight.ship, game.fight.run, game.fight.context(),
                           {300, 300}, {1, 0}, false, 10);
    BossEncounter::disk(game.fight.world, {400, 400}, 30);
    const int kills = game.fight.run.kills, xp = game.fight.run.xp;
    hit(game.fight, boss_of(game), HUGE_HIT);
    Enemy& boss = boss_of(game);
    list.check(std::abs(boss.hp - boss.max_hp * 2 / 3) < 1e-6 && key_of(boss, "boss_phase") == 1 &&
                   transition(boss) > 0,
               "a huge hit drains exactly the first bar and opens a break");
    list.check(game.fight.world.hazards.empty() && game.fight.world.bullets.empty(),
               "a break clears hazards and hostile rounds");
    list.check(game.fight.run.kills == kills && game.fight.run.xp == xp,
               "a break counts no kill and no experience");
    // The hull is compared exactly, without a tolerance, because a hit during the break must not
    // change it at all.
    const double held = boss.hp;
    hit(game.fight, boss, HUGE_HIT);
    list.check(boss_of(game).hp == held, "nothing lands during a break");

    const Value during = game.fight.checkpoint();
    const bool restored = game.fight.restore_checkpoint(during);
    list.check(restored && key_of(boss_of(game), "boss_phase") == 1 && transition(boss_of(game)) > 0,
               "a checkpoint taken during a break restores the break");
    // The break has to run out within this second, or the next hit would be ignored like the one
    // above.
    enemy_ticks(game.fight, 1.0);
    hit(game.fight, boss_of(game), HUGE_HIT);
    list.check(std::abs(boss_of(game).hp - boss_of(game).max_hp / 3) < 1e-6 &&
                   key_of(boss_of(game), "boss_phase") == 2,
               "the second bar drains the same way");
}

void check_saved_bosses(const BossChecks::Links& game, Checklist& list) {
    build_room(game.fight, 6);
    // Phases count from 0 to PHASES - 1, so 9 lies outside the range.
    boss_of(game).extra.set("boss_phase", 9);
    list.check(!checkpoint_valid(game.fight), "a saved boss in phase 9 is refused");
    build_room(game.fight, 6);
    // The bars are set to 1 as well, as a real core has them, which leaves the fragment on the
    // wrong boss as the thing to refuse.
    boss_of(game).extra.set("boss_fragment", 1);
    boss_of(game).extra.set("boss_bars", 1);
    list.check(!checkpoint_valid(game.fight), "a core of a boss other than the Empress is refused");

    build_room(game.fight, 6);
    Enemy& old = boss_of(game);
    old.shield = 0;
    for (const char* key : {"boss_bars", "boss_phase", "boss_transition", "boss_fragment"})
        old.extra.erase(key);
    // Two thirds of the hull is exactly where the second bar begins, so `ensure` has to work out
    // phase index 1 from the hull alone: 12,000 of 18,000, for instance.
    old.hp = old.max_hp * 2 / 3;
    const double hull = old.hp;
    const Value saved = game.fight.checkpoint();
    list.check(RunCheckpoint::valid(saved) && game.fight.restore_checkpoint(saved),
               "an older boss without its state restores");
    BossEncounter::ensure(boss_of(game));
    list.check(boss_of(game).hp == hull && key_of(boss_of(game), "boss_phase") == 1,
               "completing it keeps its hull in phase 2");
    // The hull sits on the edge between two bars here, and even the smallest hit must come off the
    // second one.
    hit(game.fight, boss_of(game), 1);
    list.check(boss_of(game).hp < hull, "a hit of 1 then lowers its hull");
}

// Cores are found by their fragment number, since their positions in the list may change once one
// has gone. Gives -1 when no enemy carries that number.
int core_index(const BossChecks::Links& game, int fragment) {
    for (std::size_t i = 0; i < game.fight.world.enemies.size(); ++i)
        if (key_of(game.fight.world.enemies[i], "boss_fragment") == fragment) return static_cast<int>(i);
    return -1;
}

// Gives the number of cores the split left.
std::int64_t check_split(const BossChecks::Links& game, Checklist& list) {
    build_room(game.fight, EMPRESS_ROOM);
    // The hull is noted before the defeat, because the parent is no longer there to ask
    // afterwards.
    const double parent = boss_of(game).max_hp;
    const int xp = game.fight.run.xp, level = game.fight.run.player_level, bosses = game.fight.run.run_bosses;
    defeat(game.fight, 0);
    const auto split_cores = static_cast<std::int64_t>(game.fight.world.enemies.size());
    // Starting from the count keeps an empty list from passing the loop. A parent of 36,000 has to
    // leave two cores of 6,000, together one of its three bars.
    bool cores = game.fight.world.enemies.size() == 2;
    for (const Enemy& core : game.fight.world.enemies)
        cores = cores && key_of(core, "boss_bars") == 1 && std::abs(core.max_hp - parent / 6) < 1e-6 &&
                ArenaBodies::enemy_radius(core) == 40.0;
    list.check(cores, "the Fission Empress leaves two one-bar cores of a sixth of its hull");
    list.check(!game.room_cleared() && game.fight.run.xp == xp && game.fight.run.player_level == level &&
                   game.fight.run.run_bosses == bosses,
               "the split clears nothing and rewards nothing");
    list.check(checkpoint_valid(game.fight), "both cores pass the checkpoint validator");
    // Fragment 2 falls first, so the boss count has to stay put while fragment 1 is still alive.
    defeat(game.fight, core_index(game, 2));
    list.check(game.fight.world.enemies.size() == 1 && game.fight.run.run_bosses == bosses,
               "the BETA core leaves without reward");
    defeat(game.fight, core_index(game, 1));
    list.check(game.fight.world.enemies.empty() && game.fight.run.run_bosses == bosses + 1,
               "the ALPHA core is the one boss kill");

    build_room(game.fight, EMPRESS_ROOM);
    // Twenty chasers and the boss make 21 enemies. If 20 remain after the defeat, the boss has
    // gone and no core has joined them.
    for (int i = 0; i < 20; ++i) game.fight.spawn_enemy(EnemyKind::chaser, {300.0 + 20 * i, 200}, -1);
    defeat(game.fight, 0);
    list.check(game.fight.world.enemies.size() == 20, "the Empress does not split with 21 enemies present");
    return split_cores;
}

void check_nightmare(const BossChecks::Links& game, Checklist& list) {
    build_room(game.fight, 6);
    const double normal = boss_of(game).max_hp;
    build_room(game.fight, 6, 0, "nightmare");
    // Three bars of 6,000 mean a hull of 18,000, which the normal boss of the same room must stay
    // below.
    list.check(boss_of(game).max_hp > normal && std::abs(boss_of(game).max_hp / 3 - 6000) < 1e-6,
               "the Nightmare boss of room 6 has three bars of 6,000");
}

// The guest's one enemy is the host's boss: its bars, phase, hull, break and label alike.
bool same_boss(const BossChecks::Links& game, const Enemy& host) {
    if (game.fight.world.enemies.size() != 1) return false;
    const Enemy& seen = game.fight.world.enemies.front();
    return seen.kind == EnemyKind::boss && key_of(seen, "boss_bars") == 3 &&
           key_of(seen, "boss_phase") == 1 && seen.hp == host.hp && seen.max_hp == host.max_hp &&
           transition(seen) > 0 && BossArt::label(seen) == BossArt::label(host) &&
           BossArt::label(seen).ends_with(" / PHASE 2/3");
}

// A local co-op host breaks the first bar of the room-6 boss; an online guest that has no run
// yet then takes the host's snapshot and must show the same boss in its second phase.
void check_coop_guest(const BossChecks::Links& game, Checklist& list) {
    Duel& duel = coop_staging::local_run(game.coop);
    game.fight.run.run_loadout.set("map_origin", Value(0));
    game.fight.run.run_loadout.set("repeat_map", Value(true));
    game.fight.run.room = 6;
    game.fight.make_room();
    boss_of(game).shield = 0;
    hit(game.fight, boss_of(game), HUGE_HIT);
    // A copy, not a reference: the handover puts the guest's state into the same world, and the
    // host's boss would be gone before the comparison.
    const Enemy host = boss_of(game);
    list.check(coop_staging::hand_to_guest(duel) && game.coop_guest() && same_boss(game, host),
               "a co-op guest receives the boss in its second phase with its three bars");
    coop_staging::leave(game.coop);
}

// The set drops duplicates, so its size reaches 16 just when no two of the sixteen signatures are
// alike.
std::size_t unique_signatures() {
    return std::set<std::string_view>(BossEncounter::SIGNATURES.begin(), BossEncounter::SIGNATURES.end())
        .size();
}
}  // namespace

Value BossChecks::boss_encounter(const Links& game) {
    Checklist list;
    // Variants 0 to 15 cover the boss rooms from 6 to 96.
    for (int variant = 0; variant < 16; ++variant) check_boss(game, list, variant);
    check_breaks(game, list);
    check_saved_bosses(game, list);
    const std::int64_t split_cores = check_split(game, list);
    check_nightmare(game, list);
    list.check(unique_signatures() == 16, "sixteen different signatures");
    check_coop_guest(game, list);
    Value report = list.report();
    report.set("bosses", Value(static_cast<std::int64_t>(EnemyRoster::BOSSES.size())));
    report.set("health_bars", Value(BossEncounter::PHASES));
    report.set("unique_signatures", Value(static_cast<std::int64_t>(unique_signatures())));
    report.set("split_boss", Value("Fission Empress"));
    // The limit reported is the number of cores counted after the split, not a constant.
    report.set("fragment_limit", Value(split_cores));
    return report;
}

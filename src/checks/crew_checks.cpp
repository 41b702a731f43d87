/*
 * Follows one fleet from a new career to a co-op guest's copy of its wing. Recruitment leaves two
 * pilots flying and a third in reserve, and the later stages count on that wing. The wing's
 * records travel in the run's crew_state: the policy decides whether they fly, the wing's tick
 * moves them and lets them fire, and checkpoint and co-op snapshot carry them over. The hangar
 * stage works on the fleet itself and undoes its changes to policy and deployment. File writing is
 * switched on for the read-back alone.
 */
#include "checks/crew_checks.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "checks/checklist.hpp"
#include "enemies/crew.hpp"
#include "enemies/pilot_rivals.hpp"
#include "platform/ui/line_edit.hpp"
#include "presentation/fleet_name_dialog.hpp"
#include "presentation/hangar_screen.hpp"
#include "presentation/wing_tab.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/pilot_rules.hpp"
#include "world/player_fire.hpp"
#include "world/run_save.hpp"
#include "world/world_step.hpp"

namespace {

constexpr std::int64_t SEED = 51733;
constexpr double STEP = 1.0 / 60.0;
constexpr int FIRST_WAVE_STEPS = 600;  // the first wave is due well within ten seconds

// The level follows from the xp, so setting the xp to a level's threshold moves the career there
// directly, down as well as up.
void reach_level(PilotCareer& career, int level) { career.stats["xp"] = PilotRules::xp_at_level(level); }

Value::Array loadout_units(const Run& run) {
    const Value* state = run.run_loadout.get("crew_state");
    return state && state->is_array() ? *state->as_array() : Value::Array{};
}

// Needs a run whose crew_state holds at least one unit. The reference points into the run's own
// record, so writing through it changes the wing in play; starting or restoring a run calls for a
// new one.
Value& first_unit(Run& run) { return (*run.run_loadout.get("crew_state")->as_array())[0]; }

void start(const CrewChecks::Links& game, const char* difficulty, int map = 0) {
    game.play.start_endless(SEED, difficulty);
    // Set between the two calls: start_endless gives the run its loadout, and make_room builds the
    // room for the map named there.
    game.play.run.run_loadout.set("map_origin", Value(map));
    game.make_room();
}

void check_recruitment(const CrewChecks::Links& game, Checklist& list) {
    Crew& crew = game.crew;
    reach_level(game.career, 0);
    list.check(crew.slots() == 0, "a new career has no wing slot");
    const std::int64_t wallet = game.profile.wallet;
    list.check(!crew.recruit("vex") && game.profile.wallet == wallet,
               "recruiting without a fleet name spends nothing");
    list.check(crew.rename("Test Crew") && crew.crew_name == "Test Crew",
               "the fleet name is stored unchanged");
    // The award covers the three pilots bought below, so the refusal at level 4 is not for want of
    // shards. Levels 4 and 5 stand on either side of Vex's threshold.
    game.profile.award(20000);
    reach_level(game.career, 4);
    const std::int64_t rich = game.profile.wallet;
    list.check(!crew.recruit("vex") && game.profile.wallet == rich, "Vex is locked below Pilot Level 5");
    reach_level(game.career, 5);
    list.check(crew.slots() == 1 && crew.recruit("vex") && crew.deployed.size() == 1,
               "Vex joins the one slot");
    // Owning and flying are separate. A recruit takes a free slot at once, otherwise it is bought
    // into reserve: with one slot the count stays 1 until level 10 opens the second and toggle
    // fills it.
    list.check(crew.recruit("nyx") && crew.deployed.size() == 1, "Nyx waits in reserve");
    list.check(!crew.toggle("nyx"), "Nyx cannot join while Vex flies");
    reach_level(game.career, 10);
    list.check(crew.slots() == 2 && crew.toggle("nyx") && crew.deployed.size() == 2,
               "Nyx deploys at Pilot Level 10");
    list.check(crew.recruit("bastion") && crew.deployed.size() == 2, "Bastion is owned but the wing is full");
    list.check(!crew.recruit("lumen"), "Lumen is locked below Pilot Level 15");
}

void check_policy(const CrewChecks::Links& game, Checklist& list) {
    Crew& crew = game.crew;
    start(game, "normal");
    // crew_state lists the wing the run took along and units() the pilots who fly in it, here 2
    // against 0.
    list.check(loadout_units(game.play.run).size() == 2 && crew.units().empty(),
               "a normal run carries the wing but it stays home");
    start(game, "nightmare");
    list.check(crew.units().size() == 2, "both pilots fly on Nightmare");
    crew.all_pve = true;
    start(game, "normal");
    list.check(crew.units().size() == 2, "with all PvE modes both fly in a normal run");
    start(game, "normal", Crew::FIRST_BATTLE_MAP);
    list.check(crew.units().empty(), "the wing never flies on a battle map");
    const store_staging::Play& play = game.play;
    // Outlasts the wait below, so a hit on the idle ship cannot end the run before the wave comes.
    play.ship.invulnerable = 1e9;
    // 600 steps of 1/60 s allow ten seconds. The loop stops at the first step that brings an
    // enemy, so the count below is taken as the wave spawns, and a wave that stays away still ends
    // the wait.
    for (int step = 0; step < FIRST_WAVE_STEPS && play.world.enemies.empty(); ++step)
        step_world(play.world, play.ship, play.run, play.context(), STEP,
                   ShipCommand{.move = {}, .aim_point = play.ship.player + Vec2{300, 0}});
    list.check(play.world.enemies.size() == 1 && PilotRivals::is_rival(play.world.enemies.front()),
               "the first wave of a battle map is a single rival pilot");
}

void check_combat(const CrewChecks::Links& game, Checklist& list) {
    store_staging::quiet_run(game.play, SEED);
    const store_staging::Play& play = game.play;
    play.ship.player = {400, 380};
    // Taken as a value before the tick, because the tick rewrites the record. The ship has just
    // been moved, so the unit has somewhere to follow it to.
    const Vec2 start_pos = first_unit(play.run).get("pos")->as_vec2();
    game.crew.tick(0.1);
    list.check(first_unit(play.run).get("pos")->as_vec2() != start_pos, "a wing unit follows the ship");
    game.spawn_enemy(EnemyKind::chaser, first_unit(play.run).get("pos")->as_vec2() + Vec2{220, 0});
    // Emptied so that the two rounds counted after the tick are its own, one from each unit.
    play.world.bullets.clear();
    game.crew.tick(0.1);
    bool wing_rounds = play.world.bullets.size() == 2;
    for (const Bullet& round : play.world.bullets) wing_rounds = wing_rounds && round.friendly && round.crew;
    list.check(wing_rounds, "both units fire wing rounds at a chaser");
    play.world.enemies.clear();
    play.world.bullets.clear();
    const double hull = first_unit(play.run).get("hp")->as_float();
    // The round starts 8 units to the left of the unit and flies right, so a single update is
    // enough for it to strike. The false makes it hostile; a friendly round would not test the
    // wing's hull.
    Bullet& round = PlayerFire::add_bullet(play.world, play.ship, play.run, play.context(),
                                           first_unit(play.run).get("pos")->as_vec2() - Vec2{8, 0}, {1, 0},
                                           false, 10, 380);
    round.old = round.pos;
    PlayerFire::update_bullets(play.world, play.ship, play.run, play.context(), 1.0 / 60.0);
    list.check(first_unit(play.run).get("hp")->as_float() < hull, "a hostile round damages a wing unit");
    // Cleared so that what the round's hit may have left in guard plays no part in the blow that
    // follows.
    first_unit(play.run).set("guard", 0.0);
    game.crew.damage_unit(first_unit(play.run), 10000);
    game.crew.tick(0.1);
    // The hull must stop at exactly 0, however large the damage, and the record must survive the
    // tick after the pilot went down.
    list.check(first_unit(play.run).get("hp")->as_float() == 0.0 && loadout_units(play.run).size() == 2,
               "a downed pilot stays in the run's records");
}

void check_checkpoint(const CrewChecks::Links& game, Checklist& list) {
    store_staging::quiet_run(game.play, SEED);
    first_unit(game.play.run).set("hp", 12.5);
    const Value snapshot = game.play.checkpoint();
    list.check(RunSave::valid(snapshot), "a checkpoint with wing state passes its check");
    // Changed after the snapshot, so 12.5 can only come back through the restore. That number is
    // exact in binary, which makes the comparison with == sound.
    first_unit(game.play.run).set("hp", 70.0);
    list.check(
        game.play.restore_checkpoint(snapshot) && first_unit(game.play.run).get("hp")->as_float() == 12.5,
        "the checkpoint restores the wing's hull");
    Value tampered = snapshot;
    Value* loadout = tampered.get("run_loadout");
    // The untouched snapshot passed its check above, so the hull of 9999 is what gets this one
    // refused.
    if (loadout) loadout->get("crew_state")->as_array()->front().set("hp", 9999.0);
    list.check(loadout && !RunSave::valid(tampered), "a checkpoint with a tampered wing hull is refused");
}

void check_cards(Checklist& list) {
    bool apart = true;
    // Starting b above a compares the six pairs once and keeps a card from being tested against
    // itself, which would count as an overlap.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) apart = apart && !Crew::card(a).intersects(Crew::card(b));
    list.check(apart, "the four recruit cards do not overlap");
}

// The hangar's wing pilots page: its six targets lead the focus order and each does its job.
void check_wing_tab(const CrewChecks::Links& game, Checklist& list) {
    Crew& crew = game.crew;
    HangarScreen& screen = game.hangar_screen;
    screen.open();
    game.hangar.page = HangarScreen::WING;
    const std::vector<Rect2> targets = screen.targets();
    const std::array<Rect2, 6> wing = Crew::wing_targets();
    // The size is tested first because std::equal reads as many targets as there are wing entries.
    // It must be larger, not equal, since the hangar's other targets follow these six.
    list.check(targets.size() > wing.size() && std::equal(wing.begin(), wing.end(), targets.begin()),
               "the wing tab's six targets lead the hangar's focus order");
    const bool policy = crew.all_pve;
    const std::string_view label = WingTab::policy_label(crew);
    screen.activate(Crew::POLICY_TARGET);
    list.check(crew.all_pve != policy && WingTab::policy_label(crew) != label,
               "the policy button flips the deployment policy and its label");
    // The second press puts the policy back as it was before the page was tried.
    screen.activate(Crew::POLICY_TARGET);
    const std::size_t flying = crew.deployed.size();
    screen.activate(0);
    // Card 0 belongs to a flying pilot, so the first press takes one from the wing and the press
    // after it brings the count back.
    list.check(crew.deployed.size() + 1 == flying &&
                   WingTab::action_label(crew, static_cast<int>(game.career.level()), 0) == "DEPLOY / OWNED",
               "a flying pilot's card withdraws it and then offers to deploy it");
    screen.activate(0);
    list.check(
        crew.deployed.size() == flying &&
            WingTab::action_label(crew, static_cast<int>(game.career.level()), 0) == "REMOVE FROM WING",
        "an owned pilot's card deploys it again");
    screen.activate(Crew::NAME_TARGET);
    FleetNameDialog* dialog = game.fleet_name_dialog;
    list.check(dialog && dialog->is_open() && dialog->field().text() == crew.crew_name,
               "the fleet name button opens the dialog holding the current name");
    if (dialog) {
        // Cleaning trims the outer spaces and drops the asterisk, giving NightWing; the button's
        // label then shows it in capitals.
        dialog->field().set_text("  Night*Wing  ");
        dialog->confirm();
    }
    list.check(dialog && !dialog->is_open() && crew.crew_name == "NightWing" &&
                   WingTab::name_label(crew) == "NIGHTWING / RENAME FLEET",
               "saving the fleet name dialog stores the cleaned name");
    game.coop.screen = Screen::menu;
}

void check_ace(const CrewChecks::Links& game, Checklist& list) {
    store_staging::quiet_run(game.play, SEED);
    const Enemy& ace = game.crew.spawn_hostile({900, 380}, 2);
    const Value* name = ace.extra.get("pilot_name");
    list.check(name && name->as_string() == "RENEGADE ACE", "an enemy ace pilot spawns");
}
// A local co-op host's wing, one pilot hurt and moved, taken by an online guest that has no run
// yet; the guest's frames then animate without running the wing.
void check_coop_guest(const CrewChecks::Links& game, Checklist& list) {
    const bool policy = game.crew.all_pve;
    // Has to be on before the run starts, or the wing would be carried along but stay home, as the
    // policy stage shows for a normal run.
    game.crew.all_pve = true;
    Duel& duel = coop_staging::quiet_run(game.coop);
    const bool flying = !loadout_units(game.play.run).empty();
    if (flying) {
        // A hull and a place set by hand, so that a guest with a freshly made wing would not
        // match.
        first_unit(game.play.run).set("hp", 12.5);
        first_unit(game.play.run).set("pos", Value(Vec2{520, 410}));
    }
    // Copied before the hand-over, which stops the host's run.
    const Value::Array host = loadout_units(game.play.run);
    const bool received = coop_staging::hand_to_guest(duel);
    list.check(flying && received && game.coop_guest() && loadout_units(game.play.run) == host &&
                   game.crew.units().size() == host.size(),
               "a co-op guest receives the host's wing with its hull and places");
    // Placed 80 units from the moved pilot as a target. A wing that was being run would move or
    // fire within the 30 frames, half a second, and its records would then differ from the host's.
    game.spawn_enemy(EnemyKind::chaser, Vec2{600, 410});
    for (int frame = 0; frame < 30; ++frame) duel.coop.animate(STEP);
    list.check(loadout_units(game.play.run) == host, "the guest's frames leave the wing as the host sent it");
    coop_staging::leave(game.coop);
    game.crew.all_pve = policy;
}
}  // namespace

Value CrewChecks::crew(const Links& game) {
    Checklist list;
    check_recruitment(game, list);
    check_policy(game, list);
    // Keeps the wing flying in the stages below whatever their difficulty.
    game.crew.all_pve = true;
    check_combat(game, list);
    check_checkpoint(game, list);
    check_ace(game, list);
    check_cards(list);
    check_wing_tab(game, list);
    // The fleet keeps its own memory-only flag from start-up; the read-back writes a real file.
    game.crew.memory_only = false;
    list.check(
        store_staging::reads_back_from_own_folder(game.profile, game.crew, "crew.json", game.crew_links),
        "the fleet file saved in a fresh folder reads back the same");
    // Back to memory before the co-op stage, so that its changes to the fleet reach no file.
    game.crew.memory_only = true;
    check_coop_guest(game, list);
    return list.report();
}

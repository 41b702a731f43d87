// Same-computer co-op under the game object: opening from Home, the modes, the guest ship in
// the shared run, and the solo checkpoint parked and put back.

#include <gtest/gtest.h>

#include "../core/game_fixture.hpp"
#include "multiplayer/duel.hpp"
#include "presentation/duel_screens.hpp"
#include "presentation/home_hub.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/supplies.hpp"
#include "world/machinery.hpp"
#include "world/run_save.hpp"

namespace {
constexpr double TICK = 1.0 / 60.0;

// Drives co-op through the game object: clicks and keys enter by unhandled_input, as a player's
// would, and the tests then read the run, the duel node and the saved records. Many tests place
// both ships by hand and advance a single step, so the outcome follows from the positions they
// set.
class CoopPlay : public GameFixture {
protected:
    void click(Vec2 p) {
        InputEvent event{MouseButtonEvent{.button = 1, .pressed = true, .position = p}};
        game().unhandled_input(event);
    }

    // Home, CO-OP, then SAME-PC CO-OP in `mode`.
    Duel& local_coop(const std::string& mode = "endless") {
        Main& g = game();
        // The Home button is clicked from the menu state, so the state is forced first. This lets
        // a test call the helper with a solo run still in play.
        g.state = Screen::menu;
        click(HomeHub::rect(HomeHub::Id::coop).center());
        // The checks are EXPECT because GoogleTest's ASSERT macros need a function returning void.
        // A missing duel is therefore reported here, but the next lines still dereference it.
        EXPECT_EQ(g.state, Screen::duel);
        EXPECT_NE(g.duel, nullptr);
        // The mode has to be in place before the SAME-PC click, since that click starts the run.
        // Set afterwards, it would come too late to choose the run length and difficulty.
        g.duel->coop_mode = mode;
        click(DuelScreens::Control::of(DuelScreens::CONTROLS, DuelScreens::Id::same_pc).rect.center());
        EXPECT_TRUE(g.coop_active());
        return *g.duel;
    }

    // No enemies, no cover, no waves for a long while.
    void open_arena() {
        // make_room fills the world again, so tests that change room call this a second time. The
        // long wave_wait keeps the emptied queue from being followed by a new wave during the
        // short steps tested.
        Main& g = game();
        g.world.enemies.clear();
        g.world.wave_spawn_queue.clear();
        g.world.walls.clear();
        g.world.hazards.clear();
        g.world.pickups.clear();
        g.run.wave_wait = 999.0;
    }
};

TEST_F(CoopPlay, HomeCoopOpensTheDuelNodeWithTheHomeDifficulty) {
    struct Case {
        const char* difficulty;
        const char* saved_mode;  // of the saved co-op run; "" for none
        const char* expected;
    };
    // The lobby's mode joins two sources: the saved run gives the length, "endless" when there is
    // none, and the Home difficulty adds the "nightmare_" prefix. A saved "classic" with nightmare
    // selected gives "nightmare_classic".
    const Case cases[] = {
        {"normal", "", "endless"},
        {"nightmare", "", "nightmare_endless"},
        {"normal", "classic", "classic"},
        {"nightmare", "classic", "nightmare_classic"},
    };
    for (const Case& c : cases) {
        Main& g = game();
        // Closes the lobby left open by the previous pass, so the click has to create the duel
        // node anew. On the first pass there is no duel to end.
        g.end_duel();
        g.selected_difficulty = c.difficulty;
        g.coop_resume_data = Value(Value::Dictionary{});
        // The test looks at the first character: for "" it is the terminating zero, so run_mode is
        // left out and the record stays an empty dictionary, meaning no saved run.
        if (*c.saved_mode) g.coop_resume_data.set("run_mode", Value(std::string(c.saved_mode)));
        g.state = Screen::menu;
        click(HomeHub::rect(HomeHub::Id::coop).center());
        ASSERT_NE(g.duel, nullptr) << c.expected;
        EXPECT_EQ(g.duel->coop_mode, c.expected);
        EXPECT_FALSE(g.coop_active()) << "the lobby comes first";
    }
}

TEST_F(CoopPlay, EachModeStartsItsRunLengthAndDifficulty) {
    struct Case {
        const char* mode;
        RunMode run_mode;
        const char* difficulty;
    };
    const Case cases[] = {{"endless", RunMode::endless, "normal"},
                          {"classic", RunMode::classic, "normal"},
                          {"nightmare_endless", RunMode::endless, "nightmare"},
                          {"nightmare_classic", RunMode::classic, "nightmare"}};
    for (const Case& c : cases) {
        Duel& duel = local_coop(c.mode);
        Main& g = game();
        EXPECT_EQ(g.state, Screen::playing) << c.mode;
        EXPECT_EQ(g.run.run_mode, c.run_mode) << c.mode;
        EXPECT_EQ(g.run.run_difficulty, c.difficulty) << c.mode;
        EXPECT_EQ(g.run.room, 1) << c.mode;
        EXPECT_EQ(duel.screen, DuelScreen::fight) << c.mode;
        EXPECT_EQ(duel.coop.guest.pos, GuestBody::START) << c.mode;
        EXPECT_EQ(duel.inputs[0].aim, Vec2(1, 0)) << "a complete command before the first tick";
        EXPECT_EQ(duel.inputs[1].aim, Vec2(1, 0)) << "a complete command before the first tick";
        // Leaving ends the session and returns to the menu, which gives the next mode a new duel
        // node instead of the one already fighting.
        duel.leave_duel();
        EXPECT_EQ(g.duel, nullptr);
        EXPECT_EQ(g.state, Screen::menu);
    }
}

TEST_F(CoopPlay, TheSoloCheckpointIsParkedAndPutBackUntouched) {
    Main& g = game();
    g.start_run(4242, RunMode::endless, "normal");
    // Room 2 tells the solo run apart from the co-op run, which begins in room 1.
    g.run.room = 2;
    g.make_room();
    ASSERT_TRUE(g.save_checkpoint());
    // The pointer itself is compared later: co-op points run_save at another store, and stop()
    // must put this very object back. The solo store therefore has to stay alive while co-op runs.
    RunSave* solo = g.run_save;
    const Value solo_written = solo->memory_data;
    const Value solo_resume = g.resume_data;
    ASSERT_GT(solo_resume.size(), 0u);
    Duel& duel = local_coop();
    EXPECT_NE(g.run_save, solo) << "co-op writes into a store of its own";
    EXPECT_EQ(g.run.room, 1);
    EXPECT_GT(g.coop_resume_data.size(), 0u) << "the co-op run's first checkpoint";
    EXPECT_EQ(solo->memory_data, solo_written);
    duel.coop.stop();
    EXPECT_EQ(g.run_save, solo);
    EXPECT_EQ(g.resume_data, solo_resume);
    EXPECT_EQ(solo->memory_data, solo_written);
}

TEST_F(CoopPlay, TheGuestActsAloneWhileTheHostHoldsStill) {
    Duel& duel = local_coop();
    Main& g = game();
    open_arena();
    g.ship.player = {600, 300};
    const Vec2 host = g.ship.player;
    duel.coop.guest.pos = {600, 450};
    // The guest asks for everything at once while the host's command is neutral. Any host timer
    // above zero would mean that a guest action had been charged to the wrong ship.
    const DuelCommand guest{.move = {0, 1}, .aim = {1, 0}, .fire = true, .dash = true, .ability = true};
    duel.coop.step(TICK, DuelMatch::neutral_command(), guest);
    EXPECT_EQ(g.ship.player, host);
    EXPECT_GT(duel.coop.guest.pos.y, 450.0);
    EXPECT_DOUBLE_EQ(g.ship.fire_timer, 0.0);
    EXPECT_DOUBLE_EQ(g.ship.pulse_timer, 0.0);
    EXPECT_DOUBLE_EQ(g.ship.pulse_ring, 0.0);
    EXPECT_GT(duel.coop.guest.fire, 0.0);
    EXPECT_GT(duel.coop.guest.ability, 0.0);
    EXPECT_GT(duel.coop.guest.dash, 0.0);
    ASSERT_FALSE(g.world.bullets.empty());
    for (const Bullet& bullet : g.world.bullets) {
        EXPECT_EQ(bullet.coop_owner, 1);
        // The guest starts 150 units from the host, so a bullet within 20 units of the host would
        // have been fired from the wrong ship.
        EXPECT_GT(bullet.pos.distance_to(host), 20.0);
    }
    EXPECT_EQ(duel.players[1].pos, duel.coop.guest.pos) << "the duel players mirror the ships";
}

TEST_F(CoopPlay, BothShipsMoveAtTheRunsSpeed) {
    Duel& duel = local_coop();
    Main& g = game();
    open_arena();
    g.ship.player = {500, 300};
    duel.coop.guest.pos = {500, 450};
    const DuelCommand right{.move = {1, 0}, .aim = {1, 0}};
    // Both ships get the same command in the same step, so each must cover move_speed times 0.1.
    // The host starts at the same x but 150 units higher, which keeps the ships apart.
    duel.coop.step(0.1, right, right);
    EXPECT_NEAR(g.ship.player.x, 500.0 + g.ship.move_speed * 0.1, 1e-6);
    EXPECT_NEAR(duel.coop.guest.pos.x, 500.0 + g.ship.move_speed * 0.1, 1e-6);
    ASSERT_TRUE(duel.coop.guest.velocity);
    EXPECT_NEAR(duel.coop.guest.velocity->x, g.ship.move_speed, 1e-6);
}

TEST_F(CoopPlay, EnemiesChaseAndHurtTheNearerShip) {
    Duel& duel = local_coop();
    Main& g = game();
    open_arena();
    g.ship.player = {200, 300};
    g.ship.invulnerable = 0.0;
    duel.coop.guest.pos = {900, 450};
    // The enemy is 200 units from the guest and about 522 from the host. Moving right means it
    // picked the nearer ship, because the host lies to its left.
    Enemy& enemy = g.spawn_enemy(EnemyKind::chaser, {700, 450});
    // The id is kept because the step may change the enemy list and leave the reference dangling.
    // The enemy is looked up again afterwards.
    const RecordId id = enemy.id;
    duel.coop.step(0.05, DuelMatch::neutral_command(), DuelMatch::neutral_command());
    const Enemy* moved = g.world.find_enemy(id);
    ASSERT_NE(moved, nullptr);
    EXPECT_GT(moved->pos.x, 700.0) << "toward the guest, away from the host";
    const double hull = g.ship.hull;
    // Placed 10 units from the guest and more than 700 from the host, so the hull loss can come
    // only from touching the guest. The hull is read after the earlier step to leave out damage
    // from it.
    g.spawn_enemy(EnemyKind::chaser, duel.coop.guest.pos + Vec2{10, 0});
    g.update_enemies(0.01);
    EXPECT_LT(g.ship.hull, hull) << "contact with the guest hurts the shared hull";
}

TEST_F(CoopPlay, HostileRoundsHitTheGuestUnlessItDashes) {
    struct Case {
        const char* label;
        double dash_left;
        bool hurt;
    };
    const Case cases[] = {{"standing guest", 0.0, true}, {"dashing guest", 0.5, false}};
    for (const Case& c : cases) {
        Duel& duel = local_coop();
        Main& g = game();
        open_arena();
        g.ship.player = {200, 200};
        g.ship.invulnerable = 0.0;
        // With no shield and no invulnerability, a hit shows directly in the hull, and the dash is
        // the one thing that differs between the two cases.
        g.ship.shield = 0.0;
        duel.coop.guest.pos = {700, 450};
        duel.coop.guest.dash_left = c.dash_left;
        g.add_bullet(duel.coop.guest.pos - Vec2{20, 0}, {1, 0}, false, 10.0, 400.0);
        const double hull = g.ship.hull;
        // Six ticks last a tenth of a second, so the dash of 0.5 seconds covers the whole flight
        // of the round.
        for (int i = 0; i < 6; ++i) g.update_bullets(1.0 / 60.0);
        EXPECT_EQ(g.ship.hull < hull, c.hurt) << c.label;
        duel.leave_duel();
    }
}

TEST_F(CoopPlay, MovingOnOrDyingForgetsTheSavedCoopRun) {
    Duel& duel = local_coop();
    Main& g = game();
    ASSERT_GT(g.coop_resume_data.size(), 0u);
    g.forget_coop_run();
    EXPECT_EQ(g.coop_resume_data.size(), 0u);
    // Saving again fills the record that was just forgotten. Without this, finding it empty after
    // the death would prove nothing.
    ASSERT_TRUE(g.save_checkpoint());
    ASSERT_GT(g.coop_resume_data.size(), 0u);
    g.ship.invulnerable = 0.0;
    g.ship.shield = 0.0;
    // The damage is far beyond the hull, so one call ends the run whatever the ship's upgrades
    // are.
    g.take_damage(1e6);
    EXPECT_EQ(g.state, Screen::dead);
    EXPECT_EQ(g.coop_resume_data.size(), 0u) << "the next co-op start begins a new run";
    const Vec2 guest = duel.coop.guest.pos;
    duel.coop.step(TICK, {}, {.move = {1, 0}});
    EXPECT_EQ(duel.coop.guest.pos, guest) << "the results hold the shared run still";
}

TEST_F(CoopPlay, TheGuestShipMovesToTheEntryOfTheNextRoom) {
    Duel& duel = local_coop();
    Main& g = game();
    open_arena();
    duel.coop.guest.pos = {900, 300};
    g.run.room = 2;
    g.make_room();
    open_arena();
    // The guest is checked after a step has run in the new room, with empty commands so that no
    // movement of its own shifts it from the entry.
    duel.coop.step(TICK, {}, {});
    EXPECT_EQ(duel.coop.guest.pos, GuestBody::START);
    EXPECT_EQ(duel.coop.sector, 2);
}

TEST_F(CoopPlay, ASoloRunHasNoGuestInItsStep) {
    Main& g = game();
    g.start_run(77, RunMode::endless, "normal");
    // A null guest marks a solo step, so code that takes the context has to check the pointer
    // before using it.
    EXPECT_EQ(g.step_context().guest, nullptr);
    local_coop();
    EXPECT_NE(g.step_context().guest, nullptr);
}
}  // namespace

namespace {
TEST_F(CoopPlay, CoverMachineryPushesAndBurnsTheGuest) {
    Duel& duel = local_coop();
    Main& g = game();
    open_arena();
    g.run.room = 2;
    g.make_room();
    // make_room supplies the movers this test needs but also refills the arena, so it is emptied
    // again. open_arena leaves arena_movers alone.
    open_arena();
    ASSERT_FALSE(g.world.arena_movers.empty());
    const ArenaMover& slider = g.world.arena_movers.front();
    ASSERT_EQ(slider.kind, MoverKind::slider);
    const Rect2 box = Machinery::slider_rect(g.run, slider);
    duel.coop.guest.pos = box.center();
    g.ship.player = {200, 200};
    // A time step of 0 still resolves overlaps but does not move the slider on, so the box
    // computed beforehand stays the right one to compare with.
    Machinery::advance(g.world, g.run, g.ship, 0.0, g.step_context());
    EXPECT_FALSE(box.contains(duel.coop.guest.pos));

    ArenaMover gate;
    gate.kind = MoverKind::gate;
    gate.pos = {760, 500};
    gate.end = {1080, 500};
    gate.period = 7;
    // Replaces the movers, so the slider reference taken above must not be read past this point.
    g.world.arena_movers = {gate};
    g.run.arena_clock = 1.3;  // live
    // The beam runs from x 760 to 1080 at y 500. The guest stands at its midpoint, 920, and 5
    // units below the line, close enough to be burned.
    duel.coop.guest.pos = {920, 505};
    struct Case {
        const char* label;
        double dash_left;
        bool burned;
    };
    for (const Case& c : {Case{"standing guest", 0.0, true}, Case{"dashing guest", 0.1, false}}) {
        // Reset on both passes, so that an unhurt hull in the second can be put down to the dash
        // and not to protection left from the first.
        g.ship.invulnerable = 0.0;
        g.ship.shield = 0.0;
        duel.coop.guest.dash_left = c.dash_left;
        const double hull = g.ship.hull;
        Machinery::advance(g.world, g.run, g.ship, 0.0, g.step_context());
        EXPECT_EQ(g.ship.hull < hull, c.burned) << c.label;
    }
}
}  // namespace

namespace {
TEST_F(CoopPlay, TeamProgressHoldsTheUnboostedRewardsAndTheMissionGrowth) {
    Duel& duel = local_coop();
    Main& g = game();
    g.supplies->boosters["xp_b01"] = 600.0;
    const std::int64_t xp = g.pilot->stats["xp"];
    ASSERT_TRUE(
        g.pilot->event(Value(Value::Dictionary{{"xp", Value(100)}, {"honor", Value(100)}}), "coop-test/1"));
    // The booster adds a fifth to the host's own xp, turning 100 into 120. The team progress read
    // below is taken before that increase, so the host's booster is not passed on to the partner.
    EXPECT_EQ(g.pilot->stats["xp"] - xp, 120) << "the host's own booster";
    const Value progress = duel.coop.pilot_progress();
    ASSERT_NE(progress.get("xp"), nullptr);
    EXPECT_EQ(progress.get("xp")->as_int(), 100) << "the partner gets the base amount";
    EXPECT_EQ(progress.get("honor")->as_int(), 100);
    // The event repeats the id "coop-test/1" and is refused for that reason. An id pays once, and
    // the team total has to follow the same rule.
    EXPECT_FALSE(g.pilot->event(Value(Value::Dictionary{{"xp", Value(100)}}), "coop-test/1"));
    EXPECT_EQ(duel.coop.pilot_progress().get("xp")->as_int(), 100) << "a refused event adds nothing";

    open_arena();
    g.spawn_enemy(EnemyKind::chaser, {900, 300});
    // The enemy is addressed by index. Index 0 is right because open_arena has just emptied the
    // list.
    g.defeat_enemy(0);
    const Value missions = duel.coop.mission_progress();
    ASSERT_NE(missions.get("kills"), nullptr);
    EXPECT_EQ(missions.get("kills")->as_int(), 1);
    ASSERT_NE(missions.get("coop_kills"), nullptr);
    EXPECT_EQ(missions.get("coop_kills")->as_int(), 1);
    EXPECT_GT(duel.coop.pilot_progress().get("xp")->as_int(), 100);
}

TEST_F(CoopPlay, ASoloRewardFeedsNoTeamProgress) {
    Main& g = game();
    Duel& duel = local_coop();
    // The duel node outlives the run, so the reference stays usable. Rewards earned after stop()
    // belong to solo play and must leave the team record empty.
    duel.coop.stop();
    ASSERT_TRUE(g.pilot->event(Value(Value::Dictionary{{"xp", Value(50)}}), "solo-test/1"));
    EXPECT_EQ(duel.coop.pilot_progress().size(), 0u);
}
}  // namespace

namespace {
// The room's waves all spawned and beaten: the clear stands to be banked.
void clear_room(Main& g) {
    g.world.enemies.clear();
    g.world.wave_spawn_queue.clear();
    g.run.wave = g.run.waves_total;
}

TEST_F(CoopPlay, ABankResumesAtOnceOrAtTheNextStartOfTheSameMode) {
    Main& g = game();
    // A solo checkpoint is written first, so the test can show that banking, leaving and resuming
    // co-op do not touch it.
    g.start_run(4242, RunMode::endless, "normal");
    ASSERT_TRUE(g.save_checkpoint());
    const Value solo_resume = g.resume_data;
    const Value solo_written = g.run_save->memory_data;
    Duel& duel = local_coop();
    clear_room(g);
    // Level 3 and a shield of 40 act as markers. A new run starts at level 1, so finding both
    // after the restart shows that the bank was read back.
    g.run.player_level = 3;
    g.ship.max_shield = 40.0;
    ASSERT_TRUE(g.extract_run());
    EXPECT_EQ(g.state, Screen::extracted);
    EXPECT_EQ(duel.screen, DuelScreen::match_over);
    ASSERT_GT(g.coop_resume_data.size(), 0u);
    g.resume_coop_bank();
    EXPECT_EQ(g.state, Screen::playing);
    EXPECT_EQ(duel.screen, DuelScreen::fight);
    EXPECT_EQ(g.run.room, 1);

    // There is no second clear_room: the resumed room still counts as cleared, so it can be banked
    // again at once.
    ASSERT_TRUE(g.extract_run());
    const Value banked = g.coop_resume_data;
    g.return_results_home();
    EXPECT_EQ(g.duel, nullptr);
    EXPECT_EQ(g.state, Screen::menu);
    EXPECT_EQ(g.resume_data, solo_resume) << "the solo run waits untouched";
    EXPECT_EQ(g.run_save->memory_data, solo_written);
    EXPECT_EQ(g.coop_resume_data, banked) << "the co-op bank outlives the session";

    // Read after the banking has paid out, so a difference later could come only from the resume
    // itself.
    const std::int64_t wallet = g.cosmetics->wallet;
    frames(2);  // the old duel node is freed at the end of a frame
    Duel& again = local_coop();
    EXPECT_EQ(g.state, Screen::playing);
    EXPECT_EQ(g.run.player_level, 3);
    EXPECT_DOUBLE_EQ(g.ship.max_shield, 40.0);
    EXPECT_EQ(g.banner, "CO-OP BANK RESUMED / CONTINUE WHEN READY");
    EXPECT_EQ(g.cosmetics->wallet, wallet) << "a resume pays nothing again";
    EXPECT_EQ(again.coop.reward_baseline, g.run.run_shards);
}

TEST_F(CoopPlay, AnotherModeOrTheEndOfTheRunBeginsANewRun) {
    Main& g = game();
    Duel& duel = local_coop("endless");
    clear_room(g);
    g.run.player_level = 4;
    ASSERT_TRUE(g.extract_run());
    duel.leave_duel();
    frames(2);
    // The bank on file is for an endless run. Starting "classic" must pass it over, which level 1
    // in place of the banked 4 confirms.
    local_coop("classic");
    EXPECT_EQ(g.run.run_mode, RunMode::classic);
    EXPECT_EQ(g.run.player_level, 1) << "another run length starts afresh";
}

TEST_F(CoopPlay, LeavingAnUnclearedRoomCostsTheShardsAtRiskOnce) {
    Main& g = game();
    local_coop();
    open_arena();
    g.world.enemies.clear();
    g.spawn_enemy(EnemyKind::chaser, {900, 300});
    g.cosmetics->award_run(100);
    ASSERT_EQ(g.cosmetics->run_at_risk, 100);
    // The wallet already holds the award here. Leaving then takes back 35 of the 100 shards at
    // risk and sets the risk to 0, so the same shards cannot be charged twice.
    const std::int64_t wallet = g.cosmetics->wallet;
    g.state = Screen::paused;
    InputEvent quit{KeyEvent{.logical = 'q', .pressed = true}};
    g.unhandled_input(quit);
    EXPECT_EQ(g.duel, nullptr);
    EXPECT_EQ(g.state, Screen::menu);
    EXPECT_EQ(g.cosmetics->wallet, wallet - 35);
    EXPECT_EQ(g.cosmetics->run_at_risk, 0);
}
}  // namespace

namespace {
TEST_F(CoopPlay, RunningAgainAfterDeathOrTheSixSectorsWinBeginsANewRun) {
    Main& g = game();
    Duel& duel = local_coop("classic");
    // Running again keeps the same duel node and raises its run_id by one, which is why the duel
    // reference is still good after the restart.
    const int first_run = duel.coop.run_id;
    g.run.player_level = 5;
    g.ship.invulnerable = 0.0;
    g.ship.shield = 0.0;
    g.take_damage(1e6);
    ASSERT_EQ(g.state, Screen::dead);
    InputEvent again{KeyEvent{.logical = 'r', .pressed = true}};
    g.unhandled_input(again);
    EXPECT_EQ(g.state, Screen::playing);
    EXPECT_EQ(duel.coop.run_id, first_run + 1);
    EXPECT_EQ(g.run.player_level, 1);
    EXPECT_EQ(g.run.run_mode, RunMode::classic);

    // Room 6 is the last of a classic run, so announcing its clear ends in the won state. The room
    // is set directly instead of playing through the five before it.
    g.run.room = 6;
    g.make_room();
    clear_room(g);
    g.announce_level_clear();
    ASSERT_EQ(g.state, Screen::won);
    EXPECT_EQ(g.coop_resume_data.size(), 0u) << "a won run is not resumed";
    InputEvent home{KeyEvent{.logical = 27, .pressed = true}};
    g.unhandled_input(home);
    EXPECT_EQ(g.duel, nullptr) << "Escape on the results leaves co-op";
    EXPECT_EQ(g.state, Screen::menu);
}
}  // namespace

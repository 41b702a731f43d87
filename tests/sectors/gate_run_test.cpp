/*
 * Tests a gate run from entry to its end: using a portal, parking and resuming, losing lives, the
 * waves, over-health and the payout. While a gate is active, the game's run_save points away from
 * its ordinary store, and the tests compare that pointer to see which side is in control. Runs are
 * parked as checkpoint snapshots in gates().runs, and entering a gate with a parked run resumes
 * it. refuse_gate_writes makes saves fail, so that the tests can check what is kept or held back
 * until a later save succeeds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/main.hpp"
#include "core/run_fixture.hpp"
#include "fixtures/temp_folder.hpp"
#include "input/preferences.hpp"
#include "platform/value_codec.hpp"
#include "presentation/gate_screen.hpp"
#include "presentation/screen_table.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"
#include "sectors/delta_gate.hpp"
#include "sectors/galaxy_gates.hpp"
#include "world/run_save.hpp"

namespace {

constexpr Vec2 CENTRE = Main::ARENA.center();
// Positions in GalaxyGates::DEFINITIONS and in progress, which share one order. Delta is at 3.
constexpr int ALPHA = 0, BETA = 1, GAMMA = 2;
constexpr const char* REFUSED_PATH = "/proc/vesk-refused/galaxy-gates.save";

class GateRunTest : public RunFixture {
protected:
    GalaxyGates& gates() { return *game().gates; }

    // A finished portal waiting at `gate`, entered from the gate screen.
    bool enter_with_portal(int gate) {
        // Sets a full set of parts and rebuilds the piece list from it, so the record agrees with
        // itself. If the gate already has a parked run, entering resumes that run and this portal
        // stays unused.
        gates().progress[gate].parts = GalaxyGates::DEFINITIONS[gate].parts;
        gates().progress[gate].pieces = GalaxyGates::piece_ids(gates().progress[gate]);
        game().state = Screen::gates;
        return gates().enter(GalaxyGates::DEFINITIONS[gate].id);
    }

    void build_room(int room) {
        // The room number goes in first because it decides what the next two calls build. This
        // jumps straight to a wave without clearing the earlier ones.
        game().run.room = room;
        game().make_room();
        game().spawn_wave();
    }

    void lose_life() {
        // Invulnerability is cleared first so that the hit counts. The damage is far above any
        // hull plus stored over-health, so one hit is a death.
        game().ship.invulnerable = 0.0;
        game().take_damage(1e9);
    }

    // A save now goes to a path that cannot be created. allow_gate_writes only switches back to
    // memory and leaves the path as it is, since it is then not used.
    void refuse_gate_writes() {
        gates().memory_only = false;
        gates().path = REFUSED_PATH;
    }
    void allow_gate_writes() { gates().memory_only = true; }

    // at() throws on a missing key, so a misspelled counter fails the test and does not read as
    // zero.
    std::int64_t counter(const char* name) { return game().hangar->counters.at(name); }

    // Null when the gate has no parked run. The pointer leads into gates().runs, so it must not be
    // used after the runs change.
    const GateRun* parked_run(std::string_view id) {
        for (const auto& [gate, run] : gates().runs)
            if (gate == id) return &run;
        return nullptr;
    }
};

TEST_F(GateRunTest, EnteringUsesOneReadyPortal) {
    struct Case {
        const char* label;
        GateProgress before;
        GateProgress after;
    };
    const int parts = GalaxyGates::DEFINITIONS[ALPHA].parts;
    // A finished portal is used before the spares, so its parts drop to 0 and the stock stays 1.
    // With only 5 parts placed, a spare is used: the stock goes from 2 to 1 and the half-built
    // portal keeps its pieces.
    const Case cases[] = {
        {"finished portal", {parts, 0, 1, {}}, {0, 0, 1, {}}},
        {"a spare while another portal is half built",
         {5, 2, 2, {0, 1, 2, 3, 4}},
         {5, 2, 1, {0, 1, 2, 3, 4}}},
    };
    for (const Case& c : cases) {
        gates().leave();
        // Without this the next case would resume the parked run, which uses no portal. It follows
        // leave() so that leaving cannot put the old run back.
        gates().runs.clear();
        gates().progress[ALPHA] = c.before;
        gates().progress[ALPHA].pieces = GalaxyGates::piece_ids(c.before);
        game().state = Screen::gates;
        ASSERT_TRUE(gates().enter("alpha")) << c.label;
        EXPECT_TRUE(gates().active()) << c.label;
        EXPECT_EQ(gates().lives(), 5) << c.label;
        EXPECT_EQ(game().run.room, 1) << c.label;
        EXPECT_EQ(game().state, Screen::playing) << c.label;
        EXPECT_EQ(game().ship.player, CENTRE) << c.label;
        EXPECT_EQ(game().banner, "ALPHA GATE / WAVE 1 OF 10 / 5 LIVES") << c.label;
        // The table leaves the pieces empty for the finished portal, so they are derived from the
        // expected counts before the records are compared.
        GateProgress expected = c.after;
        expected.pieces = GalaxyGates::piece_ids(c.after);
        EXPECT_EQ(gates().progress[ALPHA], expected) << c.label;
        EXPECT_NE(parked_run("alpha"), nullptr) << c.label << ": the first checkpoint parks the run";
    }
}

// Whatever the home hub focused, the gate screen opens on the selected gate's tab.
TEST_F(GateRunTest, OpeningFocusesTheSelectedGatesTab) {
    Main& g = game();
    for (const int gate : {0, 2, 3}) {
        // Focus 7 matches none of the gates tried, so the index checked below must have been set
        // by open().
        g.reset_focus(7);
        g.gates->selected = gate;
        g.screens->gate_screen().open();
        EXPECT_EQ(g.state, Screen::gates);
        EXPECT_EQ(g.prefs->focus.nav_index, gate);
        // The tabs come first among the screen's targets, in gate order, so the gate index works
        // as a focus index.
        EXPECT_EQ(g.screens->gate_screen().targets()[static_cast<std::size_t>(gate)],
                  GateScreen::tab_rect(gate));
    }
}

TEST_F(GateRunTest, NoPortalIsRefusedAndChangesNothing) {
    game().state = Screen::gates;
    const Value resume = game().resume_data;
    EXPECT_FALSE(gates().enter("beta"));
    EXPECT_EQ(gates().message, "Assemble 48 parts to open BETA");
    EXPECT_FALSE(gates().active());
    EXPECT_EQ(game().state, Screen::gates);
    // The same pointer means that the game still saves its run to the ordinary store, so the
    // refusal did not switch stores.
    EXPECT_EQ(game().run_save, game().run_save_store.get());
    EXPECT_EQ(game().resume_data, resume);
    EXPECT_FALSE(gates().enter("omega"));
}

TEST_F(GateRunTest, AFailedSaveOnEntryGivesThePortalBack) {
    const GateProgress before{GalaxyGates::DEFINITIONS[GAMMA].parts, 1, 2, {}};
    gates().progress[GAMMA] = before;
    gates().progress[GAMMA].pieces = GalaxyGates::piece_ids(before);
    // Taken once the pieces are filled in, so the comparison below covers the whole record and not
    // just the part count.
    const GateProgress kept = gates().progress[GAMMA];
    const Value resume = game().resume_data;
    refuse_gate_writes();
    game().state = Screen::gates;
    EXPECT_FALSE(gates().enter("gamma"));
    EXPECT_EQ(gates().message, "Could not save the gate. Your portal was kept.");
    EXPECT_EQ(gates().progress[GAMMA], kept);
    // Giving the portal back is half of the undo. The run must not stay parked either, or the
    // player would hold both the portal and a run started with it.
    EXPECT_EQ(parked_run("gamma"), nullptr);
    EXPECT_EQ(gates().saved.size(), 0u);
    EXPECT_FALSE(gates().active());
    EXPECT_EQ(game().state, Screen::gates);
    EXPECT_EQ(game().run_save, game().run_save_store.get());
    EXPECT_EQ(game().resume_data, resume);
}

TEST_F(GateRunTest, LeavingPutsTheGamesOwnRunBackAndAFailedSaveKeepsTheRun) {
    stage_room(3);  // an ordinary resumable run
    const Value resume = game().resume_data;
    // With no resume data to begin with, the comparison after leaving would prove nothing.
    ASSERT_GT(resume.size(), 0u);
    game().state = Screen::menu;
    ASSERT_TRUE(enter_with_portal(ALPHA));
    // Inside the gate the ordinary run is out of reach: its resume data is set aside and saves go
    // to another store.
    EXPECT_EQ(game().resume_data.size(), 0u);
    EXPECT_NE(game().run_save, game().run_save_store.get());

    refuse_gate_writes();
    // A failed save must not end the gate, or the progress since the last good checkpoint would be
    // lost. The game stays in play and the same call works once writes succeed.
    EXPECT_FALSE(gates().leave());
    EXPECT_EQ(gates().message, "Could not save this gate. Stay here and retry.");
    EXPECT_TRUE(gates().active());
    EXPECT_EQ(game().state, Screen::playing);

    allow_gate_writes();
    ASSERT_TRUE(gates().leave());
    EXPECT_FALSE(gates().active());
    EXPECT_EQ(game().state, Screen::menu);
    EXPECT_EQ(game().run_save, game().run_save_store.get());
    EXPECT_EQ(game().resume_data, resume);
    EXPECT_TRUE(game().world.enemies.empty());
    EXPECT_EQ(game().run_save_store->memory_data, resume) << "the ordinary run's store was not touched";
}

TEST_F(GateRunTest, ADeathCostsALifeAndResumesWithTheSurvivors) {
    ASSERT_TRUE(enter_with_portal(ALPHA));
    build_room(1);
    game().defeat_enemy(0);
    const std::size_t survivors = game().world.enemies.size();
    // Wave 1 has eight enemies, and one was just defeated.
    ASSERT_EQ(survivors, 7u);
    lose_life();
    EXPECT_EQ(gates().lives(), 4);
    EXPECT_EQ(game().state, Screen::dead);
    EXPECT_TRUE(gates().active());
    const GateRun* run = parked_run("alpha");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->lives, 4);
    EXPECT_EQ(run->snapshot.get("enemies")->size(), survivors);
    // The snapshot is made ready for the next try: the ship is back at the centre with a full
    // hull, while the enemy already defeated stays gone.
    EXPECT_EQ(run->snapshot.get("player")->as_vec2(), CENTRE);
    EXPECT_EQ(run->snapshot.get("hull")->as_float(), game().ship.max_hull);

    game().retry_run();
    EXPECT_EQ(game().state, Screen::playing);
    EXPECT_EQ(game().world.enemies.size(), survivors);
    EXPECT_EQ(gates().lives(), 4);
}

TEST_F(GateRunTest, FiveDeathsEndTheRunAndLeaveOtherGatesAlone) {
    ASSERT_TRUE(enter_with_portal(BETA));
    // Entering a second gate does not need leave() first. The run in progress is parked on the
    // way.
    ASSERT_TRUE(enter_with_portal(ALPHA));  // parks beta
    build_room(1);
    for (int death = 0; death < 5; ++death) {
        // The retry comes before each death but the first, so after the fifth the game is still on
        // the death screen with no lives left.
        if (death > 0) game().retry_run();
        ASSERT_TRUE(gates().active());
        lose_life();
    }
    EXPECT_EQ(gates().lives(), 0);
    EXPECT_EQ(parked_run("alpha"), nullptr);
    EXPECT_EQ(gates().saved.size(), 0u);
    EXPECT_NE(parked_run("beta"), nullptr);
    // With no lives there is nothing to resume, so the retry goes to the gate screen and ends the
    // gate.
    game().retry_run();
    EXPECT_EQ(game().state, Screen::gates);
    EXPECT_FALSE(gates().active());
}

// Parks two runs, writes the gates file, reads it into a fresh component and resumes one:
// the parked snapshots pass the checkpoint store's own check on the way.
TEST_F(GateRunTest, ParkedRunsSurviveTheFileAndResumeWhereTheyStopped) {
    TempFolder folder("gate-runs");
    ASSERT_TRUE(enter_with_portal(ALPHA));
    build_room(2);
    lose_life();
    game().retry_run();
    // Read after the death and the retry, so these are the values that the parked run has to bring
    // back.
    const std::string run_key = game().run.run_achievement_id;
    const std::size_t enemies = game().world.enemies.size();
    ASSERT_TRUE(enter_with_portal(BETA));
    const GateRun* alpha = parked_run("alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->lives, 4);
    EXPECT_EQ(alpha->snapshot.get("room")->as_int(), 2);
    EXPECT_NE(parked_run("beta"), nullptr);
    ASSERT_TRUE(enter_with_portal(GAMMA)) << "a third run starts with two parked";
    EXPECT_EQ(gates().runs.size(), 3u);

    gates().memory_only = false;
    gates().path = (folder.path() / "galaxy-gates.save").string();
    // Writes are real from here, so leaving puts all three runs into the file that the fresh
    // component reads.
    ASSERT_TRUE(gates().leave());
    GalaxyGates reread;
    reread.path = gates().path;
    ASSERT_TRUE(reread.load(0).loaded);
    // What was written reads back, its vectors as the 32-bit floats the file holds.
    ParkedRuns written = gates().runs;
    // The same encoding is applied to the runs in memory. Otherwise a position that does not fit a
    // 32-bit float exactly would differ from the one read back.
    for (auto& [gate, run] : written)
        run.snapshot = *ValueCodec::decode(ValueCodec::encode(run.snapshot).bytes).value;
    EXPECT_EQ(reread.runs, written);
    gates().memory_only = true;

    // Compared after the resume to show that entering a parked gate takes neither parts nor a
    // spare.
    const GateProgress spare = gates().progress[ALPHA];
    game().state = Screen::gates;
    ASSERT_TRUE(gates().enter("alpha"));
    EXPECT_EQ(game().run.room, 2);
    EXPECT_EQ(gates().lives(), 4);
    EXPECT_EQ(game().run.run_achievement_id, run_key);
    EXPECT_EQ(game().world.enemies.size(), enemies);
    EXPECT_EQ(gates().progress[ALPHA], spare) << "resuming uses no portal";
    EXPECT_EQ(game().banner, "ALPHA GATE / WAVE 2 OF 10 / 4 LIVES");
}

TEST_F(GateRunTest, ARefusedSnapshotStaysParked) {
    ASSERT_TRUE(enter_with_portal(ALPHA));
    ASSERT_TRUE(gates().leave());
    // Waves count from 1, so room 0 makes the checkpoint invalid. The entry must then fail and
    // keep the run.
    gates().runs.front().second.snapshot.set("room", Value(0));
    game().state = Screen::gates;
    EXPECT_FALSE(gates().enter("alpha"));
    EXPECT_EQ(gates().message, "Gate checkpoint could not be loaded");
    EXPECT_EQ(game().state, Screen::gates);
    EXPECT_FALSE(gates().active());
    EXPECT_NE(parked_run("alpha"), nullptr);
    EXPECT_EQ(game().run_save, game().run_save_store.get());
}

TEST_F(GateRunTest, RingPointsStandOnTheEllipseClearOfCover) {
    stage_room(1);
    // Cover would push points along the ellipse, so the walls are removed before the exact
    // positions are checked.
    game().world.walls.clear();
    for (int count : {1, 3, 8, 20}) {
        const std::vector<Vec2> points = gates().ring_points(count);
        ASSERT_EQ(points.size(), static_cast<std::size_t>(count));
        // The ellipse is centred on (640, 380) with half-axes 515 and 205. Screen y grows
        // downwards, so the top point is at 380 - 205 = 175.
        EXPECT_NEAR(points[0].x, 640, 1e-9) << count;
        EXPECT_NEAR(points[0].y, 175, 1e-9) << count << ": the first point is straight above the centre";
        for (const Vec2 p : points)
            EXPECT_NEAR(std::hypot((p.x - 640) / 515, (p.y - 380) / 205), 1.0, 1e-9) << count;
        // A single point has no successor, and with two the second would be expected opposite the
        // first rather than to its right.
        if (count > 2) {
            EXPECT_GT(points[1].x, 640) << "the points follow clockwise on screen";
        }
    }
    // The wall spans x 600 to 680 and y 150 to 210, so it covers the usual first point at (640,
    // 175). The point has to move along the ellipse until it clears the wall by RING_INSET, and
    // not off it.
    game().world.walls = {{600, 150, 80, 60}};  // over the top of the ellipse
    const Vec2 moved = gates().ring_points(1)[0];
    EXPECT_FALSE(game().inside_wall(moved, GalaxyGates::RING_INSET));
    EXPECT_NEAR(std::hypot((moved.x - 640) / 515, (moved.y - 380) / 205), 1.0, 1e-9);
}

TEST_F(GateRunTest, DeltaRoomsSpawnTheirTablesAtOnce) {
    // Enemy counts for waves 1 to 10. There must be one entry for each of DeltaGate::ROOMS,
    // because the loop indexes with room - 1.
    const int totals[] = {12, 9, 12, 9, 11, 9, 12, 9, 13, 3};
    ASSERT_TRUE(enter_with_portal(3));
    for (int room = 1; room <= DeltaGate::ROOMS; ++room) {
        build_room(room);
        EXPECT_EQ(static_cast<int>(game().world.enemies.size()), totals[room - 1]) << room;
        // An empty queue shows that the whole wave is already in the room and that no enemies are
        // due later.
        EXPECT_TRUE(game().world.wave_spawn_queue.empty()) << room;
        EXPECT_TRUE(RunSave::valid(game().checkpoint())) << room;
    }
    build_room(2);
    EXPECT_EQ(game().banner, "DELTA / WAVE 2 / DESTROY ESCORTS TO DROP SHIELDS");
    build_room(10);
    EXPECT_EQ(game().banner, "DELTA / WAVE 10 / THREE RIFT SOVEREIGN CORES");
}

TEST_F(GateRunTest, EscortsTakeNoDamageUntilOnlyGuardedEnemiesRemain) {
    ASSERT_TRUE(enter_with_portal(3));
    build_room(4);
    Enemy* escort = nullptr;
    for (Enemy& enemy : game().world.enemies)
        if (enemy.extra.get("delta_guarded")->as_bool()) escort = &enemy;
    ASSERT_NE(escort, nullptr);
    // Copied as numbers because erasing from the enemy list below moves its elements, after which
    // the escort pointer must not be used.
    const double hull = escort->hp, shield = escort->shield;
    game().damage_enemy(*escort, 999999);
    EXPECT_EQ(escort->hp, hull);
    EXPECT_EQ(escort->shield, shield);
    // Once the unguarded enemies are gone, nothing is left to hold up the protection. If it
    // stayed, the wave could never be cleared.
    std::erase_if(game().world.enemies,
                  [](const Enemy& e) { return !e.extra.get("delta_guarded")->as_bool(); });
    ASSERT_EQ(game().world.enemies.size(), 1u);
    EXPECT_FALSE(gates().protected_enemy(game().world.enemies.front()));
    const Enemy& last = game().world.enemies.front();
    game().damage_enemy(game().world.enemies.front(), 10);
    // The 10 damage may fall on the shield or on the hull, so the sum of both is compared. The
    // reference sees the values after the hit.
    EXPECT_LT(last.hp + last.shield, hull + shield) << "the last escort can be hurt";
}

TEST_F(GateRunTest, OverHealthNeverPassesItsCap) {
    struct Case {
        const char* label;
        double stored;
        double damage;
        double left;
        double stored_after;
    };
    // Stored health is first cut to the run's hull of 100 and then takes the hit. From 500 that
    // gives 100 - 30 = 70. With 30 stored, a hit of 50 passes 20 on to the ship.
    const Case cases[] = {
        {"none stored", 0, 50, 50, 0},
        {"less than the hit", 30, 50, 20, 0},
        {"more than the hit", 80, 50, 0, 30},
        {"above the run's hull: the excess goes", 500, 30, 0, 70},
    };
    stage_room(1);
    for (const Case& c : cases) {
        gates().over_health = c.stored;
        // Checked before absorb_damage, which lowers the stored amount.
        EXPECT_EQ(gates().bonus_health(), std::min(c.stored, game().ship.max_hull)) << c.label;
        EXPECT_EQ(gates().absorb_damage(c.damage), c.left) << c.label;
        EXPECT_EQ(gates().over_health, c.stored_after) << c.label;
    }
    gates().over_health = 40;
    refuse_gate_writes();
    // The full 25 comes back and the stored 40 stays, so memory does not run ahead of the file.
    EXPECT_EQ(gates().absorb_damage(25), 25) << "a failed save absorbs nothing";
    EXPECT_EQ(gates().over_health, 40);
}

TEST_F(GateRunTest, OutsideARunTheCapIsTheHangarShipsHull) {
    game().state = Screen::menu;
    struct Case {
        const char* label;
        const char* generator;
        bool booster;
        double limit;
    };
    // Outside a run the cap comes from the equipped generator and a running hull booster. Each
    // case sets both, so nothing carries over from the case before.
    const Case cases[] = {
        {"stock ship and class", "gen_stock", false, 100},
        {"engine generator", "gen_engine", false, 90},
        {"hull booster running", "gen_stock", true, 125},
    };
    for (const Case& c : cases) {
        game().hangar->equipped["generator"] = c.generator;
        game().supplies->boosters["hp_b01"] = c.booster ? 60 : 0;
        gates().over_health = 1000;
        gates().clamp_overhealth();
        EXPECT_EQ(gates().hp_limit(), c.limit) << c.label;
        EXPECT_EQ(gates().over_health, c.limit) << c.label;
    }
}

TEST_F(GateRunTest, EquippingASmallerHullLowersTheStoredOverHealth) {
    game().state = Screen::menu;
    game().hangar->owned.emplace_back("gen_engine");
    game().cosmetics->highest_level = 10;
    gates().over_health = 100;
    ASSERT_TRUE(game().hangar->acquire("gen_engine"));
    EXPECT_EQ(gates().over_health, 90) << "the engine generator's hull is the new cap";
    ASSERT_TRUE(game().hangar->acquire("gen_stock"));
    // The cap only cuts: going back to the hull of 100 leaves the 90 and does not restore the 10
    // that were lost.
    EXPECT_EQ(gates().over_health, 90) << "a larger hull raises nothing";
}

TEST_F(GateRunTest, CompletionPaysOnceAndOnlyAfterItIsSaved) {
    ASSERT_TRUE(enter_with_portal(ALPHA));
    build_room(10);
    game().world.enemies.clear();
    game().supplies->stock["ucb100"] = 0;
    // Writes fail before the wave is cleared, so the completion is recorded in memory and its
    // reward has to wait.
    refuse_gate_writes();
    game().announce_level_clear();
    // Read after the clear is announced, so the 600 shards expected later are the delayed gate
    // reward alone.
    const std::int64_t wallet = game().cosmetics->wallet;
    EXPECT_EQ(game().state, Screen::won);
    EXPECT_EQ(gates().progress[ALPHA].wins, 1);
    EXPECT_EQ(parked_run("alpha"), nullptr);
    EXPECT_EQ(game().supplies->ammo_stock("ucb100"), 0) << "nothing is paid before the completion is saved";
    EXPECT_EQ(gates().message, GalaxyGates::COMPLETION_NOT_SAVED);
    gates().complete();
    EXPECT_EQ(gates().progress[ALPHA].wins, 1) << "a second call completes nothing";

    allow_gate_writes();
    // Leaving saves the completion, and that success releases the reward. The persist() below
    // saves again and must not pay a second time.
    ASSERT_TRUE(gates().leave());
    EXPECT_EQ(game().supplies->ammo_stock("ucb100"), 1000);
    EXPECT_EQ(game().cosmetics->wallet, wallet + 600);
    ASSERT_TRUE(gates().persist());
    EXPECT_EQ(game().supplies->ammo_stock("ucb100"), 1000) << "paid once";
    EXPECT_EQ(game().cosmetics->wallet, wallet + 600);
}

TEST_F(GateRunTest, FinaleHoldsThreeBossesAndCompletionPaysAtOnce) {
    ASSERT_TRUE(enter_with_portal(BETA));
    build_room(10);
    ASSERT_EQ(game().world.enemies.size(), 3u);
    const char* names[] = {"PRISM COLOSSUS / PRISM", "PRISM COLOSSUS / NULL", "PRISM COLOSSUS / GRAVITY"};
    const int variants[] = {1, 3, 10};
    for (std::size_t i = 0; i < 3; ++i) {
        const Enemy& boss = game().world.enemies[i];
        EXPECT_EQ(boss.kind, EnemyKind::boss);
        EXPECT_EQ(boss.extra.get("alien_name")->as_string(), names[i]);
        EXPECT_EQ(boss.boss_variant, variants[i]);
        // None of the bosses may appear on top of the player.
        EXPECT_GT(boss.pos.distance_to(game().ship.player), 200);
    }
    EXPECT_TRUE(RunSave::valid(game().checkpoint()));
    EXPECT_TRUE(game().boss_level());
    EXPECT_EQ(game().room_name(), "BETA GATE / WAVE 10");

    game().world.enemies.clear();
    game().supplies->stock["ucb100"] = 0;
    game().announce_level_clear();
    EXPECT_EQ(game().state, Screen::won);
    EXPECT_EQ(game().supplies->ammo_stock("ucb100"), 5000);
    // Completion secures all the shards of the run, so none stay at risk.
    EXPECT_EQ(game().run.run_secured, game().run.run_shards);
    EXPECT_EQ(game().banner, "BETA GATE COMPLETE / +1400 SHARDS");
}

TEST_F(GateRunTest, GateWavesCountForMissionsAsGateClearsNotEndlessOnes) {
    ASSERT_TRUE(enter_with_portal(ALPHA));
    ASSERT_EQ(game().run.run_mode, RunMode::endless) << "gate runs are played in endless mode";
    build_room(1);
    // Counters are compared with their earlier values, because other steps of the test may already
    // have raised them.
    const std::int64_t kills = counter("kills");
    game().defeat_enemy(0);
    EXPECT_EQ(counter("kills"), kills + 1);

    const std::int64_t sectors = counter("sectors");
    const std::int64_t endless = counter("endless_clears");
    game().world.enemies.clear();
    // The queue is emptied as well, so no enemies remain due when the clear is announced.
    game().world.wave_spawn_queue.clear();
    game().announce_level_clear();
    EXPECT_EQ(counter("sectors"), sectors + 1) << "a cleared gate wave is a cleared sector";
    EXPECT_EQ(counter("endless_clears"), endless) << "but never an endless clear";

    build_room(10);
    game().world.enemies.clear();
    game().announce_level_clear();
    ASSERT_EQ(game().state, Screen::won);
    // The last wave counts as a cleared sector as well as completing the gate, so two clears give
    // two sectors.
    EXPECT_EQ(counter("sectors"), sectors + 2);
    EXPECT_EQ(counter("endless_clears"), endless);
    EXPECT_EQ(counter("gates"), 1);
    EXPECT_EQ(counter("alpha_gates"), 1);
    gates().complete();
    EXPECT_EQ(counter("gates"), 1) << "one completion per run";
}

}  // namespace

// The enemy pilots of the wingmen component: spawning, a plain pilot's brain, the battle-map
// waves of rivals, and the drawn ship with its plates.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "core/enemies_fixture.hpp"
#include "core/run_fixture.hpp"
#include "enemies/crew.hpp"
#include "enemies/enemy_roster.hpp"
#include "enemies/pilot_rivals.hpp"
#include "presentation/crew_art.hpp"
#include "presentation/hooks_fixture.hpp"

namespace {

bool is_rival(const Enemy& enemy) { return PilotRivals::is_rival(enemy); }

// The pointer from get() is dereferenced unchecked, so ask only for keys the enemy is known to
// carry.
std::string text_key(const Enemy& enemy, const char* key) { return enemy.extra.get(key)->as_string(); }

// ---- Spawning ----

class HostilePilots : public EnemiesFixture {
protected:
    // A plain pilot 400 units right of the ship, its timer far off.
    Enemy& pilot(int variant) {
        // Each call opens a run of its own, so nothing carries over between table cases. The
        // result refers to the enemy inside that run and is good only until the next call; a test
        // that runs a whole update keeps the id and looks the enemy up again.
        Main& g = open_run();
        // With the pilot at x = 800 on the same height, the ship lies in direction (-1, 0) at
        // distance 400. The tests hand these values to hostile_motion() themselves, so a change
        // here has to be made there too.
        g.ship.player = {400, 380};
        g.world.bullets.clear();
        Enemy& enemy = g.crew->spawn_hostile({800, 380}, variant);
        // A timer this long keeps the pilot from firing in tests that look at its movement; the
        // firing tests set it to 0.
        enemy.timer = 10.0;
        return enemy;
    }
};

TEST_F(HostilePilots, SpawnByVariant) {
    // A variant outside 0 to 2 wraps round to one of the three: 4 is stored as 1, and -1 as 2,
    // which a plain C++ remainder would not give, since -1 % 3 is -1.
    const struct {
        int variant, room;
        int stored;
        const char* ship;
        const char* name;
        // The hull is multiplied and the shield added to, both measured against an ordinary
        // gunner.
        double hull_factor, extra_shield;
    } cases[] = {
        {0, 1, 0, "vadovu", "ROGUE SCOUT", 1.8, 20},    {1, 1, 1, "rezuze", "RAIDER PILOT", 2.15, 30},
        {2, 7, 2, "goliath", "RENEGADE ACE", 2.5, 40},  {4, 1, 1, "rezuze", "RAIDER PILOT", 2.15, 30},
        {-1, 1, 2, "goliath", "RENEGADE ACE", 2.5, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        Main& g = open_run("normal", c.room);
        // The yardstick is spawned in the same run and room, so any scaling by room or difficulty
        // is in both sides of the comparison and the table needs only the pilot's own factors.
        // Both enemies are kept as copies, so the second spawn cannot disturb the first.
        const Enemy gunner = g.spawn_enemy(EnemyKind::gunner, {700, 300});
        const Enemy enemy = g.crew->spawn_hostile({800, 300}, c.variant);
        EXPECT_EQ(enemy.kind, EnemyKind::gunner);
        EXPECT_EQ(enemy.pos, (Vec2{800, 300}));
        EXPECT_TRUE(enemy.extra.get("enemy_pilot")->as_bool());
        EXPECT_EQ(enemy.extra.get("pilot_variant")->as_int(), c.stored);
        EXPECT_EQ(text_key(enemy, "pilot_ship"), c.ship);
        EXPECT_EQ(text_key(enemy, "pilot_name"), c.name);
        EXPECT_NEAR(enemy.hp, gunner.hp * c.hull_factor, 1e-9);
        EXPECT_EQ(enemy.max_hp, enemy.hp);
        EXPECT_NEAR(enemy.shield, gunner.shield + c.extra_shield, 1e-9);
        EXPECT_EQ(enemy.max_shield, enemy.shield);
        // 0.08 is a floor for the armour: a gunner that already has more keeps its own value.
        EXPECT_DOUBLE_EQ(enemy.armor, std::max(gunner.armor, 0.08));
        EXPECT_FALSE(is_rival(enemy));
        // The validity check has to accept a plain pilot too, not just one set up as a rival.
        EXPECT_TRUE(PilotRivals::valid(enemy));
    }
}

// ---- A plain pilot's turn ----

TEST_F(HostilePilots, FiresItsVolleyWhenItsTimerRunsOut) {
    // Variant 0 fires one round straight at the ship, the others fire two, turned 0.07 radians to
    // either side. Over the 376 units from the muzzle to the ship, each of the pair ends up about
    // 26 units off the centre line.
    const struct {
        int variant;
        std::size_t rounds;
        double damage, speed, reload;
    } cases[] = {{0, 1, 9, 350, 1.2}, {1, 2, 11, 380, 1.2}, {2, 2, 13, 410, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        Main& g = game();
        Enemy& enemy = pilot(c.variant);
        enemy.timer = 0.0;
        g.crew->hostile_motion(enemy, 0.01, {-1, 0}, 400);
        ASSERT_EQ(g.world.bullets.size(), c.rounds);
        // The timer holds the full reload after the shot; the 0.01 step that fired it is not taken
        // off.
        EXPECT_EQ(enemy.timer, c.reload);
        for (std::size_t i = 0; i < c.rounds; ++i) {
            const Bullet& round = g.world.bullets[i];
            // The index decides the sign, so the order in which the pair is added matters: the
            // round turned by -0.07 comes first.
            const double turn = c.rounds == 1 ? 0.0 : (i == 0 ? -0.07 : 0.07);
            EXPECT_EQ(round.pos, (Vec2{776, 380})) << "24 units out towards the ship";
            EXPECT_NEAR(round.vel.distance_to(Vec2{-1, 0}.rotated(turn) * c.speed), 0.0, 1e-9);
            EXPECT_EQ(round.damage, c.damage);
            EXPECT_FALSE(round.friendly);
        }
        g.world.bullets.clear();
        // Only 0.01 seconds have passed of a reload of at least 1.0, so the emptied list has to
        // stay empty.
        g.crew->hostile_motion(enemy, 0.01, {-1, 0}, 400);
        EXPECT_TRUE(g.world.bullets.empty()) << "nothing more before the reload";
    }
}

TEST_F(HostilePilots, HoldsItsRangeAndWeaves) {
    // Three ranges show up here. At 400 the pilot closes in at full speed, 170 for variant 0 and
    // 140 for the others; at 200 it neither closes nor backs off; at 100 it backs away at 0.6 of
    // its speed, 0.6 * 140 = 84. The weave adds up to 0.7 sideways. In the last row both parts
    // together are longer than 1, so the sum is normalized and a diagonal is no faster than a
    // straight run.
    const struct {
        int variant;
        double distance, weave_phase;
        Vec2 expected;  // the ship is to the left: (-1, 0), its side (0, 1)
    } cases[] = {
        {0, 400, 0, {-170, 0}},
        {1, 400, 0, {-140, 0}},
        {2, 100, 0, {0.6 * 140, 0}},
        {0, 200, 0, {0, 0}},
        {1, 200, std::numbers::pi / 2, {0, 0.7 * 140}},
        {0, 400, std::numbers::pi / 2, Vec2{-1, 0.7}.normalized() * 170},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.variant) + " at " + std::to_string(c.distance));
        Main& g = game();
        Enemy& enemy = pilot(c.variant);
        // Solves phase = clock * 1.7 + variant for the clock, so the weave stands at a known
        // point: phase 0 gives no sideways motion and pi / 2 the widest. For variant 1 at phase 0
        // the clock becomes -1 / 1.7, about -0.59.
        g.clock_time = (c.weave_phase - c.variant) / 1.7;
        // The result is a velocity in units per second, not a step: it does not shrink with the
        // 0.01 passed in.
        const Vec2 motion = g.crew->hostile_motion(enemy, 0.01, {-1, 0}, c.distance);
        EXPECT_NEAR(motion.distance_to(c.expected), 0.0, 1e-6);
    }
}

TEST_F(HostilePilots, ARipeVariantTwoFiresTwoRoundsInATickAndMoves) {
    Main& g = game();
    // Only the id is kept, because the full enemy update below may change the list the reference
    // points into.
    const RecordId id = pilot(2).id;
    enemy(id).timer = 0.0;
    g.update_enemies(0.1);
    std::size_t hostile = 0;
    // Each comparison adds 0 or 1, which counts the rounds that are not friendly.
    for (const Bullet& round : g.world.bullets) hostile += !round.friendly;
    EXPECT_EQ(hostile, 2u);
    EXPECT_GT(enemy(id).velocity.length(), 0.0);
    EXPECT_NE(enemy(id).pos, (Vec2{800, 380}));
}

// ---- Battle maps ----

class BattleMapWaves : public RunFixture {
protected:
    static constexpr int BATTLE_MAP = 24;  // "4-1"
};

TEST_F(BattleMapWaves, EachWaveIsADuelOfRivals) {
    const struct {
        const char* difficulty;
        int room;
        std::size_t rivals;
        const char* banner;
    } cases[] = {
        {"normal", 1, 1, "PILOT DUEL / 1v1 / WAVE 1 OF 3"},
        {"nightmare", 2, 2, "NIGHTMARE / 2 BOSS PILOTS / WAVE 1 OF 3"},
        {"normal", 6, 1, "PILOT DUEL / 1v1 / WAVE 1 OF 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.difficulty) + " room " + std::to_string(c.room));
        Main& g = stage_room(c.room, c.difficulty, RunMode::endless, 74192, BATTLE_MAP);
        // Stops the case here if the map was not taken as a battle map, as the wave checks below
        // would then mean nothing.
        ASSERT_TRUE(g.crew->battle_map());
        EXPECT_FALSE(g.boss_level()) << "a battle map has no boss room";
        EXPECT_EQ(g.run.waves_total, 3);
        hold_waves();
        g.spawn_wave();
        EXPECT_EQ(g.banner, c.banner);
        EXPECT_EQ(g.run.wave, 1);
        // The whole wave is on the field at once, both rivals on Nightmare included; none waits in
        // the queue.
        EXPECT_TRUE(g.world.wave_spawn_queue.empty());
        ASSERT_EQ(g.world.enemies.size(), c.rivals);
        for (std::size_t i = 0; i < c.rivals; ++i) {
            const Enemy& rival = g.world.enemies[i];
            EXPECT_TRUE(is_rival(rival)) << "no alien on a battle map";
            EXPECT_EQ(rival.archetype, -1);
            // The room picks the first variant and each further rival takes the next, wrapping at
            // 3: room 1 gives 2, room 2 gives 0 and 1, and room 6 gives 7 % 3 = 1.
            EXPECT_EQ(rival.extra.get("pilot_variant")->as_int(), (c.room + 1 + static_cast<int>(i)) % 3)
                << i;
        }
        // A second call while a rival lives has to change neither the wave number nor the enemies.
        g.spawn_wave();
        EXPECT_EQ(g.run.wave, 1) << "no new wave while a rival lives";
        EXPECT_EQ(g.world.enemies.size(), c.rivals);
    }
}

TEST_F(BattleMapWaves, TheFieldHoldsOneRivalAtATime) {
    Main& g = stage_room(1, "normal", RunMode::endless, 74192, BATTLE_MAP);
    hold_waves();
    WaveSpawn entry;
    entry.kind = EnemyKind::gunner;
    entry.pilot = 0;
    entry.rival = true;
    // Three rivals are queued by hand on the normal difficulty. One pump brings out the first and
    // leaves two waiting, although nothing but that first rival stands in their way.
    g.world.wave_spawn_queue.assign(3, entry);
    g.pump_wave_spawns();
    EXPECT_EQ(g.world.enemies.size(), 1u);
    EXPECT_EQ(g.world.wave_spawn_queue.size(), 2u);
}

// ---- Drawing ----

class HostileDrawing : public HooksFixture {
protected:
    static constexpr Vec2 P{640, 400};

    // The pilot drawn alone at P, the ship to its left or right.
    Picture drawn_pilot(const Enemy& enemy, Vec2 ship) {
        Main& g = game();
        g.ship.player = ship;
        // The position is passed in as P instead of being read from the enemy, so the drift that
        // the arena view adds does not shift the pixels checked below.
        return drawn([&](Canvas& canvas) {
            CrewArt::draw_hostile(canvas, g.kit, enemy, P, Main::ORANGE, g.ship.player);
        });
    }
    Enemy& placed(int variant, bool rival) {
        Main& g = quiet_run();
        Enemy& enemy = g.crew->spawn_hostile(P, variant);
        // A rival starts as a plain pilot and is turned into one by configure(), so it has to be
        // spawned first.
        if (rival) PilotRivals::configure(g.run, enemy);
        return enemy;
    }
    // Some pixel of the small box around p has this colour.
    static bool near_around(const Picture& picture, Vec2 p, Color color, int tolerance = 40) {
        // Looks at 25 pixels, 2 to each side of p, because a thin ring may be rounded to a
        // neighbouring pixel.
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (near(picture, p + Vec2{static_cast<double>(dx), static_cast<double>(dy)}, color,
                         tolerance))
                    return true;
        return false;
    }
};

TEST_F(HostileDrawing, TheShipFacesThePlayer) {
    const Enemy enemy = placed(0, false);
    // The box reaches 30 up and down, which leaves out the name, whose baseline is 36 above, so
    // only the ship's own ink is measured.
    const Rect2 around{P.x - 60, P.y - 30, 120, 60};
    const Rect2 facing_right = drawn_pilot(enemy, {1000, 400}).ink_bounds(around);
    const Rect2 facing_left = drawn_pilot(enemy, {200, 400}).ink_bounds(around);
    ASSERT_GT(facing_right.w, 0);
    // The vadovu's nose lies 26 ahead of its centre, its wing tips 20 behind.
    const double ahead = facing_right.x + facing_right.w - P.x, behind = P.x - facing_right.x;
    // The nose reaches 6 further than the wing tips; asking for more than 4 leaves 2 for soft
    // edges.
    EXPECT_GT(ahead, behind + 4);
    // Turned round, the nose points left, so the left extent now has to match what was measured
    // ahead on the right.
    EXPECT_NEAR(P.x - facing_left.x, ahead, 1.0) << "the same ship turned round";
    EXPECT_NEAR(facing_left.x + facing_left.w - P.x, behind, 1.0);
}

TEST_F(HostileDrawing, TheNamePlateSitsAboveTheShip) {
    const Enemy enemy = placed(1, false);
    const Picture picture = drawn_pilot(enemy, {1000, 400});
    // The box ends 35 above the centre, just under the baseline, so the ship's hull does not count
    // as part of the name.
    const Rect2 plate = picture.ink_bounds({P.x - 100, P.y - 70, 260, 35});
    ASSERT_GT(plate.w, 40) << "the name is drawn";
    EXPECT_NEAR(plate.x, P.x - 40, 2.5);
    EXPECT_NEAR(plate.y + plate.h, P.y - 36, 2.5) << "on the baseline 36 above";
    // This strip covers the place where a rival's hull bar is drawn, 41 below the centre.
    EXPECT_TRUE(blank(picture, {P.x - 46, P.y + 36, 92, 10})) << "a plain pilot has no hull bar";
}

TEST_F(HostileDrawing, ARivalShowsItsChargeGuardAndHull) {
    Enemy& enemy = placed(0, true);
    // Half the hull puts the end of the filled part at the middle of the bar, so the pixel 40 to
    // the left is full and the one 40 to the right is empty.
    enemy.hp = enemy.max_hp / 2;
    enemy.cast = 0.5;
    enemy.attack_name = "PULSE";
    // The guard has a ring of its own beside the charging one. The two lie 4 units apart and are
    // probed on opposite sides of the ship, so one is not taken for the other.
    enemy.extra.set("rival_guard", 0.1);
    const Picture picture = drawn_pilot(enemy, {1000, 400});
    const Rect2 label = picture.ink_bounds({P.x - 100, P.y - 75, 300, 26});
    ASSERT_GT(label.w, 60) << "the attack name and CHARGING";
    EXPECT_NEAR(label.x, P.x - 55, 2.5);
    EXPECT_NEAR(label.y + label.h, P.y - 53, 2.5);
    EXPECT_TRUE(near_around(picture, P + Vec2{enemy.radius + 12, 0}, Main::ORANGE)) << "the charging ring";
    EXPECT_TRUE(near_around(picture, P + Vec2{-(enemy.radius + 8), 0}, Main::CYAN)) << "the guard ring";
    EXPECT_TRUE(near(picture, P + Vec2{-40, 41}, Main::ORANGE, 40)) << "the hull left";
    EXPECT_TRUE(near(picture, P + Vec2{40, 41}, Color::hex("243544"), 12)) << "the hull lost";
    EXPECT_TRUE(blank(picture, {P.x - 50, P.y + 46, 100, 6})) << "the bar is 5 high";
}

TEST_F(HostileDrawing, AQuietRivalShowsOnlyItsHull) {
    const Enemy enemy = placed(2, true);
    const Picture picture = drawn_pilot(enemy, {1000, 400});
    // With no attack being charged, the space above the name, where the label stood in the test
    // before, stays empty.
    EXPECT_TRUE(blank(picture, {P.x - 100, P.y - 75, 300, 24})) << "no charge";
    EXPECT_FALSE(near_around(picture, P + Vec2{-(enemy.radius + 8), 0}, Main::CYAN)) << "no guard";
    // The same pixel is dark when half the hull is gone, so orange here means the bar is filled to
    // its right end.
    EXPECT_TRUE(near(picture, P + Vec2{40, 41}, Main::ORANGE, 40)) << "full hull";
}

// The arena view draws a battle map's rival through the wing: its plates stand round it in
// the whole frame.
TEST_F(HostileDrawing, TheArenaViewDrawsTheRivalOfABattleWave) {
    Main& g = quiet_run();
    // The map is chosen in the loadout before make_room(), so that the room, and the wave spawned
    // after it, belong to a battle map.
    g.run.run_loadout.set("map_origin", Value(24));
    g.run.run_loadout.set("repeat_map", Value(true));
    g.make_room();
    // Enemies and queue go first, so the wave is not held back and its rival is the only one; the
    // walls and movers go so that nothing is drawn over the plates.
    g.world.enemies.clear();
    g.world.wave_spawn_queue.clear();
    g.world.walls.clear();
    g.world.base_walls.clear();
    g.world.arena_movers.clear();
    g.spawn_wave();
    ASSERT_EQ(g.world.enemies.size(), 1u);
    Enemy& rival = g.world.enemies.front();
    rival.pos = {900, 300};
    rival.hp = rival.max_hp / 2;
    // Ends the wave's banner, whose text could otherwise lie over the frame being checked.
    g.banner_time = 0;
    const Picture picture = frame();
    EXPECT_EQ(save_last_frame("battle_map_rival"), 0);
    // The arena draws an enemy at its position plus an offset that depends on the clock, so the
    // expected pixels have to be moved by the same offset.
    const Vec2 p = rival.pos + EnemyRoster::render_offset(g.clock_time, rival);
    EXPECT_TRUE(near(picture, p + Vec2{-40, 41}, Main::ORANGE, 40)) << "the hull left";
    EXPECT_TRUE(near(picture, p + Vec2{40, 41}, Color::hex("243544"), 12)) << "the hull lost";
    EXPECT_GT(picture.ink_bounds({p.x - 45, p.y - 48, 200, 14}).w, 60) << "the name plate";
}

}  // namespace

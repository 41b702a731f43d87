// Rockets, homing missiles, the rocket and repair chips and the drones in a run.

#include "progression/rocket_bay.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <set>
#include <string>

#include "core/component_links.hpp"
#include "core/main.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"
#include "world/records.hpp"

namespace {
// A running run with the arena emptied, the ship at (300, 380) facing right and untouchable,
// the rocket timer at 0 and no drones.
class Rockets : public ::testing::Test {
protected:
    // The components are linked before the run starts, and the arena is emptied after it, so that
    // nothing the start put there can serve as a target or block a shot. The drones are taken off
    // last, because their shots would land in the same bullet list as the rockets.
    void SetUp() override {
        g.cosmetics->memory_only = true;
        g.hangar->setup(ComponentLinks::hangar(g));
        g.supplies->setup(ComponentLinks::supplies(g));
        g.start_run(1, RunMode::endless);
        g.world.enemies.clear();
        g.world.bullets.clear();
        g.world.walls.clear();
        g.world.wave_spawn_queue.clear();
        g.ship.player = {300, 380};
        g.ship.facing = {1, 0};
        g.ship.invulnerable = 1000;
        g.ship.rocket_timer = 0;
        g.ship.drone_timer = 0;
        equip("drones", "drone_none");
    }
    // Writes into the loadout of the current run and not into the hangar, so a piece counts at the
    // next launch or tick without a new run.
    void equip(const char* slot, const char* piece) { g.run.run_loadout.set(slot, Value(piece)); }
    // Adds a live enemy at an offset from the ship. The reference points into the world's enemy
    // list, so do not rely on it once another enemy is added; keep the id and use find_enemy, as
    // the steering test does.
    Enemy& enemy_at(Vec2 offset) {
        Enemy enemy;
        enemy.id = g.world.new_record_id();
        enemy.pos = g.ship.player + offset;
        enemy.hp = enemy.max_hp = 1000;
        g.world.enemies.push_back(enemy);
        return g.world.enemies.back();
    }
    // The pointers lead into the world's bullet list. Read them before the next launch, tick or
    // clear, or copy the bullet.
    std::vector<const Bullet*> rockets() const {
        std::vector<const Bullet*> found;
        for (const Bullet& bullet : g.world.bullets)
            if (bullet.rocket) found.push_back(&bullet);
        return found;
    }
    std::size_t drone_shots() const {
        std::size_t count = 0;
        for (const Bullet& bullet : g.world.bullets) count += bullet.drone ? 1 : 0;
        return count;
    }

    Main g{GameServices{}};
};
}  // namespace

TEST_F(Rockets, EveryLauncherAndCpuWaitsItsCooldownAfterAVolley) {
    struct Case {
        const char* launcher;
        const char* cpu;
        double cooldown;
        std::size_t rockets;
    };
    // The launcher sets the base time and the cpu scales it: cpu_turbo by 0.8, so 2.4 becomes
    // 1.92, and cpu_rocket by 1.08, so 2.4 becomes 2.592. The homing launcher is the exception:
    // with cpu_rocket it stays at 2.0, while cpu_turbo still shortens it to 1.6.
    const Case cases[] = {
        {"launcher_stock", "cpu_none", 2.4, 1},     {"launcher_twin", "cpu_none", 3.2, 2},
        {"launcher_siege", "cpu_none", 3.6, 1},     {"launcher_stock", "cpu_turbo", 1.92, 1},
        {"launcher_twin", "cpu_turbo", 2.56, 2},    {"launcher_siege", "cpu_turbo", 2.88, 1},
        {"launcher_stock", "cpu_rocket", 2.592, 1}, {"launcher_twin", "cpu_rocket", 3.456, 2},
        {"launcher_siege", "cpu_rocket", 3.888, 1}, {"launcher_homing", "cpu_rocket", 2.0, 1},
        {"launcher_homing", "cpu_turbo", 1.6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.launcher) + " + " + c.cpu);
        g.world.bullets.clear();
        g.world.enemies.clear();
        enemy_at({2000, 0});  // out of reach: the rocket chip stays idle
        // A dead enemy stands nearer than the live one at 300. The homing rows need that live one,
        // since a homing launch without a target returns false.
        enemy_at({200, 0}).hp = 0;
        enemy_at({300, 0});
        g.ship.rocket_timer = 0;
        equip("launcher", c.launcher);
        equip("cpu", c.cpu);
        EXPECT_NEAR(g.hangar->rocket_cooldown(), c.cooldown, 1e-9);
        ASSERT_TRUE(g.hangar->launch());
        EXPECT_NEAR(g.ship.rocket_timer, c.cooldown, 1e-9);
        EXPECT_EQ(rockets().size(), c.rockets);
        // The timer is still running, so a second launch is refused and adds no rocket.
        EXPECT_FALSE(g.hangar->launch());
        EXPECT_EQ(rockets().size(), c.rockets);
    }
}

TEST_F(Rockets, AHomingLauncherWithoutATargetFiresNothingAndShowsItsHint) {
    equip("launcher", "launcher_homing");
    EXPECT_FALSE(g.hangar->launch());
    EXPECT_TRUE(g.world.bullets.empty());
    // A launch that fires nothing starts no cooldown, so the player can fire as soon as a target
    // is there.
    EXPECT_EQ(g.ship.rocket_timer, 0);
    EXPECT_EQ(g.hangar->rocket_feedback(), Hangar::HOMING_HINT);
    const double closes = g.hangar->rocket_feedback_until;
    // The hint is asked for again one second in, while it is still open, and its closing time
    // stays put. After the next second it is gone, so repeated attempts cannot hold it on screen.
    g.clock_time += 1.0;
    g.hangar->no_target_feedback(g.ship.player);
    EXPECT_EQ(g.hangar->rocket_feedback_until, closes) << "an open hint is not extended";
    g.clock_time += 1.0;
    EXPECT_EQ(g.hangar->rocket_feedback(), "");
}

TEST_F(Rockets, TheChipSendsHomingMissilesAtTheNearestFourEachCooldown) {
    equip("launcher", "launcher_homing");
    equip("cpu", "cpu_rocket");
    // The distances are 450, 120, about 277.3, about 364 and 650, added out of order on purpose:
    // the volley has to come out nearest first, and the enemy at 650 is the fifth and gets no
    // missile.
    for (const Vec2 offset : {Vec2{450, 0}, Vec2{120, 0}, Vec2{250, 120}, Vec2{350, -100}, Vec2{650, 0}})
        enemy_at(offset);
    // The timer is already 0, so even a tick of no length fires the volley.
    g.hangar->tick(0, false);
    const std::vector<const Bullet*> volley = rockets();
    ASSERT_EQ(volley.size(), 4u);
    const double expected[] = {120, std::hypot(250, 120), std::hypot(350, 100), 450};
    std::set<std::int64_t> targets;
    for (std::size_t i = 0; i < volley.size(); ++i) {
        ASSERT_TRUE(volley[i]->homing && volley[i]->homing_target);
        targets.insert(*volley[i]->homing_target);
        const Enemy* aimed = nullptr;
        for (const Enemy& enemy : g.world.enemies) {
            // An enemy keeps its missile id as a hexadecimal text, while a bullet holds the same
            // 64 bits as a signed number. The text is parsed as unsigned and its bits are
            // reinterpreted, because an id with the top bit set would be out of range for a signed
            // parse.
            const Value* id = enemy.extra.get("missile_id");
            if (id && std::bit_cast<std::int64_t>(std::stoull(id->as_string(), nullptr, 16)) ==
                          *volley[i]->homing_target)
                aimed = &enemy;
        }
        ASSERT_TRUE(aimed) << i;
        EXPECT_NEAR(aimed->pos.distance_to(g.ship.player), expected[i], 1e-6) << i;
        EXPECT_NEAR(volley[i]->vel.normalized().distance_to((aimed->pos - g.ship.player).normalized()), 0,
                    1e-9);
    }
    EXPECT_EQ(targets.size(), 4u) << "each missile has a target of its own";
    EXPECT_EQ(g.ship.facing, Vec2(1, 0)) << "the chip never turns the ship";

    // The homing cooldown is 2.0 seconds: 1.99 is just short of it, and 0.02 more makes 2.01,
    // which lets the second volley of four go.
    g.hangar->tick(1.99, false);
    EXPECT_EQ(rockets().size(), 4u);
    g.hangar->tick(0.02, false);
    EXPECT_EQ(rockets().size(), 8u);
}

TEST_F(Rockets, AHomingMissileTurnsTowardItsTargetAndRetargetsWhenItDies) {
    equip("launcher", "launcher_homing");
    Enemy& first = enemy_at({400, 0});
    const RecordId first_id = first.id;
    ASSERT_TRUE(g.hangar->launch());
    // A copy is steered, so the bullet in the world stays as it was launched.
    Bullet rocket = *rockets().front();
    const double speed = rocket.vel.length();
    g.world.find_enemy(first_id)->pos += Vec2{0, 160};
    g.hangar->steer_missile(rocket, 0.1);
    EXPECT_GT(rocket.vel.y, 0) << "turned toward the target below";
    EXPECT_NEAR(rocket.vel.length(), speed, 1e-9);
    // The target is now straight below while the missile still flies mostly to the right. The
    // angle left to turn is far more than one step allows, so the limit decides: 4.5 * 0.1 = 0.45
    // radians. Angles grow downward here, as y does.
    g.world.find_enemy(first_id)->pos = rocket.pos + Vec2{0, 1000};
    const double before = rocket.vel.angle();
    g.hangar->steer_missile(rocket, 0.1);
    EXPECT_NEAR(rocket.vel.angle() - before, 4.5 * 0.1, 1e-9) << "at most 4.5 radians a second";

    Enemy& second = enemy_at({300, -200});
    const std::string second_id = Hangar::missile_id(second);
    // With the first target dead, the second enemy is the only live one, so the missile has to
    // take over its id.
    g.world.find_enemy(first_id)->hp = 0;
    g.hangar->steer_missile(rocket, 0.1);
    EXPECT_EQ(rocket.homing_target, std::bit_cast<std::int64_t>(std::stoull(second_id, nullptr, 16)))
        << "took the live enemy in reach";
    EXPECT_EQ(Hangar::missile_id(second), second_id) << "a missile id stays on its enemy";
    // The probe has no speed and sits exactly on its target, so both the heading and the direction
    // to the target have length zero.
    Bullet probe = rocket;
    probe.vel = {};
    probe.pos = g.world.enemies.back().pos;
    g.hangar->steer_missile(probe, 0.1);
    EXPECT_TRUE(probe.vel.is_finite()) << "a missile on its target or standing still never divides by zero";
}

TEST_F(Rockets, TheChipWaitsForAClearLineAndRestsWhilePaused) {
    equip("cpu", "cpu_rocket");
    enemy_at({300, 0});
    // The wall covers x 440 to 460 and y 300 to 460, so it cuts the straight line from the ship at
    // (300, 380) to the enemy at (600, 380).
    g.world.walls = {Rect2{440, 300, 20, 160}};
    g.hangar->tick(1.0 / 60, false);
    EXPECT_TRUE(rockets().empty());
    g.world.walls.clear();
    g.state = Screen::paused;
    g.hangar->tick(1.0 / 60, false);
    EXPECT_TRUE(rockets().empty());
    // Neither the blocked tick nor the paused one started a cooldown, so the chip fires on the
    // first tick after play resumes.
    EXPECT_EQ(g.ship.rocket_timer, 0);
    g.state = Screen::playing;
    g.hangar->tick(1.0 / 60, false);
    EXPECT_EQ(rockets().size(), 1u);
}

TEST_F(Rockets, RocketKindsChangeDamageAndDrawOneUnitAVolley) {
    struct Case {
        const char* kind;
        double damage;
        bool disruptor;
    };
    // The kind scales the base damage of 65: plt2026 by 1.25 to 81.25, pld8 by 0.5 to 32.5. The
    // splash stays at 65 for all three.
    const Case cases[] = {{"rocket_basic", 65, false}, {"plt2026", 81.25, false}, {"pld8", 32.5, true}};
    for (const Case& c : cases) {
        g.world.bullets.clear();
        // The timer is cleared and both stocks are refilled for each row. Otherwise the last
        // volley's cooldown would refuse the launch, and the 9 checked below would depend on
        // earlier rows.
        g.ship.rocket_timer = 0;
        g.supplies->stock["plt2026"] = g.supplies->stock["pld8"] = 10;
        g.run.run_loadout.set("rocket", Value(c.kind));
        ASSERT_TRUE(g.hangar->launch()) << c.kind;
        ASSERT_EQ(rockets().size(), 1u) << c.kind;
        EXPECT_DOUBLE_EQ(rockets().front()->damage, c.damage) << c.kind;
        EXPECT_EQ(rockets().front()->disruptor, c.disruptor) << c.kind;
        EXPECT_DOUBLE_EQ(rockets().front()->splash, 65) << c.kind;
        if (std::string(c.kind) != "rocket_basic") {
            EXPECT_EQ(g.supplies->stock.at(c.kind), 9) << c.kind;
        }
    }
}

TEST_F(Rockets, DronesFireAtTheNearestEnemyInReachAndSight) {
    struct Case {
        const char* drones;
        Vec2 enemy;
        std::size_t shots;
        double interval;
    };
    // Each drone fires one shot, so the shot count equals the drone count. The same drone_flax
    // reaches an enemy at 300 but not one at 500, and where nothing is fired the timer stays at 0.
    const Case cases[] = {
        {"drone_iris", {200, 0}, 2, 2.0}, {"drone_iris_quad", {140, 0}, 4, 2.0},
        {"drone_flax", {0, 300}, 1, 1.6}, {"drone_flax", {500, 0}, 0, 0},
        {"drone_none", {100, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        g.world.bullets.clear();
        g.world.enemies.clear();
        g.ship.drone_timer = 0;
        equip("drones", c.drones);
        enemy_at(c.enemy);
        g.hangar->tick(0.1, false);
        EXPECT_EQ(drone_shots(), c.shots) << c.drones;
        // The timer shows the full interval after a tick of 0.1, so that tick is not taken off the
        // new wait.
        EXPECT_DOUBLE_EQ(g.ship.drone_timer, c.interval) << c.drones;
    }
    equip("drones", "drone_iris_quad");
    const Vec2 origin = g.ship.player;
    // In the group of four, drones 0 and 2 are one pair and drones 1 and 3 the other, each 72
    // apart.
    EXPECT_NEAR(g.hangar->drone_position(origin, 0).distance_to(g.hangar->drone_position(origin, 2)), 72,
                1e-9);
    EXPECT_NEAR(g.hangar->drone_position(origin, 1).distance_to(g.hangar->drone_position(origin, 3)), 72,
                1e-9);
}

// The chip mends one hull point a second: half a second adds 0.5 to 50. With a shield delay of 1,
// the first half second adds nothing.
TEST_F(Rockets, TheRepairChipMendsOnlyOnceTheShieldDelayIsOver) {
    equip("cpu", "cpu_repair");
    g.ship.hull = 50;
    g.ship.shield_delay = 1;
    g.hangar->tick(0.5, false);
    EXPECT_DOUBLE_EQ(g.ship.hull, 50);
    g.ship.shield_delay = 0;
    g.hangar->tick(0.5, false);
    EXPECT_DOUBLE_EQ(g.ship.hull, 50.5);
}

TEST_F(Rockets, DroneCountsComeFromTheRunLoadoutUnlessAnIdIsGiven) {
    // An id that is not a drone piece, such as kite, counts as no drones and is not an error.
    const std::pair<const char*, int> cases[] = {
        {"drone_none", 0}, {"drone_flax", 1}, {"drone_iris", 2}, {"drone_iris_quad", 4}, {"kite", 0}};
    for (const auto& [id, count] : cases) {
        EXPECT_EQ(g.hangar->drone_count(id), count) << id;
        equip("drones", id);
        EXPECT_EQ(g.hangar->drone_count(), count) << id << " from the loadout";
    }
}

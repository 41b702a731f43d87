// The boss and roster rules on a bare world, ship and run, with the step's sinks recording
// what they are asked for and no game object around them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/boss_encounter.hpp"
#include "enemies/enemy_roster.hpp"
#include "platform/rng.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/step_context.hpp"
#include "world/unit_navigation.hpp"
#include "world/world.hpp"

namespace {
// Holds real world, ship and run objects, while the sinks append to plain lists that the tests
// compare. Spawned enemies also go into the world, so the rules can work on them as they would in
// a game.
class BareBossRules : public ::testing::Test {
protected:
    World world;
    Ship ship;
    ::Run run;
    // The fixed seed makes random choices repeat from run to run.
    Rng rng{7};
    UnitNavigation navigation;
    std::vector<std::string> banners, sounds;
    std::vector<EnemyKind> spawned;
    // Members are initialised in the order they are declared. The context uses rng and navigation,
    // and the turn uses the context, so moving either of these above what it needs would hand it
    // an object not yet constructed.
    StepContext context = make_context();
    EnemyTurn turn{world, ship, run, context};

// The sinks these rules never reach stay empty.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
    StepContext make_context() { return StepContext{.rng = rng, .navigation = navigation}; }
#pragma GCC diagnostic pop

    void SetUp() override {
        context.sound = [this](std::string_view name) { sounds.emplace_back(name); };
        context.show_banner = [this](std::string text, double) { banners.push_back(std::move(text)); };
        // Must return the enemy inside the world's list, not a copy, because the rules go on to
        // set fields on the result.
        context.spawn_enemy = [this](EnemyKind kind, Vec2 position, int archetype) -> Enemy& {
            spawned.push_back(kind);
            Enemy& enemy = world.enemies.emplace_back();
            enemy.id = world.next_record_id++;
            enemy.kind = kind;
            enemy.pos = position;
            enemy.archetype = archetype;
            enemy.hp = enemy.max_hp = 100;
            return enemy;
        };
    }

    Enemy& add_boss(int variant) {
        Enemy& boss = world.enemies.emplace_back();
        boss.id = world.next_record_id++;
        boss.kind = EnemyKind::boss;
        // A boss in an encounter has no roster archetype, and -1 marks that.
        boss.archetype = -1;
        boss.boss_variant = variant;
        boss.pos = {900, 380};
        boss.hp = boss.max_hp = 300;
        BossEncounter::configure(boss, false);
        return boss;
    }
};

TEST_F(BareBossRules, AnEmptiedBarClearsTheArenaAndReportsTheBreak) {
    Enemy& boss = add_boss(0);
    world.bullets.push_back(Bullet{});  // hostile
    world.hazards.push_back(Hazard{HazardKind::disk, {400, 400}, {400, 400}, 30, 1, 0.6, 25});
    // 1000 damage is far more than the 300 health given, yet the phase moves on by one only:
    // damage beyond the emptied bar does not break the next one.
    BossEncounter::damage(world, context, boss, 1000);
    EXPECT_EQ(world.enemies.front().extra.get("boss_phase")->as_int(), 1);
    EXPECT_TRUE(world.bullets.empty());
    EXPECT_TRUE(world.hazards.empty());
    EXPECT_EQ(banners, std::vector<std::string>{"THE WARDEN / PHASE 2 / BREAK AWAY"});
    EXPECT_EQ(sounds, std::vector<std::string>{"spawn"});
    EXPECT_FALSE(world.particles.empty()) << "the break's burst";
}

TEST_F(BareBossRules, TheEmpressSplitsIntoTwoCoresThroughTheSpawnSink) {
    // The empress is copied out of the list, so the cores that split appends to the same list
    // cannot disturb the record it reads from.
    const Enemy empress = add_boss(BossEncounter::SPLIT_VARIANT);
    ASSERT_TRUE(BossEncounter::split(world, context, empress));
    EXPECT_EQ(spawned, (std::vector<EnemyKind>{EnemyKind::boss, EnemyKind::boss}));
    // The empress stays at index 0, so the cores sit at 1 and 2 and carry matching fragment
    // numbers.
    EXPECT_EQ(world.enemies[1].extra.get("boss_fragment")->as_int(), 1);
    EXPECT_EQ(world.enemies[2].extra.get("boss_fragment")->as_int(), 2);
    EXPECT_EQ(banners, std::vector<std::string>{"FISSION EMPRESS / TWIN CORES / DESTROY BOTH"});
}

TEST_F(BareBossRules, RosterAttacksLayTheirShotsHazardsAndSummons) {
    // The zeros matter as much as the other counts, since each attack may lay its own kind of
    // threat and nothing else.
    const struct {
        const char* attack;
        std::size_t rounds, hazards, spawns;
    } cases[] = {
        {"ring", 7, 0, 0},
        {"mortar", 0, 1, 0},
        {"summon", 0, 0, 2},
    };
    for (const auto& c : cases) {
        // Assigning a fresh world empties the same object that the turn was built with, so the
        // turn stays usable. The spawn list is outside the world and has to be cleared separately.
        world = World{};
        spawned.clear();
        Enemy& attacker = world.enemies.emplace_back();
        attacker.id = world.next_record_id++;
        attacker.kind = EnemyKind::gunner;
        attacker.pos = {600, 380};
        // The aim and target are filled in by hand because execute is called directly, without the
        // steps that lead up to an attack.
        attacker.locked_aim = {-1, 0};
        attacker.locked_pos = ship.player;
        EnemyRoster::execute(turn, attacker, c.attack, false);
        EXPECT_EQ(world.bullets.size(), c.rounds) << c.attack;
        EXPECT_EQ(world.hazards.size(), c.hazards) << c.attack;
        EXPECT_EQ(spawned.size(), c.spawns) << c.attack;
    }
}
}  // namespace

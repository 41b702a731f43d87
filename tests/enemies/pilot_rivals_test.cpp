#include "enemies/pilot_rivals.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/run_fixture.hpp"
#include "enemies/crew.hpp"

namespace {

Enemy rival() {
    Enemy enemy;
    enemy.extra = Value::Dictionary{{"enemy_pilot", true}, {"rival", true},     {"rival_ability", 2.5},
                                    {"rival_dash", 0},     {"rival_guard", 10}, {"rival_dash_left", 0.2}};
    return enemy;
}

Enemy with(Enemy enemy, const char* key, Value value) {
    enemy.extra.set(key, std::move(value));
    return enemy;
}

TEST(PilotRivals, ValidRivalKeys) {
    Enemy pilot;
    pilot.extra.set("enemy_pilot", true);
    Enemy no_pilot = rival();
    no_pilot.extra.erase("enemy_pilot");
    Enemy missing_timer = rival();
    missing_timer.extra.erase("rival_guard");
    const std::pair<const char*, std::pair<Enemy, bool>> cases[] = {
        {"plain enemy", {Enemy{}, true}},
        {"enemy pilot without rival", {pilot, true}},
        {"rival false", {with(Enemy{}, "rival", false), true}},
        {"rival", {rival(), true}},
        {"rival not a boolean", {with(Enemy{}, "rival", 1), false}},
        {"dash 11", {with(rival(), "rival_dash", 11), false}},
        {"negative guard", {with(rival(), "rival_guard", -0.1), false}},
        {"missing timer", {missing_timer, false}},
        {"not an enemy pilot", {no_pilot, false}},
    };
    for (const auto& [label, c] : cases) EXPECT_EQ(PilotRivals::valid(c.first), c.second) << label;
}

class PilotRivalsInRun : public RunFixture {
protected:
    static constexpr int BATTLE_MAP = 24;  // "4-1"

    Main& battle_room(int room, const char* difficulty = "normal") {
        Main& g = stage_room(room, difficulty, "endless", 74192, BATTLE_MAP);
        hold_waves();
        g.walls.clear();
        return g;
    }

    static bool is_rival(const Enemy& e) { return e.extra.get("rival") && e.extra.get("rival")->as_bool(); }
};

TEST_F(PilotRivalsInRun, ConfigureSetsTheRivalNumbers) {
    const struct {
        int room;
        const char* difficulty;
        int variant;
        double hull, shield, radius;
        const char* name;
    } cases[] = {
        {1, "normal", 0, 1400, 100, 33, "RIFT RACER / AI PILOT"},
        {1, "normal", 1, 2050, 160, 31, "EMBER DUELIST / AI PILOT"},
        {26, "nightmare", 2, 2700 * 3.6, 220 * 3.6, 37, "IRON CROWN / AI PILOT"},
        {200, "normal", 0, 1400 * 3.0, 100 * 3.0, 33, "RIFT RACER / AI PILOT"},
    };
    for (const auto& c : cases) {
        Main& g = battle_room(c.room, c.difficulty);
        Enemy& enemy = g.crew->spawn_hostile({600, 380}, c.variant);
        PilotRivals::configure(g, enemy);
        const std::string label = std::to_string(c.room) + " " + c.difficulty + " " + std::to_string(c.variant);
        EXPECT_NEAR(enemy.hp, c.hull, 1e-6) << label;
        EXPECT_EQ(enemy.max_hp, enemy.hp) << label;
        EXPECT_NEAR(enemy.shield, c.shield, 1e-6) << label;
        EXPECT_DOUBLE_EQ(enemy.armor, 0.12) << label;
        EXPECT_DOUBLE_EQ(enemy.radius, c.radius) << label;
        EXPECT_EQ(enemy.extra.get("pilot_name")->as_string(), c.name) << label;
        EXPECT_DOUBLE_EQ(enemy.timer, 1.0) << label;
        EXPECT_TRUE(PilotRivals::valid(enemy)) << label;
    }
}

TEST_F(PilotRivalsInRun, MigrateReplacesAnOlderBattleField) {
    Main& g = battle_room(3);
    g.spawn_enemy(0, {900, 300});
    g.spawn_enemy(1, {400, 300});
    g.wave = 7;
    g.waves_total = 1;
    g.stalker_wave_timer = 10.0;
    g.wave_spawn_queue.push_back(WaveSpawn{});
    PilotRivals::migrate(g);
    EXPECT_EQ(g.waves_total, 3);
    EXPECT_EQ(g.stalker_wave_timer, -1.0);
    EXPECT_TRUE(g.wave_spawn_queue.empty());
    EXPECT_EQ(g.wave, 3) << "the wave is clamped into 1 to 3";
    ASSERT_EQ(g.enemies.size(), 1u);
    const Enemy& rival = g.enemies.front();
    EXPECT_TRUE(is_rival(rival));
    EXPECT_EQ(rival.pos, (Vec2{900, 300})) << "the rival takes the first enemy's place";
    EXPECT_EQ(rival.extra.get("pilot_variant")->as_int(), (3 + 3 + 0) % 3);
}

TEST_F(PilotRivalsInRun, MigrateKeepsAFieldOfRivalsAndLeavesOtherMapsAlone) {
    Main& g = battle_room(2, "nightmare");
    for (int i = 0; i < 2; ++i) PilotRivals::configure(g, g.crew->spawn_hostile({700, 300.0 + 100 * i}, i));
    const std::vector<Vec2> before = {g.enemies[0].pos, g.enemies[1].pos};
    PilotRivals::migrate(g);
    ASSERT_EQ(g.enemies.size(), 2u) << "two rivals stay in Nightmare";
    EXPECT_EQ(g.enemies[0].pos, before[0]);

    Main& plain = stage_room(2);
    hold_waves();
    plain.spawn_enemy(0, {900, 300});
    plain.waves_total = 3;
    PilotRivals::migrate(plain);
    ASSERT_EQ(plain.enemies.size(), 1u);
    EXPECT_FALSE(is_rival(plain.enemies.front())) << "not a battle map";
}

TEST_F(PilotRivalsInRun, AQueueAloneBringsRivalsAtTheDefaultAnchorClearOfCover) {
    Main& g = battle_room(1, "nightmare");
    g.walls = {{980, 360, 40, 40}};  // on the default anchor
    g.wave_spawn_queue.push_back(WaveSpawn{});
    PilotRivals::migrate(g);
    ASSERT_EQ(g.enemies.size(), 2u);
    EXPECT_TRUE(std::all_of(g.enemies.begin(), g.enemies.end(), is_rival));
    for (const Enemy& enemy : g.enemies) EXPECT_FALSE(g.inside_wall(enemy.pos, PilotRivals::WALL_CLEARANCE));
    EXPECT_EQ(g.enemies[1].pos, (PilotRivals::DEFAULT_ANCHOR + Vec2{0, 60}));
}

TEST_F(PilotRivalsInRun, BattleWavesSpawnRivalPilots) {
    Main& g = battle_room(1);
    g.wave_wait = 0.0;
    g.spawn_wave();
    ASSERT_EQ(g.enemies.size(), 1u);
    EXPECT_TRUE(is_rival(g.enemies.front()));
    EXPECT_TRUE(g.enemies.front().extra.get("enemy_pilot")->as_bool());
}

}  // namespace

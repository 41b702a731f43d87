/*
 * Exercises the Hexanest encounter from three sides: the sectors that host it, the saved records
 * it accepts, and the upgrade of older hull values. The small builders return valid records, and
 * their helpers alter one key at a time, so a rejected case points at that key alone. The
 * migration tests work on a staged run because the result depends on its difficulty, and the last
 * one goes through a checkpoint and its restore.
 */
#include "enemies/dedeviz_encounter.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "world/run_checkpoint.hpp"
#include "core/run_fixture.hpp"
#include "enemies/enemy_roster.hpp"
#include "sectors/space_backdrop.hpp"

namespace {

TEST(DedevizEncounter, OnlyTheThreeHexanestSectors) {
    std::vector<std::string_view> sectors;
    // Walking the full index range makes an extra sector fail the test as surely as an absent one.
    // The comparison also fixes the order.
    for (int map = 0; map < SpaceBackdrop::COUNT; ++map)
        if (DedevizEncounter::sector_has_dedeviz(map)) sectors.push_back(SpaceBackdrop::NAMES[map]);
    EXPECT_EQ(sectors, (std::vector<std::string_view>{"1-6", "2-6", "3-6"}));
}

Enemy mothership() {
    Enemy enemy;
    enemy.kind = EnemyKind::boss;
    enemy.archetype = EnemyRoster::HEXANEST;
    enemy.summons = 4;
    enemy.extra = Value::Dictionary{{"alien_name", "Hexanest"},
                                    {"brood_id", 1234},
                                    {"dedeviz_hp_revision", 5},
                                    {"home", Vec2{900, 380}},
                                    {"engaged", false}};
    return enemy;
}

Enemy escort() {
    Enemy enemy;
    enemy.archetype = EnemyRoster::SHARDLING;
    enemy.extra = Value::Dictionary{{"alien_name", "Shardling"}, {"brood_id", 1234}};
    return enemy;
}

// The enemy comes in by value, so the change lands on a copy and the caller's record stays as it
// was.
Enemy with(Enemy enemy, const char* key, Value value) {
    enemy.extra.set(key, std::move(value));
    return enemy;
}

Enemy without(Enemy enemy, const char* key) {
    enemy.extra.erase(key);
    return enemy;
}

TEST(DedevizEncounter, ValidSavedRecords) {
    Enemy crowded = mothership();
    // The escort count is a plain field and not a key in extra, so this case cannot be built with
    // the key helpers.
    crowded.summons = 21;
    // An escort's name has to fit its archetype, in the current or the older spelling. The brood
    // id must fit a signed 32-bit integer, whose maximum is 2147483647. The home check is looser
    // than the arena itself: {30, 100} passes and {2000, 380} does not.
    const std::pair<const char*, std::pair<Enemy, bool>> cases[] = {
        {"mothership", {mothership(), true}},
        {"older name", {with(mothership(), "alien_name", "Dedeviz"), true}},
        {"no revision counts as 1", {without(mothership(), "dedeviz_hp_revision"), true}},
        {"escort", {escort(), true}},
        {"older escort name", {with(escort(), "alien_name", "Vezovadi"), true}},
        {"escort named as a mothership", {with(escort(), "alien_name", "Hexanest"), false}},
        {"negative brood", {with(escort(), "brood_id", -1), false}},
        {"brood past 31 bits", {with(mothership(), "brood_id", std::int64_t{2147483648}), false}},
        {"revision 6", {with(mothership(), "dedeviz_hp_revision", 6), false}},
        {"engaged not a boolean", {with(mothership(), "engaged", 1), false}},
        {"home far outside", {with(mothership(), "home", Vec2{2000, 380}), false}},
        {"home just outside the arena", {with(mothership(), "home", Vec2{30, 100}), true}},
        {"no home", {without(mothership(), "home"), false}},
        {"too many escorts", {crowded, false}},
    };
    for (const auto& [label, c] : cases) EXPECT_EQ(DedevizEncounter::valid(c.first), c.second) << label;
}

class DedevizMigration : public RunFixture {
protected:
    // Hides the free function of the same name inside this fixture. An empty revision leaves the
    // key out, which is a different record from one that stores 1, though both must migrate alike.
    // Half a hull is set so that a change of the ratio would show.
    Enemy mothership(std::optional<int> revision) {
        Enemy enemy;
        enemy.kind = EnemyKind::boss;
        enemy.archetype = EnemyRoster::HEXANEST;
        enemy.hp = 500.0;
        enemy.max_hp = 1000.0;
        enemy.timer = 5.0;
        enemy.extra.set("alien_name", "Dedeviz");
        if (revision) enemy.extra.set("dedeviz_hp_revision", *revision);
        return enemy;
    }
};

TEST_F(DedevizMigration, WalksTheHullThroughTheMissingRevisions) {
    const double ratio = DedevizEncounter::NIGHTMARE_HULL_RATIO;
    const struct {
        std::optional<int> revision;
        const char* difficulty;
        double factor;
    } cases[] = {
        {std::nullopt, "normal", 1.0 / 20.0},
        {1, "normal", 1.0 / 20.0},
        {2, "normal", 2.5},
        {3, "normal", 1.0 / 20.0},
        {4, "normal", 1.0},
        {4, "nightmare", ratio},
        {5, "nightmare", 1.0},
        {1, "nightmare", ratio / 20.0},
    };
    for (const auto& c : cases) {
        Main& g = stage_room(1, c.difficulty);
        Enemy enemy = mothership(c.revision);
        DedevizEncounter::migrate_health(enemy, g.nightmare());
        const std::string label =
            std::string(c.difficulty) + " from revision " + std::to_string(c.revision.value_or(0));
        EXPECT_NEAR(enemy.hp, 500.0 * c.factor, 1e-6) << label;
        EXPECT_NEAR(enemy.max_hp, 1000.0 * c.factor, 1e-6) << label << ": the fraction of hull left stays";
        EXPECT_EQ(enemy.extra.get("dedeviz_hp_revision")->as_int(), DedevizEncounter::HP_REVISION) << label;
        const double migrated = enemy.hp;
        // The first call stored the current revision, so the second has no step left. The check is
        // exact because the hull must not be touched at all.
        DedevizEncounter::migrate_health(enemy, g.nightmare());
        EXPECT_EQ(enemy.hp, migrated) << label << ": no step applies twice";
    }
}

TEST_F(DedevizMigration, RenamesLegacyNamesAndCapsTheMothershipTimer) {
    Main& g = stage_room(1);
    // Revision 5 needs no hull step, which shows that the renaming and the timer cap do not depend
    // on one.
    Enemy ship = mothership(5);
    DedevizEncounter::migrate_health(ship, g.nightmare());
    EXPECT_EQ(ship.extra.get("alien_name")->as_string(), "Hexanest");
    EXPECT_DOUBLE_EQ(ship.timer, DedevizEncounter::DEPLOY_INTERVAL);
    Enemy escort;
    escort.archetype = EnemyRoster::SHARDLING;
    escort.timer = 5.0;
    // The escort carries no revision key. Treated like a mothership it would count as revision 1
    // and drop from 40 to 2.
    escort.hp = escort.max_hp = 40.0;
    escort.extra.set("alien_name", "Vezovadi");
    DedevizEncounter::migrate_health(escort, g.nightmare());
    EXPECT_EQ(escort.extra.get("alien_name")->as_string(), "Shardling");
    EXPECT_EQ(escort.timer, 5.0) << "only the mothership's timer is capped";
    EXPECT_EQ(escort.hp, 40.0) << "escorts keep their hull";
}

TEST_F(DedevizMigration, RestoreMigratesSavedMotherships) {
    Main& g = stage_room(1);
    hold_waves();
    Enemy& ship = g.spawn_enemy(EnemyKind::boss, {900, 380}, EnemyRoster::HEXANEST);
    // Puts the fresh ship one revision back so that the restore has a step to make.
    ship.extra.set("dedeviz_hp_revision", 4);
    // Copied out beforehand, since the restored ship is read from the enemy list again and not
    // through the old reference.
    const double hull = ship.hp;
    ASSERT_TRUE(g.restore_checkpoint(g.checkpoint()));
    ASSERT_EQ(g.world.enemies.size(), 1u);
    EXPECT_EQ(g.world.enemies.front().extra.get("dedeviz_hp_revision")->as_int(), 5);
    EXPECT_DOUBLE_EQ(g.world.enemies.front().hp, hull) << "revision 4 to 5 changes nothing on Normal";
}

}  // namespace

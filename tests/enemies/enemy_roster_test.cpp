/*
 * Pins down the enemy and boss tables and the rules that read them: which boss a room gets, which
 * name an enemy shows, how far its picture sways and when a hazard hurts the ship. The table sizes
 * are settled first because other lookups index into them. The hazard tests pass a list that the
 * update ages and prunes in place, while the damage of the hazards touching the ship comes back as
 * the result.
 */
#include "enemies/enemy_roster.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(EnemyRosterTables, ArchetypesAndBosses) {
    // These sizes are asserted, not just expected, because the loops and lookups below index the
    // tables directly.
    ASSERT_EQ(EnemyRoster::ENEMIES.size(), 22u);
    ASSERT_EQ(EnemyRoster::BOSSES.size(), 16u);
    std::set<std::string_view> names, attacks;
    // Stops before the Hexanest, whose boss role would break the role check. The sets drop
    // duplicates, so a size of 20 proves twenty different names and attacks.
    for (int i = 0; i < EnemyRoster::HEXANEST; ++i) {
        names.insert(EnemyRoster::ENEMIES[i].name);
        attacks.insert(EnemyRoster::ENEMIES[i].attack);
        EXPECT_NE(EnemyRoster::ENEMIES[i].role, EnemyKind::boss);
        EXPECT_GT(EnemyRoster::ENEMIES[i].hp, 0);
    }
    EXPECT_EQ(names.size(), 20u);
    EXPECT_EQ(attacks.size(), 20u);
    std::set<std::string_view> bosses;
    for (const auto& boss : EnemyRoster::BOSSES) bosses.insert(boss.name);
    EXPECT_EQ(bosses.size(), 16u);
    EXPECT_EQ(EnemyRoster::ENEMIES[EnemyRoster::HEXANEST].role, EnemyKind::boss);
    EXPECT_EQ(EnemyRoster::ENEMIES[EnemyRoster::SHARDLING].role, EnemyKind::chaser);
    EXPECT_EQ(EnemyRoster::ENEMIES[EnemyRoster::STALKER].name, "Gloamstalker");
    EXPECT_EQ(EnemyRoster::ENEMIES[EnemyRoster::SLIME].name, "Fission Slime");
    EXPECT_EQ(EnemyRoster::ENEMIES[EnemyRoster::HEXANEST].name, "Hexanest");
    EXPECT_EQ(EnemyRoster::ENEMIES[EnemyRoster::SHARDLING].name, "Shardling");
    EXPECT_EQ(EnemyRoster::ENEMIES[15].attack, "shield");
}

TEST(EnemyRosterTables, BossRoomsWalkTheBossTable) {
    // The pairs fit room / 6 - 1 in whole numbers, wrapped over the 16 bosses. Room 17 gives 2 - 1
    // = 1, room 102 gives 17 - 1 = 16 and wraps to 0, and room 5 gives -1 and wraps to 15.
    const std::pair<int, int> cases[] = {{6, 0},   {12, 1},  {17, 1},  {90, 14},
                                         {96, 15}, {102, 0}, {198, 0}, {5, 15}};
    for (const auto& [room, variant] : cases) EXPECT_EQ(EnemyRoster::boss_for_room(room), variant) << room;
}

// With the default archetype of -1 there is no roster entry to name the enemy, so the name falls
// back to its kind.
Enemy enemy_of(EnemyKind kind, int archetype = -1) {
    Enemy enemy;
    enemy.kind = kind;
    enemy.archetype = archetype;
    return enemy;
}

TEST(EnemyRosterNames, FirstRuleThatApplies) {
    Enemy alpha_core = enemy_of(EnemyKind::boss);
    alpha_core.boss_variant = 12;
    alpha_core.extra.set("boss_fragment", 1);
    // Copied from the first core so that only the fragment number differs. Both keep variant 12,
    // which shows that the fragment rule comes before the boss table.
    Enemy beta_core = alpha_core;
    beta_core.extra.set("boss_fragment", 2);
    Enemy legacy = enemy_of(EnemyKind::boss, EnemyRoster::HEXANEST);
    legacy.extra.set("alien_name", "Dedeviz");
    Enemy gate_boss = enemy_of(EnemyKind::boss);
    gate_boss.boss_variant = 3;
    // Variant 3 is set as well, so this case shows the stored name winning over the table.
    gate_boss.extra.set("alien_name", "PRISM COLOSSUS / NULL");
    Enemy boss = enemy_of(EnemyKind::boss);
    boss.boss_variant = 10;
    Enemy odd_variant = enemy_of(EnemyKind::boss);
    // 40 lies past the sixteen bosses and must still produce a name.
    odd_variant.boss_variant = 40;
    const std::pair<Enemy, std::string> cases[] = {
        {alpha_core, "FISSION SHARD / ALPHA"},
        {beta_core, "FISSION SHARD / BETA"},
        {legacy, "Hexanest"},
        {gate_boss, "PRISM COLOSSUS / NULL"},
        {boss, "GRAVITY MAW"},
        {odd_variant, "THE WARDEN"},
        {enemy_of(EnemyKind::gunner, 5), "Glass Sniper"},
        {enemy_of(EnemyKind::chaser), "Chaser"},
        {enemy_of(EnemyKind::gunner), "Gunner"},
        {enemy_of(EnemyKind::charger), "Charger"},
    };
    for (const auto& [enemy, name] : cases) EXPECT_EQ(EnemyRoster::display_name(enemy), name);
}

TEST(EnemyRosterSway, ZeroAtRestAndSmallWhileMoving) {
    Enemy enemy;
    // A phase other than 0 keeps the sine from vanishing at clock 0, so the zero offset can only
    // come from the enemy standing still.
    enemy.bob_phase = 1.3;
    for (double clock : {0.0, 0.4, 17.25})
        EXPECT_EQ(EnemyRoster::render_offset(clock, enemy), Vec2{}) << clock;
    enemy.velocity = {200, 0};
    const Vec2 offset = EnemyRoster::render_offset(0.4, enemy);
    EXPECT_GT(offset.length(), 0.0);
    // With amplitudes of 1.2 and 2.6 the offset cannot exceed about 2.86.
    EXPECT_LT(offset.length(), 3.0);
    // The sideways sway follows this phase and the vertical one runs at twice its rate. At a speed
    // of 200 the full 1.2 applies, while 85 gives half, so the sway is already capped at 200.
    const double phase = 9 * 0.4 + 1.3;
    EXPECT_NEAR(offset.x, 1.2 * std::sin(phase), 1e-12);
    enemy.velocity = {85, 0};  // half speed, half the sway
    EXPECT_NEAR(EnemyRoster::render_offset(0.4, enemy).y, 0.5 * 2.6 * std::cos(2 * phase), 1e-12);
}

Hazard disk_at(Vec2 pos, double delay, double damage) {
    return Hazard{.kind = HazardKind::disk,
                  .pos = pos,
                  .end = pos,
                  .radius = 30,
                  .delay = delay,
                  .life = 0.6,
                  .damage = damage};
}

TEST(EnemyRosterHazards, ArmAfterTheirWarningAndExpire) {
    const Vec2 ship{400, 400};
    std::vector<Hazard> hazards{disk_at(ship, 1.0, 20)};
    EXPECT_TRUE(EnemyRoster::update_hazards(hazards, ship, 0.5).empty());
    // 0.5 + 0.6 passes the delay of 1.0, yet this step still deals nothing; damage starts with the
    // next one.
    EXPECT_TRUE(EnemyRoster::update_hazards(hazards, ship, 0.6).empty()) << "the step that ends the warning";
    EXPECT_EQ(EnemyRoster::update_hazards(hazards, ship, 0.01), std::vector<double>{20});
    EXPECT_EQ(hazards.size(), 1u);
    // The step of 3.0 is far longer than the life of 0.6, so the contact has to be tested before
    // the hazard is dropped.
    EXPECT_EQ(EnemyRoster::update_hazards(hazards, ship, 3.0), std::vector<double>{20})
        << "touch before removal";
    EXPECT_TRUE(hazards.empty());
}

TEST(EnemyRosterHazards, ContactReachIsRadiusPlusTheShipsHitCircle) {
    const Hazard beam{.kind = HazardKind::line,
                      .pos = {100, 300},
                      .end = {900, 300},
                      .radius = 10,
                      .delay = 0,
                      .life = 0.35,
                      .damage = 28};
    const Hazard disk = disk_at({500, 500}, 0, 25);
    struct Case {
        const char* label;
        Hazard hazard;
        Vec2 ship;
        bool hit;
    };
    // The ship adds 15 to the hazard's radius, and the reach itself no longer counts. The beam
    // reaches 10 + 15 = 25, so 24 away is a hit and 25 is not; the disk reaches 45. The ship at x
    // 930 is 30 past the end, which shows that the beam is a segment and not an endless line.
    const Case cases[] = {
        {"beside the beam", beam, {500, 324}, true},      {"just out of the beam", beam, {500, 325}, false},
        {"past the beam's end", beam, {930, 300}, false}, {"inside the disk", disk, {544, 500}, true},
        {"at the disk's reach", disk, {545, 500}, false},
    };
    for (const Case& c : cases) {
        // A fresh list per case, because the update changes the hazards it is given.
        std::vector<Hazard> hazards{c.hazard};
        EXPECT_EQ(EnemyRoster::update_hazards(hazards, c.ship, 0.0).size(), c.hit ? 1u : 0u) << c.label;
        EXPECT_EQ(hazards.front().life, c.hazard.life) << c.label << ": a step of 0 ages nothing";
    }
}

}  // namespace

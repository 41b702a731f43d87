#include "enemies/dedeviz_encounter.hpp"

#include <gtest/gtest.h>

#include "sectors/space_backdrop.hpp"

namespace {

TEST(DedevizEncounter, OnlyTheThreeHexanestSectors) {
    std::vector<std::string_view> sectors;
    for (int map = 0; map < SpaceBackdrop::COUNT; ++map)
        if (DedevizEncounter::sector_has_dedeviz(map)) sectors.push_back(SpaceBackdrop::NAMES[map]);
    EXPECT_EQ(sectors, (std::vector<std::string_view>{"1-6", "2-6", "3-6"}));
}

Enemy mothership() {
    Enemy enemy;
    enemy.kind = 3;
    enemy.archetype = DedevizEncounter::DEDEVIZ;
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
    enemy.archetype = DedevizEncounter::VEZOVADI;
    enemy.extra = Value::Dictionary{{"alien_name", "Shardling"}, {"brood_id", 1234}};
    return enemy;
}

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
    crowded.summons = 21;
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

}  // namespace

#include "enemies/pilot_rivals.hpp"

#include <gtest/gtest.h>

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

}  // namespace

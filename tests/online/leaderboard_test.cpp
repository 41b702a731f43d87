/*
 * Checks which command lines leave the leaderboard enabled once it is added to a scene tree: an
 * ordinary start and two of the check modes do, a self-test or a capture does not.
 */
#include "online/leaderboard.hpp"

#include <gtest/gtest.h>

#include "multiplayer/scoped_arguments.hpp"

TEST(Leaderboard, EnabledOnlyForPlayOrItsOwnChecks) {
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{}, true},
        {{"--web-qa"}, true},
        {{"--leaderboard-http-test"}, true},
        {{"--self-test"}, false},
        {{"--capture", "shot.png"}, false},
    };
    for (const auto& [user_arguments, enabled] : cases) {
        // Has to come before the board is added, as `enabled` is checked right after.
        ScopedArguments arguments(user_arguments);
        SceneTree tree;
        tree.set_root(std::make_unique<Node>("Root"));
        const auto& board = tree.root()->add<Leaderboard>();
        EXPECT_EQ(board.enabled, enabled) << (user_arguments.empty() ? "none" : user_arguments[0]);
    }
}

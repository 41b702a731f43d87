#include "online/update_checker.hpp"

#include <gtest/gtest.h>

#include "multiplayer/scoped_arguments.hpp"

TEST(UpdateChecker, OnlinePlayOpensOnlyForAVerifiedBuild) {
    const struct {
        const char* label;
        std::vector<std::string> arguments;
        bool enabled;
        const char* status;
        bool allowed;
    } cases[] = {
        // Enabled, but no manifest can be fetched: never verified, so online play stays closed.
        {"no user arguments", {}, true, "failed", false},
        {"web page check", {"--web-qa"}, true, "failed", false},
        {"update check", {"--update-http-test"}, true, "failed", false},
        // Any other switch is a self-check: the checker is off and this build counts as verified.
        {"self-check switch", {"--self-test"}, false, "verified", true},
    };
    for (const auto& c : cases) {
        ScopedArguments arguments(c.arguments);
        SceneTree tree;
        tree.set_root(std::make_unique<Node>("Root"));
        auto& checker = tree.root()->add<UpdateChecker>();
        EXPECT_EQ(checker.enabled, c.enabled) << c.label;
        EXPECT_EQ(checker.status, c.status) << c.label;
        EXPECT_EQ(checker.multiplayer_allowed(), c.allowed) << c.label;
        EXPECT_FALSE(checker.outdated()) << c.label;
        EXPECT_FALSE(checker.active()) << c.label;
        EXPECT_EQ(checker.layer(), UpdateChecker::LAYER) << c.label;
    }
}

TEST(UpdateChecker, ANewerVerifiedBuildIsOutdatedAndAnOlderMinimumClosesOnline) {
    ScopedArguments arguments({});
    UpdateChecker checker;
    checker.enabled = true;
    checker.status = "verified";
    checker.latest += 1;
    EXPECT_TRUE(checker.outdated());
    EXPECT_TRUE(checker.multiplayer_allowed());
    checker.required = checker.latest;
    EXPECT_FALSE(checker.multiplayer_allowed());
    checker.status = "checking";
    EXPECT_FALSE(checker.outdated());
}

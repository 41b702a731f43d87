/*
 * Covers how the relay server takes its settings from the command line, which ports it accepts,
 * and what it does when it cannot start listening. The settings rows go through temporary program
 * arguments, while the start-up tests build a small scene tree and add the server to it, which
 * makes it try to listen at once. Whether a failure ends the program depends on exit_on_failure.
 */
#include "multiplayer/relay_server.hpp"

#include <gtest/gtest.h>

#include "multiplayer/scoped_arguments.hpp"

TEST(RelayServer, ReadsListeningSettingsFromSwitches) {
    const struct {
        const char* label;
        std::vector<std::string> arguments;
        // Text that is not a whole int becomes 0, not the default 28560, and valid_port refuses 0,
        // so a mistyped port does not quietly start the relay elsewhere.
        int port;
        std::string bind;
        double duration;
        // Delays are held between 0 and 0.5: 3 becomes 0.5, -1 becomes 0, and nan also ends as 0.
        double delay;
    } cases[] = {
        {"defaults", {}, 28560, "127.0.0.1", 0.0, 0.0},
        {"all given",
         {"--relay-port", "30000", "--relay-bind", "0.0.0.0", "--relay-test-duration", "2.5",
          "--relay-test-delay", "0.2"},
         30000,
         "0.0.0.0",
         2.5,
         0.2},
        {"port not a number", {"--relay-port", "abc"}, 0, "127.0.0.1", 0.0, 0.0},
        {"port with trailing text", {"--relay-port", "28560x"}, 0, "127.0.0.1", 0.0, 0.0},
        {"port beyond int", {"--relay-port", "99999999999"}, 0, "127.0.0.1", 0.0, 0.0},
        {"switch standing last is ignored", {"--relay-port"}, 28560, "127.0.0.1", 0.0, 0.0},
        {"delay above the cap", {"--relay-test-delay", "3"}, 28560, "127.0.0.1", 0.0, 0.5},
        {"negative delay", {"--relay-test-delay", "-1"}, 28560, "127.0.0.1", 0.0, 0.0},
        {"delay not a number", {"--relay-test-delay", "nan"}, 28560, "127.0.0.1", 0.0, 0.0},
        {"duration not a number", {"--relay-test-duration", "soon"}, 28560, "127.0.0.1", 0.0, 0.0},
    };
    for (const auto& c : cases) {
        ScopedArguments arguments(c.arguments);
        const RelayServer::Settings settings = RelayServer::read_settings();
        EXPECT_EQ(settings.port, c.port) << c.label;
        EXPECT_EQ(settings.bind, c.bind) << c.label;
        EXPECT_DOUBLE_EQ(settings.test_duration, c.duration) << c.label;
        EXPECT_DOUBLE_EQ(settings.test_delay, c.delay) << c.label;
    }
}

TEST(RelayServer, RefusesPrivilegedAndOutOfRangePorts) {
    // The rows stand on both sides of each bound: 1023 and 1024, 65535 and 65536.
    const std::pair<int, bool> cases[] = {{0, false},    {80, false},   {1023, false},  {1024, true},
                                          {28560, true}, {65535, true}, {65536, false}, {-1, false}};
    for (const auto& [port, valid] : cases) EXPECT_EQ(RelayServer::valid_port(port), valid) << port;
}

TEST(RelayServer, AloneItQuitsWithOneWhenItCannotListen) {
    for (const auto& [label, port] : {std::pair{"refused port", "80"}, std::pair{"valid port", "30000"}}) {
        ScopedArguments arguments({"--relay-port", port});
        SceneTree tree;
        auto root = std::make_unique<Node>("Root");
        Node& parent = *root;
        tree.set_root(std::move(root));
        testing::internal::CaptureStderr();
        // Adding the node starts the relay, so the tree must have its root and stderr must be
        // captured before this.
        auto& relay = parent.add<RelayServer>();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Relay listener could not start.\n") << label;
        EXPECT_TRUE(tree.quit_requested()) << label;
        EXPECT_EQ(tree.exit_code(), 1) << label;
        EXPECT_FALSE(relay.listen_error.empty()) << label;
        EXPECT_FALSE(relay.processing()) << label;
    }
}

TEST(RelayServer, EmbeddedItKeepsTheProgramRunning) {
    SceneTree tree;
    auto root = std::make_unique<Node>("Root");
    Node& parent = *root;
    tree.set_root(std::move(root));
    auto relay = std::make_unique<RelayServer>();
    // Set before the node joins the tree, which is why the server is built apart instead of with
    // parent.add.
    relay->exit_on_failure = false;
    testing::internal::CaptureStderr();
    parent.add_child(std::move(relay));
    // The text is dropped here, but the call is still needed to end the capture.
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(tree.quit_requested());
}

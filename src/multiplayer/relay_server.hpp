#pragma once
// The relay server node: in relay-server mode it is the whole program, embedded it is a
// child of the duel node. It reads its listening settings from the command line; the
// WebSocket listener and the room protocol come with the network layer, so for now every
// start ends as a listener failure.

#include <string>
#include <vector>

#include "platform/scene.hpp"

class RelayServer : public Node {
public:
    static constexpr int DEFAULT_PORT = 28560;
    static constexpr const char* DEFAULT_BIND = "127.0.0.1";
    // Ports below 1024 need privileges a game should never ask for.
    static constexpr int MIN_PORT = 1024;
    static constexpr int MAX_PORT = 65535;
    static constexpr double MAX_TEST_DELAY = 0.5;  // seconds added to every forwarded call

    struct Settings {
        int port = DEFAULT_PORT;  // 0 when the switch's value is not a whole number
        std::string bind = DEFAULT_BIND;
        double test_duration = 0.0;  // seconds until the summary and quit; 0 runs until stopped
        double test_delay = 0.0;     // clamped to 0..MAX_TEST_DELAY
    };

    // From the command-line user arguments; a switch standing last has no value and is ignored.
    static Settings read_settings();
    static bool valid_port(int port);

    RelayServer();

    Settings settings;
    // True when the relay is the whole program: a listener failure then quits with 1.
    bool exit_on_failure = true;
    // Why the listener did not start, or "" once it listens.
    std::string listen_error;

protected:
    void enter_tree() override;
};

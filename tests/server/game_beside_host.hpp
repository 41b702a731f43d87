#pragma once
// A game object beside a real vesk-host on loopback: the host on SQLite or on a throwaway
// PostgreSQL cluster, the game trusting the host's test certificate, and frames stepped while a
// client's request is in flight.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/main.hpp"
#include "multiplayer/scoped_arguments.hpp"
#include "server/host_fixture.hpp"

namespace host_test {

class GameBesideHost {
public:
    static constexpr int FRAME_LIMIT = 5000;  // of about a millisecond each

    ~GameBesideHost() { unsetenv("VESK_CA_BUNDLE"); }

    // The host with a rate limit no test reaches and `extra` flags, then the game object.
    ::testing::AssertionResult start_host_and_game(bool postgresql,
                                                   const std::vector<std::string>& extra = {}) {
        if (!certificate.made) return ::testing::AssertionFailure() << "no test certificate";
        if (postgresql) {
            cluster.emplace();
            if (!cluster->up())
                return ::testing::AssertionFailure()
                       << "PostgreSQL is not installed or its cluster did not start";
        }
        std::vector<std::string> flags =
            host_flags(folder.path() / "data", certificate, cluster ? cluster->connection() : "");
        flags.insert(flags.end(), {"--rate", "1000", "--burst", "1000"});
        flags.insert(flags.end(), extra.begin(), extra.end());
        if (!host.start(flags, folder.path() / "host.log"))
            return ::testing::AssertionFailure() << "vesk-host did not start";
        setenv("VESK_CA_BUNDLE", certificate.certificate.c_str(), 1);
        tree.set_root(std::make_unique<Main>(GameServices{}));
        game().state = Screen::menu;
        return ::testing::AssertionSuccess();
    }

    Main& game() { return static_cast<Main&>(*tree.root()); }

    // Frames of `frame_seconds` until `busy` clears; the frame step may start no other request
    // within the few simulated seconds this takes.
    void pump_while(const bool& busy, double frame_seconds = 1.0 / 60.0) {
        for (int frame = 0; frame < FRAME_LIMIT && busy; ++frame) {
            tree.step_frame(frame_seconds, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    ScopedArguments arguments{{"--unit-test"}};
    TempFolder folder;
    Certificate certificate{folder.path()};
    std::optional<PostgresCluster> cluster;
    HostProcess host;
    SceneTree tree;
};

}  // namespace host_test

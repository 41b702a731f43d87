#pragma once
// A game object beside a real vesk-host on loopback: the host on SQLite or on a throwaway
// PostgreSQL cluster, the game trusting the host's test certificate, and frames stepped while a
// client's request is in flight.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/main.hpp"
#include "multiplayer/scoped_arguments.hpp"
#include "server/host_on_engine.hpp"

namespace host_test {

class GameBesideHost : public HostOnEngine {
public:
    static constexpr int FRAME_LIMIT = 5000;  // of about a millisecond each

    ~GameBesideHost() { unsetenv("VESK_CA_BUNDLE"); }

    // The host with a rate limit no test reaches and `extra` flags, then the game object.
    // The host with a rate limit no test reaches and `extra` flags, then the game object.
    ::testing::AssertionResult start_host_and_game(bool postgresql,
                                                   const std::vector<std::string>& extra = {}) {
        if (auto engine = prepare_engine(postgresql); !engine) return engine;
        std::vector<std::string> flags = NO_RATE_LIMIT;
        flags.insert(flags.end(), extra.begin(), extra.end());
        if (auto launched = launch_host(flags); !launched) return launched;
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
    SceneTree tree;
};

}  // namespace host_test

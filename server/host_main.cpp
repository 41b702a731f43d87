// vesk-host: reads its settings, starts the service host and serves until SIGINT or SIGTERM.

#include <csignal>
#include <iostream>

#include "server/service_host.hpp"

namespace {
ServiceHost* running = nullptr;

extern "C" void on_signal(int) {
    if (running) running->stop();  // only sets an atomic flag
}
}  // namespace

int main(int argc, char** argv) {
    std::string error;
    // The range starts at argv + 1, so the program's own name is not taken for a flag.
    const std::optional<HostSettings> settings = HostSettings::read({argv + 1, argv + argc}, error);
    if (!settings) {
        std::cerr << "vesk-host: " << error << "\n" << HostSettings::usage();
        return 2;
    }
    if (settings->help) {
        std::cout << HostSettings::usage();
        return 0;
    }
    ServiceHost host(*settings);
    if (!host.start(error)) {
        std::cerr << "vesk-host: cannot start: " << error << std::endl;
        return 1;
    }
    // Set before the handlers are installed, so a signal finds the host.
    running = &host;
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    // Writing to a connection the peer has closed then returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    std::cout << "VESK_HOST_READY port=" << host.port() << " engine=" << host.engine() << std::endl;
    host.run();
    // Cleared while host still exists, so a late signal never reaches a destroyed object.
    running = nullptr;
    return 0;
}

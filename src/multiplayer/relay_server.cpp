/*
 * Turns the relay switches into settings and carries out the node's entry into the tree. The text
 * helpers give nothing, or 0 for a port, when they cannot take a text, and read_settings turns
 * that into a value the setting can hold. On entry the settings are read first, the port then
 * picks the message kept in listen_error, and both kinds of processing are switched off whichever
 * message was chosen.
 */
#include "multiplayer/relay_server.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>

#include "platform/os.hpp"

namespace {
// The whole text must be the number: "28560x" is not a port.
std::optional<long long> parse_whole(const std::string& text) {
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

std::optional<double> parse_seconds(const std::string& text) {
    double number = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars also reads "inf" and "nan", so the finite test is what keeps them out of the
    // settings.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

int port_from(const std::string& text) {
    const auto number = parse_whole(text);
    // Anything outside int is out of the port range too; 0 keeps it refused.
    if (!number || *number < 0 || *number > RelayServer::MAX_PORT) return 0;
    return static_cast<int>(*number);
}
}  // namespace

RelayServer::RelayServer() : Node("RelayServer") {}

RelayServer::Settings RelayServer::read_settings() {
    Settings settings;
    // Without the switch the default port stays. A text such as "abc" or "70000" becomes 0, which
    // valid_port then refuses.
    if (const auto port = Os::argument_value("--relay-port")) settings.port = port_from(*port);
    if (const auto bind = Os::argument_value("--relay-bind")) settings.bind = *bind;
    if (const auto duration = Os::argument_value("--relay-test-duration"))
        settings.test_duration = parse_seconds(*duration).value_or(0.0);
    // An unreadable delay counts as 0 and a readable one is pulled into range: "2" gives 0.5 and
    // "-1" gives 0.
    if (const auto delay = Os::argument_value("--relay-test-delay"))
        settings.test_delay = std::clamp(parse_seconds(*delay).value_or(0.0), 0.0, MAX_TEST_DELAY);
    return settings;
}

bool RelayServer::valid_port(int port) { return port >= MIN_PORT && port <= MAX_PORT; }

void RelayServer::enter_tree() {
    settings = read_settings();
    listen_error = valid_port(settings.port) ? "The relay listener is not part of this build yet."
                                             : "Relay port must be from 1024 to 65535.";
    std::cerr << "Relay listener could not start." << std::endl;
    set_process(false);
    set_physics_process(false);
    if (exit_on_failure && tree()) tree()->quit(1);
}

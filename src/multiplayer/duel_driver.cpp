// The duel node's network self-check drivers. The drop roles run whole, a pair of processes
// where the host leaves once the link is proven; so does the join-failure role, which joins
// where nobody answers. The roles that play scripted matches against each other still end at
// once with a failed report.

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "multiplayer/duel.hpp"
#include "multiplayer/duel_calls.hpp"
#include "network/net_protocol.hpp"
#include "platform/file_store.hpp"
#include "platform/json.hpp"
#include "platform/os.hpp"

namespace {
constexpr double DRIVER_LIMIT_SECONDS = 45.0;
constexpr double JOIN_FAILURE_CONNECT_SECONDS = 1.0;
// The fixed room and key of the relay checks, for drivers that join without a code.
constexpr const char* TEST_ROOM = "0123456789ab";
constexpr const char* TEST_KEY = "00112233445566778899aabbccddeeff";
}  // namespace

bool Duel::runs_driver(const std::string& role) const {
    return role == "join-failure" || role == "drop-host" || role == "drop-client";
}

void Duel::start_driver(const std::string& role, const std::string& report_path) {
    test_role = role;
    test_path = report_path;
    test_started = std::chrono::steady_clock::now();
    if (const auto port = Os::argument_value("--duel-test-port")) test_port = std::atoi(port->c_str());
    const std::string relay_url = Os::argument_value("--duel-test-relay").value_or("");
    if (!relay_url.empty()) relay_address = relay_url;
    const std::string code = Os::argument_value("--duel-test-code").value_or("");
    if (role == "drop-host") {
        if (relay_url.empty())
            start_host(test_port, "127.0.0.1");
        else if (Os::has_argument("--duel-test-session-code"))
            start_relay_host(relay_url);
        else
            start_relay_host(relay_url, TEST_ROOM, TEST_KEY);
        return;
    }
    if (!code.empty())
        start_join(code);
    else if (!relay_url.empty())
        start_join(NetProtocol::make_relay_invite(relay_url, TEST_ROOM, TEST_KEY));
    else
        start_join(make_invite("127.0.0.1", test_port));
    if (role == "join-failure" && screen == DuelScreen::connecting)
        connect_timer = JOIN_FAILURE_CONNECT_SECONDS;
}

// Headless frames are not paced, but the other process and the network run on the wall
// clock: a driver keeps its fixed ticks from running ahead of it, as the relay alone waits on
// its network.
void Duel::driver_tick(double dt) {
    if (test_role.empty() || test_done) return;
    test_elapsed += dt;
    const std::chrono::duration<double> ahead =
        std::chrono::duration<double>(test_elapsed) - (std::chrono::steady_clock::now() - test_started);
    if (ahead.count() > 0) std::this_thread::sleep_for(ahead);
    test_snapshots = std::max(test_snapshots, mirror.snapshots_received);
    if (test_elapsed > DRIVER_LIMIT_SECONDS) return write_test_report(false, "Network test timed out");
    if (test_role == "join-failure" && screen == DuelScreen::disconnected) write_test_report(true);
    if (test_role == "drop-host" && guest_verified && test_flags.get("guest_name_received") &&
        latency_stats.sample_count() >= 2) {
        close_network();
        write_test_report(true);
    }
    if (test_role == "drop-client" && screen == DuelScreen::disconnected) {
        const bool passed = test_flags.get("server_disconnect_seen") && test_snapshots >= 1;
        write_test_report(passed, passed ? "" : test_flags.get("disconnect_reason")->as_string());
    }
    if (test_role == "drop-host" && screen == DuelScreen::disconnected)
        write_test_report(false, test_flags.get("disconnect_reason")->as_string());
}

void Duel::write_test_report(bool passed, const std::string& reason) {
    if (test_done) return;
    test_done = true;
    Value report = Value::Dictionary{
        {"passed", Value(passed)},
        {"role", Value(test_role)},
        {"reason", Value(reason)},
        {"match", Value(match_number)},
        {"score", Value(Value::Array{Value(score[0]), Value(score[1])})},
        {"snapshots", Value(test_snapshots)},
        {"flags", Value(test_flags)},
        {"map", Value(current_map)},
        {"latency", test_flags.get("latency") ? *test_flags.get("latency") : latency_stats.snapshot(0)}};
    std::string error;
    const std::string line = Json::write(report, error).value_or("{}");
    if (!test_path.empty()) {
        FileStore store;
        if (!store.write_atomic(test_path, byte_view(line + "\n"), error))
            std::cerr << "The duel report could not be written: " << error << std::endl;
    }
    std::cout << "DUEL_NETWORK_REPORT=" << line << std::endl;
    finish_verification_later(passed ? 0 : 1);
}

void Duel::record_disconnect(const std::string& reason) {
    if (test_role.empty()) return;
    test_snapshots = std::max(test_snapshots, mirror.snapshots_received);
    test_flags.set("disconnect_reason", Value(reason));
    if (reason == DuelCalls::HOST_LEFT) test_flags.set("server_disconnect_seen", Value(true));
}

void Duel::record_session_code(const std::string& code) {
    if (test_role.empty() || test_path.empty() || !Os::has_argument("--duel-test-session-code")) return;
    FileStore store;
    std::string error;
    if (!store.write_atomic(test_path + ".code", byte_view(code), error))
        std::cerr << "The session code could not be written: " << error << std::endl;
}

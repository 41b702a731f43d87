// The duel node's network self-check drivers. Today the join-failure role runs whole: it
// joins where nobody answers and passes once the join has failed. The roles that play a
// scripted match against another process still end at once with a failed report.

#include <iostream>

#include "multiplayer/duel.hpp"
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

bool Duel::runs_driver(const std::string& role) const { return role == "join-failure"; }

void Duel::start_driver(const std::string& role, const std::string& report_path) {
    test_role = role;
    test_path = report_path;
    if (const auto port = Os::argument_value("--duel-test-port")) test_port = std::atoi(port->c_str());
    const std::string relay_url = Os::argument_value("--duel-test-relay").value_or("");
    const std::string code = Os::argument_value("--duel-test-code").value_or("");
    if (!code.empty())
        start_join(code);
    else if (!relay_url.empty())
        start_join(NetProtocol::make_relay_invite(relay_url, TEST_ROOM, TEST_KEY));
    else
        start_join(make_invite("127.0.0.1", test_port));
    if (screen == DuelScreen::connecting) connect_timer = JOIN_FAILURE_CONNECT_SECONDS;
}

void Duel::driver_tick(double dt) {
    if (test_role.empty() || test_done) return;
    test_elapsed += dt;
    if (test_elapsed > DRIVER_LIMIT_SECONDS) return write_test_report(false, "Network test timed out");
    if (test_role == "join-failure" && screen == DuelScreen::disconnected) write_test_report(true);
}

void Duel::write_test_report(bool passed, const std::string& reason) {
    if (test_done) return;
    test_done = true;
    Value report = Value::Dictionary{{"passed", Value(passed)},
                                     {"role", Value(test_role)},
                                     {"reason", Value(reason)},
                                     {"match", Value(match_number)},
                                     {"score", Value(Value::Array{Value(score[0]), Value(score[1])})},
                                     {"snapshots", Value(mirror.snapshots_received)},
                                     {"flags", Value(test_flags)},
                                     {"map", Value(current_map)},
                                     {"latency", latency_stats.snapshot(0)}};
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
    if (!test_role.empty()) test_flags.set("disconnect_reason", Value(reason));
}

// The duel node's network self-check drivers, each one process of a pair: the host and the
// guest play two scripted matches against each other; the drop roles end once the link is
// proven; the join-failure role joins where nobody answers; the lookup role hosts and asks
// for its internet address.

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "multiplayer/duel.hpp"
#include "multiplayer/duel_calls.hpp"
#include "multiplayer/duel_chat.hpp"
#include "network/net_protocol.hpp"
#include "platform/file_store.hpp"
#include "platform/json.hpp"
#include "platform/os.hpp"

namespace {
// Compared with the summed tick time, which driver_tick holds back to the wall clock, so a run
// gets at least this many real seconds before it fails.
constexpr double DRIVER_LIMIT_SECONDS = 45.0;
// Replaces the ten seconds that begin_connecting sets, since this role only waits for its
// connection to fail.
constexpr double JOIN_FAILURE_CONNECT_SECONDS = 1.0;
// The fixed room and key of the relay checks, for drivers that join without a code.
constexpr const char* TEST_ROOM = "0123456789ab";
constexpr const char* TEST_KEY = "00112233445566778899aabbccddeeff";
// Unlike the other role names, this one carries its leading dashes, and the comparisons need the
// exact text.
constexpr const char* LOOKUP_ROLE = "--invite-lookup-test";
}  // namespace

bool Duel::plays_scripted() const { return test_role == "host-test" || test_role == "client-test"; }

// Stores the role, then hosts or joins through the ordinary session calls. Timings and an embedded
// relay are set up first, because the session started below relies on them.
void Duel::start_driver(const std::string& role, const std::string& report_path) {
    test_role = role;
    test_path = report_path;
    test_started = std::chrono::steady_clock::now();
    // Text that is not a number becomes 0, a port that start_host refuses. Without the argument
    // the present port stays.
    if (const auto port = Os::argument_value("--duel-test-port")) test_port = std::atoi(port->c_str());
    const std::string relay_url = Os::argument_value("--duel-test-relay").value_or("");
    if (!relay_url.empty()) relay_address = relay_url;
    const std::string code = Os::argument_value("--duel-test-code").value_or("");
    if (plays_scripted()) {
        count_duration = DRIVER_COUNT_SECONDS;
        break_duration = DRIVER_BREAK_SECONDS;
    }
    // The relay has to be running before start_relay_host below tries to connect to it.
    if (role == "host-test" && Os::has_argument("--duel-test-embedded-relay")) start_local_relay();
    if (role == "drop-host" || role == "host-test" || role == LOOKUP_ROLE) {
        // Without a relay URL the host binds to loopback only. With one, the session-code switch
        // leaves room and key to be drawn at random; otherwise the fixed pair lets a guest join
        // without being told anything.
        if (relay_url.empty())
            start_host(test_port, "127.0.0.1");
        else if (Os::has_argument("--duel-test-session-code"))
            start_relay_host(relay_url);
        else
            start_relay_host(relay_url, TEST_ROOM, TEST_KEY);
        // on_public_ip ignores a reply that arrives outside a host's lobby, so the lookup is
        // queued only after hosting has begun.
        if (role == LOOKUP_ROLE && tree()) tree()->call_deferred([this] { request_public_ip(); });
        return;
    }
    // A given code wins over a relay URL, and a direct invite to this computer comes last. All
    // three reach start_join as text, so the invite parser is exercised too.
    if (!code.empty())
        start_join(code);
    else if (!relay_url.empty())
        start_join(NetProtocol::make_relay_invite(relay_url, TEST_ROOM, TEST_KEY));
    else
        start_join(make_invite("127.0.0.1", test_port));
    // Has to follow start_join, because begin_connecting would overwrite a timer set earlier.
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
    // When the ticks add up to 1.0 s but only 0.8 s have really passed, this sleeps 0.2 s. A
    // driver that lags behind does not sleep.
    if (ahead.count() > 0) std::this_thread::sleep_for(ahead);
    test_snapshots = std::max(test_snapshots, mirror.snapshots_received);
    // Tested before the roles' own conditions, so a tick past the limit fails the run even if it
    // would have met them.
    if (test_elapsed > DRIVER_LIMIT_SECONDS) return write_test_report(false, "Network test timed out");
    if (test_role == "join-failure" && screen == DuelScreen::disconnected) write_test_report(true);
    if (plays_scripted() && !coop.active) play_driver_script();
    // The link counts as proven once the guest's version was accepted, its identity arrived and
    // two latency replies were measured. Flags are tested by presence: get gives a pointer, which
    // is null until the flag is set.
    if (test_role == "drop-host" && guest_verified && test_flags.get("guest_name_received") &&
        latency_stats.sample_count() >= 2) {
        // The host hangs up first. If that leaves the disconnected screen, the failure check
        // further down changes nothing, since test_done is set by then.
        close_network();
        write_test_report(true);
    }
    if (test_role == "drop-client" && screen == DuelScreen::disconnected) {
        // Passing takes the host's own goodbye, as noted by record_disconnect, and at least one
        // snapshot; another reason for the disconnect becomes the failure text.
        const bool passed = test_flags.get("server_disconnect_seen") && test_snapshots >= 1;
        write_test_report(passed, passed ? "" : test_flags.get("disconnect_reason")->as_string());
    }
    if (test_role == "drop-host" && screen == DuelScreen::disconnected)
        write_test_report(false, test_flags.get("disconnect_reason")->as_string());
}

// The scripted input of one seat: aim at the opponent, fire in the matches given to that seat and,
// for slot 1, run through a fixed set of moves.
DuelCommand Duel::test_command(int slot) const {
    DuelCommand command;
    if (players.size() != 2) return command;
    const Vec2 toward =
        players[static_cast<std::size_t>(1 - slot)].pos - players[static_cast<std::size_t>(slot)].pos;
    // Two fighters on the same spot give no direction to normalize, so the default aim stays.
    if (toward.length_squared() > 0.0) command.aim = toward.normalized();
    // Slot 0 fires only in match 1 and slot 1 only from match 2 on. That lets the host win first
    // and the guest score in the rematch, so both seats produce the hits that finish_network_test
    // asks for.
    command.fire = slot == 0 ? match_number == 1 : match_number >= 2;
    if (slot == 1) {
        if (round_time > 89.5)
            command.move = {-0.15, 0.0};
        else if (round_time > 89.0)
            command.move = {0.15, 0.0};
        // At a round_time of 89.85 slot 1 drifts left and dashes, at 89.55 it still drifts left
        // and uses its ability, at 89.2 it drifts back, and at 89.0 or below it stands still. A
        // window narrower than one tick could be stepped over.
        command.dash = round_time > 89.8 && round_time < 89.9;
        command.ability = round_time > 89.5 && round_time < 89.6;
    }
    return command;
}

// Runs on every scripted tick, so its steps are guarded by the screen or by a flag and may be
// repeated.
void Duel::play_driver_script() {
    // Noted before request_rematch below, which on the host can start the next match within this
    // same tick.
    if (screen == DuelScreen::match_over) saw_first_match = true;
    // Until the chat is available nothing is marked as sent, and the next tick tries again.
    if (chat->available() && !test_flags.get("chat_sent")) {
        chat->identity_changed();
        chat->send("Hello from " + test_role);
        test_flags.set("chat_sent", Value(true));
    }
    if (screen == DuelScreen::lobby && !ready_flags[static_cast<std::size_t>(local_slot)]) set_ready();
    if (screen == DuelScreen::match_over) request_rematch();
    // The guest ends the pair at its first point in the rematch. Its closing of the link gives the
    // host the disconnect that finish_network_test waits for, and the evidence judged here lies
    // outside the link.
    if (test_role == "client-test" && match_number >= 2 && score[1] >= 1) {
        test_flags.set("client_won_rematch_round", Value(true));
        close_network();
        const bool passed = saw_first_match && test_snapshots > 30 && test_flags.get("bullet_owner_0") &&
                            test_flags.get("bullet_owner_1") && test_flags.get("chat_slot_0") &&
                            test_flags.get("chat_slot_1") && test_flags.get("names_received");
        write_test_report(passed);
    }
}

// The host's half of the verdict. It needs disconnect_seen, so it can pass only after
// record_disconnect has noted that the guest left.
void Duel::finish_network_test() {
    if (test_role != "host-test") return;
    const bool passed = saw_first_match && match_number >= 2 && score[1] >= 1 && dash_uses[1] > 0 &&
                        ability_uses[1] > 0 && hits[0] > 0 && hits[1] > 0 &&
                        test_flags.get("remote_input_seen") && test_flags.get("disconnect_seen") &&
                        test_flags.get("chat_slot_0") && test_flags.get("chat_slot_1") &&
                        test_flags.get("guest_name_received");
    write_test_report(passed);
}

void Duel::finish_lookup_test(bool valid, const std::string& address) {
    if (test_role != LOOKUP_ROLE) return;
    const Value expected = Value::Dictionary{{"address", Value(address)}, {"port", Value(test_port)}};
    // An invalid address is never written into an invite. A valid one must come back from the
    // parser as exactly this address and port, with no further entries.
    const bool round_trip = valid && parse_invite(make_invite(address, test_port)) == expected;
    test_flags.set("lookup_validated", Value(valid));
    test_flags.set("invite_round_trip", Value(round_trip));
    write_test_report(valid && round_trip, valid && round_trip ? "" : status);
}

// Bullets may be gone by the time of the report, so their owners are noted as snapshots show them.
// The flags only ever get added, while models_seen is overwritten with the latest pair.
void Duel::note_snapshot_evidence() {
    if (test_role.empty()) return;
    test_snapshots = std::max(test_snapshots, mirror.snapshots_received);
    for (const DuelBullet& bullet : bullets)
        test_flags.set(bullet.owner == 0 ? "bullet_owner_0" : "bullet_owner_1", Value(true));
    test_flags.set("models_seen", Value(Value::Array{Value(model_ids[0]), Value(model_ids[1])}));
}

namespace {
template <class Each>
Value pair_value(const Each& both) {
    return Value(Value::Array{Value(both[0]), Value(both[1])});
}
}  // namespace

Value Duel::network_report(bool passed, const std::string& reason) const {
    Value::Array seen;
    for (int map : maps_seen) seen.push_back(Value(map));
    Value::Array history;
    for (const MapHistoryEntry& entry : map_history)
        history.push_back(Value(Value::Dictionary{
            {"match", Value(entry.match)}, {"round", Value(entry.round)}, {"map", Value(entry.map)}}));
    Value::Array messages;
    for (const std::string& row : chat->rows) messages.push_back(Value(row));
    // The reading kept by on_latency_call comes first, since the meter itself may have been reset
    // by now; without one, the meter is asked directly.
    const Value* latency = test_flags.get("latency");
    const Value* models = test_flags.get("models_seen");
    return Value::Dictionary{{"passed", Value(passed)},
                             {"role", Value(test_role)},
                             {"reason", Value(reason)},
                             {"match", Value(match_number)},
                             {"score", pair_value(score)},
                             {"shots", pair_value(shot_counts)},
                             {"hits", pair_value(hits)},
                             {"dashes", pair_value(dash_uses)},
                             {"abilities", pair_value(ability_uses)},
                             {"snapshots", Value(test_snapshots)},
                             {"flags", test_flags},
                             {"maps_seen", Value(seen)},
                             {"map", Value(current_map)},
                             {"map_history", Value(history)},
                             {"names", pair_value(chat->names)},
                             {"crew_tags", pair_value(crew_tags)},
                             {"chat_messages", Value(messages)},
                             {"latency", latency ? *latency : latency_stats.snapshot(0)},
                             {"models", models ? *models : pair_value(model_ids)},
                             {"bullet_styles", pair_value(bullet_styles)},
                             {"classes", pair_value(class_ids)}};
}

// The first verdict stands: later calls return at once, so a disconnect that follows a pass cannot
// turn it into a failure.
void Duel::write_test_report(bool passed, const std::string& reason) {
    if (test_done) return;
    test_done = true;
    const Value report = network_report(passed, reason);
    std::string error;
    // A report that cannot be written as JSON still prints as an empty object, so the marker line
    // below appears either way.
    const std::string line = Json::write(report, error).value_or("{}");
    if (!test_path.empty()) {
        FileStore store;
        const std::string indented = Json::write_tabbed(report, error).value_or("{}");
        // A failed write is only logged; the exit code keeps following the verdict.
        if (!store.write_atomic(test_path, byte_view(indented + "\n"), error))
            std::cerr << "The duel report could not be written: " << error << std::endl;
    }
    std::cout << "DUEL_NETWORK_REPORT=" << line << std::endl;
    finish_verification_later(passed ? 0 : 1);
}

// Keeps the reason whatever it is, but sets the two flags only for the exact texts of an orderly
// departure, so a time-out or an error does not pass for one.
void Duel::record_disconnect(const std::string& reason) {
    if (test_role.empty()) return;
    test_snapshots = std::max(test_snapshots, mirror.snapshots_received);
    test_flags.set("disconnect_reason", Value(reason));
    if (reason == DuelCalls::HOST_LEFT) test_flags.set("server_disconnect_seen", Value(true));
    if (reason == DuelCalls::GUEST_LEFT) test_flags.set("disconnect_seen", Value(true));
}

// Puts the bare code beside the report, so report.json gets report.json.code. A joining driver
// takes such a code through --duel-test-code.
void Duel::record_session_code(const std::string& code) {
    if (test_role.empty() || test_path.empty() || !Os::has_argument("--duel-test-session-code")) return;
    FileStore store;
    std::string error;
    if (!store.write_atomic(test_path + ".code", byte_view(code), error))
        std::cerr << "The session code could not be written: " << error << std::endl;
}

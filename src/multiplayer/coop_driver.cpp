// The co-op network check: two processes meet over the duel link as the duel drivers do,
// then fly one scripted co-op run. The host scripts kills, an upgrade, a clear and a bank;
// each side reports what its own copy of the run shows.

#include <chrono>
#include <iostream>

#include "multiplayer/duel.hpp"
#include "multiplayer/duel_chat.hpp"
#include "platform/file_store.hpp"
#include "platform/json.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "world/records.hpp"
#include "world/world.hpp"

namespace {
// Seconds on the test_time clock, in the order the steps build on each other.
constexpr double KILLS_AT = 0.8;
constexpr double UPGRADE_AT = 1.2;
constexpr double CLEAR_AT = 1.7;
constexpr double EXTRACT_AT = 2.2;
constexpr double HOST_REPORT_AT = 4.0;
// The fallback for both roles: a session that never reaches the extracted screen still reports
// after 12 seconds, and then fails because the pass test wants that screen.
constexpr double LAST_REPORT_AT = 12.0;
constexpr int SCRIPTED_KILLS = 5;
constexpr Vec2 KILL_SPOT{900, 300};
// Written to wave_wait just before the scripted kills; 999 is far above the 12-second limit of the
// check.
constexpr double HELD_WAVE = 999.0;

template <class Map>
Value record_of(const Map& entries) {
    Value record = Value(Value::Dictionary{});
    for (const auto& [key, value] : entries) record.set(key, Value(value));
    return record;
}

Value pair_of(const std::array<std::string, 2>& both) {
    return Value(Value::Array{Value(both[0]), Value(both[1])});
}
}  // namespace

// The slots move along different axes. Fire is held throughout, dash until 0.15 and the ability
// from 0.3 to 0.5 inclusive, all read from the test_time that test_driver advances.
DuelCommand Coop::test_command(int slot) const {
    DuelCommand command;
    command.move = slot == 0 ? Vec2{0.1, 0.0} : Vec2{0.0, 0.2};
    command.aim = {1, 0};
    command.fire = true;
    command.dash = test_time < 0.15;
    command.ability = test_time >= 0.3 && test_time <= 0.5;
    return command;
}

// Each scripted host step runs once, remembered by its flag.
void Coop::test_driver(double dt) {
    test_time += dt;
    Value& flags = d->test_flags;
    // Time must be strictly past `after`, and the mere presence of the flag blocks a second run,
    // whatever its value. The flag is set before the step's body runs, and the same flags go into
    // the report, where they show which steps were reached.
    const auto once = [&](const char* flag, double after) {
        if (test_time <= after || flags.get(flag)) return false;
        flags.set(flag, Value(true));
        return true;
    };
    if (d->mode == DuelMode::host) {
        if (once("coop_kills", KILLS_AT)) {
            links->world.enemies.clear();
            links->world.walls.clear();
            links->run.wave_wait = HELD_WAVE;
            for (int i = 0; i < SCRIPTED_KILLS; ++i) {
                links->spawn_enemy(EnemyKind::chaser, KILL_SPOT);
                links->defeat_enemy(static_cast<int>(links->world.enemies.size()) - 1);
            }
        }
        if (once("coop_upgrade", UPGRADE_AT)) {
            links->open_saved_upgrades();
            links->reroll_upgrades();
            links->choose_upgrade(0);
        }
        if (once("coop_clear", CLEAR_AT)) {
            // Living enemies and queued spawns both go, and the wave is moved to the last, before
            // settle_level is called on the emptied room.
            links->world.enemies.clear();
            links->world.wave_spawn_queue.clear();
            links->run.wave = links->run.waves_total;
            links->settle_level();
        }
        // The screen is tested first so that once() does not spend its flag while another screen
        // is up. If the upgrade screen is still open at 2.2, a later call extracts when play
        // resumes.
        if (links->screen == Screen::playing && once("coop_extract", EXTRACT_AT)) links->extract_run();
        if (test_time > HOST_REPORT_AT) report_test();
    } else if (links->screen == Screen::extracted) {
        report_test();
    }
    if (test_time > LAST_REPORT_AT) report_test();
}

void Coop::report_test() {
    // test_driver calls this again on later steps, so the flag makes the report and the exit
    // request happen once.
    if (d->test_done) return;
    d->test_done = true;
    const Value report = test_report();
    std::string error;
    if (!d->test_path.empty()) {
        FileStore store;
        // A report that cannot be encoded becomes "{}", and a failed write goes to stderr without
        // changing the verdict.
        const std::string indented = Json::write_tabbed(report, error).value_or("{}");
        if (!store.write_atomic(d->test_path, byte_view(indented + "\n"), error))
            std::cerr << "The co-op report could not be written: " << error << std::endl;
    }
    std::cout << "COOP_NETWORK_REPORT=" << Json::write(report, error).value_or("{}") << std::endl;
    const bool passed = report.get("passed")->as_bool();
    // The deferred call holds copies of the finish function and the verdict, so it needs nothing
    // of this object when it runs. A pass ends with 0, a failure with 1.
    if (d->tree())
        d->tree()->call_deferred([finish = links->finish_verification, passed] { finish(passed ? 0 : 1); });
}

Value Coop::test_report() {
    const bool host = d->mode == DuelMode::host || d->test_role == "host-test";
    const Cosmetics& profile = links->profile;
    // Both sides must show at least five kills, level 2, an upgrade, the extracted screen and
    // nothing at risk. The host also needs the guest's input to have arrived and its ship to have
    // left the start; the guest needs ten packets and a wallet that grew by exactly what it was
    // paid: from 100 with 40 received, 140.
    bool passed = links->run.kills >= SCRIPTED_KILLS && links->run.player_level >= 2 &&
                  !links->run.upgrades.empty() && links->screen == Screen::extracted &&
                  profile.run_at_risk == 0;
    if (host)
        passed = passed && d->test_flags.get("remote_input_seen") && guest.pos != GuestBody::START;
    else
        passed = passed && packets >= 10 && profile.wallet == test_wallet_baseline + earned_received;
    const Value* latency = d->test_flags.get("latency");
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    const AchievementCounters& counters = profile.achievements;
    const std::optional<Bytes> sized = packet();
    return Value::Dictionary{
        {"passed", Value(passed)},
        {"role", Value(d->test_role)},
        {"mode", Value(d->coop_mode)},
        {"packets", Value(packets)},
        {"kills", Value(links->run.kills)},
        {"level", Value(links->run.player_level)},
        {"modules", Value(static_cast<std::int64_t>(links->run.upgrades.size()))},
        {"phase", Value(std::string(screen_name(links->screen)))},
        {"wallet", Value(profile.wallet)},
        {"shards", Value(links->run.run_shards)},
        {"flags", d->test_flags},
        {"packet_bytes", Value(static_cast<std::int64_t>(sized ? sized->size() : 0))},
        {"latency", latency ? *latency : d->latency_stats.snapshot(now)},
        {"snapshot_hz", Value(60 / CoopSnapshot::SNAPSHOT_TICKS)},
        {"models", pair_of(d->model_ids)},
        {"crew_tags", pair_of(d->crew_tags)},
        {"bullet_styles", pair_of(d->bullet_styles)},
        {"class", Value(links->run.run_class)},
        {"sector", Value(links->run.room)},
        {"moving_pieces", Value(static_cast<std::int64_t>(links->world.arena_movers.size()))},
        {"achievements", Value(Value::Dictionary{{"kills", Value(counters.kills)},
                                                 {"sectors", Value(counters.sectors)},
                                                 {"bosses", Value(counters.bosses)},
                                                 {"banks", Value(counters.banks)}})},
        {"missions", record_of(links->hangar.counters)},
        {"pilot_stats", record_of(links->career.stats)},
        {"pending_inputs", Value(static_cast<std::int64_t>(d->mirror.input_history.size()))},
        {"profile_updates", Value(profile_updates)},
        {"max_snapshot_bytes", Value(host ? max_snapshot_bytes : 0)},
    };
}

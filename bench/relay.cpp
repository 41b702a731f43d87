// Relay forwarding under full load: 16 rooms, both seats of each sending at (just under) the
// relay's frame-rate limit, over real loopback sockets. Reports the forwarding latency (p50, p99,
// from a sender's send call to the partner's receipt) and the relay's CPU time per
// forwarded frame. The same load then runs against a small reference relay on Node.js's
// `ws` package that forwards without any check (skipped when node or ws is missing:
// `npm install` under bench/ brings ws).

#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "network/net_protocol.hpp"
#include "network/relay_server.hpp"
#include "platform/net/net_loop.hpp"
#include "platform/net/websocket_client.hpp"
#include "platform/os.hpp"
#include "platform/value_codec.hpp"

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;
using Socket = std::shared_ptr<WebSocketChannel>;

constexpr int ROOMS = 16;
constexpr double LOAD_SECONDS = 3.0;
// Just under the relay's frame-rate limit per peer. Its one-second windows restart at the
// first step past the second, so they run a little long, and loopback timing jitters: a
// client that sends exactly at the limit is now and then refused for one frame too many.
constexpr int SENDS_PER_SECOND = RelayServer::FRAMES_PER_WINDOW - 4;
constexpr double SEND_INTERVAL = 1.0 / SENDS_PER_SECOND;
constexpr std::size_t SNAPSHOT_BYTES = 600;  // a typical duel snapshot
constexpr auto DRAIN_LIMIT = std::chrono::milliseconds(250);
constexpr int OUR_PORT = 28590;
constexpr int REFERENCE_PORT = 28591;
const char* const KEY = "00112233445566778899aabbccddeeff";

std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

double thread_cpu_seconds() {
    timespec spec{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spec);
    return static_cast<double>(spec.tv_sec) + static_cast<double>(spec.tv_nsec) * 1e-9;
}

// utime + stime of another process, from /proc.
double process_cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0.0;
    for (int index = 3; fields >> field && index <= 15; ++index)
        if (index == 14 || index == 15) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The host sends snapshots, the guest inputs; each carries its send time.
Bytes call_frame(bool host) {
    const std::int64_t sent = now_ns();
    Value::Array args;
    if (host) {
        Bytes packet(SNAPSHOT_BYTES, 0x5a);
        std::memcpy(packet.data(), &sent, sizeof sent);
        args = {Value(std::move(packet))};
    } else {
        args = {Value(sent),  Value(Vec2{1, 0}), Value(Vec2{0, 1}), Value(true),
                Value(false), Value(false),      Value(false),      Value(2)};
    }
    const Value call = Value::Dictionary{{"op", Value("data")},
                                         {"method", Value(host ? "receive_snapshot" : "submit_input")},
                                         {"args", Value(std::move(args))}};
    return ValueCodec::encode(call).bytes;
}

std::optional<std::int64_t> sent_time(const Value& call) {
    const Value* args = call.get("args");
    if (!args || !args->as_array() || args->as_array()->empty()) return std::nullopt;
    const Value& first = (*args->as_array())[0];
    if (first.is_int()) return first.as_int();
    if (!first.is_bytes() || first.as_bytes()->size() < sizeof(std::int64_t)) return std::nullopt;
    std::int64_t sent = 0;
    std::memcpy(&sent, first.as_bytes()->data(), sizeof sent);
    return sent;
}

struct Seat {
    Socket socket;
    bool host = false;
    double next_send = 0.0;
};

struct LoadResult {
    std::vector<double> latencies_us;
    std::int64_t frames = 0;
    std::int64_t refusals = 0;  // "error" replies: a refused seat loses its frames
};

// Everything happens on this thread's own loop, bounded by time.
class LoadDriver {
public:
    bool open(int port, const std::function<std::string(int room)>& path) {
        for (int room = 0; room < ROOMS; ++room)
            for (bool host : {true, false})
                seats.push_back({WebSocketClient::connect(loop, "127.0.0.1", port, path(room)), host, 0.0});
        return run_until([&] {
            return std::all_of(seats.begin(), seats.end(),
                               [](const Seat& seat) { return seat.socket->is_open(); });
        });
    }

    // Node takes a moment to start: probe until its port takes a WebSocket.
    bool wait_for_listener(int port) {
        for (int attempt = 0; attempt < 50; ++attempt) {
            const Socket probe = WebSocketClient::connect(loop, "127.0.0.1", port, "/probe");
            run_until([&] { return probe->is_open() || probe->is_closed(); });
            if (probe->is_open()) {
                probe->drop();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Our relay pairs by registration; the reference pairs by path and needs none.
    bool register_rooms() {
        for (std::size_t i = 0; i < seats.size(); ++i) {
            const std::string room = std::string(11, '0') + "0123456789abcdef"[i / 2];
            const Value message = Value::Dictionary{{"op", Value(seats[i].host ? "create" : "join")},
                                                    {"room", Value(room)},
                                                    {"key", Value(KEY)},
                                                    {"protocol", Value(NetProtocol::VERSION)}};
            seats[i].socket->send_binary(ValueCodec::encode(message).bytes);
            if (seats[i].host && !run_until([&] { return seats[i].socket->receive().has_value(); }))
                return false;
        }
        for (int round = 0; round < 100; ++round) drain(nullptr);
        return true;
    }

    LoadResult run_load() {
        LoadResult result;
        stagger_first_sends();
        const auto start = Clock::now();
        double elapsed = 0.0;
        while (elapsed < LOAD_SECONDS) {
            loop.wait(std::chrono::microseconds(50));
            // What arrived is stamped before this thread spends time sending.
            drain(&result);
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            for (Seat& seat : seats) {
                if (elapsed < seat.next_send) continue;
                seat.next_send += SEND_INTERVAL;
                if (seat.socket->send_binary(call_frame(seat.host))) ++result.frames;
            }
        }
        // What is still on its way; a refused seat's frames never come.
        const auto give_up = Clock::now() + DRAIN_LIMIT;
        while (static_cast<std::int64_t>(result.latencies_us.size()) < result.frames &&
               Clock::now() < give_up) {
            loop.wait(std::chrono::milliseconds(1));
            drain(&result);
        }
        return result;
    }

private:
    // Thirty-two players are not in step with each other. Sent in step, each round would be
    // 32 frames back to back from this one thread, and every frame's latency would include
    // the rest of the round being sent before its answer is read.
    void stagger_first_sends() {
        for (std::size_t i = 0; i < seats.size(); ++i)
            seats[i].next_send = SEND_INTERVAL * static_cast<double>(i) / static_cast<double>(seats.size());
    }

    template <class Done>
    bool run_until(Done done) {
        for (int i = 0; i < 20000; ++i) {
            if (done()) return true;
            loop.wait(std::chrono::microseconds(100));
        }
        return false;
    }

    void drain(LoadResult* result) {
        loop.poll();
        const std::int64_t now = now_ns();
        for (Seat& seat : seats)
            while (auto frame = seat.socket->receive()) {
                if (!result) continue;
                const auto decoded = ValueCodec::decode(frame->data);
                if (!decoded.value) continue;
                const Value* op = decoded.value->get("op");
                if (op && op->is_string() && op->as_string() == "error") ++result->refusals;
                if (const auto sent = sent_time(*decoded.value))
                    result->latencies_us.push_back(static_cast<double>(now - *sent) / 1000.0);
            }
    }

    NetLoop loop;
    std::vector<Seat> seats;
};

double percentile(std::vector<double>& values, double fraction) {
    if (values.empty()) return 0.0;
    const auto at =
        values.begin() + static_cast<std::ptrdiff_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// Latency on a shared machine follows its load: every figure is kept with the one-minute
// load average it was taken at.
double load_average() {
    std::ifstream loadavg("/proc/loadavg");
    double one_minute = 0.0;
    loadavg >> one_minute;
    return one_minute;
}

void report(benchmark::State& state, LoadResult& result, double relay_cpu_seconds) {
    const auto received = static_cast<double>(result.latencies_us.size());
    state.counters["frames_sent"] = static_cast<double>(result.frames);
    state.counters["frames_forwarded"] = received;
    state.counters["refusals"] = static_cast<double>(result.refusals);
    state.counters["p50_us"] = percentile(result.latencies_us, 0.50);
    state.counters["p99_us"] = percentile(result.latencies_us, 0.99);
    state.counters["relay_cpu_us_per_frame"] = received > 0 ? relay_cpu_seconds * 1e6 / received : 0.0;
    state.counters["machine_load"] = load_average();
}

// Our relay in a thread of its own, run the way the relay-server mode runs its node: a scene
// tree whose only node is the relay, which waits for traffic between its steps. The
// program's own frame (drawing an empty headless canvas) is not part of this loop.
void BM_RelayForwarding(benchmark::State& state) {
    for (auto _ : state) {
        std::atomic<bool> ready{false}, stop{false}, failed{false};
        std::atomic<double> cpu_seconds{0.0};
        std::thread relay_thread([&] {
            SceneTree tree;
            tree.set_root(std::make_unique<Node>("Root"));
            auto relay = std::make_unique<RelayServer>();
            RelayServer& server = *relay;
            server.exit_on_failure = true;
            tree.root()->add_child(std::move(relay));  // reads the switches and listens
            failed = !server.listen_error.empty();
            ready = true;
            const double cpu_start = thread_cpu_seconds();
            while (!stop && !tree.quit_requested()) tree.step_frame(0.0, nullptr);
            cpu_seconds = thread_cpu_seconds() - cpu_start;
        });
        while (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        LoadDriver driver;
        if (failed || !driver.open(OUR_PORT, [](int) { return "/"; }) || !driver.register_rooms()) {
            stop = true;
            relay_thread.join();
            state.SkipWithError("the relay did not start or pair its rooms");
            return;
        }
        LoadResult result = driver.run_load();
        stop = true;
        relay_thread.join();
        report(state, result, cpu_seconds);
    }
}

std::filesystem::path bench_folder() {
    if (const auto folder = Os::environment("VESK_BENCH_DIR")) return *folder;
    return Os::executable_dir().parent_path().parent_path() / "bench";  // build/bench/bench_relay
}

void BM_ReferenceRelayForwarding(benchmark::State& state) {
    const std::filesystem::path folder = bench_folder();
    if (std::system("node --version > /dev/null 2>&1") != 0 ||
        !std::filesystem::exists(folder / "node_modules" / "ws")) {
        state.SkipWithError(
            "reference skipped: node or the ws package is missing (npm install under bench/)");
        return;
    }
    for (auto _ : state) {
        const std::string script = (folder / "reference_relay.js").string();
        const std::string port = std::to_string(REFERENCE_PORT);
        char* argv[] = {const_cast<char*>("node"), const_cast<char*>(script.c_str()),
                        const_cast<char*>(port.c_str()), nullptr};
        pid_t node = 0;
        if (posix_spawnp(&node, "node", nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("reference skipped: node could not start");
            return;
        }
        LoadDriver driver;
        const bool opened =
            driver.wait_for_listener(REFERENCE_PORT) &&
            driver.open(REFERENCE_PORT, [](int room) { return "/room/" + std::to_string(room); });
        LoadResult result;
        double cpu = 0.0;
        if (opened) {
            const double cpu_start = process_cpu_seconds(node);
            result = driver.run_load();
            cpu = process_cpu_seconds(node) - cpu_start;
        }
        kill(node, SIGTERM);
        waitpid(node, nullptr, 0);
        if (!opened) {
            state.SkipWithError("reference skipped: its relay did not accept the seats");
            return;
        }
        report(state, result, cpu);
    }
}

// The relay reads its port from the switches, as it does alone.
struct RelayArguments {
    RelayArguments() {
        static std::string program = "bench_relay", flag = "--relay-port", port = std::to_string(OUR_PORT);
        static char* argv[] = {program.data(), flag.data(), port.data()};
        Os::set_arguments(3, argv);
    }
} relay_arguments;
}  // namespace

BENCHMARK(BM_RelayForwarding)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReferenceRelayForwarding)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

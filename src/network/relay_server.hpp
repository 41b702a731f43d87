#pragma once
// The relay server: a WebSocket relay that pairs a host and a guest in a room (by room id
// and key, or by a seven-digit session code) and forwards the calls each one sends, checked
// against the room's protocol and stamped with the sender's seat, to the other. In
// relay-server mode it is the whole program; embedded it is a child of another node, or any
// loop may drive it through `start`, `step` and `stop` without a scene tree.
//
// All its work happens in `step`, on the caller's thread, so rooms, codes and peers are
// never seen half-changed. Its clock is the `dt` it is stepped with.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "network/quorrel_relay_protocol.hpp"
#include "platform/bytes.hpp"
#include "platform/crypto.hpp"
#include "platform/scene.hpp"
#include "platform/value.hpp"

class NetLoop;
class WebSocketServer;
class WebSocketChannel;

class RelayServer : public Node {
public:
    using QuorrelProtocol = QuorrelRelayProtocol;

    static constexpr int DEFAULT_PORT = 28560;
    static constexpr const char* DEFAULT_BIND = "127.0.0.1";
    // Ports below 1024 need privileges a game should never ask for.
    static constexpr int MIN_PORT = 1024;
    static constexpr int MAX_PORT = 65535;
    static constexpr double MAX_TEST_DELAY = 0.5;  // seconds added to every forwarded call

    // Fixed budgets bound the relay's work and memory whatever its peers send.
    static constexpr std::size_t MAX_PEERS = 32;
    static constexpr std::size_t MAX_ROOMS = 16;
    static constexpr std::size_t MAX_PACKET = 20000;           // bytes in one frame
    static constexpr int FRAMES_PER_STEP = 128;                // read per peer in one step
    static constexpr int FRAMES_PER_WINDOW = 180;              // per peer in one second
    static constexpr double WINDOW = 1.0;                      // seconds of that budget
    static constexpr std::size_t SLOW_RECEIVER_BYTES = 65536;  // waiting to be sent
    static constexpr int CODE_REQUESTS_PER_MINUTE = 60;        // over all peers: limits code guessing
    static constexpr int CODE_DRAWS = 256;
    static constexpr std::size_t CODE_DRAW_BYTES = 4;    // read as an unsigned little-endian number
    static constexpr std::uint32_t CODE_SPAN = 9000000;  // codes 1000000..9999999
    static constexpr std::uint32_t CODE_FLOOR = 1000000;
    static constexpr std::size_t ROOM_ID_BYTES = 6;
    static constexpr std::size_t ROOM_KEY_BYTES = 16;

    // Timers, in seconds.
    static constexpr double REJECT_CLOSE_DELAY = 0.15;  // lets the "error" reach the peer
    static constexpr double END_DELAY = 0.5;            // partner gone: "left", then the close
    static constexpr double END_CLOSE_GRACE = 2.0;      // for the close handshake to finish
    static constexpr double IDLE_LIMIT = 12.0;
    static constexpr double HANDSHAKE_LIMIT = 10.0;  // to register in a room
    static constexpr double WAITING_ROOM_LIMIT = 600.0;
    static constexpr double CODE_HOLD_BACK = 1200.0;  // a freed code is not drawn again for this long
    // Alone, the relay's frame is its network: it waits this long for traffic instead of spinning.
    static constexpr int IDLE_WAIT_MICROSECONDS = 2000;

    static constexpr int CLOSE_NORMAL = 1000;
    static constexpr int CLOSE_POLICY = 1008;

    struct Settings {
        int port = DEFAULT_PORT;  // 0 when the switch's value is not a whole number
        std::string bind = DEFAULT_BIND;
        double test_duration = 0.0;  // seconds until the summary and quit; 0 runs until stopped
        double test_delay = 0.0;     // clamped to 0..MAX_TEST_DELAY
    };

    struct Peer {
        std::shared_ptr<WebSocketChannel> socket;
        std::string room;  // "" when none
        int slot = 0;      // 0 none, 1 host, 2 guest: the sender number stamped on its calls
        bool paired = false;
        double age = 0.0;
        double idle = 0.0;
        double window = 0.0;
        int packets = 0;
        std::string protocol;
        bool rejected = false;
        double close_delay = 0.0;
        bool ending = false;
        double end_delay = 0.0;
        bool end_closing = false;
    };

    struct Room {
        int host = 0;
        int guest = 0;  // 0 while the seat is free
        std::string key;
        std::string code;  // "" for a room opened by "create"
        double created = 0.0;
        std::string protocol;
    };

    struct DelayedCall {
        int target = 0;
        std::string room;
        double due = 0.0;
        Bytes message;
    };

    // From the command-line user arguments; a switch standing last has no value and is ignored.
    static Settings read_settings();
    static bool valid_port(int port);
    static bool valid_game_call(std::string_view protocol, std::string_view method, const Value::Array& args,
                                std::int64_t sender);

    RelayServer();
    ~RelayServer() override;

    // Listens with `settings`; false with `listen_error` set when it cannot. Alone, a failure
    // quits the program with 1.
    bool start();
    void step(double dt);
    // Closes every peer's socket at once and stops listening.
    void stop();
    // Runs without a listener of its own: another server (the service host's HTTPS port)
    // hands it the WebSocket connections that asked for the relay, and polls their loop.
    void attach();
    // Takes one such connection as a new peer; refused (dropped) when MAX_PEERS are held.
    void adopt(std::shared_ptr<WebSocketChannel> socket);
    // Whether one more peer would be taken: the owner asks before its WebSocket handshake.
    bool has_room() const { return peers.size() < MAX_PEERS; }

    std::string allocate_code();
    void send_to(int peer_id, const Value& message);
    void send_bytes(int peer_id, const Bytes& message);
    void reject(int peer_id, const std::string& reason);
    void forget_peer(int peer_id);
    void handle(int peer_id, const Value& message);

    Settings settings;
    // True when the relay is the whole program: a listener failure then quits with 1.
    bool exit_on_failure = true;
    // Why the listener did not start, or "" once it listens.
    std::string listen_error;
    // Set once the test duration ran out and the summary was printed.
    bool finished = false;
    // Where `allocate_code` draws its random bytes; a test swaps in draws that collide.
    std::function<std::optional<Bytes>(std::size_t count)> code_source = Crypto::random_bytes;

    std::map<int, Peer> peers;
    std::map<std::string, Room> rooms;
    int next_id = 1;
    double running_time = 0.0;
    std::map<std::string, std::string> codes;    // live code -> room id
    std::map<std::string, double> recent_codes;  // freed code -> when it may be drawn again
    std::int64_t code_window = -1;
    int code_requests = 0;
    std::int64_t forwarded = 0;
    std::int64_t rejected = 0;
    std::deque<DelayedCall> delayed;

protected:
    void enter_tree() override;
    void exit_tree() override;
    void process(double dt) override;

private:
    void fail_start(const std::string& reason);
    void release_codes();
    void expire_waiting_rooms();
    void deliver_delayed();
    void accept_connections();
    void step_peers(double dt);
    void step_peer(int peer_id, double dt);
    void read_frames(int peer_id);
    bool read_frame(int peer_id, Peer& peer);
    void finish_test_run();

    void handle_code_request(int peer_id, const std::string& op, const Value& message);
    void register_in_room(int peer_id, const std::string& op, const Value& message, const std::string& code);
    void create_room(int peer_id, const std::string& protocol, const std::string& room_id,
                     const std::string& key, const std::string& code);
    void join_room(int peer_id, const std::string& protocol, const std::string& room_id,
                   const std::string& key);
    void forward_call(int peer_id, const Value& message);
    void close_at_once(int peer_id);
    Peer* find_peer(int peer_id);

    std::unique_ptr<NetLoop> loop;
    std::unique_ptr<WebSocketServer> server;
    std::uint64_t last_process_ms = 0;
    bool attached = false;
};

#pragma once
// The duel node: two-player play (a duel in a small arena, or a co-op run) while online
// play is open. The game object creates it as its child "Duel" and frees it when the
// player leaves. The node is the match of the duel rules (`DuelMatch`) plus what only a
// shell has: the role, the menus, the seats' input, the link to the other seat, sounds and
// captures. Two seats on one computer play over the offline link, two computers over the
// direct link or a relay.

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "input/input_command.hpp"
#include "multiplayer/coop.hpp"
#include "multiplayer/duel_link.hpp"
#include "multiplayer/latency_stats.hpp"
#include "platform/geometry.hpp"
#include "platform/scene.hpp"
#include "platform/value.hpp"
#include "presentation/palette.hpp"
#include "world/duel_match.hpp"
#include "world/duel_wire.hpp"

class Cosmetics;
class Display;
class DuelChat;
class DuelFields;
class GalaxyGates;
class HttpClient;
class PilotCareer;
class Preferences;
class PublicCrews;
class RelayServer;
class Supplies;
class WebSocketConnection;
class WebTouch;
struct HttpResult;
struct RelayTarget;

// This game's part in a two-player game: none before one is set up, both seats here, the host
// or the client.
enum class DuelMode { none, local, host, client };

constexpr std::string_view duel_mode_name(DuelMode mode) {
    constexpr std::string_view NAMES[] = {"", "local", "host", "client"};
    return NAMES[static_cast<std::size_t>(mode)];
}

class Duel : public Node, public DuelMatch {
public:
    static constexpr Color CYAN = Palette::CYAN;      // slot 0
    static constexpr Color ORANGE = Palette::ORANGE;  // slot 1
    static constexpr int MAP_COUNT = 4;
    static constexpr int DEFAULT_PORT = 28550;  // the direct link's UDP port
    static constexpr int MIN_INVITE_PORT = 1024;
    static constexpr int MAX_INVITE_PORT = 65535;
    static constexpr std::size_t MAX_ADDRESS = 128;
    static constexpr std::size_t MAX_JOIN_TEXT = 320;  // longer texts that are not relay invites
    static constexpr std::string_view DIRECT_INVITE_PREFIX = "VK1-";
    static constexpr double DRIVER_COUNT_SECONDS = 0.25;
    static constexpr double DRIVER_BREAK_SECONDS = 0.3;
    static constexpr double CAPTURE_AFTER = 0.7;
    static constexpr double FIGHT_CAPTURE_AFTER = 4.0;

    // What the game object hands the node that it makes: the parts of the game it reads and
    // acts on. A node made without them (the link checks) plays on its own.
    struct Links {
        Cosmetics& profile;   // the looks and name; the duel shards and their penalty
        PilotCareer& career;  // the rank badge; online rewards
        GalaxyGates& gates;   // the gate ring mask
        Supplies& supplies;   // the ammunition a co-op guest has chosen
        WebTouch& web_touch;  // page touch, for the seat played from this screen
        const Screen& screen;
        bool& muted;                  // captures play silent
        Preferences* const& options;  // the seats' bindings; an open options page pauses
        PublicCrews* const& crews;    // the crew tag
        Display* display;             // captures read the frame from it
        Coop::Links coop;             // what the co-op session plays on
        std::function<bool()> native_touch_layout;
        std::function<void(std::string_view)> sound;
        // Closes a relay connection in the background, outliving the node.
        std::function<void(std::shared_ptr<WebSocketConnection>)> retire_relay;
        std::function<int()> apply_run_exit;
        std::function<void(int code)> finish_verification;
    };

    Duel();
    explicit Duel(Links game);
    ~Duel() override;

    // The relay of the service host: its secure WebSocket path "/relay".
    static std::string DEFAULT_RELAY();
    // A host name, an IPv4 address or an unbracketed IPv6 address, 1 to 128 characters.
    static bool valid_address(std::string_view address);
    static std::string make_invite(const std::string& address, int port);
    // The guest's model, bullet style and class from its version text; nothing when refused.
    static std::optional<std::array<std::string, 3>> guest_looks(const std::string& version);
    // What the join field holds, read as a session code, a relay invite, a direct invite or a
    // bare address (whose port comes from the port field: 28550 when there is none). A join
    // target record, or an empty record when the text is refused.
    static Value parse_invite(std::string_view text,
                              std::optional<std::string_view> port_field = std::nullopt,
                              const std::string& relay = DEFAULT_RELAY());

    DuelMode mode = DuelMode::none;
    int local_slot = 0;
    bool overlay = false;  // the in-match menu; on one computer it pauses both seats
    std::string status;
    DuelScreen previous_screen = DuelScreen::menu;      // where the guide returns
    DuelScreen previous_map_screen = DuelScreen::menu;  // where the map picker returns
    // "" for a duel, else "endless" or "classic", with "nightmare_" in front for Nightmare.
    std::string coop_mode;
    DuelChat* chat = nullptr;  // child node, made with the duel node
    Coop coop;
    std::array<Vec2, 2> display_positions{Vec2{200, 380}, Vec2{1080, 380}};
    double clock_time = 0.0;  // seconds since creation
    Value last_connection;    // the retry target of "disconnected"; empty when none
    // The relay a session code is joined on: the game's own, or a driver's test relay.
    std::string relay_address = DEFAULT_RELAY();

    // The other seat, and what the host and the guest keep of the exchange.
    std::unique_ptr<DuelLink> link;
    DuelInputGate gate;
    DuelGuestMirror mirror;

    // Link state that closing the network resets.
    std::shared_ptr<WebSocketConnection> relay;
    std::string relay_code;
    // The relay room this side is in, or "" off the relay.
    std::string relay_room_id() const;
    int guest_id = 0;
    bool guest_verified = false;
    bool host_verified = false;

    // Self-checks that drive the node directly set this: its fixed tick then does nothing.
    bool test_manual = false;
    // The network driver: its role, report file, seconds run, whether it reported, evidence.
    std::string test_role;
    std::string test_path;
    double test_elapsed = 0.0;
    bool test_done = false;
    int test_snapshots = 0;  // snapshots applied, kept past the link's end
    std::chrono::steady_clock::time_point test_started;
    Value test_flags = Value::Dictionary{};
    bool saw_first_match = false;  // a driver's match reached "match_over"
    std::string capture_path;
    std::string capture_switch;
    bool capture_pending = false;

    bool chat_open() const;
    bool chat_available() const;
    void toggle_chat();
    void close_chat();
    // The pilot's display name of a slot, as the chat holds it.
    const std::string& pilot_name(int slot) const;
    Color bullet_color_for(int slot) const;
    // Colours of the two slots' shots and names, by slot.
    static Color slot_color(int slot) { return slot == 0 ? CYAN : ORANGE; }

    // == Play ==
    // Two seats on this computer: the second takes the profile's look, then a match starts.
    void start_local();
    // A match of the rules, with the drawn positions at the spawn points; with a co-op mode,
    // the co-op run of that mode.
    void new_match();
    // The local player's rematch: at once on one computer.
    void request_rematch();
    // The first map, from the menus only; refused for a client. A host tells its guest at once.
    void select_map(int index);
    // A match screen: countdown, fight, round over or match over.
    bool in_match() const;

    // == Mode families ==
    int mode_family() const;
    bool select_mode_family(int index);
    void cycle_coop_mode();
    void activate_mode_detail();
    std::string coop_label() const;
    // Opens "guide", remembering the screen to come back to.
    void open_connection_guide();
    void show(DuelScreen next);

    // == Lobby fields (duel_fields.hpp) ==
    DuelFields* fields = nullptr;  // child node, made with the duel node
    // Shows the fields of the current screen; run every frame, so the guest's screens follow.
    void update_fields();
    // A port field's text as a whole number: its digits in order ("28 550" is 28550), a "-"
    // before them negative, 0 without any digit.
    static long long port_number(std::string_view text);
    // The port field as hosting takes it: out-of-range numbers stay out of range.
    int typed_port() const;
    // The port field's text for a bare join address; none on the web build.
    std::optional<std::string_view> port_text() const;
    // The join field takes the clipboard's text, as much as fits.
    void paste_invite();

    // == Online session ==
    // Hosts a direct game for one guest on `port`, listening on `bind_address` ("*" for every
    // interface).
    void start_host(int port = DEFAULT_PORT, const std::string& bind_address = "*");
    // Joins by session code, relay invite, direct invite or bare address.
    void start_join(std::string_view text);
    // Hosts through a relay: in a fixed room (self-checks), else in one the relay gives a code.
    void start_relay_host(std::string_view url, const std::string& fixed_room = "",
                          const std::string& fixed_key = "");
    // Repeats the last attempt (a relay host gets a fresh room and code).
    void retry_connection();
    // An in-process relay on this machine (127.0.0.1, port 28560 unless the relay switches
    // say otherwise); it lives as the node's child until the node goes.
    void start_local_relay();
    RelayServer* local_relay = nullptr;
    void select_ability(int index);
    void set_ready();

    // == Invites (duel_invites.cpp) ==
    // The LAN address for direct invites: the first private one of `addresses` (192.168.,
    // 10., 100., then 172.16 to 172.31), else "127.0.0.1".
    static std::string local_address(const std::vector<std::string>& addresses);
    static std::string local_address();
    // The IP-echo service as the lobby names it: its host (and port).
    static std::string ip_echo_name();
    // The session code or relay invite on the relay, else a direct invite of the invite
    // address and the hosting port, to the clipboard.
    void copy_invite();
    // Asks the IP-echo service for this host's internet address, without waiting on it.
    void request_public_ip();
    std::unique_ptr<HttpClient> ip_request;
    double connect_timer = 0.0;
    int test_port = DEFAULT_PORT;
    // Both pilots as each side tells the other: rank badges, gate ring masks, crew tags (the
    // names live in the chat).
    std::array<std::int64_t, 2> pilot_ranks{};
    std::array<std::int64_t, 2> gate_masks{};
    std::array<std::string, 2> crew_tags{};
    LatencyStats latency_stats;
    std::int64_t last_latency_echo_at = -1000;
    // A host whose guest is verified, or a guest whose host is: both sides then probe.
    bool latency_connected() const;
    // A probe to the partner when one is due; the fixed tick runs it right after the poll.
    void latency_tick();
    // A call from `sender` (1 the host, 2 the guest) as a link hands it over, for the checks
    // that drive the node by hand.
    void deliver_call(const std::string& method, const Value::Array& args, int sender);

    // == Identity, for the chat ==
    std::string local_username() const;
    // The player's crew tag as the public crews client knows it; "" without one.
    std::string local_tag() const;
    bool options_open() const;
    bool native_touch_layout() const;
    // This side's own slot from the profile, the career and the galaxy gates.
    void take_own_identity();
    // Host: both slots' identities to the guest. Guest: its own to the host.
    void send_identities();
    void send_own_identity();
    // A chat line of `slot` arrived (driver evidence).
    void note_chat_slot(int slot);

    // == Leaving ==
    // Ends any link: the relay is told "leave" when still open and handed to the game object
    // to close in the background; role, guest state, rewards and inputs return to rest.
    void close_network();
    // The one way a failed link ends: mid-match shards online cost their penalty, the link
    // closes and "disconnected" shows the reason.
    void connection_error(const std::string& reason);
    // The link's own ending: a partner's leaving (settled first) or a failure.
    void link_ended(const std::string& reason);
    // Settles the duel shards, stops co-op, closes the network and asks the game object to
    // end the duel.
    void leave_duel();
    void connect_leave_requested(std::function<void()> listener);

    // == Seats ==
    // The slot's command for this tick from its keys, mouse or pad, after auto-aim.
    DuelCommand collect_input(int slot);
    // The scripted command of the fight capture.
    DuelCommand capture_command(int slot) const;
    // One fixed tick of the node as the game's loop runs it: what the link delivered, then
    // the role's part (both seats here, the host's simulation, or the guest's prediction).
    void tick(double dt);
    // Puts the other seat behind `other` in the role given: the host simulates and sends
    // snapshots, the client sends its commands and mirrors the host. The direct link and the
    // relay plug in here without the node changing.
    void attach_link(std::unique_ptr<DuelLink> other, DuelMode role);
    // The host's snapshot of the match to the guest; reliable ones are never dropped.
    void send_snapshot(bool reliable = false);
    // The fixed tick while co-op is active: both seats' commands step the shared run.
    void coop_tick(double dt);

protected:
    void enter_tree() override;
    void process(double dt) override;
    void physics_process(double dt) override;
    void input(InputEvent& event) override;

private:
    void read_switches();
    void answer_verification_switches();
    void arrange_capture();
    void take_capture();
    void finish_verification_later(int code);
    void play_sounds();
    InputCommand second_seat_keys(Vec2 previous_aim) const;
    DuelLinkInbox inbox();
    void start_relay(const RelayTarget& target, DuelMode role, bool create_numeric);
    void begin_connecting(const std::string& message);
    void place_lobby_fighters();
    bool connect_timed_out(double dt);
    void on_latency_call(const std::string& method, std::int64_t nonce);
    void on_peer_connected(int id);
    void on_connected();
    void note_relay_paired();
    void on_room_open(const std::string& message);
    void on_call(const std::string& method, const Value::Array& args, int sender);
    void accept_version(const std::string& version);
    std::string version_text() const;
    void on_remote_chat(const Value::Array& args);
    void on_remote_rematch();
    void check_rematch();
    void on_remote_identity(const Value::Array& args);
    void on_receive_identity(const Value::Array& args);
    void check_ready();
    void start_driver(const std::string& role, const std::string& report_path);
    void driver_tick(double dt);
    // Writes the driver's report once, prints its line and ends the program.
    void write_test_report(bool passed, const std::string& reason = "");
    // The scripted command of a playing driver's slot.
    DuelCommand test_command(int slot) const;
    bool plays_scripted() const;
    void play_driver_script();
    // The host's verdict once its guest has left.
    void finish_network_test();
    Value network_report(bool passed, const std::string& reason) const;
    void note_snapshot_evidence();
    void record_disconnect(const std::string& reason);
    // Under the session-code switch a driver host writes the code beside its report.
    void record_session_code(const std::string& code);
    void on_public_ip(const HttpResult& reply);
    // The lookup driver's verdict: a valid address whose direct invite reads back to it.
    void finish_lookup_test(bool valid, const std::string& address);
    void tick_local(double dt);
    void tick_host(double dt);
    void tick_guest(double dt);
    void coop_guest_tick(double dt);
    void send_coop_snapshot(bool reliable);
    DuelPayee payee() const;
    bool paused_here() const;
    bool online_mid_match() const;

    std::unique_ptr<const Links> links;  // null without a game
    std::vector<std::function<void()>> leave_listeners;
    std::array<bool, 4> aim_keys{};  // I, J, K, L held: the second seat's aim
};

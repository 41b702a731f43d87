#pragma once
// The duel node: two-player play (a duel in a small arena, or a co-op run) while online
// play is open. The game object creates it as its child "Duel" and frees it when the
// player leaves. Its screens, the match simulation, the direct link and the relay client
// come with the duel network; this node holds the role, screen and map state they share,
// closes whatever link exists, and answers the self-check switches honestly.

#include <array>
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
#include "platform/geometry.hpp"
#include "platform/scene.hpp"
#include "platform/value.hpp"
#include "presentation/palette.hpp"

class DuelChat;
class Main;
class WebSocketConnection;

// This game's part in a two-player game: none before one is set up, both seats here, the host
// or the client.
enum class DuelMode { none, local, host, client };
// The duel's own screens. Their names appear only where a report or the page carries them.
enum class DuelScreen { menu, lobby, countdown, fight, round_over, match_over };

constexpr std::string_view duel_mode_name(DuelMode mode) {
    constexpr std::string_view NAMES[] = {"", "local", "host", "client"};
    return NAMES[static_cast<std::size_t>(mode)];
}

constexpr std::string_view duel_screen_name(DuelScreen screen) {
    constexpr std::string_view NAMES[] = {"menu", "lobby", "countdown", "fight", "round_over", "match_over"};
    return NAMES[static_cast<std::size_t>(screen)];
}

// One fighter; the aiming aids read `pos` and `hp` of the opponent.
struct DuelPlayer {
    Vec2 pos{};
    Vec2 aim{1, 0};
    double hp = 0.0;
    double max_hp = 0.0;
};

// Which map a round of a match was fought on.
struct MapHistoryEntry {
    int match = 1;
    int round = 1;
    int map = 0;
    bool operator==(const MapHistoryEntry&) const = default;
};

class Duel : public Node {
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
    // Enough for every round of a long session of rematches without growing without bound.
    static constexpr std::size_t MAP_HISTORY_LIMIT = 120;

    Duel();
    ~Duel() override;

    // The relay of the service host: its secure WebSocket path "/relay".
    static std::string DEFAULT_RELAY();
    // A host name, an IPv4 address or an unbracketed IPv6 address, 1 to 128 characters.
    static bool valid_address(std::string_view address);
    static std::string make_invite(const std::string& address, int port);
    // What the join field holds, read as a session code, a relay invite, a direct invite or a
    // bare address (whose port comes from the port field: 28550 when there is none). A join
    // target record, or an empty record when the text is refused.
    static Value parse_invite(std::string_view text,
                              std::optional<std::string_view> port_field = std::nullopt,
                              const std::string& relay = DEFAULT_RELAY());

    DuelMode mode = DuelMode::none;
    int local_slot = 0;
    DuelScreen screen = DuelScreen::menu;
    bool overlay = false;
    std::string status;
    // "" for a duel, else "endless" or "classic", with "nightmare_" in front for Nightmare.
    std::string coop_mode;
    DuelChat* chat = nullptr;  // child node, made with the duel node
    Coop coop;
    std::vector<DuelPlayer> players;  // index = slot; empty until a match starts

    int selected_map = 0;
    int current_map = 0;
    int match_number = 1;
    int round_number = 1;
    double arena_time = 0.0;  // seconds into the current map's movement
    std::array<double, 2> feature_cooldowns{};
    std::set<int> maps_seen;
    std::vector<MapHistoryEntry> map_history;  // oldest first, at most MAP_HISTORY_LIMIT

    // Link state that closing the network resets.
    std::shared_ptr<WebSocketConnection> relay;
    std::string relay_code;
    int guest_id = 0;
    bool guest_verified = false;
    bool host_verified = false;
    std::array<int, 2> reward_totals{};
    int reward_received = 0;
    std::vector<InputCommand> input_history;

    bool chat_open() const;
    // The colour of that player's shots: the slot colour, since no bullet style is shown yet.
    Color bullet_color_for(int slot) const;

    // Round bookkeeping of the current map: movement clock, features, maps seen and history.
    void begin_round();
    // Ends any link: the relay is told "leave" when still open and handed to the game object
    // to close in the background; role, guest state, rewards and inputs return to rest.
    void close_network();
    // Stops co-op, closes the network and asks the game object to end the duel.
    void leave_duel();
    void connect_leave_requested(std::function<void()> listener);

protected:
    void enter_tree() override;

private:
    void read_switches();
    void answer_verification_switches();
    void finish_verification_later(int code);

    Main* g = nullptr;
    std::vector<std::function<void()>> leave_listeners;
};

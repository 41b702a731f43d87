#pragma once
// The duel's rules: two fighters in a small arena, first to three round wins. One place runs
// them (the host, or the one computer that seats both players); a guest only mirrors the
// state. Nothing here draws, reads input or knows the game object: commands come in, the
// state and the tick's sounds come out, and rewards go to the progression rules the caller
// hands over.

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/rng.hpp"

class Cosmetics;
class PilotCareer;
struct ClassStats;

// The duel node's screens; the match steps only the last four.
enum class DuelScreen {
    menu,
    host,
    relay,
    join,
    connecting,
    lobby,
    maps,
    guide,
    disconnected,
    countdown,
    fight,
    round_over,
    match_over,
};

constexpr std::string_view duel_screen_name(DuelScreen screen) {
    constexpr std::string_view NAMES[] = {"menu",  "host",       "relay",     "join",         "connecting",
                                          "lobby", "maps",       "guide",     "disconnected", "countdown",
                                          "fight", "round_over", "match_over"};
    return NAMES[static_cast<std::size_t>(screen)];
}
std::optional<DuelScreen> duel_screen_from(std::string_view name);

// One seat's command for one tick.
struct DuelCommand {
    Vec2 move{};     // length at most 1
    Vec2 aim{1, 0};  // unit length
    bool fire = false;
    bool dash = false;
    bool ability = false;
    bool rocket = false;
    int ammo = -1;  // co-op's ammunition choice; a duel always sends -1
};

// One fighter; times are seconds left, counting down to 0.
struct DuelPlayer {
    Vec2 pos{};
    Vec2 aim{1, 0};
    double hp = 0.0;
    double max_hp = 0.0;
    double rocket_cd = 0.0;
    double fire_cd = 0.0;
    double dash_cd = 0.0;
    double dash_left = 0.0;
    Vec2 dash_dir{};
    double immune = 0.0;
    double ability_cd = 0.0;
    double pulse = 0.0;
    bool pulse_started = false;
    double shield = 0.0;
    double flash = 0.0;
};

struct DuelBullet {
    std::int64_t id = 0;
    int owner = 0;
    std::optional<Vec2> launch_origin;  // the shooter's centre until the first move
    Vec2 pos{};
    Vec2 vel{};
    double damage = 0.0;
    double life = 0.0;
    std::string tint;  // six hex digits
    bool rocket = false;
};

struct DuelEffect {
    Vec2 pos{};
    double life = 0.0;
    int owner = 0;
};

struct MapHistoryEntry {
    int match = 1;
    int round = 1;
    int map = 0;
    bool operator==(const MapHistoryEntry&) const = default;
};

// What a round's end pays, and to whom: the host's profile and career. One computer seating
// both players pays nothing, so it hands over none.
struct DuelPayee {
    Cosmetics* profile = nullptr;
    PilotCareer* career = nullptr;
};

class DuelMatch {
public:
    static constexpr double TICK = 1.0 / 60.0;
    static constexpr Rect2 ARENA{70, 140, 1140, 490};
    static constexpr double BODY_RADIUS = 15.0;
    static constexpr double BODY_MARGIN = 40.0;  // the centre keeps this far inside ARENA
    static constexpr std::size_t BULLET_LIMIT = 48;
    static constexpr std::size_t MAP_HISTORY_LIMIT = 120;
    static constexpr int WINNING_SCORE = 3;
    static constexpr double ROUND_SECONDS = 90.0;
    static constexpr double COUNT_SECONDS = 2.5;
    static constexpr double BREAK_SECONDS = 2.2;
    static constexpr double MOVE_SPEED = 250.0;
    static constexpr double DASH_SPEED = 820.0;
    static constexpr double DASH_SECONDS = 0.16;
    static constexpr double DASH_WAIT = 1.7;
    static constexpr double DASH_IMMUNITY = 0.2;
    static constexpr double SHOT_WAIT = 0.23;
    static constexpr double SHOT_POWER = 14.0;
    static constexpr double SHOT_SPEED = 680.0;
    static constexpr double ROCKET_WAIT = 8.0;
    static constexpr double ROCKET_POWER = 30.0;
    static constexpr double ROCKET_SPEED = 500.0;
    static constexpr double ABILITY_WAIT = 6.0;
    static constexpr double PULSE_SECONDS = 0.34;
    static constexpr double PULSE_DEFLECT = 85.0;
    static constexpr double PULSE_REACH = 115.0;
    static constexpr double PULSE_POWER = 12.0;
    static constexpr double PULSE_PUSH = 55.0;
    static constexpr double AEGIS_SECONDS = 0.7;
    static constexpr double BURST_POWER = 11.0;
    static constexpr std::array<double, 5> BURST_ANGLES = {-0.24, -0.12, 0.0, 0.12, 0.24};
    static constexpr double HIT_DISTANCE = 19.0;
    static constexpr double MUZZLE = 27.0;
    static constexpr double BULLET_LIFE = 2.0;
    static constexpr double FLASH_SECONDS = 0.12;
    static constexpr double EFFECT_SECONDS = 0.16;
    static constexpr int ROUND_WIN_SHARDS = 10;
    static constexpr int ROUND_LOSS_SHARDS = 5;
    static constexpr std::array<std::string_view, 3> ABILITIES = {"Pulse", "Aegis", "Burst"};

    // == State ==
    DuelScreen screen = DuelScreen::menu;
    std::vector<DuelPlayer> players;  // index = slot; empty until a match starts
    std::vector<DuelBullet> bullets;
    std::vector<DuelEffect> effects;
    std::array<DuelCommand, 2> inputs{};
    std::array<int, 2> score{};
    std::array<int, 2> loadouts{};
    std::array<bool, 2> ready_flags{};
    std::array<bool, 2> rematch_flags{};
    int round_number = 1;
    int match_number = 1;
    int round_winner = -1;  // -1 a draw or none yet, else the slot
    double phase_timer = 0.0;
    double round_time = ROUND_SECONDS;
    double count_duration = COUNT_SECONDS;
    double break_duration = BREAK_SECONDS;
    std::int64_t ticks = 0;
    std::int64_t bullet_id = 0;
    std::array<std::string, 2> class_ids{"standard", "standard"};
    std::array<std::string, 2> bullet_styles{"rig_rounds", "rig_rounds"};
    std::array<std::string, 2> model_ids{"runner", "runner"};
    std::string career_session;                   // keys every round's career credit
    std::array<std::int64_t, 2> reward_totals{};  // shards credited per slot in this link

    // Maps.
    int selected_map = 0;
    int current_map = 0;
    std::vector<int> map_cycle;
    double arena_time = 0.0;  // seconds since the round began
    std::array<double, 2> feature_cooldowns{};
    std::set<int> maps_seen;
    std::vector<MapHistoryEntry> map_history;  // oldest first

    // Per-slot counts of the authoritative simulation.
    std::array<int, 2> dash_uses{};
    std::array<int, 2> ability_uses{};
    std::array<int, 2> hits{};
    std::array<int, 2> shot_counts{};

    // Sounds of the ticks since the caller last took them ("dash", "upgrade", "shot", "hurt").
    std::vector<std::string_view> sounds;
    Rng rng;

    // == Match flow ==
    // Starts match `match_number` at 0 : 0 on the picked map, or a rotated one after a match.
    void new_match();
    void begin_round();
    DuelPlayer make_player(int slot) const;
    // One fixed tick: the countdown, the break, or the fight of both slots. `payee` is paid
    // at a round's end (nothing when empty).
    void step(double dt, const DuelPayee& payee = {});
    void finish_round(int winner, const DuelPayee& payee = {});
    // On one computer: the next match at once from "match_over".
    void request_local_rematch();

    // == One fighter ==
    void advance_player(int slot, const DuelCommand& command, double dt, bool authoritative);
    void spawn_bullet(int owner, Vec2 direction, double power, bool ability);
    void update_bullets(double dt);
    void hurt(int victim, double amount, int attacker);

    // == Maps ==
    bool blocked(Vec2 point) const;
    Vec2 move_body(Vec2 position, Vec2 motion) const;
    void apply_map_feature(int slot, double dt);
    void rotate_map();
    // The first map of the next match, modulo 4.
    void select_map(int index);

    const ClassStats& class_of(int slot) const;
    std::string tint_for(int slot) const;
    static DuelCommand neutral_command() { return {}; }

private:
    void push_map_history(MapHistoryEntry entry);
};

#pragma once
// The co-op session, held by the duel node for its whole life: two ships in one run of the
// game object. The game object's run is the shared one (hull, upgrades, weapon, shards);
// the session adds the second ship, the guest body, and steps both. While a run is active
// the solo checkpoint store and resume record are parked here, so nothing the shared run
// does touches them. The host (or one computer with both seats) simulates; an online guest
// simulates nothing: it applies the host's snapshots and predicts only its own ship.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/screen.hpp"
#include "multiplayer/coop_snapshot.hpp"
#include "platform/bytes.hpp"
#include "platform/value.hpp"
#include "progression/mission_board.hpp"
#include "world/duel_match.hpp"
#include "world/guest_body.hpp"
#include "world/run.hpp"

class Cosmetics;
class Duel;
class GalaxyGates;
class Hangar;
class PilotCareer;
class Rng;
class RunSave;
class Supplies;
struct Color;
struct Enemy;
struct Ship;
struct World;
enum class EnemyKind : int;

class Coop {
public:
    static constexpr double DASH_SECONDS = 0.16;
    static constexpr double DASH_SPEED = 850.0;
    static constexpr double PULSE_SECONDS = 0.4;
    static constexpr double AIM_REACH = 300.0;  // the host's aim point ahead of its ship
    static constexpr std::string_view NIGHTMARE_PREFIX = "nightmare_";

    // The game's shared run the session plays on, and the operations of the game it drives.
    struct Links {
        Run& run;
        Ship& ship;  // the host's ship; the guest's actions borrow it for a moment
        World& world;
        Rng& rng;
        Screen& screen;
        Cosmetics& profile;  // the wallet and the shards at risk
        Hangar& hangar;      // the mission counters; rockets
        Supplies& supplies;  // ammunition and boosters
        GalaxyGates& gates;  // the over-health the guest is told
        PilotCareer& career;
        std::string& banner;
        double& banner_time;
        // The game's run store in use and its unfinished run, parked while a co-op run is under
        // way; the solo store goes back in when none was parked.
        RunSave*& store_in_use;
        Value& resume_data;
        const Value& coop_resume_data;
        std::function<RunSave*()> solo_store;
        std::function<void(std::optional<RunMode>, const std::string&)> start_run;
        std::function<Value()> snapshot_run;
        std::function<bool(const Value&)> restore_run;
        std::function<void()> make_room;
        std::function<void(double dt, Vec2 move, Vec2 aim_point, bool fire, bool dash)> step_world;
        std::function<void()> shoot_player;
        std::function<void()> activate_pulse;
        std::function<void(double)> take_damage;
        std::function<void(double)> update_pickups;
        std::function<void(double)> update_particles;
        std::function<void(Vec2, Color, int, double)> emit_particles;
        std::function<void(Vec2, int)> spawn_shard_flow;
        std::function<void(bool banked)> record_model_progress;
        std::function<void(std::string text, double seconds)> show_banner;
        std::function<void(std::string_view)> sound;
        std::function<void(int code)> finish_verification;
        // What the network check scripts on the host's run.
        std::function<Enemy&(EnemyKind, Vec2)> spawn_enemy;
        std::function<void(int)> defeat_enemy;
        std::function<void()> open_saved_upgrades;
        std::function<bool()> reroll_upgrades;
        std::function<void(int)> choose_upgrade;
        std::function<void()> settle_level;
        std::function<bool()> extract_run;
    };

    Coop();
    ~Coop();

    Duel* d = nullptr;
    // The duel node's; null on a duel node made without a game.
    const Links* links = nullptr;
    // True while a co-op run is under way: the duel node then draws nothing itself and the
    // game object's fixed step idles.
    bool active = false;
    double remote_over_health = 0.0;  // guest: the host's usable gate overhealth
    GuestBody guest;
    RunSave* original_save = nullptr;
    Value original_resume;
    std::int64_t earned_received = 0;  // guest: the snapshot `earned` total already paid out
    std::int64_t reward_baseline = 0;  // the run's shards at session start
    std::int64_t last_tick = -1;       // guest: tick of the last accepted snapshot
    int packets = 0;                   // guest: snapshots accepted
    int sector = 1;                    // the room the guest body was last placed for
    // Host: co-op runs started by this duel node; guest: the run id of the snapshots it follows.
    std::int64_t run_id = 0;
    double test_time = 0.0;        // seconds since the run started, for the network check
    Vec2 draw_offset;              // guest: easing of the drawn guest ship toward its corrected place
    Vec2 host_target;              // guest: the host ship's position in the last snapshot
    Vec2 host_velocity;            // guest: its velocity from the last two snapshots
    std::int64_t network_ids = 0;  // host: the last enemy net id handed out
    int profile_updates = 0;       // guest: profile writes that snapshots caused
    std::int64_t test_wallet_baseline = 0;
    std::int64_t max_snapshot_bytes = 0;      // host: the largest packet built
    std::string mission_session;              // 16 hex digits naming this session's team progress
    MissionBoard::Counters mission_baseline;  // the hangar's counters at session start
    Value raw_pilot_progress = Value(Value::Dictionary{});  // career changes before boosters
    Value team_ammo_stock = Value(Value::Dictionary{});     // guest: the host's stock, last snapshot

    // The run mode and difficulty a co-op mode text stands for.
    static std::optional<RunMode> run_mode_of(std::string_view coop_mode);
    static std::string difficulty_of(std::string_view coop_mode);

    // Starts, or restarts, a co-op run of `coop_mode`: a saved co-op run of the same mode and
    // difficulty is resumed, else a new run begins.
    void start(Duel& duel, const std::string& coop_mode);
    // Ends the run and gives the game object its solo store and resume record back.
    void stop();
    // One step of a guest body by a command: cooldowns, aim, dash and motion, at the host
    // ship's speeds and against the room's walls.
    static void advance_guest(const Ship& host, const World& world, GuestBody& body,
                              const DuelCommand& command, double dt);
    // One authoritative tick of the shared run with both ships' commands.
    void step(double dt, const DuelCommand& host, const DuelCommand& partner);

    // == Snapshots (host) ==
    // The record of the whole shared run for the guest; enemies without a net id get one.
    Value snapshot_record();
    // That record, serialised and compressed: what `send_snapshot` sends.
    std::optional<Bytes> packet();

    // == The guest (coop_guest.cpp) ==
    // What this side knows of the host's run, for the snapshot checks.
    CoopGuestTracking tracking() const;
    // Forgets the host's run followed: the link closed or a new host answered.
    void reset_tracking();
    // A decoded co-op snapshot: applied and paid when every check passed, else refused
    // (logged) with nothing changed.
    bool receive(const Value& data);
    // The guest's own ship by one of its commands; `replay` keeps sounds and particles quiet.
    void predict(const DuelCommand& command, double dt, bool replay = false);
    // Per frame on the guest: easing toward the last snapshot and harmless animation.
    void animate(double dt);

    // == The co-op network check (coop_driver.cpp) ==
    DuelCommand test_command(int slot) const;
    void test_driver(double dt);
    void report_test();
    Value test_report();

    // == Team progress: what the shared run earned since the session started ==
    // Mission counter growth; counters that did not grow are left out.
    Value mission_progress() const;
    Value pilot_progress() const { return raw_pilot_progress; }
    // Adds a reward's unboosted career changes (stat name to whole number).
    void record_pilot_progress(const Value& changes);

private:
    void park_solo_store();
    void start_in_test_sector();
    bool resume_saved(std::optional<RunMode> mode, const std::string& difficulty);
    void guest_actions(const DuelCommand& partner);
    void guest_fire(const DuelCommand& partner);
    void guest_rocket(const DuelCommand& partner);
    void guest_ability(const DuelCommand& partner);
    void host_actions(const DuelCommand& host);
    void guest_hazards_and_pickups();
    void assign_network_ids();
    void mirror_ships();
    void follow_run(const Value& data);
    void take_shared_extras(const Value& data);
    void take_ships_and_rounds(const Value& data);
    void apply_world(const Value& world);
    void ease_host(Vec2 drawn, bool same_run, double interval);
    void ease_enemies(const std::vector<Enemy>& before, bool same_run, double interval);
    void replay_inputs(const Value& data, bool same_run);
    void credit_team_progress(const Value& data);
    void pay_shards(const Value& data);

    std::unique_ptr<RunSave> coop_store_in_use;  // the memory-only stand-in for the solo store
};

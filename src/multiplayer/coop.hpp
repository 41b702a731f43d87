#pragma once
// The co-op session, held by the duel node for its whole life: two ships in one run of the
// game object. The game object's run is the shared one (hull, upgrades, weapon, shards);
// the session adds the second ship, the guest body, and steps both. While a run is active
// the solo checkpoint store and resume record are parked here, so nothing the shared run
// does touches them. Only the host side exists in this build: both seats on one computer.

#include <memory>
#include <string>

#include "platform/value.hpp"
#include "progression/mission_board.hpp"
#include "world/duel_match.hpp"
#include "world/guest_body.hpp"

class Duel;
class Main;
class RunSave;

class Coop {
public:
    static constexpr double DASH_SECONDS = 0.16;
    static constexpr double DASH_SPEED = 850.0;
    static constexpr double PULSE_SECONDS = 0.4;
    static constexpr double AIM_REACH = 300.0;  // the host's aim point ahead of its ship
    static constexpr std::string_view NIGHTMARE_PREFIX = "nightmare_";

    Coop();
    ~Coop();

    Duel* d = nullptr;
    Main* g = nullptr;
    // True while a co-op run is under way: the duel node then draws nothing itself and the
    // game object's fixed step idles.
    bool active = false;
    GuestBody guest;
    RunSave* original_save = nullptr;
    Value original_resume;
    std::int64_t reward_baseline = 0;  // the run's shards at session start
    int sector = 1;                    // the room the guest body was last placed for
    int run_id = 0;                    // co-op runs started by this duel node
    std::string mission_session;       // 16 hex digits naming this session's team progress
    MissionBoard::Counters mission_baseline;                // the hangar's counters at session start
    Value raw_pilot_progress = Value(Value::Dictionary{});  // career changes before boosters

    // The run mode and difficulty a co-op mode text stands for.
    static std::string run_mode_of(std::string_view coop_mode);
    static std::string difficulty_of(std::string_view coop_mode);

    // Starts, or restarts, a co-op run of `coop_mode`: a saved co-op run of the same mode and
    // difficulty is resumed, else a new run begins.
    void start(Duel& duel, const std::string& coop_mode);
    // Ends the run and gives the game object its solo store and resume record back.
    void stop(Main& game);
    // One step of a guest body by a command: cooldowns, aim, dash and motion.
    static void advance_guest(const Main& game, GuestBody& body, const DuelCommand& command, double dt);
    // One authoritative tick of the shared run with both ships' commands.
    void step(double dt, const DuelCommand& host, const DuelCommand& partner);

    // == Team progress: what the shared run earned since the session started ==
    // Mission counter growth; counters that did not grow are left out.
    Value mission_progress() const;
    Value pilot_progress() const { return raw_pilot_progress; }
    // Adds a reward's unboosted career changes (stat name to whole number).
    void record_pilot_progress(const Value& changes);

private:
    void park_solo_store();
    bool resume_saved(const std::string& mode, const std::string& difficulty);
    void guest_actions(const DuelCommand& partner);
    void guest_fire(const DuelCommand& partner);
    void guest_rocket(const DuelCommand& partner);
    void guest_ability(const DuelCommand& partner);
    void host_actions(const DuelCommand& host);
    void guest_hazards_and_pickups();

    std::unique_ptr<RunSave> coop_store_in_use;  // the memory-only stand-in for the solo store
};

#pragma once
// The hangar: the ships and ship equipment the player owns, the selected ship and the five
// equipment slots, the mission counters, claims and event ledger, all kept in "hangar.json"
// beside the profile. At run start it freezes the choices into the run loadout and applies
// them; during a run it counts the rocket and drone timers down.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/bytes.hpp"
#include "platform/geometry.hpp"
#include "platform/value.hpp"
#include "progression/mission_board.hpp"
#include "progression/purchase.hpp"
#include "progression/rocket_bay.hpp"
#include "progression/store.hpp"
#include "sectors/space_backdrop.hpp"

class Cosmetics;
class Crew;
class GalaxyGates;
class PilotCareer;
class StarMap;
class Supplies;
struct Bullet;
struct Enemy;
struct Run;
struct Ship;
struct StepContext;
struct World;

// A ship (empty `slot`) or a piece of equipment.
struct HangarEntry {
    std::string_view id;
    std::string_view name;
    std::string_view slot;  // "laser", "generator", "cpu", "launcher", "drones"; "" for a ship
    int price = 0;
    int level = 1;  // equipment unlock level needed
    double hp = 0;  // ships: max hull, base shield, movement and damage factors
    double shield = 0;
    double speed = 1;
    double damage = 1;
    std::string_view detail;
};

class Hangar {
public:
    // == Tables ==
    static constexpr std::uintmax_t MAX_FILE_BYTES = 131072;
    static constexpr int FILE_VERSION = 1;
    static constexpr std::size_t LEDGER_LIMIT = 80;
    static constexpr std::size_t LEDGER_KEY_LENGTH = 90;
    static constexpr double NOTICE_SECONDS = 4.0;
    static constexpr double SHIELD_CAP = 120;  // every shield the hangar adds stops here
    static constexpr double SPEED_CAP = 380;   // units per second before class, skill and ship
    // The hangar's name for the sector count; every map index is below it.
    static constexpr int MAP_COUNT = SpaceBackdrop::COUNT;

    // In order of ship rating 1..7.
    static constexpr std::array<HangarEntry, 7> SHIPS{{
        {"phoenix", "NRMY", "", 0, 1, 100, 0, 1.0, 1.0, "Starter scout / balanced, no built-in shield"},
        {"vadovu", "Vadovu", "", 220, 5, 110, 5, 1.08, 0.95, "Agile patrol ship / less weapon damage"},
        {"rezuze", "Rezuze", "", 450, 10, 125, 15, 0.98, 1.05, "Versatile fighter / slightly slower"},
        {"dozaze", "Dozaze", "", 750, 15, 110, 20, 1.08, 1.03, "Shielded explorer / lighter hull"},
        {"radavu", "Radavu", "", 1000, 20, 170, 30, 0.82, 1.08, "Heavy tank / trades speed for survival"},
        {"goliath", "Zivivaz", "", 1500, 25, 145, 25, 0.94, 1.2,
         "Gunship / powerful but slower to reposition"},
        {"vengeance", "Zazadezad", "", 1800, 25, 110, 15, 1.3, 1.0, "Fastest ship / light interceptor hull"},
    }};
    static constexpr std::array<HangarEntry, 20> EQUIPMENT{{
        {"laser_stock", "Pulse laser", "laser", 0, 1, 0, 0, 1, 1, "Balanced cannon / standard damage"},
        {"laser_focus", "Focus laser", "laser", 280, 5, 0, 0, 1, 1, "+12% damage / 6% slower fire"},
        {"laser_burst", "Burst laser", "laser", 550, 10, 0, 0, 1, 1, "12% faster fire / 6% less damage"},
        {"gen_stock", "Basic generator", "generator", 0, 1, 0, 0, 1, 1, "No stat bonus / low power draw"},
        {"gen_shield", "Shield generator", "generator", 320, 5, 0, 0, 1, 1, "+25 shield / 4% less speed"},
        {"gen_engine", "Engine generator", "generator", 500, 10, 0, 0, 1, 1,
         "+10% movement / 10 less max hull"},
        {"cpu_none", "No CPU", "cpu", 0, 1, 0, 0, 1, 1, "Manual control / no passive bonus"},
        {"cpu_repair", "Repair CPU", "cpu", 400, 5, 0, 0, 1, 1, "Repair 1 HP/s after 5s without damage"},
        {"cpu_rocket", "Auto Rocket Launcher Chip", "cpu", 600, 10, 0, 0, 1, 1,
         "Auto-target nearby enemies / normal launchers +8% wait"},
        {"cpu_turbo", "Rocket Turbo CPU", "cpu", 800, 15, 0, 0, 1, 1, "Rocket cooldown reduced by 20%"},
        {"launcher_stock", "Single launcher", "launcher", 0, 1, 0, 0, 1, 1,
         "1 rocket / 2.4s cooldown / free reloads"},
        {"launcher_twin", "Twin launcher", "launcher", 650, 10, 0, 0, 1, 1,
         "2 rockets / 3.2s cooldown / narrower splash"},
        {"launcher_siege", "Siege launcher", "launcher", 1000, 20, 0, 0, 1, 1,
         "1 heavy rocket / 3.6s cooldown / wider splash"},
        {"launcher_homing", "Homing Missile Launcher", "launcher", 1800, 20, 0, 0, 1, 1,
         "Up to 4 homing rockets / nearest targets / 2s"},
        {"drone_none", "No drones", "drones", 0, 1, 0, 0, 1, 1, "No support / uncluttered silhouette"},
        {"drone_flax", "Flax drone", "drones", 350, 5, 0, 0, 1, 1,
         "1 orbiting laser drone / fires every 1.6s"},
        {"drone_iris", "Iris pair", "drones", 1100, 15, 0, 0, 1, 1, "2 laser drones / +10 shield / every 2s"},
        {"drone_iris_quad", "Iris wing / four drones", "drones", 2200, 15, 0, 0, 1, 1,
         "4 laser drones / +20 shield / pair upgrade 1100"},
        {"cpu_recharge", "Shield Recharge CPU", "cpu", 550, 10, 0, 0, 1, 1,
         "+25% shield recharge / no direct damage"},
        {"cpu_target", "Targeting CPU", "cpu", 750, 15, 0, 0, 1, 1,
         "+5% critical chance / 3% slower movement"},
    }};
    // The five slots in their order, each with its free piece.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> DEFAULT_LOADOUT{{
        {"laser", "laser_stock"},
        {"generator", "gen_stock"},
        {"cpu", "cpu_none"},
        {"launcher", "launcher_stock"},
        {"drones", "drone_none"},
    }};
    // The file's key lists, in written order: the slots, the mission counters and the
    // missions' claims.
    static constexpr std::array<std::string_view, DEFAULT_LOADOUT.size()> SLOTS = [] {
        std::array<std::string_view, DEFAULT_LOADOUT.size()> slots{};
        for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = DEFAULT_LOADOUT[i].first;
        return slots;
    }();
    static constexpr std::array<std::string_view, MissionBoard::MISSIONS.size()> COUNTER_KEYS = [] {
        std::array<std::string_view, MissionBoard::MISSIONS.size()> keys{};
        for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = MissionBoard::MISSIONS[i].counter;
        return keys;
    }();
    static constexpr std::array<std::string_view, MissionBoard::MISSIONS.size()> MISSION_KEYS = [] {
        std::array<std::string_view, MissionBoard::MISSIONS.size()> keys{};
        for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = MissionBoard::MISSIONS[i].id;
        return keys;
    }();
    static constexpr std::string_view DEFAULT_SHIP = "phoenix";
    static constexpr std::string_view HOMING_HINT = "NO CLEAR HOMING TARGET / CHECK RANGE + COVER";
    static constexpr std::string_view NOT_ENOUGH_SHARDS = "Not enough shards";
    static constexpr std::string_view WALLET_NOT_SAVED = "Could not save shards / nothing bought";
    static constexpr std::string_view NOT_SAVED = "Could not save loadout";
    static constexpr std::string_view REFUNDED = "Could not save loadout / purchase refunded";
    // The shards are back in memory; the profile's next save writes them.
    static constexpr std::string_view REFUND_NOT_SAVED =
        "Could not save loadout / purchase refunded, profile not saved yet";
    static constexpr Purchase::Refusals REFUSALS{NOT_ENOUGH_SHARDS, WALLET_NOT_SAVED, NOT_SAVED, REFUNDED,
                                                 REFUND_NOT_SAVED};
    static constexpr std::string_view EQUIPPED = " equipped / applies on your next run";
    static constexpr const auto& MISSIONS = MissionBoard::MISSIONS;

    std::string path;
    std::vector<std::string> owned{std::string(DEFAULT_SHIP)};  // bought ids; free pieces need no entry
    std::string ship{DEFAULT_SHIP};
    std::map<std::string, std::string, std::less<>> equipped;  // slot to piece id
    MissionBoard::Counters counters = MissionBoard::default_counters();
    MissionBoard::Counters claimed = MissionBoard::default_claimed();
    std::vector<std::pair<std::string, std::int64_t>> ledger;  // event key to count, oldest first
    std::string notice;
    // The page numbers are the hangar screen's; opening on the missions needs this one.
    static constexpr int MISSIONS_PAGE = 2;
    double notice_time = 0.0;             // lowered each frame by the game object
    double rocket_feedback_until = -1.0;  // clock time until which the homing hint shows
    int page = 0;
    int sheet = 0;
    std::string mission_filter = "all";
    // The pointer, not the focus, decides which equipment card is inspected; its last
    // position in canvas units.
    bool inspection_pointer = false;
    Vec2 inspection_pointer_position{};

    Hangar();

    // The parts of the game the hangar works with, handed in once by the game.
    struct Links {
        Cosmetics& profile;  // the file's folder, the notice line, the unlock level and the wallet
        Run& run;
        Ship& ship;
        World& world;
        Supplies& supplies;
        const PilotCareer& career;  // the pilot skills a run takes
        const StarMap& star_map;    // the map a run starts on
        const Crew& crew;           // the wing a run takes
        GalaxyGates& gates;         // the over-health a smaller hull lowers
        // Seconds the game has been shown.
        std::function<double()> clock;
        // The context of the world's step, for the rockets and drones.
        std::function<StepContext&()> step_context;
        std::function<bool()> playing;
        std::function<bool()> coop_active;
        std::function<bool()> room_cleared;
    };

    // == Store ==
    // Loads the file (or its ".bak") unless the profile is memory-only; a refused copy is kept
    // aside under a dated name and the profile's notice says so.
    void setup(Links game);
    // Creates the folder and writes the file atomically.
    bool save();
    Value profile_data() const;
    static bool valid_profile(const Value& value);
    // As `valid_profile`; a refused file leaves the key and why in `reason`.
    static bool valid_profile(const Value& value, std::string& reason);
    // The file's bytes as `setup` takes them: within the cap, one JSON value, passing
    // `valid_profile`.
    static std::optional<Value> parse(ByteView bytes, std::string& reason);
    void tell(std::string text);

    // == Items ==
    static const HangarEntry* item(std::string_view id);
    bool owns(std::string_view id) const;
    // The piece fitted in that slot, the free one when none is recorded; "" for no such slot.
    std::string_view equipped_piece(std::string_view slot) const;
    std::int64_t purchase_price(std::string_view id) const;
    // Of the run loadout's drones when no id is given.
    int drone_count(std::string_view drones_id = {}) const;
    // Buys the ship or piece when it is priced and not owned, then selects or equips it and
    // saves; a failed save puts everything back and refunds the price.
    bool acquire(std::string_view id);

    // == Run loadout ==
    Value loadout() const;
    // At run start, after the class: stores `loadout()` and applies ship, equipment, pilot
    // skills and the defence boosters, then fills hull and shield. A loadout that fails
    // `valid_loadout` is refused whole: the run takes the default one.
    void apply();
    static bool valid_loadout(const Value& value);
    double speed_limit() const;

    // == Combat ==
    // Rockets, drones and the chips (RocketBay) in the game's run; the fire flag changes nothing.
    void tick(double dt, [[maybe_unused]] bool shooting);
    bool launch(Vec2 direction = {}, bool manual = true);
    bool auto_launch();
    double rocket_cooldown() const;
    std::vector<Enemy*> rocket_targets(Vec2 origin, std::size_t limit = 4);
    static std::string missile_id(Enemy& enemy) { return RocketBay::missile_id(enemy); }
    void steer_missile(Bullet& rocket, double dt);
    void no_target_feedback(Vec2 origin);
    Vec2 drone_position(Vec2 origin, int index) const;
    std::string rocket_feedback() const;

    // == Missions ==
    // Adds the changes once per event key (an empty key always adds).
    bool record_many(const MissionBoard::Counters& changes, std::string_view event_key = {});
    bool commit_progress(const MissionBoard::Counters& changes,
                         const std::vector<std::pair<std::string, std::int64_t>>& entries);
    // The mission events and claims of the game's run, ship and wallet.
    bool record_defeat(const Enemy& enemy);
    bool record_clear();
    bool record_bank();
    ClaimSummary claim_summary() const { return MissionBoard::claim_summary(*this); }
    bool claim(int index);
    std::int64_t claim_all();
    bool in_ledger(std::string_view key) const;

    // == Screen ==
    // Back to the first page and sheet, the inspection with the focus (the hangar screen opens so).
    void reset_pages();

private:
    using Choices = std::map<std::string, std::string, std::less<>>;
    Value loadout_of(const Choices& slots, std::string_view ship_id, const Choices& supplies) const;
    // `loadout()` when it passes `valid_loadout`, else the default loadout.
    Value checked_loadout() const;
    std::string loadout_text(std::string_view key, std::string_view fallback) const;
    void apply_ship_and_equipment();
    RocketBay::Bay bay();
    void lower_gate_overhealth();
    // What the player is told when `acquire` could not buy.

    std::shared_ptr<const Links> links;  // set by `setup`; a copy of the hangar shares them
    Store store;
    Value::Dictionary unknown_members;  // a later build's, written back as read (Store::unknown_members)
};

#pragma once
// The galaxy gates: the four gate definitions, each gate's portal progress, the parked gate
// runs, the over-health pool and their save file "galaxy-gates.save" beside the profile.
//
// Gate runs themselves (entering, waves, lives, completion) are not playable in this build:
// `enter` refuses with a notice, so no gate run is ever active. Everything read from the
// file is still kept and written back whole, parked runs included.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.hpp"
#include "platform/file_store.hpp"
#include "platform/value.hpp"

class Main;

class GalaxyGates {
public:
    struct Definition {
        std::string_view id;
        std::string_view name;
        int parts = 0;   // pieces one portal needs
        int factor = 1;  // strength of the gate's runs
        int reward = 0;  // shards on completion
        int ammo_reward = 0;
        std::string_view color;
    };
    // The order is the bit order of the completion mask and the order of the gate tabs.
    static constexpr std::array<Definition, 4> DEFINITIONS = {{
        {"alpha", "ALPHA", 34, 1, 600, 1000, "60eadf"},
        {"beta", "BETA", 48, 2, 1400, 5000, "bb98ff"},
        {"gamma", "GAMMA", 82, 3, 3000, 10000, "ff9862"},
        {"delta", "DELTA", 128, 2, 2200, 7500, "edce75"},
    }};

    static constexpr std::string_view FILE_NAME = "galaxy-gates.save";
    static constexpr std::string_view HEADER = "VKGG01\r\n";
    static constexpr std::uintmax_t MAX_FILE_BYTES = 2'097'152;
    // Per gate: spare portals + a finished portal + a parked run.
    static constexpr int MAX_STOCK = 4;
    static constexpr int MAX_SPARES = 3;
    static constexpr int START_LIVES = 5;
    static constexpr int MAX_PARKED_RUNS = 4;
    static constexpr int LAST_ROOM = 10;
    static constexpr std::int64_t MAX_WINS = 1'000'000;
    static constexpr std::int64_t MAX_FREE_SPINS = 1'000'000'000'000;
    static constexpr double MAX_OVER_HEALTH = 100'000'000.0;
    static constexpr double NOTICE_SECONDS = 4.0;

    struct Progress {
        int parts = 0;            // pieces collected for the portal under assembly
        std::int64_t wins = 0;    // completed runs
        int stock = 0;            // finished spare portals
        std::vector<int> pieces;  // the distinct piece indices collected, `parts` of them
        bool operator==(const Progress&) const = default;
    };

    // Per gate, in DEFINITIONS order.
    std::array<Progress, 4> progress{};
    Value saved = Value(Value::Dictionary{});  // the most recently active gate run, or empty
    Value runs = Value(Value::Dictionary{});   // parked gate runs by gate id
    std::int64_t free_spins = 0;
    double over_health = 0.0;
    std::string message;
    double message_time = 0.0;  // counted down by the game object
    std::string path;
    bool memory_only = false;

    // Takes the file beside the profile and loads it (or its .bak) unless memory-only.
    void setup(Main& g);
    // Reads `path`, then its .bak; the first file accepted whole replaces the state.
    bool load();
    // Writes the gates file atomically; true without writing when memory-only.
    bool persist();

    static int gate_index(std::string_view id);  // -1 for an unknown id
    // The definition of `id`; alpha's when the id is unknown or empty.
    static const Definition& definition(std::string_view id = {});
    int completion_mask() const;
    int ready_count(int gate) const;
    int stock_count(int gate) const;
    static std::vector<int> piece_ids(const Progress& entry);

    // No gate run is ever active in this build.
    bool active() const { return false; }
    int lives() const { return START_LIVES; }
    // Gate runs cannot be started here: a notice says so and the result is false.
    bool enter(std::string_view id);
    // There is never an active gate run to park, so leaving always succeeds.
    bool leave() { return true; }
    void open();
    void notice(std::string text);

    // Over-health that absorbs damage before the hull; capped at the run's maximum hull.
    double bonus_health() const;
    // The damage left after over-health took what it could; saved at once, undone when the
    // save fails.
    double absorb_damage(double amount);
    // A delta escort that takes no damage while an unguarded enemy lives or waits in the queue.
    bool protected_enemy(const Enemy& enemy) const;
    // The escort rule itself: a guarded enemy is shielded while an unguarded one lives or is queued.
    static bool escort_shield_holds(const Enemy& enemy, const std::vector<Enemy>& enemies,
                                    const std::vector<WaveSpawn>& queue);

    Value profile_data() const;
    static bool valid_profile(const Value& record);
    static bool valid_run(const Value& run);
    static std::array<Progress, 4> normalized_progress(const Value& record);
    static Value normalized_runs(const Value& record);
    // Plain values only, bounded in depth, counts and text lengths, all numbers finite.
    static bool valid_tree(const Value& value, int depth = 0);

private:
    void apply(const Value& record);
    double hp_limit() const;

    Main* g = nullptr;
    FileStore store;
};

#pragma once
// The galaxy gates: the four gate definitions, each gate's portal progress, the parked gate
// runs, the over-health pool, the generator's prize rules and their save file
// "galaxy-gates.save" beside the profile.
//
// Gate runs (entering, parking, lives, waves, the finale and completion) are defined in
// gate_run.cpp; the delta gate's waves are DeltaGate's.
//
// A file that is present but refused is moved aside under a dated name and the player is
// told, so that no later save can overwrite what it held.

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/value.hpp"
#include "progression/store.hpp"
#include "sectors/gates_record.hpp"
#include "world/records.hpp"
#include "world/run_save.hpp"

class Cosmetics;
class Hangar;
class PilotCareer;
class Rng;
class Supplies;
struct Run;
struct Ship;
struct World;

class GalaxyGates {
public:
    using Definition = GateDefinition;
    using Progress = GateProgress;
    static constexpr const std::array<GateDefinition, 4>& DEFINITIONS = GatesRecord::DEFINITIONS;

    static constexpr std::string_view FILE_NAME = "galaxy-gates.save";
    static constexpr std::string_view HEADER = GatesRecord::HEADER;
    static constexpr std::uintmax_t MAX_FILE_BYTES = GatesRecord::MAX_FILE_BYTES;
    static constexpr int MAX_STOCK = GatesRecord::MAX_STOCK;
    static constexpr int START_LIVES = GatesRecord::MAX_LIVES;
    static constexpr double NOTICE_SECONDS = 4.0;
    // A refused file is kept aside by the gates' Store.
    static constexpr const char* KEPT_ASIDE = "Galaxy gates file could not be read / kept aside as %s";

    // The generator.
    static constexpr int SPIN_PRICE = 12;  // shards per paid spin
    static constexpr std::array<int, 4> SPIN_AMOUNTS = {1, 5, 20, 100};
    static constexpr int ROLL_RANGE = 10'000;  // a roll is a whole number below this
    enum class Reward { piece, ammunition, over_health, shards };
    struct Prize {
        std::string_view id;
        int below = 0;  // rolls under this (and at or above the previous row's) draw it
        Reward reward = Reward::piece;
        int amount = 0;  // pieces, shots, over-health or shards one prize gives
    };
    static constexpr std::array<Prize, 6> PRIZES = {{
        {"part", 5500, Reward::piece, 1},
        {"mcb25", 7000, Reward::ammunition, 20},
        {"mcb50", 8500, Reward::ammunition, 200},
        {"ucb100", 9490, Reward::ammunition, 199},  // 199, not 200
        {"hp", 9990, Reward::over_health, 25},
        {"shards", ROLL_RANGE, Reward::shards, 1000},
    }};

    // Per gate, in DEFINITIONS order.
    std::array<Progress, 4> progress{};
    Value saved = Value(Value::Dictionary{});  // the most recently active gate run, or empty
    ParkedRuns runs;                           // by gate id, at most one per gate
    std::int64_t free_spins = 0;
    double over_health = 0.0;
    std::string message;
    double message_time = 0.0;  // counted down by the game object
    std::string path;
    bool memory_only = false;

    // The parts of the game the gates work with, handed in once by the game.
    struct Links {
        Cosmetics& profile;  // the file's folder, the notice line, the class and the wallet
        Run& run;
        Ship& ship;
        World& world;
        Hangar& hangar;       // the ship that sets the over-health limit; the gate missions
        Supplies& supplies;   // the hull booster; the gate cache a completion pays
        PilotCareer& career;  // the pilot skills; the delta gate's reward
        Rng& rng;             // the generator's draws
        // The game's run store in use and its unfinished run, for which a gate run stands in
        // its own checkpoint; the solo store goes back in when none was waiting.
        RunSave*& store_in_use;
        Value& resume_data;
        std::function<RunSave*()> solo_store;
        std::function<double()> clock;
        // The screen shown: one that holds a run, one of a run at all (its results too), the
        // win; and the screens a gate run moves to.
        std::function<bool()> holds_run;
        std::function<bool()> in_run;
        std::function<bool()> won;
        std::function<void()> show_gates;
        std::function<void()> show_home;
        std::function<void()> show_play;
        std::function<void()> show_death;
        std::function<void()> show_win;
        // The gate screen as its own door opens it: the run left first.
        std::function<void()> open_gate_screen;
        // The game's run: a new one, a snapshot taken and restored, its enemies, cover and
        // reports.
        std::function<void()> start_run;
        std::function<Value()> snapshot_run;
        std::function<bool(const Value& snapshot)> restore_run;
        std::function<Enemy&(EnemyKind kind, Vec2 position)> spawn_enemy;
        std::function<void()> pump_wave_spawns;
        std::function<bool(Vec2 point, double radius)> inside_wall;
        std::function<void(std::string text, double seconds)> show_banner;
        std::function<void(const std::string& text)> show_notice;
        std::function<void(std::string_view name)> sound;
        // On a co-op guest, the host's usable overhealth from its last snapshot; none elsewhere.
        std::function<std::optional<double>()> shared_over_health;
    };

    // Takes the file beside the profile and loads it (or its .bak) unless memory-only.
    void setup(Links game);

    struct LoadResult {
        bool loaded = false;                  // a file (or its .bak) was accepted
        std::vector<std::string> kept_aside;  // where refused files went
    };
    // Reads `path`, then its .bak; the first file accepted whole replaces the state. Each
    // present file refused on the way is moved aside, named by `now`.
    LoadResult load(std::time_t now);
    // Writes the gates file atomically; true without writing when memory-only.
    bool persist();

    static int gate_index(std::string_view id);  // -1 for an unknown id
    // The definition of `id`; alpha's when the id is unknown or empty.
    static const Definition& definition(std::string_view id = {});
    int completion_mask() const;
    int ready_count(int gate) const;
    int stock_count(int gate) const;
    bool parked(int gate) const;
    static std::vector<int> piece_ids(const Progress& entry);

    // == Generator rules ==
    // The prize id of a roll 0 to 9999.
    static std::string_view spin_reward(int roll);
    // New pieces the gate can still take before it holds four portals, a parked run included.
    int spin_capacity(int gate) const;
    std::vector<int> available_gates() const;  // gate indices with capacity, in gate order
    int generator_capacity() const;            // 0 when every gate is full
    // Shards a batch of spins costs after the free spins; 0 while every gate is full.
    std::int64_t spin_cost(int spins) const;

    // What one batch of spins drew. Paying for the batch and handing out its ammunition,
    // over-health and shards belong to the gate forge, which holds the wallet and the supplies.
    struct SpinDraw {
        int used = 0;                             // spins drawn before every gate filled up
        std::map<std::string_view, int> prizes;   // by prize id, and "duplicate"
        std::array<int, 4> new_pieces{};          // by gate
        std::array<std::vector<int>, 4> fresh{};  // pieces new to each gate, for the flash
        int last_new_gate = -1;                   // the gate that got the batch's last new piece
        int count(std::string_view prize) const;
    };
    static constexpr std::string_view PART = PRIZES[0].id;
    static constexpr std::string_view DUPLICATE = "duplicate";
    // Draws up to `count` spins from `rng` into `progress`: per spin the roll, then for a part
    // the gate among those with room, then the piece. Stops early once every gate is full. The
    // same generator state and progress give the same draw.
    SpinDraw draw_spins(int count, Rng& rng);
    // The batch's result line, given what its over-health and shards prizes really added.
    static std::string spin_summary(const SpinDraw& draw, double hp_gained, std::int64_t shards_added);

    // == Gate runs (gate_run.cpp) ==
    static constexpr int LAST_ROOM = GatesRecord::LAST_ROOM;  // the three-boss finale
    // By stage (room - 1): enemies, their roster archetype (-1: the finale's bosses) and the
    // banner word.
    static constexpr std::array<int, LAST_ROOM> COUNTS = {8, 10, 12, 16, 8, 18, 10, 20, 12, 3};
    static constexpr std::array<int, LAST_ROOM> ARCHETYPES = {0, 1, 3, 2, 4, 7, 9, 11, 15, -1};
    static constexpr std::array<std::string_view, LAST_ROOM> ALIENS = {
        "RIFTLET",   "GLOAMSTALKER", "CINDERMAW", "VEXFANG",   "DREADMANTLE",
        "SHARDWISP", "IRONHOWL",     "ASHRUNNER", "BROODVEIL", "PRISM COLOSSUS"};
    static constexpr std::string_view FINALE_PREFIX = "PRISM COLOSSUS / ";
    static constexpr std::array<std::string_view, 3> FINALE_NAMES = {"PRISM", "NULL", "GRAVITY"};
    static constexpr std::array<int, 3> FINALE_VARIANTS = {1, 3, 10};
    // The spawn ellipse stands this far inside each side of the arena; a point is moved along
    // it until it is this far from cover.
    static constexpr double RING_INSET = 55.0;
    static constexpr int RING_ATTEMPTS = 120;
    static constexpr double RING_NUDGE = 0.035;  // radians per attempt pair
    static constexpr double RESPAWN_IMMUNITY = 3.0;
    static constexpr double ENTRY_BANNER_SECONDS = 3.0;
    static constexpr double WAVE_BANNER_SECONDS = 2.0;
    static constexpr int DELTA_XP = 900;
    static constexpr int DELTA_HONOR = 225;
    static constexpr const char* ASSEMBLE = "Assemble %d parts to open %s";
    static constexpr const char* CHECKPOINT_REFUSED = "Gate checkpoint could not be loaded";
    static constexpr const char* ENTRY_NOT_SAVED = "Could not save the gate. Your portal was kept.";
    static constexpr const char* LEAVE_NOT_SAVED = "Could not save this gate. Stay here and retry.";
    static constexpr const char* COMPLETION_NOT_SAVED =
        "Could not save the gate completion / rewards follow once it is saved";

    bool active() const { return playing; }
    int lives() const { return lives_left; }
    // The gate of the active run, or of the last one entered (alpha before any).
    const Definition& current() const { return definition(gate_id); }
    bool enter(std::string_view id);
    bool leave();
    void died();
    void retry();
    void wave();
    std::vector<Vec2> ring_points(int count) const;
    // Once per run: the completion is written first and its rewards are paid only after that
    // write succeeded, so a failed or interrupted save can neither pay twice nor lose it.
    void complete();
    void notice(std::string text);

    // Over-health is capped by the run's maximum hull in a run, else by the hull the hangar's
    // ship, the class, the pilot skills and the hull booster would give.
    double hp_limit() const;
    void clamp_overhealth();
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
    static bool valid_profile(const Value& record, std::string& reason);  // the refused key and why
    static bool valid_run(const Value& run);
    // Of a record that passed `valid_profile`.
    static std::array<Progress, 4> normalized_progress(const Value& record);
    static ParkedRuns normalized_runs(const Value& record);

    // == Generator batches and the gate screen ==
    // Runs a paid batch of spins (GateForge); true when it was paid, drawn and saved.
    bool forge(std::string_view id, int count);
    // The pieces the latest batch brought the gate, for the screen's flash.
    std::vector<int> fresh_for(std::string_view id) const;
    // Previous (-1) or next (+1) gate tab, wrapping.
    void cycle_tab(int direction);

    int selected = 0;                 // the gate the screen shows; not saved
    std::vector<std::string> recent;  // result lines of the latest batches, newest first
    std::array<std::vector<int>, 4> fresh_by_gate{};
    double piece_flash_until = 0.0;  // the game clock until which fresh pieces flash

private:
    friend class GateForge;  // pays over-health up to `hp_limit`
    void draw_piece(int gate, Rng& rng, SpinDraw& draw);
    GatesRecord record() const;
    void apply(GatesRecord record);
    void record_active_run();
    // Gate runs (gate_run.cpp).
    void swap_in_gate_store();
    void put_back_vault_store();
    void drop_run(std::string_view id);
    void consume_portal(int gate);
    void pay_completion();

    std::shared_ptr<const Links> links;  // set by `setup`; a copy of the gates shares them
    Store store{{.file_name = FILE_NAME, .max_bytes = MAX_FILE_BYTES, .parse = GatesRecord::parse}};

    // The gate run being played. While it is, `checkpoint` stands in for the game's own store,
    // and the game's store and resume record wait in `vault_save` and `vault_resume`.
    bool playing = false;
    std::string gate_id;
    int lives_left = START_LIVES;
    RunSave checkpoint;
    RunSave* vault_save = nullptr;
    Value vault_resume = Value(Value::Dictionary{});
    // A completion written but not yet paid: the run's event key and its gate. Paying takes
    // it out first, so it is credited once.
    struct CompletionDue {
        std::string run_key;
        int gate = 0;
    };
    std::optional<CompletionDue> completion_due;
};

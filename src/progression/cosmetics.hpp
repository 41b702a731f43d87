#pragma once
// The profile: the pilot's name, the shard wallet with its two at-risk pools, the crew-bank
// debt, the equipment unlock level, owned and equipped items, the ship body model and the
// achievement counters with their per-run ledger. Kept whole in "vesk-profile.json" and
// written after every change; a change whose save fails is undone.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_store.hpp"
#include "platform/value.hpp"
#include "progression/classes.hpp"
#include "progression/cosmetic_catalog.hpp"
#include "progression/mission_board.hpp"

struct AchievementCounters {
    std::int64_t kills = 0;
    std::int64_t sectors = 0;
    std::int64_t bosses = 0;
    std::int64_t banks = 0;
    bool operator==(const AchievementCounters&) const = default;
};

struct AchievementField {
    std::string_view name;
    std::int64_t AchievementCounters::*member;
};

// A model or class that a lifetime counter unlocks.
struct UnlockGoal {
    std::string_view id;
    std::int64_t AchievementCounters::*stat;
    std::int64_t target;
    std::string_view detail;
};

struct BankState {
    std::string account_id;  // "" or 32 lower-case hex digits
    std::int64_t revision = 0;
    std::int64_t total = 0;
    std::int64_t debt = 0;  // owed to the crew bank; every award repays it first
    bool operator==(const BankState&) const = default;
};

// Why `spend` refused: a failed save is not a short wallet, and the player is told which.
enum class SpendResult { spent, bad_amount, short_of_shards, not_saved };

// Everything the profile file holds. Operations copy it before a change and put the copy
// back when the save fails, so a failed save never leaves half a change.
struct ProfileFields {
    std::int64_t wallet = 0;
    std::int64_t lifetime = 0;
    std::int64_t run_at_risk = 0;
    std::int64_t duel_at_risk = 0;
    BankState bank_state;
    std::int64_t highest_level = 1;  // the equipment unlock level
    std::int64_t highest_clear = 0;
    std::string username = "Runner";
    std::string model_id = "runner";
    std::vector<std::string> owned;                            // in the order acquired
    std::map<std::string, std::string, std::less<>> equipped;  // kind to item id
    AchievementCounters achievements;
    std::vector<std::pair<std::string, AchievementCounters>> achievement_runs;  // oldest first
};

class Cosmetics : public ProfileFields {
public:
    static constexpr std::int64_t LIMIT = 2'000'000'000;
    static constexpr std::uintmax_t MAX_FILE_BYTES = 16384;
    static constexpr double NOTICE_SECONDS = 4.0;
    static constexpr std::int64_t PENALTY_PERCENT = 35;  // of the at-risk pool, lost by an early exit
    static constexpr std::size_t RUN_LEDGER_LIMIT = 64;
    static constexpr std::string_view CLASSIC_COLOR = "60eadf";
    static constexpr std::string_view DEFAULT_NAME = "Runner";
    static constexpr std::size_t NAME_LENGTH = 20;
    static constexpr double BANK_LIMIT = 1e15;  // the crew-bank link's revision and total, either sign
    static constexpr double DEBT_LIMIT = 1e12;
    // A save that failed after shards were secured is tried again this often, so a later
    // start does not charge the exit penalty on them.
    static constexpr double SAVE_RETRY_SECONDS = 2.0;
    // Clear bonus: the room time that still earns speed shards, and the flat part.
    static constexpr double ROOM_TARGET_SECONDS = 75.0;
    static constexpr double BOSS_TARGET_SECONDS = 150.0;
    static constexpr std::int64_t HEALTH_BONUS = 40;
    static constexpr std::int64_t SPEED_BONUS = 60;
    static constexpr std::int64_t ROOM_CLEAR_BONUS = 10;
    static constexpr std::int64_t BOSS_CLEAR_BONUS = 50;

    static constexpr std::array<std::string_view, 7> EQUIP_KINDS = {"palette", "halo",   "trail", "weapon",
                                                                    "ability", "bullet", "class"};
    static constexpr std::array<std::string_view, 7> EQUIP_DEFAULTS = {
        "classic",    "none",    "none", CombatItemDefs::DEFAULT_WEAPON, CombatItemDefs::DEFAULT_ABILITY,
        "rig_rounds", "standard"};

    static constexpr std::array<AchievementField, 4> ACHIEVEMENT_FIELDS{{
        {"kills", &AchievementCounters::kills},
        {"sectors", &AchievementCounters::sectors},
        {"bosses", &AchievementCounters::bosses},
        {"banks", &AchievementCounters::banks},
    }};
    static constexpr AchievementCounters ACHIEVEMENT_CAPS{500, 20, 10, 6};
    static constexpr std::array<UnlockGoal, 4> MODEL_GOALS{{
        {"orb", &AchievementCounters::kills, 100, "Defeat 100 enemies"},
        {"sentinel", &AchievementCounters::sectors, 12, "Clear 12 sectors"},
        {"warden", &AchievementCounters::bosses, 2, "Defeat 2 bosses"},
        {"lancer", &AchievementCounters::banks, 6, "Bank 6 runs"},
    }};
    static constexpr std::array<UnlockGoal, 10> CLASS_GOALS{{
        {"bloodrunner", &AchievementCounters::kills, 75, "Defeat 75 enemies"},
        {"bulwark", &AchievementCounters::banks, 3, "Bank 3 cleared runs"},
        {"ghostrunner", &AchievementCounters::sectors, 8, "Clear 8 sectors"},
        {"artificer", &AchievementCounters::bosses, 2, "Defeat 2 bosses"},
        {"vanguard", &AchievementCounters::kills, 150, "Defeat 150 enemies"},
        {"deadeye", &AchievementCounters::bosses, 5, "Defeat 5 bosses"},
        {"stormcaller", &AchievementCounters::sectors, 20, "Clear 20 sectors"},
        {"pathfinder", &AchievementCounters::banks, 5, "Bank 5 cleared runs"},
        {"siegebreaker", &AchievementCounters::kills, 500, "Defeat 500 enemies"},
        {"aegis", &AchievementCounters::bosses, 10, "Defeat 10 bosses"},
    }};

    static constexpr const auto& CATALOG = CosmeticCatalog::CATALOG;
    static constexpr const auto& SHOTS = CosmeticCatalog::SHOTS;
    static constexpr const auto& GEAR = CosmeticCatalog::GEAR;
    static constexpr const auto& CLASSES = CosmeticCatalog::CLASSES;
    static constexpr const auto& MODELS = CosmeticCatalog::MODELS;

    // Set by start-up before `load_profile`.
    bool memory_only = false;
    std::string path;

    Cosmetics();

    // == Store ==
    // Takes the profile file, else its ".bak" copy, else keeps the defaults; then charges
    // the at-risk pools a run that ended without securing them left behind. A copy that is
    // there but refused is first moved aside under a dated name, so no save overwrites it.
    void load_profile();
    // Writes the whole profile; false with one of the four save notices when a step fails.
    bool save();
    // True while a secured pool is 0 in play but not yet on disk.
    bool save_pending() const { return pending_save; }
    // Each frame: saves again every SAVE_RETRY_SECONDS while a save is pending.
    void retry_pending_save(double dt);
    Value profile_data() const;
    // The path of another store's file: every progress file lies beside the profile file.
    std::string file_beside(std::string_view file_name) const;

    // == Wallet ==
    // Repays crew-bank debt first; the rest goes to the wallet up to LIMIT. Returns the
    // shards added to the wallet (0, nothing changed, when the save fails).
    std::int64_t award(std::int64_t amount);
    // As `award`; what reaches the wallet also joins `run_at_risk` / `duel_at_risk`.
    std::int64_t award_run(std::int64_t amount);
    std::int64_t award_duel(std::int64_t amount);
    // Sets no notice for a refusal of its own; a failed save leaves the save's notice.
    SpendResult spend(std::int64_t amount);
    // The pool is 0 in play either way; false when that is not on disk yet, and the
    // profile then keeps saving until it is.
    bool secure_run();
    bool finish_duel();
    // The early-exit penalty on the run pool and the duel pool; return the shards lost.
    std::int64_t run_disconnect_penalty();
    std::int64_t disconnect_penalty();
    // The clear bonus record for the hull left and the room's clear time; changes nothing.
    static Value bonus(double health, double maximum, double seconds, bool boss_room);
    // Applies the crew bank's wallet record; false, changing nothing, for a record that
    // does not fit this profile or when the save fails.
    bool apply_bank_wallet(const Value& record);

    // == Notice ==
    void notice(std::string text);  // a non-empty text shows for NOTICE_SECONDS
    // For what loading found (a file refused, kept aside, recovered): several stores may have
    // something to say at one start, so each text waits for the ones before it to end.
    void queue_notice(std::string text);
    const std::string& notice() const { return notice_text; }
    double notice_seconds() const { return notice_left; }
    void advance_notice(double dt);
    double notice_alpha() const;  // fades over the last second

    // == Items ==
    static const CatalogEntry* item(std::string_view id) { return CosmeticCatalog::item(id); }
    bool owns(std::string_view id) const;
    // Buys the item when not owned and equips it; refused with a notice when locked or short.
    bool acquire(std::string_view id);
    void reset_look();
    std::string color() const;
    // `physics_ticks` drives the cycling rainbow style (one turn per 240 ticks).
    std::string bullet_color(std::uint64_t physics_ticks = 0) const;
    static std::string shot_color(std::string_view style, std::string_view fallback,
                                  std::uint64_t physics_ticks);

    // == Classes ==
    std::string selected_class() const;
    bool class_unlocked(std::string_view id) const;
    static bool class_unlocked_with(std::string_view id, const AchievementCounters& counters);
    std::string class_requirement(std::string_view id) const;
    static const ClassStats& class_stats(std::string_view id) { return Classes::stats(id); }
    static bool valid_class(const Value& value) {
        return value.is_string() && Classes::valid(value.as_string());
    }
    static bool valid_classes(const Value& value);  // the class pair of a duel or co-op link

    // == Name ==
    bool set_username(std::string_view text);
    static std::string clean_name(std::string_view text);

    // == Models ==
    bool model_unlocked(std::string_view id) const;
    static bool model_unlocked_with(std::string_view id, const AchievementCounters& counters);
    std::string model_requirement(std::string_view id) const;
    bool select_model(std::string_view id);

    // == Levels and achievements ==
    void record_level(std::int64_t level);
    void record_clear(std::int64_t room);
    // The run's totals so far under its key; only what grew since the last report counts.
    bool record_run_progress(std::string_view key, std::int64_t kills, std::int64_t sectors,
                             std::int64_t bosses, bool banked);
    void prime_legacy_run(std::string_view key, std::int64_t sectors, std::int64_t bosses);
    void reconcile_class_progress(const MissionBoard::Counters& counters);

    // == Checks ==
    static bool valid_integer(const Value& value);
    static bool bank_number(const Value& value, double limit = BANK_LIMIT, bool is_signed = false);
    static bool valid_bank_state(const Value& value);
    static bool valid_account_id(std::string_view id);  // "" or 32 lower-case hex digits
    static bool valid_run_key(std::string_view key);
    static bool valid_tint(std::string_view tint);
    // A peer's choices: one style or model, or the pair of a link (exactly two).
    static bool valid_bullet_style(const Value& value);
    static bool valid_bullet_styles(const Value& value);
    static bool valid_model(const Value& value);
    static bool valid_models(const Value& value);

private:
    // Applies `change`, saves, and puts every field back when the save fails.
    bool change_and_save(const std::function<void()>& change);
    // The pool to 0 and saved; a failed save is retried by `retry_pending_save`.
    bool secure_pool(std::int64_t ProfileFields::*pool);
    std::int64_t award_at_risk(std::int64_t ProfileFields::*pool, std::int64_t amount);
    // Takes the early-exit share of one at-risk pool; the notice names the reason.
    std::int64_t charge_penalty(std::int64_t ProfileFields::*pool, std::string_view reason,
                                std::string_view ending);
    bool goal_met(const UnlockGoal& goal) const;
    std::string goal_requirement(const UnlockGoal& goal) const;
    void raise_to(std::int64_t ProfileFields::*field, std::int64_t value);

    FileStore files;
    std::string notice_text;
    double notice_left = 0.0;
    std::deque<std::string> queued_notices;
    bool pending_save = false;
    double retry_left = 0.0;
};

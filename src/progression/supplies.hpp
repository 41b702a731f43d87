#pragma once
// Supplies: the stock of finite ammunition and rocket kinds, the pets owned, the choices for
// the next run and the time left on six boosters, kept in "supplies.json" beside the
// profile. In a run it hands out ammunition per trigger pull, counts boosters down while
// the run is played and keeps the defence boosters' bonuses in step with the maxima.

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
#include "progression/purchase.hpp"
#include "progression/store.hpp"

class Cosmetics;
struct Enemy;
struct Run;
struct Ship;
struct World;

struct SupplyEntry {
    std::string_view id;
    std::string_view name;
    std::string_view category;  // "ammo", "rocket", "pet", "booster"
    int level = 1;              // equipment unlock level needed
    int price = 0;              // shards per purchase
    int amount = 0;             // rounds or launches per pack, seconds per booster; 0 unlimited
    std::string_view detail;
};

class Supplies {
public:
    // == Tables ==
    static constexpr std::uintmax_t MAX_FILE_BYTES = 16384;
    static constexpr int FILE_VERSION = 1;
    static constexpr double MAX_BOOST_SECONDS = 3'600'000;
    static constexpr double SAVE_INTERVAL = 15;  // seconds of play between booster saves
    static constexpr double LARGEST_EXACT_REAL = 9'007'199'254'740'991;  // 2^53 - 1

    static constexpr std::array<SupplyEntry, 17> CATALOG{{
        {"lcb10", "LCB-10 / Standard", "ammo", 1, 0, 0, "Unlimited laser ammo / normal damage"},
        {"mcb25", "MCB-25 / Double", "ammo", 5, 140, 200, "200 trigger pulls / 2x laser damage"},
        {"mcb50", "MCB-50 / Triple", "ammo", 10, 240, 100, "100 trigger pulls / 3x laser damage"},
        {"sab50", "SAB-50 / Leech", "ammo", 10, 120, 100, "Shield damage only / reclaim 50% drained"},
        {"ucb100", "UCB-100 / Gate cache", "ammo", 1, 0, 0, "4x laser damage / earned from gate wins"},
        {"rocket_basic", "Training rockets", "rocket", 1, 0, 0, "Unlimited reloads / normal rocket damage"},
        {"plt2026", "PLT-2026 / Heavy", "rocket", 5, 90, 10, "10 launches / +25% rocket damage"},
        {"pld8", "PLD-8 / Disruptor", "rocket", 10, 110, 10, "Half damage / briefly delays enemy attacks"},
        {"pet_none", "No companion", "pet", 1, 0, 0, "No support pet / one pet at a time"},
        {"pet_collector", "PET / Collector", "pet", 5, 500, 0,
         "Collects nearby repairs / 3s wait / no damage"},
        {"pet_mender", "PET / Mender", "pet", 10, 750, 0, "1 HP every 8s / between waves / no damage"},
        {"dmg_b01", "DMG-B01 booster", "booster", 5, 180, 600, "+10% PvE damage / 10 active minutes"},
        {"shd_b01", "SHD-B01 booster", "booster", 5, 160, 600, "+25% shield recharge / 10 active minutes"},
        {"xp_b01", "XP-B01 booster", "booster", 5, 180, 600, "+20% Pilot XP / 10 active minutes"},
        {"hon_b01", "HON-B01 booster", "booster", 5, 180, 600, "+20% honor / 10 active minutes"},
        {"shield_b01", "SHIELD-B01 booster", "booster", 5, 180, 600,
         "+25% shield capacity / host team stats"},
        {"hp_b01", "HP-B01 booster", "booster", 5, 180, 600, "+25% max hull / host team stats"},
    }};
    static constexpr std::array<std::string_view, 6> STOCK_IDS = {"mcb25",  "mcb50",   "sab50",
                                                                  "ucb100", "plt2026", "pld8"};
    static constexpr std::array<std::pair<std::string_view, double>, 6> BOOST_FACTORS{{
        {"dmg_b01", 1.1},
        {"shd_b01", 1.25},
        {"xp_b01", 1.2},
        {"hon_b01", 1.2},
        {"shield_b01", 1.25},
        {"hp_b01", 1.25},
    }};
    static constexpr std::array<std::string_view, BOOST_FACTORS.size()> BOOSTER_IDS = [] {
        std::array<std::string_view, BOOST_FACTORS.size()> ids{};
        for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = BOOST_FACTORS[i].first;
        return ids;
    }();
    // In hotkey and cycle order.
    static constexpr std::array<std::string_view, 5> COMBAT_AMMO = {"lcb10", "mcb25", "mcb50", "sab50",
                                                                    "ucb100"};
    static constexpr std::array<std::string_view, COMBAT_AMMO.size()> AMMO_SHORT = {"LCB", "M25", "M50",
                                                                                    "SAB", "X4"};
    // Pets: the orbit around the ship, the collector's reach and the two pets' work and waits.
    static constexpr double PET_ORBIT = 48;        // units from the ship
    static constexpr double PET_ORBIT_TURN = 0.8;  // radians per second of clock time
    static constexpr double PET_FOLLOW = 5;        // the pet closes 1 - e^(-5 dt) of its gap each step
    static constexpr double COLLECTOR_RANGE = 150;
    static constexpr double COLLECTOR_REACH = 18;
    static constexpr double COLLECTOR_HEAL = 16;
    static constexpr double COLLECTOR_WAIT = 3;
    static constexpr double MENDER_HEAL = 1;
    static constexpr double MENDER_WAIT = 8;
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> SELECTION_DEFAULTS{{
        {"ammo", "lcb10"},
        {"rocket", "rocket_basic"},
        {"pet", "pet_none"},
    }};

    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> FILTERS{{
        {"all", "ALL"},
        {"ammo", "AMMO"},
        {"rocket", "ROCKETS"},
        {"booster", "BOOSTERS"},
    }};
    static constexpr std::string_view STORAGE_FULL = "Booster time storage is full";
    static constexpr std::string_view GATE_AMMO_ONLY = "Complete an Alpha, Beta or Gamma gate for UCB-100";
    static constexpr std::string_view NOT_ENOUGH_SHARDS = "Not enough shards";
    static constexpr std::string_view WALLET_NOT_SAVED = "Could not save shards / nothing bought";
    static constexpr std::string_view STOCK_FULL = "Stock storage is full";
    static constexpr std::string_view NOT_SAVED = "Could not save supplies";
    static constexpr std::string_view REFUNDED = "Could not save supplies / purchase refunded";
    // The shards are back in memory; the profile's next save writes them.
    static constexpr std::string_view REFUND_NOT_SAVED =
        "Could not save supplies / purchase refunded, profile not saved yet";
    static constexpr Purchase::Refusals REFUSALS{NOT_ENOUGH_SHARDS, WALLET_NOT_SAVED, NOT_SAVED, REFUNDED,
                                                 REFUND_NOT_SAVED};

    static constexpr std::array<std::string_view, SELECTION_DEFAULTS.size()> CATEGORIES = [] {
        std::array<std::string_view, SELECTION_DEFAULTS.size()> categories{};
        for (std::size_t i = 0; i < categories.size(); ++i) categories[i] = SELECTION_DEFAULTS[i].first;
        return categories;
    }();

    std::string path;
    std::map<std::string, std::int64_t, std::less<>> stock;    // the six stock ids; not capped
    std::vector<std::string> owned{"pet_none"};                // pets
    std::map<std::string, std::string, std::less<>> selected;  // "ammo", "rocket", "pet" for the next run
    std::map<std::string, double, std::less<>> boosters;       // seconds left, 0..MAX_BOOST_SECONDS
    bool dirty = false;
    double save_timer = 0.0;  // seconds of play since the last good save
    // The pet in a run; neither is saved, so the pet flies on from where it last was.
    double pet_timer = 0.0;  // seconds until the pet may act again
    Vec2 pet_pos{};          // zero until the pet is first placed
    std::string filter = "all";

    // Where the player's notices about buying go (the hangar's notice line); a store made
    // without one tells nobody.
    using Tell = std::function<void(std::string text)>;

    explicit Supplies(Tell tell = [](std::string) {});

    // The parts of the game the supplies work with, handed in once by the game.
    struct Links {
        Cosmetics& profile;
        Run& run;
        Ship& ship;
        World& world;
        // Seconds the game has been shown; the pet orbits by it.
        std::function<double()> clock;
        // Ammunition is chosen in play only.
        std::function<bool()> playing;
        // The run's notice line, for a refused ammunition choice.
        std::function<void(std::string text)> run_notice;
        // The host owns a co-op guest's hull and shield.
        std::function<bool()> coop_guest;
        // On a co-op guest: the stock the host sent last; null elsewhere.
        std::function<const Value*()> shared_stock;
        // In any co-op run the guest ship's own ammunition (slot 1); null outside co-op.
        std::function<std::string*()> guest_ammo;
    };

    // == Store ==
    // Loads the file (or its ".bak") unless the profile is memory-only; a refused copy is kept
    // aside under a dated name and the profile's notice says so.
    void setup(Links game);
    // Creates the folder and writes the file atomically.
    bool save();
    Value profile_data() const;
    static bool valid(const Value& data);
    // As `valid`; a refused file leaves the key and why in `reason`.
    static bool valid(const Value& data, std::string& reason);
    // The file's bytes as `setup` takes them: within the cap, one JSON value, passing `valid`.
    static std::optional<Value> parse(ByteView bytes, std::string& reason);
    static bool valid_stock(const Value& count);
    static const SupplyEntry* item(std::string_view id);
    // The pets, or the other entries of `filter`'s category, in catalogue order.
    std::vector<const SupplyEntry*> filtered(bool pets_only = false) const;

    // == Buying ==
    // Selects an entry, buying it first when needed (a booster always, a pet not owned, a
    // finite kind out of stock or with `buy_only`); a failed save puts everything back and
    // refunds the price.
    bool activate(std::string_view id, bool buy_only = false);
    // Adds units to a stock id and saves; false with nothing changed when the count would
    // overflow or the save fails.
    bool award(std::string_view id, std::int64_t amount);

    // == Ammunition ==
    // The id for one trigger pull ("ammo") or launch ("rocket"); a stocked kind loses a unit,
    // an empty one switches the run to the free kind.
    std::string take(std::string_view category);
    static double ammo_factor(std::string_view id);
    static std::string_view ammo_color(std::string_view id);
    // A leech hit drains the enemy's shield only; half of it refills the ship's shield.
    void leech(Enemy& enemy, double amount);
    // A player slot, or the local player's: slot 1 on a co-op guest, else slot 0.
    static constexpr int LOCAL_SLOT = -1;
    // A slot's ammunition: in co-op slot 1 is the guest ship's own, any other the run loadout's.
    std::string combat_ammo(int slot = LOCAL_SLOT) const;
    // A co-op guest counts the stock the host shares; everyone else their own.
    std::int64_t ammo_stock(std::string_view id) const;
    // The kind at a hotkey index when it is free or stocked, else "lcb10".
    std::string resolve_ammo(int index) const;
    // In play only; an empty kind is refused with a run notice and the choice stays.
    bool select_combat_ammo(int index, int slot = LOCAL_SLOT);
    // The slot's next stocked kind after its current one, passing through "lcb10".
    void cycle_ammo(int slot = LOCAL_SLOT);
    static Rect2 ammo_rect(int index);  // the HUD strip's cell

    // == Boosters ==
    double booster_factor(std::string_view id) const;
    // "%dh %02dm" from an hour on, else "%02d:%02d", of the time left rounded up.
    std::string booster_time(std::string_view id) const;
    // Re-bases the hull and shield boosters on the unboosted maxima, so repeated calls
    // never stack them.
    void sync_defense_boosters();
    void tick_boosters(double dt);
    // Each fixed step of a played run: boosters, then the pet.
    void tick(double dt);
    // The collector fetches a repair in reach, the mender patches the hull between waves.
    void tick_pet(double dt);
    // The pet of the running run's loadout, "pet_none" without one.
    std::string run_pet() const;

private:
    static bool is_stock_id(std::string_view id);
    // Why `activate` refuses an entry before anything is paid (its notice), or nothing.
    std::optional<std::string> refusal(const SupplyEntry& entry, bool buying) const;
    // Step 5 of `activate`: whether this activation buys rather than only selects.
    bool needs_purchase(const SupplyEntry& entry, bool buy_only) const;
    // Puts a bought entry into the store and selects it where that applies.
    void take_delivery(const SupplyEntry& entry, bool bought, bool buy_only);
    static std::string done_notice(const SupplyEntry& entry, bool buy_only);
    // The co-op guest ship's ammunition when the slot is the guest's in a co-op run; null
    // when the slot's choice is the run loadout's.
    std::string* guest_ammo(int slot) const;
    // What the player is told when `activate` could not buy.

    std::shared_ptr<const Links> links;  // set by `setup`; a copy of the store shares them
    Tell tell;
    Store store;
    Value::Dictionary unknown_members;  // a later build's, written back as read (Store::unknown_members)
};

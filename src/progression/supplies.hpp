#pragma once
// Supplies: the stock of finite ammunition and rocket kinds, the pets owned, the choices for
// the next run and the time left on six boosters, kept in "supplies.json" beside the
// profile. In a run it hands out ammunition per trigger pull, counts boosters down while
// the run is played and keeps the defence boosters' bonuses in step with the maxima.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_store.hpp"
#include "platform/input_event.hpp"
#include "platform/value.hpp"

class Main;
struct Enemy;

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
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> SELECTION_DEFAULTS{{
        {"ammo", "lcb10"},
        {"rocket", "rocket_basic"},
        {"pet", "pet_none"},
    }};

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
    std::string filter = "all";

    Supplies();

    // == Store ==
    void setup(Main& game);
    bool save();
    Value profile_data() const;
    static bool valid(const Value& data);
    // As `valid`; a refused file leaves the key and why in `reason`.
    static bool valid(const Value& data, std::string& reason);
    static bool valid_stock(const Value& count);
    static const SupplyEntry* item(std::string_view id);

    // == Ammunition ==
    // The id for one trigger pull ("ammo") or launch ("rocket"); a stocked kind loses a unit,
    // an empty one switches the run to the free kind.
    std::string take(std::string_view category);
    static double ammo_factor(std::string_view id);
    static std::string_view ammo_color(std::string_view id);
    // A leech hit drains the enemy's shield only; half of it refills the ship's shield.
    void leech(Enemy& enemy, double amount);
    std::string combat_ammo() const;
    std::int64_t ammo_stock(std::string_view id) const;
    bool combat_input(const InputEvent& event);

    // == Boosters ==
    double booster_factor(std::string_view id) const;
    // Re-bases the hull and shield boosters on the unboosted maxima, so repeated calls
    // never stack them.
    void sync_defense_boosters();
    void tick_boosters(double dt);
    // Each fixed step of a played run.
    void tick(double dt);

private:
    static bool is_stock_id(std::string_view id);

    Main* g = nullptr;
    FileStore files;
};

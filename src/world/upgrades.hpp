#pragma once
// The 24 upgrades: their tables by kind, what each install does and whether it still would,
// the offers drawn from them, the rig modifiers a run grows through them, and the geometry of
// the upgrade screen's offer cards. The screen's operations (choosing, storing, the paid
// reroll) are the game object's.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/value.hpp"

class Rng;
struct Run;
struct Ship;

// What the upgrade rules need of the progression around the run, read by the game when it
// calls them.
struct UpgradeFactors {
    double speed_limit = 0.0;   // the hangar's top speed for the run's ship and class
    double slipstream = 0.0;    // the pilot skill's bonus in percent: it lowers the dash floor
    double hull_booster = 1.0;  // the factors of the "hp_b01" and "shield_b01" boosters
    double shield_booster = 1.0;
};

// One rig modifier: its default, its bounds and the change one install of its upgrade makes
// (kind FIRST_RIG_KIND + its index). Shield recovery lowers its key, every other raises.
// The rig modifiers, in the order of the rig table; files carry each by its key.
enum class Rig : int {
    crit,
    velocity,
    caliber,
    recharge,
    shield_wait,
    magnet,
    healing,
    kill_heal,
    power,
    range,
    deploy,
    grace
};

struct RigKey {
    Rig id;
    std::string_view key;
    double default_value;
    double low;
    double high;
    double step;
};

class Upgrades {
public:
    // The upgrade kinds: rows of the upgrade tables. Checkpoints store offers and installs as
    // these whole numbers, so a kind never changes its number.
    static constexpr int OVERCLOCK = 0;
    static constexpr int HEAVY_ROUNDS = 1;
    static constexpr int FIELD_REPAIR = 2;  // always offered, and placed first
    static constexpr int GHOST_DRIVE = 3;
    static constexpr int SPLIT_SHOT = 4;
    static constexpr int PIERCING = 5;
    static constexpr int RICOCHET = 6;
    static constexpr int SIPHON_ROUNDS = 7;
    static constexpr int RUNNER_BOOTS = 8;
    static constexpr int ABILITY_CAPACITOR = 9;
    static constexpr int SHIELD_MATRIX = 10;
    static constexpr int LAYERED_ARMOR = 11;
    // From here on each kind raises (or lowers) one rig modifier: RIG[kind - FIRST_RIG_KIND].
    static constexpr int CRITICAL_CORE = 12;
    static constexpr int RAIL_ACCELERATOR = 13;
    static constexpr int PLASMA_CALIBER = 14;
    static constexpr int RAPID_RECHARGE = 15;
    static constexpr int SHIELD_RECOVERY = 16;
    static constexpr int SALVAGE_MAGNET = 17;
    static constexpr int MED_GEL = 18;
    static constexpr int HUNTER_PROTOCOL = 19;
    static constexpr int POWER_AMPLIFIER = 20;
    static constexpr int AREA_LENS = 21;
    static constexpr int DEPLOY_EXTENDER = 22;
    static constexpr int PHASE_BUFFER = 23;
    static constexpr int COUNT = 24;
    static constexpr int FIRST_RIG_KIND = CRITICAL_CORE;
    static constexpr std::size_t OFFER_COUNT = 3;
    static constexpr std::size_t INSTALLED_LIMIT = 80;  // the oldest install is forgotten first
    static constexpr double EPSILON = 0.00001;
    static constexpr int REROLL_BASE_PRICE = 5;
    static constexpr int REROLL_PRICE_STEP = 30;
    // The most armor a ship reaches (Layered armor stops here); a checkpoint holding more is refused.
    static constexpr double ARMOR_CAP = 0.4;

    static constexpr std::array<RigKey, 12> RIG{{
        {Rig::crit, "crit", 0.0, 0.0, 0.5, 0.1},
        {Rig::velocity, "velocity", 1.0, 1.0, 2.0, 0.2},
        {Rig::caliber, "caliber", 1.0, 1.0, 2.0, 0.2},
        {Rig::recharge, "recharge", 1.0, 1.0, 2.0, 0.25},
        {Rig::shield_wait, "shield_wait", 5.0, 2.0, 5.0, -0.5},
        {Rig::magnet, "magnet", 28.0, 28.0, 128.0, 25.0},
        {Rig::healing, "healing", 1.0, 1.0, 2.0, 0.25},
        {Rig::kill_heal, "kill_heal", 0.0, 0.0, 1.5, 0.5},
        {Rig::power, "power", 1.0, 1.0, 2.0, 0.25},
        {Rig::range, "range", 1.0, 1.0, 1.8, 0.2},
        {Rig::deploy, "deploy", 1.0, 1.0, 2.0, 0.25},
        {Rig::grace, "grace", 0.72, 0.72, 1.2, 0.12},
    }};

    // The upgrade tables by kind: name, the player level that unlocks it, what it does.
    static const std::vector<std::string> NAMES;
    static const std::vector<int> LEVELS;
    static const std::vector<std::string> DETAILS;
    // The rig modifiers' defaults (key -> real) and bounds (key -> (low, high)).
    static const Value RIG_DEFAULTS;
    static const Value RIG_LIMITS;

    static constexpr bool rig_in_order() {
        for (std::size_t i = 0; i < RIG.size(); ++i)
            if (static_cast<std::size_t>(RIG[i].id) != i) return false;
        return true;
    }
    static constexpr const RigKey& rig_row(Rig id) { return RIG[static_cast<std::size_t>(id)]; }
    // The run's value of a rig modifier, its default while no upgrade has changed it.
    static double rig(const Run& run, Rig id);
    static void set_rig(Run& run, Rig id, double value);
    // key -> default (a real), and key -> (low, high).
    static Value rig_defaults();
    static Value rig_limits();
    // Offer card `index` of `count`: 300 wide with 20 px gaps, centred on the canvas.
    static Rect2 offer_card(int index, int count);

    // Whether an install of `kind` is unlocked and would still change the ship or the run.
    static bool has_effect(const Run& run, const Ship& ship, const UpgradeFactors& factors, int kind);
    static void apply(Run& run, Ship& ship, const UpgradeFactors& factors, int kind);
    // The kinds that still have an effect, in kind order.
    static std::vector<int> pool(const Run& run, const Ship& ship, const UpgradeFactors& factors);
    // Keeps the offers that still apply and draws the rest; Field repair leads while it applies.
    static void refresh_offers(Run& run, const Ship& ship, Rng& rng, const UpgradeFactors& factors);
    // A new set for a reroll: Field repair, then kinds not among `previous` while two are left.
    static void roll_offers(Run& run, const Ship& ship, Rng& rng, const UpgradeFactors& factors,
                            const std::vector<int>& previous);
    static int reroll_cost(const Run& run);
};

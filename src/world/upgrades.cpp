// The 24 upgrades: their tables, the offer rules and the effect of every install. The
// upgrade screen stands the world still (the world step runs only in "playing"), so nothing
// here races a tick.

#include "world/upgrades.hpp"

#include <algorithm>

#include "platform/rng.hpp"
#include "progression/classes.hpp"
#include "progression/hangar.hpp"
#include "world/damage_rewards.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"

// NAMES, LEVELS and DETAILS run in parallel and are indexed by kind, so an entry keeps the same
// position in all three: kind 4 is "Split shot", unlocked at player level 4, "Add two angled
// shots".
const std::vector<std::string> Upgrades::NAMES = {
    "Overclock",       "Heavy rounds",    "Field repair",    "Ghost drive",      "Split shot",
    "Piercing",        "Ricochet",        "Siphon rounds",   "Runner boots",     "Ability capacitor",
    "Shield matrix",   "Layered armor",   "Critical core",   "Rail accelerator", "Plasma caliber",
    "Rapid recharge",  "Shield recovery", "Salvage magnet",  "Med gel",          "Hunter protocol",
    "Power amplifier", "Area lens",       "Deploy extender", "Phase buffer"};
const std::vector<int> Upgrades::LEVELS = {1, 1, 1, 2, 4, 5, 6, 7, 2, 3, 2, 5,
                                           3, 2, 4, 3, 4, 2, 3, 6, 4, 5, 5, 6};
// These texts are written by hand, not built from the rules. A changed step or cap in apply, RIG
// or ARMOR_CAP needs its text changed too: "+8% hull protection / max 40%" repeats the 0.08 step
// and the 0.4 cap.
const std::vector<std::string> Upgrades::DETAILS = {"Fire 22% faster",
                                                    "+7 damage per round",
                                                    "+25 max hull and repair 40",
                                                    "Dash recharges 25% faster",
                                                    "Add two angled shots",
                                                    "Rounds pass through one target",
                                                    "Shots bounce off cover once",
                                                    "Restore 0.25 HP per hit",
                                                    "Move 15% faster",
                                                    "Ability recharges 25% faster",
                                                    "+30 shield / recharge after 5s",
                                                    "+8% hull protection / max 40%",
                                                    "+10% critical chance / 1.75x hit",
                                                    "+20% projectile speed / max 2x",
                                                    "+20% projectile size / max 2x",
                                                    "+25% shield regen / max 2x",
                                                    "Shield starts 0.5s sooner",
                                                    "Collect repairs from farther",
                                                    "+25% repairs / lifesteal cap 1.25x",
                                                    "Heal 0.5 HP per kill / max 1.5",
                                                    "+25% ability damage / max 2x",
                                                    "+20% ability range / max 1.8x",
                                                    "+25% deploy lifetime / max 2x",
                                                    "+0.12s protection after damage"};
// Both tables are built during static initialization. They read only RIG, which is constexpr and
// therefore ready before any such initializer runs.
const Value Upgrades::RIG_DEFAULTS = Upgrades::rig_defaults();
const Value Upgrades::RIG_LIMITS = Upgrades::rig_limits();

namespace {
// The floors are shared by has_effect and apply, so an upgrade leaves the pool just when apply has
// reached its limit. The first is an absolute interval; the other two are multiples of the class's
// own dash and cooldown stats.
constexpr double FIRE_INTERVAL_FLOOR = 0.07;
constexpr double DASH_FLOOR_FACTOR = 0.45;
constexpr double PULSE_FLOOR_FACTOR = 2.5;

bool contains(const std::vector<int>& list, int kind) {
    return std::find(list.begin(), list.end(), kind) != list.end();
}

void remove_kind(std::vector<int>& list, int kind) { std::erase(list, kind); }

// Draws kinds from the pool, one uniform index each, until `wanted` are chosen.
void draw_into(Rng& rng, std::vector<int>& chosen, std::vector<int> pool, std::size_t wanted) {
    // Drawing without replacement: `wanted` is the final size of `chosen`, not the number of
    // draws, so {2} with wanted 3 draws twice. A pool that runs dry leaves the list shorter.
    // Callers take the already chosen kinds out of the pool first, or a kind could appear twice.
    while (chosen.size() < wanted && !pool.empty()) {
        // The loop condition has ruled out an empty pool, so the upper bound here is at least 0.
        const auto index =
            static_cast<std::size_t>(rng.randi_range(0, static_cast<std::int64_t>(pool.size()) - 1));
        chosen.push_back(pool[index]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

// Slipstream is a percentage taken off the floor: a class dash of 2.0 with slipstream 10 gives
// 0.45 * 2.0 * 0.9 = 0.81.
double dash_cooldown_floor(const Run& run, const UpgradeFactors& factors) {
    return DASH_FLOOR_FACTOR * Classes::stats(run.run_class).dash * (1.0 - factors.slipstream / 100.0);
}
}  // namespace

// ---- Rig tables and screen geometry ----

static_assert(Upgrades::rig_in_order(), "the rig table lists the modifiers in the order of Rig");

Value Upgrades::rig_defaults() {
    Value::Dictionary record;
    for (const RigKey& row : RIG) record.set(std::string(row.key), Value(row.default_value));
    return Value(std::move(record));
}

// Each pair of bounds is packed into a Vec2, with x as the low bound and y as the high one.
Value Upgrades::rig_limits() {
    Value::Dictionary record;
    for (const RigKey& row : RIG) record.set(std::string(row.key), Value(Vec2{row.low, row.high}));
    return Value(std::move(record));
}

// Cards sit 320 apart, 300 of card and 20 of gap; the + 20 takes off the gap after the last card.
// Three cards start at (1280 - 960 + 20) / 2 = 170, then 490 and 810, and the last ends at 1110,
// leaving 170 on both sides.
Rect2 Upgrades::offer_card(int index, int count) {
    return {(1280.0 - 320.0 * count + 20.0) / 2.0 + 320.0 * index, 285.0, 300.0, 280.0};
}

// A missing key or a stored value that is not a number reads as the default, so a run needs no
// entries until an upgrade writes one.
double Upgrades::rig(const Run& run, Rig id) {
    const RigKey& row = rig_row(id);
    const Value* value = run.rig_mods.get(row.key);
    return value && value->is_number() ? value->as_float() : row.default_value;
}

// Stores the value as given, with no check against the row's bounds; apply clamps before it calls
// this.
void Upgrades::set_rig(Run& run, Rig id, double value) {
    run.rig_mods.set(std::string(rig_row(id).key), Value(value));
}

// ---- What each kind does and whether it still would ----

bool Upgrades::has_effect(const Run& run, const Ship& ship, const UpgradeFactors& factors, int kind) {
    // The range test comes first because LEVELS is indexed by kind in the same condition.
    if (kind < 0 || kind >= Upgrades::COUNT || LEVELS[kind] > run.player_level) return false;
    // Repeated fractional steps can land a rounding error short of a cap. The margin keeps such a
    // remainder from counting as room for another install.
    constexpr double E = Upgrades::EPSILON;
    switch (kind) {
        case Upgrades::OVERCLOCK:
            return ship.fire_interval > FIRE_INTERVAL_FLOOR + E;
        case Upgrades::GHOST_DRIVE:
            return ship.dash_cooldown > dash_cooldown_floor(run, factors) + E;
        case Upgrades::SPLIT_SHOT:
            return !ship.split_shot;
        case Upgrades::PIERCING:
            return !ship.piercing;
        case Upgrades::RICOCHET:
            return !ship.ricochet;
        case Upgrades::SIPHON_ROUNDS:
            return !ship.siphon;
        case Upgrades::RUNNER_BOOTS:
            return ship.move_speed < factors.speed_limit - E;
        case Upgrades::ABILITY_CAPACITOR:
            return ship.pulse_cooldown > PULSE_FLOOR_FACTOR * Classes::stats(run.run_class).cooldown + E;
        case Upgrades::SHIELD_MATRIX:
            // The cap applies to the shield without the booster's share: a maximum of 130 with a
            // bonus of 30 is compared as 100.
            return ship.max_shield - ship.booster_shield_bonus < Hangar::SHIELD_CAP - E;
        case Upgrades::LAYERED_ARMOR:
            return ship.armor < Upgrades::ARMOR_CAP - E;
        default:
            break;
    }
    if (kind < Upgrades::FIRST_RIG_KIND) return true;  // Heavy rounds and Field repair never run out
    const RigKey& row = Upgrades::RIG[kind - Upgrades::FIRST_RIG_KIND];
    const double value = rig(run, row.id);
    // The sign of the step picks the bound that matters. Shield recovery steps by -0.5 from 5.0
    // down to 2.0, so it has room for six installs; the rising modifiers are tested against their
    // high bound.
    const bool room_left = row.step > 0 ? value < row.high - E : value > row.low + E;
    if (!room_left) return false;
    // Room in the table is not enough: these kinds also depend on the ship having a shield or on
    // the run's ability. An ability missing from these lists gets Power amplifier and Area lens
    // but not Deploy extender.
    switch (kind) {
        case Upgrades::RAPID_RECHARGE:
        case Upgrades::SHIELD_RECOVERY:
            return ship.max_shield > 0.0;
        case Upgrades::POWER_AMPLIFIER:
            return run.run_ability != "scrambler";
        case Upgrades::AREA_LENS:
            return run.run_ability != "nanites" && run.run_ability != "shardfan";
        case Upgrades::DEPLOY_EXTENDER:
            return run.run_ability == "mines" || run.run_ability == "turret";
        default:
            return true;
    }
}

// Does not consult has_effect, so unlock level and remaining room are for the caller to check. An
// install at its cap is still recorded in run.upgrades.
void Upgrades::apply(Run& run, Ship& ship, const UpgradeFactors& factors, int kind) {
    switch (kind) {
        case Upgrades::OVERCLOCK:
            // Each install shortens the interval to 78% until the floor holds it: 0.2 goes to
            // 0.156, 0.122, 0.095, 0.074 and then 0.07.
            ship.fire_interval = std::max(FIRE_INTERVAL_FLOOR, ship.fire_interval * 0.78);
            break;
        case Upgrades::HEAVY_ROUNDS:
            ship.damage += 7.0;
            break;
        // The booster's extra hull is tracked apart from the plain 25: a factor of 1.2 gives 30
        // hull, of which 5 go to booster_hull_bonus. The maximum rises before heal is called, so
        // the repair works with the new one.
        case Upgrades::FIELD_REPAIR: {
            const double gain = 25.0 * factors.hull_booster;
            ship.max_hull += gain;
            ship.booster_hull_bonus += gain - 25.0;
            DamageRewards::heal(ship, run, 40.0);
            break;
        }
        case Upgrades::GHOST_DRIVE:
            ship.dash_cooldown = std::max(dash_cooldown_floor(run, factors), ship.dash_cooldown * 0.75);
            break;
        case Upgrades::SPLIT_SHOT:
            ship.split_shot = true;
            break;
        case Upgrades::PIERCING:
            ship.piercing = true;
            break;
        case Upgrades::RICOCHET:
            ship.ricochet = true;
            break;
        case Upgrades::SIPHON_ROUNDS:
            ship.siphon = true;
            break;
        case Upgrades::RUNNER_BOOTS:
            ship.move_speed = std::min(factors.speed_limit, ship.move_speed * 1.15);
            break;
        case Upgrades::ABILITY_CAPACITOR:
            ship.pulse_cooldown = std::max(PULSE_FLOOR_FACTOR * Classes::stats(run.run_class).cooldown,
                                           ship.pulse_cooldown * 0.75);
            break;
        // The old booster share is taken off before the 30 is added and then worked out afresh, so
        // the booster never compounds. With factor 1.2, a maximum of 36 holding a bonus of 6
        // becomes base 60, bonus 12 and maximum 72, if the cap allows 60. The shield is also
        // refilled.
        case Upgrades::SHIELD_MATRIX: {
            const double base =
                std::min(Hangar::SHIELD_CAP, ship.max_shield - ship.booster_shield_bonus + 30.0);
            ship.booster_shield_bonus = base * (factors.shield_booster - 1.0);
            ship.max_shield = base + ship.booster_shield_bonus;
            ship.shield = ship.max_shield;
            break;
        }
        case Upgrades::LAYERED_ARMOR:
            ship.armor = std::min(Upgrades::ARMOR_CAP, ship.armor + 0.08);
            break;
        default:
            // An unknown kind returns here, before it can reach the install list below.
            if (kind < Upgrades::FIRST_RIG_KIND || kind >= Upgrades::COUNT) return;
            const RigKey& row = Upgrades::RIG[kind - Upgrades::FIRST_RIG_KIND];
            // The clamp handles both directions of step. Magnet goes 28, 53, 78, 103, 128 and
            // stays there.
            set_rig(run, row.id, std::clamp(rig(run, row.id) + row.step, row.low, row.high));
            break;
    }
    run.upgrades.push_back(kind);
    // Only the record is trimmed, from the front; the effects of forgotten installs remain on the
    // ship and in rig_mods.
    if (run.upgrades.size() > Upgrades::INSTALLED_LIMIT)
        run.upgrades.erase(run.upgrades.begin(),
                           run.upgrades.end() - static_cast<std::ptrdiff_t>(Upgrades::INSTALLED_LIMIT));
}

std::vector<int> Upgrades::pool(const Run& run, const Ship& ship, const UpgradeFactors& factors) {
    std::vector<int> pool;
    for (int kind = 0; kind < Upgrades::COUNT; ++kind)
        if (has_effect(run, ship, factors, kind)) pool.push_back(kind);
    return pool;
}

// ---- Offers ----

void Upgrades::refresh_offers(Run& run, const Ship& ship, Rng& rng, const UpgradeFactors& factors) {
    std::vector<int> pool = Upgrades::pool(run, ship, factors);
    std::vector<int> kept;
    // Offers that lost their effect and repeats drop out, while the rest keep their order on the
    // screen.
    for (int kind : run.offers)
        if (contains(pool, kind) && !contains(kept, kind)) kept.push_back(kind);
    // Reopening the screen never gives a free new set: a full, still valid set stays.
    if (kept == run.offers && kept.size() == std::min(Upgrades::OFFER_COUNT, pool.size())) return;
    if (contains(pool, Upgrades::FIELD_REPAIR) && !contains(kept, Upgrades::FIELD_REPAIR))
        kept.insert(kept.begin(), Upgrades::FIELD_REPAIR);
    // Kept kinds leave the pool so that the draw cannot repeat them. If offers {2, 4, 9} lose 4,
    // then 2 and 9 stay and one new kind follows them.
    for (int kind : kept) remove_kind(pool, kind);
    draw_into(rng, kept, std::move(pool), Upgrades::OFFER_COUNT);
    run.offers = std::move(kept);
}

void Upgrades::roll_offers(Run& run, const Ship& ship, Rng& rng, const UpgradeFactors& factors,
                           const std::vector<int>& previous) {
    // Overwrites run.offers before `previous` is read, so the caller must pass a separate copy of
    // the old set and not run.offers itself.
    run.offers = {Upgrades::FIELD_REPAIR};
    std::vector<int> pool = Upgrades::pool(run, ship, factors);
    remove_kind(pool, Upgrades::FIELD_REPAIR);
    std::vector<int> unseen;
    for (int kind : pool)
        if (!contains(previous, kind)) unseen.push_back(kind);
    // Two cards are needed beside Field repair. With pool {4, 5, 9} and previous {2, 4, 5} only 9
    // is unseen, so the draw falls back to all three and old kinds may return.
    if (unseen.size() >= 2) pool = std::move(unseen);
    // Counts Field repair as the 1. It is computed before the call because the pool is moved from
    // there.
    const std::size_t wanted = 1 + std::min<std::size_t>(2, pool.size());
    draw_into(rng, run.offers, std::move(pool), wanted);
}

// The price grows in a straight line with the rerolls counted in the run: 5, 35, 65.
int Upgrades::reroll_cost(const Run& run) {
    return Upgrades::REROLL_BASE_PRICE + Upgrades::REROLL_PRICE_STEP * run.run_rerolls;
}

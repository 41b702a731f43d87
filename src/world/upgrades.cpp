// The 24 upgrades: their tables, the offer rules, the paid reroll and the effect of every
// install. The upgrade screen stands the world still (the world step runs only in
// "playing"), so nothing here races a tick.

#include "world/upgrades.hpp"

#include <algorithm>
#include <cstdio>

#include "core/main.hpp"
#include "world/run_save.hpp"
#include "presentation/run_screens.hpp"
#include "progression/classes.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_skills.hpp"
#include "progression/purchase.hpp"
#include "progression/supplies.hpp"

const std::vector<std::string> Main::UPGRADE_NAMES = {
    "Overclock",       "Heavy rounds",    "Field repair",    "Ghost drive",      "Split shot",
    "Piercing",        "Ricochet",        "Siphon rounds",   "Runner boots",     "Ability capacitor",
    "Shield matrix",   "Layered armor",   "Critical core",   "Rail accelerator", "Plasma caliber",
    "Rapid recharge",  "Shield recovery", "Salvage magnet",  "Med gel",          "Hunter protocol",
    "Power amplifier", "Area lens",       "Deploy extender", "Phase buffer"};
const std::vector<int> Main::UPGRADE_LEVELS = {1, 1, 1, 2, 4, 5, 6, 7, 2, 3, 2, 5,
                                               3, 2, 4, 3, 4, 2, 3, 6, 4, 5, 5, 6};
const std::vector<std::string> Main::UPGRADE_DETAILS = {"Fire 22% faster",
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
const Value Main::RIG_DEFAULTS = Upgrades::rig_defaults();
const Value Main::RIG_LIMITS = Upgrades::rig_limits();

namespace {
constexpr double FIRE_INTERVAL_FLOOR = 0.07;
constexpr double DASH_FLOOR_FACTOR = 0.45;
constexpr double PULSE_FLOOR_FACTOR = 2.5;

bool contains(const std::vector<int>& list, int kind) {
    return std::find(list.begin(), list.end(), kind) != list.end();
}

void remove_kind(std::vector<int>& list, int kind) { std::erase(list, kind); }

// Draws kinds from the pool, one uniform index each, until `wanted` are chosen.
void draw_into(Rng& rng, std::vector<int>& chosen, std::vector<int> pool, std::size_t wanted) {
    while (chosen.size() < wanted && !pool.empty()) {
        const auto index =
            static_cast<std::size_t>(rng.randi_range(0, static_cast<std::int64_t>(pool.size()) - 1));
        chosen.push_back(pool[index]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

double dash_cooldown_floor(const Main& g) {
    const double slipstream = PilotSkills::bonus(PilotSkills::run_ranks(g.run), "slipstream");
    return DASH_FLOOR_FACTOR * Classes::stats(g.run.run_class).dash * (1.0 - slipstream / 100.0);
}

std::string format_count(const char* pattern, int count) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, count);
    return text;
}
}  // namespace

// ---- Rig tables and screen geometry ----

const RigKey* Upgrades::rig_key(std::string_view key) {
    for (const RigKey& row : RIG)
        if (row.key == key) return &row;
    return nullptr;
}

Value Upgrades::rig_defaults() {
    Value::Dictionary record;
    for (const RigKey& row : RIG) record.set(std::string(row.key), Value(row.default_value));
    return Value(std::move(record));
}

Value Upgrades::rig_limits() {
    Value::Dictionary record;
    for (const RigKey& row : RIG) record.set(std::string(row.key), Value(Vec2{row.low, row.high}));
    return Value(std::move(record));
}

Rect2 Upgrades::offer_card(int index, int count) {
    return {(1280.0 - 320.0 * count + 20.0) / 2.0 + 320.0 * index, 285.0, 300.0, 280.0};
}

double Upgrades::rig(const Run& run, std::string_view key) {
    const Value* value = run.rig_mods.get(key);
    if (value && value->is_number()) return value->as_float();
    const RigKey* row = rig_key(key);
    return row ? row->default_value : 0.0;
}

double Main::rig(std::string_view key) const { return Upgrades::rig(run, key); }

// ---- What each kind does and whether it still would ----

bool Main::upgrade_has_effect(int kind) const {
    if (kind < 0 || kind >= Upgrades::COUNT || UPGRADE_LEVELS[kind] > run.player_level) return false;
    constexpr double E = Upgrades::EPSILON;
    switch (kind) {
        case Upgrades::OVERCLOCK:
            return ship.fire_interval > FIRE_INTERVAL_FLOOR + E;
        case Upgrades::GHOST_DRIVE:
            return ship.dash_cooldown > dash_cooldown_floor(*this) + E;
        case Upgrades::SPLIT_SHOT:
            return !ship.split_shot;
        case Upgrades::PIERCING:
            return !ship.piercing;
        case Upgrades::RICOCHET:
            return !ship.ricochet;
        case Upgrades::SIPHON_ROUNDS:
            return !ship.siphon;
        case Upgrades::RUNNER_BOOTS:
            return ship.move_speed < hangar->speed_limit() - E;
        case Upgrades::ABILITY_CAPACITOR:
            return ship.pulse_cooldown > PULSE_FLOOR_FACTOR * Classes::stats(run.run_class).cooldown + E;
        case Upgrades::SHIELD_MATRIX:
            return ship.max_shield - ship.booster_shield_bonus < Hangar::SHIELD_CAP - E;
        case Upgrades::LAYERED_ARMOR:
            return ship.armor < Upgrades::ARMOR_CAP - E;
        default:
            break;
    }
    if (kind < Upgrades::FIRST_RIG_KIND) return true;  // Heavy rounds and Field repair never run out
    const RigKey& row = Upgrades::RIG[kind - Upgrades::FIRST_RIG_KIND];
    const double value = rig(row.key);
    const bool room_left = row.step > 0 ? value < row.high - E : value > row.low + E;
    if (!room_left) return false;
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

void Main::apply_upgrade(int kind) {
    switch (kind) {
        case Upgrades::OVERCLOCK:
            ship.fire_interval = std::max(FIRE_INTERVAL_FLOOR, ship.fire_interval * 0.78);
            break;
        case Upgrades::HEAVY_ROUNDS:
            ship.damage += 7.0;
            break;
        case Upgrades::FIELD_REPAIR: {
            const double gain = 25.0 * supplies->booster_factor("hp_b01");
            ship.max_hull += gain;
            ship.booster_hull_bonus += gain - 25.0;
            heal(40.0);
            break;
        }
        case Upgrades::GHOST_DRIVE:
            ship.dash_cooldown = std::max(dash_cooldown_floor(*this), ship.dash_cooldown * 0.75);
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
            ship.move_speed = std::min(hangar->speed_limit(), ship.move_speed * 1.15);
            break;
        case Upgrades::ABILITY_CAPACITOR:
            ship.pulse_cooldown = std::max(PULSE_FLOOR_FACTOR * Classes::stats(run.run_class).cooldown,
                                           ship.pulse_cooldown * 0.75);
            break;
        case Upgrades::SHIELD_MATRIX: {
            const double base =
                std::min(Hangar::SHIELD_CAP, ship.max_shield - ship.booster_shield_bonus + 30.0);
            ship.booster_shield_bonus = base * (supplies->booster_factor("shield_b01") - 1.0);
            ship.max_shield = base + ship.booster_shield_bonus;
            ship.shield = ship.max_shield;
            break;
        }
        case Upgrades::LAYERED_ARMOR:
            ship.armor = std::min(Upgrades::ARMOR_CAP, ship.armor + 0.08);
            break;
        default:
            if (kind < Upgrades::FIRST_RIG_KIND || kind >= Upgrades::COUNT) return;
            const RigKey& row = Upgrades::RIG[kind - Upgrades::FIRST_RIG_KIND];
            run.rig_mods.set(std::string(row.key),
                             Value(std::clamp(rig(row.key) + row.step, row.low, row.high)));
            break;
    }
    run.upgrades.push_back(kind);
    if (run.upgrades.size() > Upgrades::INSTALLED_LIMIT)
        run.upgrades.erase(run.upgrades.begin(),
                           run.upgrades.end() - static_cast<std::ptrdiff_t>(Upgrades::INSTALLED_LIMIT));
}

std::vector<int> Main::upgrade_pool() const {
    std::vector<int> pool;
    for (int kind = 0; kind < Upgrades::COUNT; ++kind)
        if (upgrade_has_effect(kind)) pool.push_back(kind);
    return pool;
}

// ---- Offers ----

void Main::refresh_offers() {
    std::vector<int> pool = upgrade_pool();
    std::vector<int> kept;
    for (int kind : run.offers)
        if (contains(pool, kind) && !contains(kept, kind)) kept.push_back(kind);
    // Reopening the screen never gives a free new set: a full, still valid set stays.
    if (kept == run.offers && kept.size() == std::min(Upgrades::OFFER_COUNT, pool.size())) return;
    if (contains(pool, Upgrades::FIELD_REPAIR) && !contains(kept, Upgrades::FIELD_REPAIR))
        kept.insert(kept.begin(), Upgrades::FIELD_REPAIR);
    for (int kind : kept) remove_kind(pool, kind);
    draw_into(rng, kept, std::move(pool), Upgrades::OFFER_COUNT);
    run.offers = std::move(kept);
}

void Main::roll_offers(const std::vector<int>& previous) {
    run.offers = {Upgrades::FIELD_REPAIR};
    std::vector<int> pool = upgrade_pool();
    remove_kind(pool, Upgrades::FIELD_REPAIR);
    std::vector<int> unseen;
    for (int kind : pool)
        if (!contains(previous, kind)) unseen.push_back(kind);
    if (unseen.size() >= 2) pool = std::move(unseen);
    const std::size_t wanted = 1 + std::min<std::size_t>(2, pool.size());
    draw_into(rng, run.offers, std::move(pool), wanted);
}

int Main::reroll_cost() const {
    return Upgrades::REROLL_BASE_PRICE + Upgrades::REROLL_PRICE_STEP * run.run_rerolls;
}

bool Main::reroll_upgrades() {
    if (state != Screen::upgrade || coop_guest()) return false;
    const std::vector<int> pool = upgrade_pool();
    if (std::all_of(pool.begin(), pool.end(), [&](int kind) { return contains(run.offers, kind); })) {
        set_reroll_notice("All remaining upgrades are already shown");
        return false;
    }
    const int cost = reroll_cost();
    if (cosmetics->wallet < cost) {
        set_reroll_notice(format_count("Need %d more shards", cost - static_cast<int>(cosmetics->wallet)));
        return false;
    }
    const std::vector<int> old_offers = run.offers;
    const std::uint64_t old_rng = rng.state();
    const Purchase::Steps steps{
        .change =
            [&] {
                roll_offers(old_offers);
                run.run_rerolls += 1;
            },
        .save = [&] { return run_save->save(*this); },
        .undo =
            [&] {
                run.run_rerolls -= 1;
                run.offers = old_offers;
                rng.set_state(old_rng);
            },
    };
    const Purchase::Outcome outcome = Purchase(*cosmetics).buy(cost, steps);
    switch (outcome) {
        case Purchase::Outcome::paid:
            break;
        case Purchase::Outcome::too_few_shards:
        case Purchase::Outcome::wallet_not_saved:
            set_reroll_notice(cosmetics->notice());  // the profile's save said why
            return false;
        default:
            set_reroll_notice("Could not save reroll. Shards refunded.");
            return false;
    }
    set_reroll_notice(format_count("Rerolled for %d shards", cost));
    sound("upgrade");
    return true;
}

// ---- The screen ----

bool Main::upgrades_available() const {
    return state == Screen::playing && run.pending_upgrades > 0 && !coop_guest();
}

void Main::open_upgrades(bool /*advance_sector*/) {
    if (state != Screen::playing || coop_guest()) return;
    settle_level();
    if (run.pending_upgrades <= 0) return;
    state = Screen::upgrade;
    run.upgrade_advances = false;
    reset_focus();
    set_reroll_notice("");
    refresh_offers();
    save_checkpoint();
}

void Main::store_upgrades() {
    if (state != Screen::upgrade || coop_guest()) return;
    state = Screen::playing;
    reset_focus();
    save_checkpoint();
}

void Main::choose_upgrade(int index) {
    if (state != Screen::upgrade || run.pending_upgrades <= 0 || coop_guest()) return;
    if (index < 0 || index >= static_cast<int>(run.offers.size())) return;
    const int kind = run.offers[static_cast<std::size_t>(index)];
    if (!upgrade_has_effect(kind)) {
        refresh_offers();
        save_checkpoint();
        return;
    }
    apply_upgrade(kind);
    state = Screen::playing;
    run.pending_upgrades = std::max(0, run.pending_upgrades - 1);
    run.offers.clear();
    reset_focus();
    sound("upgrade");
    save_checkpoint();
}

std::vector<Rect2> Main::upgrade_targets() const {
    return RunScreens::UpgradeControl::targets(RunScreens::UPGRADE, *this);
}

void Main::activate_upgrade_target(int index) {
    const auto order = RunScreens::UpgradeControl::focus_order(RunScreens::UPGRADE, *this);
    if (index >= 0 && index < static_cast<int>(order.size()))
        order[static_cast<std::size_t>(index)]->action(*this);
}

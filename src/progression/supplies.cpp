/*
 * Keeps the player's ammunition, boosters and pets: what is held, what is chosen, and what they do
 * in a run. Setup must come first, since it stores the links to the profile, ship, run and world
 * that later calls use, and then loads the file through a field table. Purchases change the
 * holdings and save at once, with a rollback, while shots and booster time only mark the store
 * dirty for the step's timed save. Choices made in the shop go to the saved selection; combat
 * reads the run loadout or, for a co-op guest, the guest's own ammunition.
 */
#include "progression/supplies.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>

#include "platform/field_table.hpp"
#include "progression/cosmetics.hpp"
#include "progression/purchase.hpp"
#include "world/damage_rewards.hpp"
#include "world/records.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/world.hpp"

namespace {
constexpr std::string_view FILE_NAME = "supplies.json";
constexpr std::string_view DEFAULT_AMMO_COLOR = "ff4949";
constexpr double LEECH_RETURN = 0.5;  // share of the drained shield the ship gets back

// An id missing from the catalogue fails as well, so a file naming an unknown pet is refused.
bool is_pet(const Value& id) {
    const SupplyEntry* entry = Supplies::item(id.as_string());
    return entry && entry->category == "pet";
}

// The rule for each entry of the selection: the key is the category, and the chosen id must belong
// to it.
bool of_category(std::string_view category, const Value& id) {
    const SupplyEntry* entry = Supplies::item(id.as_string());
    return entry && entry->category == category;
}

// Runs over the file as a whole, because it compares two members. The unchecked dereferences need
// an array under "owned" and a "pet" entry under "selected", so the row rules have to hold first.
bool pet_owned(const Value& file, Refusal& refused) {
    const Value::Array& owned = *file.get("owned")->as_array();
    if (std::find(owned.begin(), owned.end(), *file.get("selected")->get("pet")) != owned.end()) return true;
    refused = Refusal{"selected.pet", "not owned"};
    return false;
}

// Counts may pass 2^53, which a JSON number would not keep exactly: they are written as text.
constexpr Limits STOCK_LIMITS{
    .min = 0, .max = Supplies::LARGEST_EXACT_REAL, .whole_as_text = true, .keys = Supplies::STOCK_IDS};

// The supplies file, in its written key order. A booster missing from the file has no time left.
const FieldTable<Supplies> SUPPLIES_TABLE(
    {
        {"version",
         Fixed{Supplies::FILE_VERSION},
         {.min = Supplies::FILE_VERSION, .max = Supplies::FILE_VERSION, .integral = true}},
        {"stock", &Supplies::stock, STOCK_LIMITS},
        {"boosters",
         &Supplies::boosters,
         {.min = 0, .max = Supplies::MAX_BOOST_SECONDS, .keys = Supplies::BOOSTER_IDS, .keys_required = 0}},
        {"selected",
         &Supplies::selected,
         {.rule_fails = "not of its category", .keys = Supplies::CATEGORIES, .entry_rule = of_category}},
        {"owned", &Supplies::owned, {.rule = is_pet, .rule_fails = "not a pet"}},
    },
    pet_owned);
}  // namespace

// Gives each stock id and booster an entry at zero and each category its default choice, so
// lookups and the written file have them even when no file is loaded.
Supplies::Supplies(Tell tell)
    : tell(std::move(tell)), store({.file_name = FILE_NAME, .max_bytes = MAX_FILE_BYTES, .parse = parse}) {
    for (std::string_view id : STOCK_IDS) stock[std::string(id)] = 0;
    for (const auto& [id, factor] : BOOST_FACTORS) boosters[std::string(id)] = 0.0;
    for (const auto& [category, id] : SELECTION_DEFAULTS) selected[std::string(category)] = std::string(id);
}

// == Store ==

void Supplies::setup(Links game) {
    links = std::make_shared<const Links>(std::move(game));
    path = links->profile.file_beside(FILE_NAME);
    // A memory-only profile keeps the defaults and never touches the disk; saving makes the same
    // test.
    if (links->profile.memory_only) return;
    const Store::Loaded file = store.load(path, std::time(nullptr));
    if (file.record) {
        SUPPLIES_TABLE.read(*file.record, *this);
        // Members that no table row names are held here and merged back in when the file is
        // written.
        unknown_members = Store::unknown_members(*file.record, SUPPLIES_TABLE.rows());
    }
    if (!file.kept.empty()) links->profile.queue_notice(Store::kept_notice(FILE_NAME, file.kept));
}

bool Supplies::save() {
    // Before setup nothing of the player's is loaded; writing defaults would replace their file.
    if (!links || links->profile.memory_only) {
        // Nothing will be written, so the flag is cleared; left set, it would have the step call
        // this again and again.
        dirty = false;
        return true;
    }
    if (!store.save(path, profile_data())) return false;
    dirty = false;
    save_timer = 0.0;
    return true;
}

Value Supplies::profile_data() const {
    return Store::with_members(SUPPLIES_TABLE.to_dictionary(*this), unknown_members);
}

bool Supplies::valid(const Value& data) { return SUPPLIES_TABLE.valid(data); }
bool Supplies::valid(const Value& data, std::string& reason) { return SUPPLIES_TABLE.valid(data, reason); }

// The validator has two overloads, so the lambda picks the one that reports a reason.
std::optional<Value> Supplies::parse(ByteView bytes, std::string& reason) {
    const auto check = [](const Value& record, std::string& why) { return valid(record, why); };
    return Store::parse_json(bytes, MAX_FILE_BYTES, check, reason);
}

// Uses the limits of the file's stock row, so a shared co-op count is held to the same range as a
// saved one.
bool Supplies::valid_stock(const Value& count) {
    return field_kinds::plain_fits<std::int64_t>(count, STOCK_LIMITS);
}

const SupplyEntry* Supplies::item(std::string_view id) {
    for (const SupplyEntry& entry : CATALOG)
        if (entry.id == id) return &entry;
    return nullptr;
}

bool Supplies::is_stock_id(std::string_view id) {
    return std::find(STOCK_IDS.begin(), STOCK_IDS.end(), id) != STOCK_IDS.end();
}

// The pet list ignores the filter; the other list leaves pets out even under "all".
std::vector<const SupplyEntry*> Supplies::filtered(bool pets_only) const {
    std::vector<const SupplyEntry*> entries;
    for (const SupplyEntry& entry : CATALOG) {
        const bool pet = entry.category == "pet";
        if (pets_only ? pet : !pet && (filter == "all" || entry.category == filter))
            entries.push_back(&entry);
    }
    return entries;
}

// == Buying ==

namespace {
// Checked before adding: a signed overflow is undefined, so "the sum came out smaller" proves
// nothing.
bool room_for(std::int64_t count, std::int64_t amount) {
    // The amount must not be negative, or the subtraction itself could overflow. With an amount of
    // 10, the largest count that passes is the maximum minus 10, which lands exactly on the
    // maximum.
    return count <= std::numeric_limits<std::int64_t>::max() - amount;
}
}  // namespace

// The first rule that fails gives the player's message, so the level lock hides the others. These
// tests run before any payment, and the delivery relies on them for its caps: it adds without
// checking again.
std::optional<std::string> Supplies::refusal(const SupplyEntry& entry, bool buying) const {
    if (links->profile.highest_level < entry.level)
        return "Reach equipment unlock level " + std::to_string(entry.level);
    const auto left = boosters.find(entry.id);
    // Time that would land exactly on the cap is still allowed.
    if (entry.category == "booster" && left != boosters.end() &&
        left->second > MAX_BOOST_SECONDS - entry.amount)
        return std::string(STORAGE_FULL);
    // With none in stock this ammunition can be neither bought nor equipped; once some is held,
    // both are open.
    if (entry.id == "ucb100" && ammo_stock(entry.id) <= 0) return std::string(GATE_AMMO_ONLY);
    if (buying && is_stock_id(entry.id) && !room_for(ammo_stock(entry.id), entry.amount))
        return std::string(STOCK_FULL);
    return std::nullopt;
}

// Buys, restocks or equips one catalogue entry. The order matters: refusals are settled first,
// then the holdings are copied, then the purchase runs with steps to change, save and undo them.
// The notice of success comes only after a paid outcome.
bool Supplies::activate(std::string_view id, bool buy_only) {
    const SupplyEntry* entry = item(id);
    if (!entry) return false;
    const bool buying = needs_purchase(*entry, buy_only);
    if (const std::optional<std::string> refused = refusal(*entry, buying)) {
        tell(*refused);
        return false;
    }
    // Copied whole before anything changes, since a delivery may touch stock, pets, selection or
    // boosters, and the undo puts all four back together.
    const auto stock_before = stock;
    const auto owned_before = owned;
    const auto selected_before = selected;
    const auto boosters_before = boosters;
    const Purchase::Steps steps{
        .change = [&] { take_delivery(*entry, buying, buy_only); },
        .save = [&] { return save(); },
        .undo =
            [&] {
                stock = stock_before;
                owned = owned_before;
                selected = selected_before;
                boosters = boosters_before;
            },
    };
    // Equipping something already held takes the same path at price 0, so it has the same save and
    // undo steps.
    const Purchase::Outcome outcome = Purchase(links->profile).buy(buying ? entry->price : 0, steps);
    if (outcome != Purchase::Outcome::paid) {
        tell(std::string(REFUSALS.notice(outcome)));
        return false;
    }
    tell(done_notice(*entry, buy_only));
    return true;
}

// Boosters are bought each time and a pet only once. Other entries are bought on a restock or when
// none are left, but one with an amount of 0 is never charged; without that test, the count of -1
// for "lcb10" would pass for empty.
bool Supplies::needs_purchase(const SupplyEntry& entry, bool buy_only) const {
    if (entry.category == "booster") return true;
    if (entry.category == "pet") return std::find(owned.begin(), owned.end(), entry.id) == owned.end();
    return entry.amount > 0 && (buy_only || ammo_stock(entry.id) <= 0);
}

void Supplies::take_delivery(const SupplyEntry& entry, bool bought, bool buy_only) {
    const std::string id(entry.id);
    const bool booster = entry.category == "booster";
    if (bought) {
        if (entry.category == "pet")
            owned.push_back(id);
        else if (booster)
            boosters[id] += entry.amount;
        else
            stock[id] += entry.amount;
    }
    // Boosters have no selection, as they act from their remaining time. Restocking leaves the
    // player's current choice alone.
    if (!booster && !buy_only) selected[std::string(entry.category)] = id;
}

std::string Supplies::done_notice(const SupplyEntry& entry, bool buy_only) {
    const std::string name(entry.name);
    if (entry.category == "booster") return name + " / +10 active minutes / time stacks";
    return name + (buy_only ? " restocked" : " equipped / applies to your next run");
}

// Adds earned stock and saves at once. If the save fails the count goes back, so false means
// nothing was gained; the store stays dirty, and a later step writes it again.
bool Supplies::award(std::string_view id, std::int64_t amount) {
    if (!is_stock_id(id) || amount <= 0) return false;
    std::int64_t& count = stock[std::string(id)];
    if (!room_for(count, amount)) return false;
    const std::int64_t before = count;
    count += amount;
    dirty = true;
    if (save()) return true;
    count = before;
    return false;
}

// == Ammunition ==

std::string Supplies::take(std::string_view category) {
    const std::string fallback = category == "rocket" ? "rocket_basic" : "lcb10";
    const Value* choice = links->run.run_loadout.get(category);
    const std::string id = choice && choice->is_string() ? choice->as_string() : fallback;
    if (!is_stock_id(id)) return id;
    std::int64_t& count = stock[id];
    if (count <= 0) {
        links->run.run_loadout.set(std::string(category), Value(fallback));
        return fallback;
    }
    --count;
    // Only marked, since a file write for each shot would be too much; the timed save picks it up.
    dirty = true;
    return id;
}

double Supplies::ammo_factor(std::string_view id) {
    if (id == "mcb25") return 2;
    if (id == "mcb50") return 3;
    if (id == "ucb100") return 4;
    return 1;
}

std::string_view Supplies::ammo_color(std::string_view id) {
    if (id == "mcb25") return "448dff";
    if (id == "mcb50") return "51ed75";
    if (id == "ucb100") return "ffffff";
    if (id == "sab50") return "cd8cff";
    return DEFAULT_AMMO_COLOR;
}

// Drains no more than the enemy has: with 30 shield left and an amount of 50, 30 is taken and the
// ship gains 15, up to its maximum. Negative inputs count as zero, so nothing flows the other way.
void Supplies::leech(Enemy& enemy, double amount) {
    const double drained = std::min(std::max(0.0, enemy.shield), std::max(0.0, amount));
    enemy.shield -= drained;
    links->ship.shield = std::min(links->ship.max_shield, links->ship.shield + drained * LEECH_RETURN);
}

// A guest's own choice comes before the run loadout; when it is empty it means the basic rounds,
// not the host's choice.
std::string Supplies::combat_ammo(int slot) const {
    if (const std::string* own = guest_ammo(slot)) return own->empty() ? "lcb10" : *own;
    const Value* ammo = links->run.run_loadout.get("ammo");
    return ammo && ammo->is_string() ? ammo->as_string() : "lcb10";
}

// The basic rounds are not counted and report -1, so callers testing for stock above zero must let
// them through by id or index. When a shared stock is present it replaces the player's own
// entirely, and a missing or invalid count there reads as 0.
std::int64_t Supplies::ammo_stock(std::string_view id) const {
    if (id == "lcb10") return -1;
    if (const Value* shared = links && links->shared_stock ? links->shared_stock() : nullptr) {
        const Value* count = shared->get(id);
        return count && valid_stock(*count) ? field_kinds::stored_from<std::int64_t>(*count, STOCK_LIMITS)
                                            : 0;
    }
    const auto found = stock.find(id);
    return found != stock.end() ? found->second : 0;
}

// Turns a requested index into an id that can be fired: one out of range or out of stock becomes
// the basic rounds.
std::string Supplies::resolve_ammo(int index) const {
    if (index < 0 || index >= static_cast<int>(COMBAT_AMMO.size())) return "lcb10";
    const std::string_view id = COMBAT_AMMO[static_cast<std::size_t>(index)];
    return id == "lcb10" || ammo_stock(id) > 0 ? std::string(id) : "lcb10";
}

// Changes the choice for this run only; the saved selection stays as it was. Outside play, or with
// an index out of range, it does nothing and shows no notice.
bool Supplies::select_combat_ammo(int index, int slot) {
    if (!links->playing() || index < 0 || index >= static_cast<int>(COMBAT_AMMO.size())) return false;
    const std::string id(COMBAT_AMMO[static_cast<std::size_t>(index)]);
    if (id != "lcb10" && ammo_stock(id) <= 0) {
        std::string shown = id;
        // The unsigned parameter matters: toupper is undefined for a negative char.
        std::transform(shown.begin(), shown.end(), shown.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        links->run_notice("No " + shown + " ammo / earn or buy a pack");
        return false;
    }
    if (std::string* own = guest_ammo(slot))
        *own = id;
    else
        links->run.run_loadout.set("ammo", Value(id));
    return true;
}

// Null means the slot uses the run loadout. The local slot resolves to 1 on a co-op guest's
// machine and to 0 otherwise, and only slot 1 can have ammunition of its own.
std::string* Supplies::guest_ammo(int slot) const {
    if (slot == LOCAL_SLOT) slot = links && links->coop_guest && links->coop_guest() ? 1 : 0;
    return slot == 1 && links && links->guest_ammo ? links->guest_ammo() : nullptr;
}

// Tries each following kind, wrapping round, and takes the first in stock. With four kinds and the
// last one current, the first index tried is (3 + 1) % 4 = 0. Index 0 needs no stock, so the
// search always finds something.
void Supplies::cycle_ammo(int slot) {
    const auto current = std::find(COMBAT_AMMO.begin(), COMBAT_AMMO.end(), combat_ammo(slot));
    const int from = current != COMBAT_AMMO.end() ? static_cast<int>(current - COMBAT_AMMO.begin()) : 0;
    const int kinds = static_cast<int>(COMBAT_AMMO.size());
    for (int step = 1; step <= kinds; ++step) {
        const int index = (from + step) % kinds;
        if (index == 0 || ammo_stock(COMBAT_AMMO[static_cast<std::size_t>(index)]) > 0) {
            select_combat_ammo(index, slot);
            return;
        }
    }
}

// Boxes start 64 apart and are 60 wide, leaving a gap of 4; index 2 starts at 78 + 128 = 206.
Rect2 Supplies::ammo_rect(int index) { return {78.0 + 64.0 * index, 656, 60, 20}; }

// == Boosters ==

double Supplies::booster_factor(std::string_view id) const {
    const auto left = boosters.find(id);
    if (left == boosters.end() || left->second <= 0) return 1.0;
    for (const auto& [booster, factor] : BOOST_FACTORS)
        if (booster == id) return factor;
    return 1.0;
}

std::string Supplies::booster_time(std::string_view id) const {
    const auto left = boosters.find(id);
    // Rounded up, so the display reaches 00:00 only when the time is really gone. 599.2 seconds
    // shows as 10:00, and 3661 as 1h 01m.
    const auto seconds =
        static_cast<long long>(std::ceil(left != boosters.end() ? std::max(0.0, left->second) : 0.0));
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lldh %02lldm", seconds / 3600, seconds % 3600 / 60);
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

void Supplies::sync_defense_boosters() {
    // The host owns a co-op run's hull and shield.
    if (links->coop_guest()) return;
    Ship& ship = links->ship;
    // Takes last step's bonus off first, so the factor never compounds. With a base hull of 100
    // and a factor of 1.25, the bonus is 25 and the maximum 125; the next step gets back to 125 -
    // 25 = 100 before applying it again. Other changes to the maximum therefore become part of the
    // base.
    const double base_hull = std::max(1.0, ship.max_hull - ship.booster_hull_bonus);
    const double base_shield = std::max(0.0, ship.max_shield - ship.booster_shield_bonus);
    ship.booster_hull_bonus = base_hull * (booster_factor("hp_b01") - 1);
    ship.booster_shield_bonus = base_shield * (booster_factor("shield_b01") - 1);
    ship.max_hull = base_hull + ship.booster_hull_bonus;
    ship.max_shield = base_shield + ship.booster_shield_bonus;
    // When a booster runs out the maximum drops, and hull or shield above it is cut; a rising
    // maximum does not heal.
    ship.hull = std::min(ship.hull, ship.max_hull);
    ship.shield = std::min(ship.shield, ship.max_shield);
}

void Supplies::tick_boosters(double dt) {
    for (auto& [id, seconds] : boosters) {
        // Skipping spent boosters keeps an idle store from being marked dirty at every step.
        if (seconds <= 0) continue;
        seconds = std::max(0.0, seconds - dt);
        dirty = true;
    }
    // Runs even while nothing has changed, so the first change after a long quiet spell is saved
    // at once.
    save_timer += dt;
    // A failed save leaves the store dirty and the timer running, so the next step retries.
    if (dirty && save_timer >= SAVE_INTERVAL) save();
}

// Time is counted down before the defences are synced, so a booster that ends in this step loses
// its bonus in the same step.
void Supplies::tick(double dt) {
    tick_boosters(dt);
    sync_defense_boosters();
    tick_pet(dt);
}

void Supplies::tick_pet(double dt) {
    pet_timer = std::max(0.0, pet_timer - dt);
    const std::string pet = run_pet();
    Ship& ship = links->ship;
    Vec2 target = ship.player + Vec2::from_angle(PET_ORBIT_TURN * links->clock()) * PET_ORBIT;
    const bool hurt = ship.hull < ship.max_hull;
    if (pet == "pet_collector" && pet_timer <= 0 && hurt) {
        // Only the first repair in range, in list order, is fetched in a step.
        std::vector<Pickup>& pickups = links->world.pickups;
        // The range is measured from the ship, but the pickup is used only once the pet itself has
        // come close enough, which may take many steps.
        const auto repair = std::find_if(pickups.begin(), pickups.end(), [&](const Pickup& pickup) {
            return pickup.pos.distance_to(ship.player) <= COLLECTOR_RANGE;
        });
        if (repair != pickups.end()) {
            // The position is copied into the target before the erase below, which makes the
            // iterator invalid.
            target = repair->pos;
            if (pet_pos.distance_to(repair->pos) <= COLLECTOR_REACH) {
                DamageRewards::heal(links->ship, links->run, COLLECTOR_HEAL);
                pickups.erase(repair);
                pet_timer = COLLECTOR_WAIT;
            }
        }
    } else if (pet == "pet_mender" && pet_timer <= 0 && hurt && links->world.enemies.empty() &&
               ship.shield_delay <= 0) {
        // The mender works only between fights: no enemies left, the shield delay over and its own
        // wait finished.
        DamageRewards::heal(links->ship, links->run, MENDER_HEAL);
        pet_timer = MENDER_WAIT;
    }
    // A position of exactly zero counts as not placed yet, so the pet starts on its target instead
    // of flying in. After that it covers a share of the distance that depends on the time passed:
    // if the product in the exponent is 0.1, about 9.5 percent. Two half steps toward a fixed
    // target end where one whole step would.
    pet_pos = pet_pos == Vec2{} ? target : pet_pos + (target - pet_pos) * (1 - std::exp(-PET_FOLLOW * dt));
}

// Reads the run loadout, not the saved selection, so a pet equipped in the shop does not change
// the current run.
std::string Supplies::run_pet() const {
    const Value* chosen = links->run.run_loadout.get("pet");
    return chosen && chosen->is_string() ? chosen->as_string() : "pet_none";
}

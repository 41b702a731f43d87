/*
 * Keeps the player's hangar in memory, on disk and in a run. Two field tables do the checking and
 * converting: HANGAR_TABLE for the saved file, LOADOUT_TABLE for the record a run carries. `setup`
 * must come before anything that reaches through `links`, which is null until then. Purchases and
 * mission progress change the members first, then save, and put copies back when the save fails.
 * `apply` freezes the current choices into the run, and the stat and speed code afterwards reads
 * that frozen record rather than the live members, so refitting mid-run leaves it alone.
 */
#include "progression/hangar.hpp"

#include <algorithm>
#include <ctime>
#include <optional>

#include "enemies/crew.hpp"
#include "platform/field_table.hpp"
#include "progression/classes.hpp"
#include "progression/cosmetics.hpp"
#include "progression/event_ledger.hpp"
#include "progression/pilot_career.hpp"
#include "progression/pilot_skills.hpp"
#include "progression/purchase.hpp"
#include "progression/rocket_bay.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/star_map.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/upgrades.hpp"
#include "world/world.hpp"

namespace {
constexpr std::string_view FILE_NAME = "hangar.json";
constexpr double COUNT_LIMIT = static_cast<double>(MissionBoard::COUNTER_LIMIT);

// The pointer leads into the caller's table, so it lives as long as that table does; null means
// the id is not listed.
const HangarEntry* find_in(std::span<const HangarEntry> table, std::string_view id) {
    for (const HangarEntry& entry : table)
        if (entry.id == id) return &entry;
    return nullptr;
}

bool is_ship(std::string_view id) { return find_in(Hangar::SHIPS, id) != nullptr; }

// Works on the file's raw array, because ownership is checked before any of the record reaches a
// Hangar; `Hangar::owns` is the same test on the loaded list.
bool listed(const Value::Array& owned, std::string_view id) {
    return std::any_of(owned.begin(), owned.end(),
                       [&](const Value& element) { return element.as_string() == id; });
}

bool known_item(const Value& id) { return Hangar::item(id.as_string()) != nullptr; }
bool ship_id(const Value& id) { return is_ship(id.as_string()); }
// The slot name is the entry's key, so the pairing is checked as well as the id: "gen_stock" under
// "laser" is refused. A ship id fails too, since only EQUIPMENT is searched.
bool slot_piece(std::string_view slot, const Value& id) {
    const HangarEntry* piece = find_in(Hangar::EQUIPMENT, id.as_string());
    return piece && piece->slot == slot;
}

// The ship and every priced piece equipped must be owned; free pieces need no entry.
bool equipment_owned(const Value& file, Refusal& refused) {
    // The members are dereferenced without a test, so this check needs a record whose rows already
    // hold: "owned" an array, "equipped" with all the slots, and known piece ids in them.
    const Value::Array& owned = *file.get("owned")->as_array();
    if (!listed(owned, file.get("ship")->as_string())) {
        refused = Refusal{"ship", "not owned"};
        return false;
    }
    for (std::string_view slot : Hangar::SLOTS) {
        const std::string piece = file.get("equipped")->get(slot)->as_string();
        // Price decides, not the slot's default: "laser_stock" costs 0 and passes unlisted, while
        // "laser_focus" at 280 must appear in "owned".
        if (Hangar::item(piece)->price > 0 && !listed(owned, piece)) {
            refused = Refusal{"equipped." + std::string(slot), "not owned"};
            return false;
        }
    }
    return true;
}

// The hangar file, in its written key order. Counts are whole numbers, stored as 7 or 7.0;
// first-version files hold only the first missions' counters and claims.
const FieldTable<Hangar> HANGAR_TABLE(
    {
        {"version",
         Fixed{Hangar::FILE_VERSION},
         {.min = Hangar::FILE_VERSION, .max = Hangar::FILE_VERSION, .integral = true}},
        {"owned", &Hangar::owned, {.rule = known_item, .rule_fails = "not a ship or a piece"}},
        {"ship", &Hangar::ship, {.rule = ship_id, .rule_fails = "not a ship"}},
        {"equipped",
         &Hangar::equipped,
         {.rule_fails = "not a piece of its slot", .keys = Hangar::SLOTS, .entry_rule = slot_piece}},
        {"counters",
         &Hangar::counters,
         {.min = 0,
          .max = COUNT_LIMIT,
          .integral = true,
          .keys = Hangar::COUNTER_KEYS,
          .keys_required = MissionBoard::LEGACY_COUNT}},
        {"claimed",
         &Hangar::claimed,
         {.min = 0,
          .max = COUNT_LIMIT,
          .integral = true,
          .keys = Hangar::MISSION_KEYS,
          .keys_required = MissionBoard::LEGACY_COUNT}},
        {"ledger",
         &Hangar::ledger,
         {.min = 0,
          .max = COUNT_LIMIT,
          .max_count = Hangar::LEDGER_LIMIT,
          .integral = true,
          .max_key_chars = Hangar::LEDGER_KEY_LENGTH},
         false,
         [](const Value&) { return Value(Value::Dictionary{}); }},
    },
    equipment_owned);

// The run loadout: the choices frozen at run start, kept in the run and its checkpoint.
struct Loadout {
    // Piece ids, one for each slot; SLOT_MEMBERS ties them to the slot names by position.
    std::string laser, generator, cpu, launcher, drones;
    Value pilot_skills;  // skill ranks
    std::string ship;
    int map_origin = 0;
    bool repeat_map = false;
    // Map indexes; `loadout_of` starts the list with the origin map alone.
    std::vector<int> gate_visits;
    std::string ammo, pet, rocket;             // the supplies chosen, by category
    Value crew_state = Value(Value::Array{});  // the wing unit records the run starts with
    std::optional<bool> crew_all_pve{};
};

// In the order of Hangar::SLOTS.
constexpr std::array<std::string Loadout::*, Hangar::SLOTS.size()> SLOT_MEMBERS = {
    &Loadout::laser, &Loadout::generator, &Loadout::cpu, &Loadout::launcher, &Loadout::drones};
// In written order: the categories' alphabetical order, which the supplies' map once gave.
constexpr std::array<std::pair<std::string_view, std::string Loadout::*>, 3> SUPPLY_MEMBERS{{
    {"ammo", &Loadout::ammo},
    {"pet", &Loadout::pet},
    {"rocket", &Loadout::rocket},
}};

bool skill_ranks(const Value& ranks) { return PilotSkills::valid_ranks(ranks); }
// Like `slot_piece`, checks the pairing: a known supply filed under another category is refused.
bool supply_of(std::string_view category, const Value& id) {
    const SupplyEntry* supply = Supplies::item(id.as_string());
    return supply && supply->category == category;
}

bool wing_state(const Value& state) { return Crew::valid_state(state); }

// Builds the rows in code because the slot and supply rows come from arrays. A new field of
// Loadout needs a row here as well as a value in `loadout_of`, or it never reaches the run's
// record.
std::vector<FieldTable<Loadout>::Field> loadout_rows() {
    constexpr Limits map_index{.min = 0, .max = Hangar::MAP_COUNT - 1, .integral = true};
    std::vector<FieldTable<Loadout>::Field> rows;
    // Name and member are paired by index, so SLOTS and SLOT_MEMBERS must keep the same order;
    // otherwise a laser id would land under another slot's name and `slot_piece` would refuse it.
    for (std::size_t i = 0; i < Hangar::SLOTS.size(); ++i)
        rows.push_back({Hangar::SLOTS[i],
                        SLOT_MEMBERS[i],
                        {.rule_fails = "not a piece of its slot", .entry_rule = slot_piece}});
    rows.push_back({"pilot_skills",
                    &Loadout::pilot_skills,
                    {.rule = skill_ranks, .rule_fails = "not skill ranks"},
                    false});
    rows.push_back({"ship", &Loadout::ship, {.rule = ship_id, .rule_fails = "not a ship"}});
    rows.push_back({"map_origin", &Loadout::map_origin, map_index, false});
    rows.push_back({"repeat_map", &Loadout::repeat_map, {}, false});
    // The same index range applies to the visits, with a cap on how many the list may hold.
    Limits visits = map_index;
    visits.max_count = Hangar::MAP_COUNT;
    rows.push_back({"gate_visits", &Loadout::gate_visits, visits, false});
    for (const auto& [category, member] : SUPPLY_MEMBERS)
        rows.push_back(
            {category, member, {.rule_fails = "not of its category", .entry_rule = supply_of}, false});
    rows.push_back({"crew_state",
                    &Loadout::crew_state,
                    {.rule = wing_state, .rule_fails = "not wing unit records"},
                    false});
    rows.push_back({"crew_all_pve", &Loadout::crew_all_pve, {}, false});
    return rows;
}

// Built during static initialisation. The rows draw only on compile-time constants and function
// addresses, so they depend on no other object having been constructed first.
const FieldTable<Loadout> LOADOUT_TABLE(loadout_rows());
}  // namespace

// Fills all five slots with their free pieces, so that a hangar with no file already has a
// complete set of equipment. The path stays empty until `setup`.
Hangar::Hangar() : store({.file_name = FILE_NAME, .max_bytes = MAX_FILE_BYTES, .parse = parse}) {
    for (const auto& [slot, piece] : DEFAULT_LOADOUT) equipped[std::string(slot)] = std::string(piece);
}

// == Store ==

void Hangar::setup(Links game) {
    // Links holds references, so the game's parts must outlive this hangar and any copy sharing
    // the pointer. The const covers the struct alone: the profile, run and ship behind it can
    // still be changed.
    links = std::make_shared<const Links>(std::move(game));
    path = links->profile.file_beside(FILE_NAME);
    if (links->profile.memory_only) return;
    const Store::Loaded file = store.load(path, std::time(nullptr));
    // With no record the constructor's defaults stand: the starter ship and the free pieces.
    if (file.record) {
        HANGAR_TABLE.read(*file.record, *this);
        // Members without a row in the table are set aside here, and `profile_data` adds them
        // back, so that a save does not drop them.
        unknown_members = Store::unknown_members(*file.record, HANGAR_TABLE.rows());
    }
    if (!file.kept.empty()) links->profile.queue_notice(Store::kept_notice(FILE_NAME, file.kept));
}

// True also means there was nothing to write: a memory-only profile keeps its purchases and
// progress for the session, because callers undo their changes only on false.
bool Hangar::save() {
    // Before setup nothing of the player's is loaded; writing defaults would replace their file.
    if (!links || links->profile.memory_only) return true;
    return store.save(path, profile_data());
}

Value Hangar::profile_data() const {
    return Store::with_members(HANGAR_TABLE.to_dictionary(*this), unknown_members);
}

bool Hangar::valid_profile(const Value& value) { return HANGAR_TABLE.valid(value); }
bool Hangar::valid_profile(const Value& value, std::string& reason) {
    return HANGAR_TABLE.valid(value, reason);
}

std::optional<Value> Hangar::parse(ByteView bytes, std::string& reason) {
    // The lambda picks the overload that gives a reason; the bare name `valid_profile` would be
    // ambiguous.
    const auto check = [](const Value& record, std::string& why) { return valid_profile(record, why); };
    return Store::parse_json(bytes, MAX_FILE_BYTES, check, reason);
}

// A new message replaces the one showing and restarts the full four seconds.
void Hangar::tell(std::string text) {
    notice = std::move(text);
    notice_time = NOTICE_SECONDS;
}

// == Items ==

const HangarEntry* Hangar::item(std::string_view id) {
    // Ships and pieces share one id space, and ships are looked up first, so a piece must not
    // reuse a ship's id.
    if (const HangarEntry* entry = find_in(SHIPS, id)) return entry;
    return find_in(EQUIPMENT, id);
}

// Tests the list alone, so a free piece such as "gen_stock" usually counts as not owned though it
// can be equipped. Callers look at the price as well.
bool Hangar::owns(std::string_view id) const {
    return std::find(owned.begin(), owned.end(), id) != owned.end();
}

// The view points into `equipped` or a constant; do not keep it across a change to that slot.
std::string_view Hangar::equipped_piece(std::string_view slot) const {
    const auto found = equipped.find(slot);
    if (found != equipped.end()) return found->second;
    for (const auto& [name, free_piece] : DEFAULT_LOADOUT)
        if (name == slot) return free_piece;
    return {};
}

// Zero covers three cases: an unknown id, something already owned and a free piece. It does not
// show by itself that the id exists.
std::int64_t Hangar::purchase_price(std::string_view id) const {
    const HangarEntry* entry = item(id);
    if (!entry || owns(id)) return 0;
    // Owners of the pair pay only the difference for the wing of four.
    if (id == "drone_iris_quad" && owns("drone_iris")) return 1100;
    return entry->price;
}

int Hangar::drone_count(std::string_view drones_id) const {
    // Without an id this reads the run's frozen loadout, not the piece now equipped in the hangar.
    // An id missing from the drone table counts as 0 drones.
    const std::string id = drones_id.empty() ? loadout_text("drones", "drone_none") : std::string(drones_id);
    for (const DroneStats& drones : RocketBay::DRONES)
        if (drones.id == id) return drones.count;
    return 0;
}

bool Hangar::acquire(std::string_view id) {
    const HangarEntry* entry = item(id);
    if (!entry) return false;
    // The level is checked before ownership, so it also holds for equipping something already
    // owned.
    if (links->profile.highest_level < entry->level) {
        tell("Reach equipment unlock level " + std::to_string(entry->level) + " to unlock " +
             std::string(entry->name));
        return false;
    }
    // False for free and owned items, which are then only selected or equipped, at a price of 0.
    const bool buying = entry->price > 0 && !owns(id);
    // Whole copies are taken before the steps run, so that `undo` need not know which of the three
    // members `change` touched.
    const std::vector<std::string> owned_before = owned;
    const std::string ship_before = ship;
    const auto equipped_before = equipped;
    const Purchase::Steps steps{
        .change =
            [&] {
                if (buying) owned.emplace_back(id);
                // An empty slot marks a ship: it replaces the selected ship and leaves the
                // equipment as it was.
                if (entry->slot.empty())
                    ship = std::string(id);
                else
                    equipped[std::string(entry->slot)] = std::string(id);
            },
        .save = [&] { return save(); },
        .undo =
            [&] {
                owned = owned_before;
                ship = ship_before;
                equipped = equipped_before;
            },
    };
    // The price is worked out before `buy` runs the steps. Once `change` has added the id to
    // `owned`, `purchase_price` would return 0. For the wing of four it is 2200, or 1100 when the
    // pair is owned.
    const Purchase::Outcome outcome = Purchase(links->profile).buy(buying ? purchase_price(id) : 0, steps);
    if (outcome != Purchase::Outcome::paid) {
        tell(std::string(REFUSALS.notice(outcome)));
        return false;
    }
    // Left until the purchase has settled, because `undo` does not restore the gates' value.
    lower_gate_overhealth();
    tell(std::string(entry->name) + std::string(EQUIPPED));
    return true;
}

// A smaller hull lowers the over-health the galaxy gates keep to its new limit.
void Hangar::lower_gate_overhealth() {
    GalaxyGates& gates = links->gates;
    // The value is compared so that the gates are written only when clamping really lowered it.
    const double before = gates.over_health;
    gates.clamp_overhealth();
    if (gates.over_health != before) gates.persist();
}

// == Run loadout ==

Value Hangar::loadout() const { return loadout_of(equipped, ship, links->supplies.selected); }

// Takes the ship, pieces and supplies as arguments so that `checked_loadout` can build its
// fallback with the same code. The skills, map, run mode and wing come from the linked parts in
// both cases.
Value Hangar::loadout_of(const Choices& slots, std::string_view ship_id, const Choices& supplies) const {
    // A missing key gives an empty id. For a slot, `slot_piece` then finds no such piece, so the
    // gap is caught when the record is checked.
    const auto chosen = [](const Choices& choices, std::string_view key) {
        const auto found = choices.find(key);
        return found != choices.end() ? found->second : std::string();
    };
    Loadout record;
    for (std::size_t i = 0; i < SLOTS.size(); ++i) record.*SLOT_MEMBERS[i] = chosen(slots, SLOTS[i]);
    const Value* ranks = links->career.skills.get("ranks");
    // A career without ranks yields an empty dictionary, so the field holds a dictionary either
    // way.
    record.pilot_skills = ranks ? *ranks : Value(Value::Dictionary{});
    record.ship = std::string(ship_id);
    // The run starts on the star map's selected map.
    record.map_origin = links->star_map.selected;
    record.repeat_map = links->run.run_mode == RunMode::endless;
    record.gate_visits = {record.map_origin};
    for (const auto& [category, member] : SUPPLY_MEMBERS) record.*member = chosen(supplies, category);
    record.crew_state = Value(links->crew.make_state());
    record.crew_all_pve = links->crew.all_pve;
    return Value(LOADOUT_TABLE.to_dictionary(record));
}

Value Hangar::checked_loadout() const {
    Value record = loadout();
    std::string reason;
    if (LOADOUT_TABLE.valid(record, reason)) return record;
    // A run never starts on a half-checked record: it flies the starter ship with the free
    // pieces and supplies instead.
    log_refusal("run loadout", reason);
    // Local maps are filled here, so the player's own choices in `equipped` and the supplies stay
    // unchanged and are tried again on the next run.
    Choices slots, supplies;
    for (const auto& [slot, piece] : DEFAULT_LOADOUT) slots.emplace(slot, piece);
    for (const auto& [category, id] : Supplies::SELECTION_DEFAULTS) supplies.emplace(category, id);
    return loadout_of(slots, DEFAULT_SHIP, supplies);
}

// The order matters. The loadout is stored first because the steps after it read the run, and hull
// and shield are filled last, once the maxima are final. Stats are added to and multiplied in
// place, so a second call on the same ship would stack the bonuses; it needs a freshly reset ship.
void Hangar::apply() {
    links->run.run_loadout = checked_loadout();
    apply_ship_and_equipment();
    PilotSkills::apply(links->ship, links->run);
    links->supplies.sync_defense_boosters();
    links->ship.hull = links->ship.max_hull;
    links->ship.shield = links->ship.max_shield;
    links->ship.rocket_timer = 0;
    links->ship.drone_timer = 0;
}

void Hangar::apply_ship_and_equipment() {
    Ship& ship = links->ship;
    Run& run = links->run;
    // Dereferenced without a test: the stored ship id must be one of SHIPS, which the loadout's
    // "ship" rule demands.
    const HangarEntry& hull = *find_in(SHIPS, loadout_text("ship", DEFAULT_SHIP));
    ship.max_hull += hull.hp - 100;
    // The table gives hull as a full value against a base of 100, so only the difference is added:
    // "goliath" with 145 adds 45, and "phoenix" with 100 adds nothing. What the class set before
    // is kept.
    ship.max_shield = std::min(SHIELD_CAP, ship.max_shield + hull.shield);
    ship.move_speed *= hull.speed;
    ship.damage *= hull.damage;

    // Stock pieces match no branch and leave the stats as they are; the same goes for the other
    // slots below.
    const std::string laser = loadout_text("laser", "laser_stock");
    if (laser == "laser_focus") {
        // `fire_interval` is the time between shots, so a larger factor means slower fire. Focus
        // gives 1.12 / 1.06, about 1.06 times the damage over time; burst gives 0.94 / 0.88, about
        // 1.07 times.
        ship.damage *= 1.12;
        ship.fire_interval *= 1.06;
    } else if (laser == "laser_burst") {
        ship.damage *= 0.94;
        ship.fire_interval *= 0.88;
    }
    const std::string generator = loadout_text("generator", "gen_stock");
    if (generator == "gen_shield") {
        // Added on top of the hull's shield under the same cap: from 30 it gives 55, from 100 it
        // stops at 120 rather than 125.
        ship.max_shield = std::min(SHIELD_CAP, ship.max_shield + 25);
        ship.move_speed *= 0.96;
    } else if (generator == "gen_engine") {
        ship.move_speed *= 1.1;
        ship.max_hull -= 10;
    }
    const std::string cpu = loadout_text("cpu", "cpu_none");
    // Only these two CPUs change stats here; the repair, rocket and turbo ones pass through
    // untouched.
    if (cpu == "cpu_recharge") {
        // The cap applies to the sum, so a rig already at 1.9 rises to 2.0, not 2.15.
        Upgrades::set_rig(run, Rig::recharge, std::min(2.0, Upgrades::rig(run, Rig::recharge) + 0.25));
    } else if (cpu == "cpu_target") {
        Upgrades::set_rig(run, Rig::crit, std::min(0.5, Upgrades::rig(run, Rig::crit) + 0.05));
        ship.move_speed *= 0.97;
    }
    // Shield is given per drone, 5 each, so a pair adds 10. The flax drone adds none.
    const std::string drones = loadout_text("drones", "drone_none");
    if (drones == "drone_iris" || drones == "drone_iris_quad")
        ship.max_shield = std::min(SHIELD_CAP, ship.max_shield + 5.0 * drone_count(drones));
}

bool Hangar::valid_loadout(const Value& value) { return LOADOUT_TABLE.valid(value); }

// A ceiling built from factors, apart from the ship's own `move_speed`. With class and skill
// factors of 1, "vengeance" gets 380 * 1.3 = 494 and the other ships 380.
double Hangar::speed_limit() const {
    const double ship_factor = loadout_text("ship", DEFAULT_SHIP) == "vengeance" ? 1.3 : 1.0;
    return SPEED_CAP * Classes::stats(links->run.run_class).speed *
           PilotSkills::factor(links->run, "vector_thrusters") * ship_factor;
}

// Falls back when the key is absent or not text, so callers get a usable id even before a loadout
// has been stored.
std::string Hangar::loadout_text(std::string_view key, std::string_view fallback) const {
    const Value* stored = links->run.run_loadout.get(key);
    return stored && stored->is_string() ? stored->as_string() : std::string(fallback);
}

// == Combat ==

std::string Hangar::rocket_feedback() const {
    const bool homing = loadout_text("launcher", "launcher_stock") == "launcher_homing";
    // Both conditions are needed: the deadline alone would show the homing hint with another
    // launcher.
    return homing && links->clock() < rocket_feedback_until ? std::string(HOMING_HINT) : std::string();
}

// == Missions ==

bool Hangar::in_ledger(std::string_view key) const { return EventLedger::contains(ledger, key); }

// Made anew for each call, so the step context and the playing state are those of that moment. It
// holds more than plain values, so use it at once rather than storing it.
RocketBay::Bay Hangar::bay() {
    return {links->world, links->ship, links->run, *this, links->step_context(), links->playing()};
}

void Hangar::tick(double dt, bool) { RocketBay::tick(bay(), dt); }

bool Hangar::launch(Vec2 direction, bool manual) { return RocketBay::launch(bay(), direction, manual); }

bool Hangar::auto_launch() { return RocketBay::auto_launch(bay()); }

double Hangar::rocket_cooldown() const { return RocketBay::rocket_cooldown(links->run); }

std::vector<Enemy*> Hangar::rocket_targets(Vec2 origin, std::size_t limit) {
    return RocketBay::rocket_targets(links->world, origin, limit);
}

void Hangar::steer_missile(Bullet& rocket, double dt) {
    RocketBay::steer_missile(links->world, links->step_context(), rocket, dt);
}

void Hangar::no_target_feedback(Vec2 origin) { RocketBay::no_target_feedback(bay(), origin); }

Vec2 Hangar::drone_position(Vec2 origin, int index) const {
    return RocketBay::drone_position(links->run, links->clock(), origin, index);
}

bool Hangar::record_defeat(const Enemy& enemy) {
    return MissionBoard::record_defeat(*this, enemy, links->run, links->coop_active());
}

bool Hangar::record_clear() {
    return MissionBoard::record_clear(*this, links->run, links->ship, links->gates.active());
}

bool Hangar::record_bank() { return MissionBoard::record_bank(*this, links->run, links->room_cleared()); }

bool Hangar::claim(int index) { return MissionBoard::claim(*this, links->profile, index); }

std::int64_t Hangar::claim_all() { return MissionBoard::claim_all(*this, links->profile); }

// False means nothing was added: the key is too long, already counted, or the commit failed. The
// length limit matches the file table's, so a key accepted here can be loaded again. A key is
// remembered only while it stays among the newest 80 entries.
bool Hangar::record_many(const MissionBoard::Counters& changes, std::string_view event_key) {
    if (event_key.empty()) return commit_progress(changes, {});
    if (event_key.size() > LEDGER_KEY_LENGTH || in_ledger(event_key)) return false;
    return commit_progress(changes, {{std::string(event_key), 1}});
}

bool Hangar::commit_progress(const MissionBoard::Counters& changes,
                             const std::vector<std::pair<std::string, std::int64_t>>& entries) {
    // Without changes the entries are not recorded either, so an event that adds nothing does not
    // use up its key.
    if (changes.empty()) return false;
    // All the changes are checked before the first is applied, so one unknown counter or
    // non-positive amount rejects the whole set with nothing to undo.
    for (const auto& [name, amount] : changes)
        if (!MissionBoard::is_counter(name) || amount <= 0) return false;
    const MissionBoard::Counters counters_before = counters;
    const auto ledger_before = ledger;
    for (const auto& [name, amount] : changes) {
        // Counts stay between 0 and the limit, so the subtraction below cannot overflow. A count 3
        // below the limit that gains 5 ends at the limit; one that gains 2 ends 1 below it.
        std::int64_t& count = counters[name];
        // Capped before adding, so that a huge change cannot overflow the sum.
        count = amount >= MissionBoard::COUNTER_LIMIT - count ? MissionBoard::COUNTER_LIMIT : count + amount;
    }
    // With 80 entries held, one new key pushes out the oldest. Recorded before the save, so that
    // the counters and the key that guards them reach the file together.
    EventLedger::record(ledger, entries, LEDGER_LIMIT);
    if (save()) return true;
    // The ledger goes back along with the counters; a key left behind would make `record_many`
    // refuse the same event when it is tried again.
    counters = counters_before;
    ledger = ledger_before;
    return false;
}

// == Screen ==

void Hangar::reset_pages() {
    // The mission filter and the last pointer position are kept; only the page, the sheet and the
    // pointer's hold on the inspection are reset.
    page = 0;
    sheet = 0;
    inspection_pointer = false;
}

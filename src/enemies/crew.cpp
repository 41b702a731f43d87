/*
 * Keeps the player's hired pilots: the saved fleet, the rules for recruiting and deploying, the
 * wing records for a run, and the hostile pilots that fly as enemies. setup comes first, as it
 * supplies the Links through which the profile, career, run and world are reached. Fleet changes
 * alter the members, save, and restore the old values if saving fails. FLEET_TABLE describes the
 * file for reading, writing and checking alike. make_state builds the wing's unit records, units
 * reads them from the run's loadout under `crew_state`, and valid_state checks such a list.
 */
#include "enemies/crew.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "enemies/pilot_rivals.hpp"
#include "platform/field_table.hpp"
#include "progression/cosmetics.hpp"
#include "progression/pilot_career.hpp"
#include "progression/purchase.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/star_map.hpp"
#include "world/player_fire.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/ship_hulls.hpp"
#include "world/step_context.hpp"
#include "world/world.hpp"

namespace {
bool known_pilot(const Value& id) { return Crew::item(id.as_string()) != nullptr; }
// Exactly the names `rename` can store, or none yet.
bool stored_name(const Value& name) {
    const std::string text = name.as_string();
    return text.empty() || Crew::clean_name(text) == text;
}

// A hand-edited name is cleaned, not refused: the rest of the fleet is the player's.
void clean_stored_name(Value& record) {
    const Value* name = record.get("name");
    // A name of another type is left as it is, so that the table's own check can refuse it.
    if (name && name->is_string() && !name->as_string().empty())
        record.set("name", Crew::clean_name(name->as_string()));
}

// Both lists must already be known to be arrays, as the pointers are used unchecked. A refusal
// names the first offending entry, such as deployed[1].
bool deployed_owned(const Value& record, Refusal& refused) {
    const Value::Array& owned = *record.get("owned")->as_array();
    const Value::Array& deployed = *record.get("deployed")->as_array();
    for (std::size_t i = 0; i < deployed.size(); ++i)
        if (std::find(owned.begin(), owned.end(), deployed[i]) == owned.end()) {
            refused = Refusal{"deployed[" + std::to_string(i) + "]", "not owned"};
            return false;
        }
    return true;
}

// The fleet file, in its written key order. Only a whole-number 1 is this version.
const FieldTable<Crew> FLEET_TABLE(
    {
        {"version", Fixed{1}, {.min = 1, .max = 1, .exact = true}},
        {"name", &Crew::crew_name, {.rule = stored_name, .rule_fails = "not a cleaned name"}},
        {"owned",
         &Crew::owned,
         {.max_count = Crew::MAX_OWNED, .rule = known_pilot, .rule_fails = "not a pilot", .distinct = true}},
        {"deployed", &Crew::deployed, {.max_count = Crew::MAX_DEPLOYED, .distinct = true}},
        {"all_pve", &Crew::all_pve},
    },
    deployed_owned);

// Both bounds are inclusive. A missing value, one that is not a number, or a NaN or infinity
// fails.
bool finite_number_in(const Value* value, double low, double high) {
    return value && value->is_number() && std::isfinite(value->as_float()) && value->as_float() >= low &&
           value->as_float() <= high;
}

bool finite_vector(const Value* value) { return value && value->is_vec2() && value->as_vec2().is_finite(); }

// The enemy pilots by variant.
struct HostilePilot {
    std::string_view ship, name;
    double hull_factor;   // on the gunner's hull
    double extra_shield;  // on the gunner's shield
    int rounds;           // per volley
    double round_damage, round_speed;
    double reload;  // seconds between volleys
    double cruise;  // units per second
};
// The order is the variant number stored in the enemy's `pilot_variant`, so moving a row changes
// the pilot that existing records stand for.
constexpr std::array<HostilePilot, 3> HOSTILES = {{
    {"vadovu", "ROGUE SCOUT", 1.8, 20, 1, 9, 350, 1.2, 170},
    {"rezuze", "RAIDER PILOT", 2.15, 30, 2, 11, 380, 1.2, 140},
    {"goliath", "RENEGADE ACE", 2.5, 40, 2, 13, 410, 1.0, 140},
}};
constexpr double MIN_HOSTILE_ARMOR = 0.08;
constexpr double HOSTILE_MUZZLE = 24.0;
constexpr double HOSTILE_SPREAD = 0.07;  // radians each side of the aim
// Beyond 270 units the pilot closes in, under 160 it backs off, and between the two it only
// weaves.
constexpr double HOSTILE_CLOSE_FROM = 270.0, HOSTILE_BACK_WITHIN = 160.0;
constexpr double WEAVE_RATE = 1.7;  // per second of the frame clock
constexpr double HOSTILE_WEAVE = 0.7;

// Every key a wing unit record may hold; any other makes the record too big to trust.
constexpr std::array<std::string_view, 9> UNIT_KEYS = {
    "id", "pos", "hp", "fire", "guard", "aim", "velocity", "repair_delay", "retreating"};

bool only_unit_keys(const Value::Dictionary& unit) {
    for (const auto& [key, value] : unit)
        if (std::find(UNIT_KEYS.begin(), UNIT_KEYS.end(), key) == UNIT_KEYS.end()) return false;
    return true;
}

// Every key but `repair_delay` and `retreating` is required. The id must name a known pilot, since
// its hull limits `hp` further down.
bool valid_unit(const Value& unit) {
    const Value::Dictionary* keys = unit.as_dictionary();
    if (!keys || keys->size() > UNIT_KEYS.size() || !only_unit_keys(*keys)) return false;
    const Value* id = unit.get("id");
    const Crew::Pilot* pilot = id && id->is_string() ? Crew::item(id->as_string()) : nullptr;
    if (!pilot) return false;
    const Value* pos = unit.get("pos");
    if (!finite_vector(pos) || !World::ARENA.contains(pos->as_vec2())) return false;
    if (!finite_vector(unit.get("aim")) || !finite_vector(unit.get("velocity"))) return false;
    for (std::string_view key : {"hp", "fire", "guard"})
        if (!finite_number_in(unit.get(key), 0.0, Crew::MAX_UNIT_NUMBER)) return false;
    // Safe to dereference, as the loop above has shown `hp` to be present. A full-health unit
    // passes, one above its pilot's hull does not.
    if (unit.get("hp")->as_float() > pilot->hull) return false;
    const Value* repair = unit.get("repair_delay");
    if (repair && !finite_number_in(repair, 0.0, Crew::MAX_REPAIR_DELAY)) return false;
    const Value* retreating = unit.get("retreating");
    return !retreating || retreating->is_bool();
}
}  // namespace

// ---- Fleet file ----

void Crew::setup(Links game) {
    links = std::make_shared<const Links>(std::move(game));
    // The path is set even for a memory-only profile, which then returns before it touches the
    // disk and keeps the default fleet.
    path = links->profile.file_beside(FILE_NAME);
    memory_only = links->profile.memory_only;
    if (memory_only) return;
    const Store::Loaded file = load(std::time(nullptr));
    if (!file.kept.empty()) links->profile.queue_notice(Store::kept_notice(FILE_NAME, file.kept));
}

Store::Loaded Crew::load(std::time_t now) {
    Store::Loaded file = store.load(path, now);
    // Without a usable record the members keep the values they had.
    if (file.record) apply(*file.record);
    return file;
}

// The check gets a constant record, so it cleans and validates a copy; the accepted record is then
// cleaned again, because the result still holds the name as written. Without the second cleaning
// the raw name would reach the fleet.
std::optional<Value> Crew::parse(ByteView bytes, std::string& reason) {
    const auto check = [](const Value& record, std::string& why) {
        Value cleaned = record;
        clean_stored_name(cleaned);
        return valid_profile(cleaned, why);
    };
    std::optional<Value> record = Store::parse_json(bytes, MAX_FILE_BYTES, check, reason);
    if (record) clean_stored_name(*record);
    return record;
}

void Crew::apply(const Value& record) {
    FLEET_TABLE.read(record, *this);
    // Members the table does not know are kept aside, and profile_data writes them back, so saving
    // does not drop them.
    unknown_members = Store::unknown_members(record, FLEET_TABLE.rows());
}

bool Crew::save() {
    // Reports success, so callers keep their change in memory instead of rolling it back.
    if (memory_only) return true;
    return store.save(path, profile_data());
}

std::string Crew::clean_name(std::string_view text) {
    // Trailing spaces are trimmed after the shared cleaning. stored_name compares against this
    // result, so a change here also changes which saved names count as valid.
    std::string name = Cosmetics::clean_name(text);
    while (name.size() > 1 && name.back() == ' ') name.pop_back();
    return name;
}

// ---- Fleet operations ----

// Before setup no career is known, so no slot is open and no pilot flies.
int Crew::pilot_level() const { return links ? static_cast<int>(links->career.level()) : 0; }

int Crew::slots() const {
    const int level = pilot_level();
    // The higher level is tested first; otherwise a career past both thresholds would stop at one
    // slot.
    return level >= SECOND_SLOT_LEVEL ? 2 : level >= FIRST_SLOT_LEVEL ? 1 : 0;
}

bool Crew::rename(std::string_view text) {
    const std::string before = crew_name;
    crew_name = clean_name(text);
    if (!save()) {
        // The old name returns, so that memory and file still agree.
        crew_name = before;
        return false;
    }
    tell(std::string(NAME_SAVED));
    return true;
}

bool Crew::recruit(std::string_view id) {
    const Pilot* pilot = item(id);
    if (!pilot || crew_name.empty()) {
        tell(std::string(NAME_FIRST));
        return false;
    }
    if (pilot_level() < pilot->level) {
        tell(std::string(LOCKED) + std::to_string(pilot->level));
        return false;
    }
    // A pilot already owned is never bought twice: the same call deploys or recalls it instead.
    if (std::find(owned.begin(), owned.end(), id) != owned.end()) return toggle(id);
    // Both lists are copied because the purchase may change both, and undo must restore them
    // together.
    const std::vector<std::string> owned_before = owned, deployed_before = deployed;
    const Purchase::Steps steps{
        .change =
            [&] {
                owned.emplace_back(id);
                // A new pilot flies at once if a slot is free. With one slot and one pilot
                // deployed, the newcomer is only owned.
                if (std::ssize(deployed) < slots()) deployed.emplace_back(id);
            },
        .save = [&] { return save(); },
        .undo =
            [&] {
                owned = owned_before;
                deployed = deployed_before;
            },
    };
    // The steps capture local variables by reference, so they must not be kept beyond this call.
    const Purchase::Outcome outcome = Purchase(links->profile).buy(pilot->price, steps);
    if (outcome != Purchase::Outcome::paid) {
        tell(std::string(REFUSALS.notice(outcome)));
        return false;
    }
    tell(std::string(pilot->name) + std::string(RECRUITED));
    return true;
}

bool Crew::toggle(std::string_view id) {
    const Pilot* pilot = item(id);
    if (!pilot || std::find(owned.begin(), owned.end(), id) == owned.end()) return false;
    const std::vector<std::string> before = deployed;
    const auto flying = std::find(deployed.begin(), deployed.end(), id);
    if (flying != deployed.end()) {
        // Recalling needs neither a free slot nor the pilot's level; only deploying tests those.
        deployed.erase(flying);
    } else if (std::ssize(deployed) < slots() && pilot_level() >= pilot->level) {
        deployed.emplace_back(id);
    } else {
        tell(std::string(SLOTS_FULL));
        return false;
    }
    if (!save()) {
        // Restoring the whole list also brings back the order, which decides who flies first in
        // make_state.
        deployed = before;
        return false;
    }
    tell(std::string(DEPLOYMENT_SAVED));
    return true;
}

bool Crew::flip_policy() {
    all_pve = !all_pve;
    if (save()) return true;
    // Flipping a second time undoes the change when it could not be saved.
    all_pve = !all_pve;
    return false;
}

Value Crew::profile_data() const {
    return Store::with_members(FLEET_TABLE.to_dictionary(*this), unknown_members);
}

bool Crew::valid_profile(const Value& record) { return FLEET_TABLE.valid(record); }
bool Crew::valid_profile(const Value& record, std::string& reason) {
    return FLEET_TABLE.valid(record, reason);
}

// ---- Pilots, maps and wing units ----

const Crew::Pilot* Crew::item(std::string_view id) {
    for (const Pilot& pilot : PILOTS)
        if (pilot.id == id) return &pilot;
    return nullptr;
}

bool Crew::is_battle_map(int map) { return map >= FIRST_BATTLE_MAP && map <= LAST_BATTLE_MAP; }

// Needs setup to have run, as the links are used unchecked. An active gate rules out a battle map
// whatever the room is.
bool Crew::battle_map() const {
    return !links->gates.active() &&
           is_battle_map(StarMap::map_for(links->run.run_mode, links->run.room, links->run.run_loadout));
}

Enemy& Crew::spawn_hostile(Vec2 position, int variant) {
    // Wraps any number into 0 to 2, negatives included: -1 % 3 is -1, plus 3 is 2, so it picks the
    // last pilot. The plain remainder would index before the array.
    const int v = ((variant % 3) + 3) % 3;
    const HostilePilot& pilot = HOSTILES[static_cast<std::size_t>(v)];
    Enemy& enemy = links->step_context().spawn_enemy(EnemyKind::gunner, position, -1);
    enemy.extra.set("enemy_pilot", true);
    enemy.extra.set("pilot_variant", v);
    enemy.extra.set("pilot_ship", std::string(pilot.ship));
    enemy.extra.set("pilot_name", std::string(pilot.name));
    // Scales the hull the spawn gave, so whatever that sets for a gunner carries over: 100 would
    // become 180 for variant 0. Current and maximum values are set together, so the pilot starts
    // undamaged.
    enemy.hp = enemy.max_hp = enemy.hp * pilot.hull_factor;
    enemy.shield = enemy.max_shield = enemy.shield + pilot.extra_shield;
    enemy.armor = std::max(enemy.armor, MIN_HOSTILE_ARMOR);
    return enemy;
}

int Crew::pilot_variant(const Enemy& enemy) {
    const Value* variant = enemy.extra.get("pilot_variant");
    // A missing or non-integer variant counts as 0, and the wrap below keeps the result a valid
    // index into HOSTILES.
    const std::int64_t v = variant && variant->is_int() ? variant->as_int() : 0;
    return static_cast<int>(((v % 3) + 3) % 3);
}

Vec2 Crew::hostile_motion(Enemy& enemy, double dt, Vec2 direction, double distance) {
    // Rivals have a brain of their own and must leave here, before the variant's weapon and
    // movement apply. `dt` is used only on this path.
    if (PilotRivals::is_rival(enemy)) {
        const RivalTurn turn{links->world, links->ship, links->run, links->step_context(), *this};
        return PilotRivals::motion(turn, enemy, dt, direction, distance);
    }
    const int v = pilot_variant(enemy);
    const HostilePilot& pilot = HOSTILES[static_cast<std::size_t>(v)];
    // Firing resets the timer to the pilot's reload, so a volley goes off on the first call that
    // finds it run down.
    if (enemy.timer <= 0.0) {
        fire_volley(enemy.pos + direction * HOSTILE_MUZZLE, direction, pilot.rounds, HOSTILE_SPREAD,
                    pilot.round_damage, pilot.round_speed);
        enemy.timer = pilot.reload;
    }
    const double range = distance > HOSTILE_CLOSE_FROM ? 1.0 : distance < HOSTILE_BACK_WITHIN ? -0.6 : 0.0;
    // The variant shifts the phase of the sine, so pilots of different variants do not sway in
    // step.
    const Vec2 weave = ShipHulls::side_of(direction) *
                       (std::sin(WEAVE_RATE * links->step_context().clock_time + v) * HOSTILE_WEAVE);
    // Closing and weaving together can reach a length of about 1.22; the limit brings that to 1,
    // so no pilot flies faster than its cruise speed.
    return (direction * range + weave).limit_length(1.0) * pilot.cruise;
}

void Crew::fire_volley(Vec2 from, Vec2 direction, int rounds, double turn, double damage, double speed) {
    StepContext& context = links->step_context();
    // One round flies straight along the aim. Any other count fires exactly two, turned `turn`
    // radians to either side, so a larger number adds no bullets.
    if (rounds == 1) {
        PlayerFire::add_bullet(links->world, links->ship, links->run, context, from, direction, false, damage,
                               speed);
        return;
    }
    for (const double side : {-turn, turn})
        PlayerFire::add_bullet(links->world, links->ship, links->run, context, from, direction.rotated(side),
                               false, damage, speed);
}

Rect2 Crew::card(int index) {
    return {FIRST_CARD.x + CARD_STEP * index, FIRST_CARD.y, FIRST_CARD.w, FIRST_CARD.h};
}

Rect2 Crew::action_rect(int index) {
    const Rect2 c = card(index);
    // The button's offset is relative to its card, so moving the first card or the step moves both
    // together.
    return {c.x + ACTION_IN_CARD.x, c.y + ACTION_IN_CARD.y, ACTION_IN_CARD.w, ACTION_IN_CARD.h};
}

std::array<Rect2, 6> Crew::wing_targets() {
    // The order carries meaning by index: 0 to 3 are the cards' buttons, then the name, then the
    // policy.
    return {action_rect(0), action_rect(1), action_rect(2), action_rect(3), NAME_BUTTON, POLICY_BUTTON};
}

Value::Array Crew::make_state() const {
    Value::Array units;
    // With more pilots deployed than slots open, the earliest in the list fly.
    const std::size_t flying = std::min(deployed.size(), static_cast<std::size_t>(slots()));
    for (std::size_t i = 0; i < flying; ++i) {
        const Pilot* pilot = item(deployed[i]);
        if (!pilot || pilot_level() < pilot->level) continue;
        // Spaced by the units built so far rather than by `i`, so a skipped pilot leaves no gap in
        // the line.
        const Vec2 start = FIRST_UNIT_START + Vec2{0, UNIT_START_SPACING * static_cast<double>(units.size())};
        // These keys must all appear in UNIT_KEYS, or valid_unit would refuse a state built here.
        units.push_back(Value::Dictionary{{"id", std::string(pilot->id)},
                                          {"pos", start},
                                          {"hp", pilot->hull},
                                          {"fire", 0.0},
                                          {"guard", 0.0},
                                          {"aim", Vec2{1, 0}},
                                          {"velocity", Vec2{0, 0}},
                                          {"repair_delay", START_REPAIR_DELAY},
                                          {"retreating", false}});
    }
    return units;
}

bool Crew::active() const {
    if (battle_map()) return false;
    // The policy comes from the run's loadout, not from the member `all_pve`, so flip_policy alone
    // does not change the answer for a run under way. A nightmare run has its wing whatever the
    // policy, except on a battle map.
    const Value* all = links->run.run_loadout.get("crew_all_pve");
    return (all && all->is_bool() && all->as_bool()) || links->run.nightmare();
}

Value::Array Crew::units() const {
    // The links are tested first because active uses them unchecked. Before setup, while inactive,
    // or without a stored list the wing is empty.
    if (!links || !active()) return {};
    const Value* state = links->run.run_loadout.get("crew_state");
    const Value::Array* records = state ? state->as_array() : nullptr;
    return records ? *records : Value::Array{};
}

bool Crew::valid_state(const Value& state) {
    const Value::Array* units = state.as_array();
    // An empty list is valid and means no wing.
    if (!units || units->size() > MAX_DEPLOYED) return false;
    std::vector<std::string> seen;
    for (const Value& unit : *units) {
        if (!valid_unit(unit)) return false;
        const std::string id = unit.get("id")->as_string();
        // A pilot may appear once only, so an id identifies one unit of the wing.
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) return false;
        seen.push_back(id);
    }
    return true;
}

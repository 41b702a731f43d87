#include "progression/supplies.hpp"

#include <algorithm>
#include <optional>

#include "core/field_table.hpp"
#include "core/main.hpp"
#include "multiplayer/duel.hpp"
#include "platform/json_file.hpp"
#include "progression/cosmetics.hpp"

namespace {
constexpr std::string_view FILE_NAME = "supplies.json";
constexpr std::string_view DEFAULT_AMMO_COLOR = "ff4949";
constexpr double LEECH_RETURN = 0.5;  // share of the drained shield the ship gets back

bool is_pet(const Value& id) {
    const SupplyEntry* entry = Supplies::item(id.as_string());
    return entry && entry->category == "pet";
}

bool of_category(std::string_view category, const Value& id) {
    const SupplyEntry* entry = Supplies::item(id.as_string());
    return entry && entry->category == category;
}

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

Supplies::Supplies() {
    for (std::string_view id : STOCK_IDS) stock[std::string(id)] = 0;
    for (const auto& [id, factor] : BOOST_FACTORS) boosters[std::string(id)] = 0.0;
    for (const auto& [category, id] : SELECTION_DEFAULTS) selected[std::string(category)] = std::string(id);
}

// == Store ==

void Supplies::setup(Main& game) {
    g = &game;
    path = g->cosmetics->file_beside(FILE_NAME);
    if (g->cosmetics->memory_only) return;
    const auto accepted = [](const Value& record) {
        std::string reason;
        if (valid(record, reason)) return true;
        log_refusal(FILE_NAME, reason);
        return false;
    };
    if (const auto file = JsonFile::load(files, path, MAX_FILE_BYTES, accepted))
        SUPPLIES_TABLE.read(file->record, *this);
}

bool Supplies::save() {
    // Before setup nothing of the player's is loaded; writing defaults would replace their file.
    if (!g || g->cosmetics->memory_only) {
        dirty = false;
        return true;
    }
    std::string error;
    if (!JsonFile::save(files, path, profile_data(), error)) return false;
    dirty = false;
    save_timer = 0.0;
    return true;
}

Value Supplies::profile_data() const { return Value(SUPPLIES_TABLE.to_dictionary(*this)); }

bool Supplies::valid(const Value& data) { return SUPPLIES_TABLE.valid(data); }
bool Supplies::valid(const Value& data, std::string& reason) { return SUPPLIES_TABLE.valid(data, reason); }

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

// == Ammunition ==

std::string Supplies::take(std::string_view category) {
    const std::string fallback = category == "rocket" ? "rocket_basic" : "lcb10";
    const Value* choice = g->run.run_loadout.get(category);
    const std::string id = choice && choice->is_string() ? choice->as_string() : fallback;
    if (!is_stock_id(id)) return id;
    std::int64_t& count = stock[id];
    if (count <= 0) {
        g->run.run_loadout.set(std::string(category), Value(fallback));
        return fallback;
    }
    --count;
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

void Supplies::leech(Enemy& enemy, double amount) {
    const double drained = std::min(std::max(0.0, enemy.shield), std::max(0.0, amount));
    enemy.shield -= drained;
    g->ship.shield = std::min(g->ship.max_shield, g->ship.shield + drained * LEECH_RETURN);
}

// The co-op guest's own ammunition and the stock the host shares belong to co-op play,
// which does not exist yet; the local ship's loadout and stock are the only ones.
std::string Supplies::combat_ammo() const {
    const Value* ammo = g->run.run_loadout.get("ammo");
    return ammo && ammo->is_string() ? ammo->as_string() : "lcb10";
}

std::int64_t Supplies::ammo_stock(std::string_view id) const {
    if (id == "lcb10") return -1;
    const auto found = stock.find(id);
    return found != stock.end() ? found->second : 0;
}

// Ammunition hotkeys need the key and pad bindings and the options state, which are not
// built yet; until then no event is taken.
bool Supplies::combat_input([[maybe_unused]] const InputEvent& event) { return false; }

// == Boosters ==

double Supplies::booster_factor(std::string_view id) const {
    const auto left = boosters.find(id);
    if (left == boosters.end() || left->second <= 0) return 1.0;
    for (const auto& [booster, factor] : BOOST_FACTORS)
        if (booster == id) return factor;
    return 1.0;
}

void Supplies::sync_defense_boosters() {
    // The host owns a co-op run's hull and shield.
    if (g->coop_active() && g->duel && g->duel->mode == "client") return;
    Ship& ship = g->ship;
    const double base_hull = std::max(1.0, ship.max_hull - ship.booster_hull_bonus);
    const double base_shield = std::max(0.0, ship.max_shield - ship.booster_shield_bonus);
    ship.booster_hull_bonus = base_hull * (booster_factor("hp_b01") - 1);
    ship.booster_shield_bonus = base_shield * (booster_factor("shield_b01") - 1);
    ship.max_hull = base_hull + ship.booster_hull_bonus;
    ship.max_shield = base_shield + ship.booster_shield_bonus;
    ship.hull = std::min(ship.hull, ship.max_hull);
    ship.shield = std::min(ship.shield, ship.max_shield);
}

void Supplies::tick_boosters(double dt) {
    for (auto& [id, seconds] : boosters) {
        if (seconds <= 0) continue;
        seconds = std::max(0.0, seconds - dt);
        dirty = true;
    }
    save_timer += dt;
    // A failed save leaves the store dirty and the timer running, so the next step retries.
    if (dirty && save_timer >= SAVE_INTERVAL) save();
}

// The pets need the run's repair pickups and healing, which are not built yet.
void Supplies::tick(double dt) {
    tick_boosters(dt);
    sync_defense_boosters();
}

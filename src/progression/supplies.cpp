#include "progression/supplies.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "core/main.hpp"
#include "multiplayer/duel.hpp"
#include "platform/json_file.hpp"
#include "progression/cosmetics.hpp"
#include "progression/whole_number.hpp"

namespace {
constexpr std::string_view FILE_NAME = "supplies.json";
constexpr std::string_view DEFAULT_AMMO_COLOR = "ff4949";
constexpr double LEECH_RETURN = 0.5;  // share of the drained shield the ship gets back

// A decimal text as a stock count: digits only, no leading zero, within int64.
std::optional<std::int64_t> stock_from_text(std::string_view text) {
    if (text.empty() || text.size() > Supplies::STOCK_TEXT_LENGTH) return std::nullopt;
    if (text.size() > 1 && text.front() == '0') return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return count;
}

std::optional<std::int64_t> stock_count(const Value& count) {
    if (count.is_string()) return stock_from_text(count.as_string());
    if (count.is_int()) return count.as_int() >= 0 ? std::optional(count.as_int()) : std::nullopt;
    return WholeNumber::read(count, 0, Supplies::LARGEST_EXACT_REAL);
}

bool valid_booster_time(const Value* seconds) {
    if (!seconds) return true;  // a missing booster has no time left
    if (!seconds->is_number()) return false;
    const double value = seconds->as_float();
    return std::isfinite(value) && value >= 0 && value <= Supplies::MAX_BOOST_SECONDS;
}

bool is_pet(std::string_view id) {
    const SupplyEntry* entry = Supplies::item(id);
    return entry && entry->category == "pet";
}

bool valid_selection(const Value* selection, const Value::Array& owned) {
    if (!selection || !selection->is_dictionary()) return false;
    for (const auto& [category, fallback] : Supplies::SELECTION_DEFAULTS) {
        const Value* choice = selection->get(category);
        const SupplyEntry* entry =
            choice && choice->is_string() ? Supplies::item(choice->as_string()) : nullptr;
        if (!entry || entry->category != category) return false;
    }
    const std::string pet = selection->get("pet")->as_string();
    return std::any_of(owned.begin(), owned.end(), [&](const Value& id) { return id.as_string() == pet; });
}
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
    if (const auto file = JsonFile::load(files, path, MAX_FILE_BYTES, valid)) take_file(file->record);
}

// Only for a file that passed `valid`.
void Supplies::take_file(const Value& file) {
    for (auto& [id, count] : stock) count = *stock_count(*file.get("stock")->get(id));
    for (auto& [id, seconds] : boosters) {
        const Value* stored = file.get("boosters")->get(id);
        seconds = stored ? stored->as_float() : 0.0;
    }
    for (auto& [category, id] : selected) id = file.get("selected")->get(category)->as_string();
    owned.clear();
    for (const Value& pet : *file.get("owned")->as_array()) owned.push_back(pet.as_string());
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

Value Supplies::profile_data() const {
    Value::Dictionary counts;
    // Counts may pass 2^53, which a JSON number would not keep exactly.
    for (std::string_view id : STOCK_IDS)
        counts.set(std::string(id), Value(std::to_string(stock.find(id)->second)));
    Value::Dictionary times;
    for (const auto& [id, factor] : BOOST_FACTORS)
        times.set(std::string(id), Value(boosters.find(id)->second));
    Value::Dictionary choices;
    for (const auto& [category, fallback] : SELECTION_DEFAULTS)
        choices.set(std::string(category), Value(selected.find(category)->second));
    Value::Array pets;
    for (const std::string& pet : owned) pets.emplace_back(pet);
    return Value(Value::Dictionary{{"version", Value(FILE_VERSION)},
                                   {"stock", Value(std::move(counts))},
                                   {"boosters", Value(std::move(times))},
                                   {"selected", Value(std::move(choices))},
                                   {"owned", Value(std::move(pets))}});
}

bool Supplies::valid(const Value& data) {
    if (!data.is_dictionary()) return false;
    const Value* version = data.get("version");
    if (!version || WholeNumber::read(*version, 0, FILE_VERSION) != FILE_VERSION) return false;
    const Value* counts = data.get("stock");
    if (!counts || !counts->is_dictionary()) return false;
    for (std::string_view id : STOCK_IDS)
        if (!counts->get(id) || !valid_stock(*counts->get(id))) return false;
    const Value* times = data.get("boosters");
    if (!times || !times->is_dictionary()) return false;
    for (const auto& [id, factor] : BOOST_FACTORS)
        if (!valid_booster_time(times->get(id))) return false;
    const Value* pets = data.get("owned");
    const Value::Array* owned_pets = pets ? pets->as_array() : nullptr;
    if (!owned_pets) return false;
    for (const Value& pet : *owned_pets)
        if (!pet.is_string() || !is_pet(pet.as_string())) return false;
    return valid_selection(data.get("selected"), *owned_pets);
}

bool Supplies::valid_stock(const Value& count) { return stock_count(count).has_value(); }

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

#include "enemies/crew.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/main.hpp"
#include "platform/json_file.hpp"
#include "platform/ui/text_metrics.hpp"
#include "progression/cosmetics.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/star_map.hpp"

namespace {
// A list of distinct texts, at most `limit` of them, each accepted by `known`.
template <class Known>
std::optional<std::vector<std::string>> id_list(const Value* value, std::size_t limit, Known known) {
    const Value::Array* list = value ? value->as_array() : nullptr;
    if (!list || list->size() > limit) return std::nullopt;
    std::vector<std::string> ids;
    for (const Value& entry : *list) {
        if (!entry.is_string() || !known(entry.as_string())) return std::nullopt;
        if (std::find(ids.begin(), ids.end(), entry.as_string()) != ids.end()) return std::nullopt;
        ids.push_back(entry.as_string());
    }
    return ids;
}

std::optional<std::vector<std::string>> owned_ids(const Value& record) {
    return id_list(record.get("owned"), Crew::MAX_OWNED,
                   [](const std::string& id) { return Crew::item(id) != nullptr; });
}

std::optional<std::vector<std::string>> deployed_ids(const Value& record,
                                                     const std::vector<std::string>& owned) {
    return id_list(record.get("deployed"), Crew::MAX_DEPLOYED, [&](const std::string& id) {
        return std::find(owned.begin(), owned.end(), id) != owned.end();
    });
}

Value text_list(const std::vector<std::string>& ids) {
    Value::Array out;
    for (const std::string& id : ids) out.emplace_back(id);
    return out;
}

bool finite_number_in(const Value* value, double low, double high) {
    return value && value->is_number() && std::isfinite(value->as_float()) && value->as_float() >= low &&
           value->as_float() <= high;
}

bool finite_vector(const Value* value) { return value && value->is_vec2() && value->as_vec2().is_finite(); }

bool valid_unit(const Value& unit) {
    const Value* id = unit.get("id");
    const Crew::Pilot* pilot = id && id->is_string() ? Crew::item(id->as_string()) : nullptr;
    if (!unit.is_dictionary() || !pilot) return false;
    const Value* pos = unit.get("pos");
    if (!finite_vector(pos) || !Main::ARENA.contains(pos->as_vec2())) return false;
    if (!finite_vector(unit.get("aim")) || !finite_vector(unit.get("velocity"))) return false;
    for (std::string_view key : {"hp", "fire", "guard"})
        if (!finite_number_in(unit.get(key), 0.0, Crew::MAX_UNIT_NUMBER)) return false;
    if (unit.get("hp")->as_float() > pilot->hull) return false;
    const Value* repair = unit.get("repair_delay");
    if (repair && !finite_number_in(repair, 0.0, Crew::MAX_REPAIR_DELAY)) return false;
    const Value* retreating = unit.get("retreating");
    return !retreating || retreating->is_bool();
}
}  // namespace

// ---- Fleet file ----

void Crew::setup(Main& game) {
    g = &game;
    path = g->cosmetics->file_beside(FILE_NAME);
    memory_only = g->cosmetics->memory_only;
    if (!memory_only) load();
}

bool Crew::load() {
    const auto file = JsonFile::load(store, path, MAX_FILE_BYTES, valid_profile);
    if (!file) return false;
    apply(file->record);
    return true;
}

void Crew::apply(const Value& record) {
    crew_name = record.get("name")->as_string();
    owned = *owned_ids(record);
    deployed = *deployed_ids(record, owned);
    all_pve = record.get("all_pve")->as_bool();
}

bool Crew::save() {
    if (memory_only) return true;
    std::string error;
    return JsonFile::save(store, path, profile_data(), error);
}

Value Crew::profile_data() const {
    return Value::Dictionary{{"version", 1},
                             {"name", crew_name},
                             {"owned", text_list(owned)},
                             {"deployed", text_list(deployed)},
                             {"all_pve", all_pve}};
}

bool Crew::valid_profile(const Value& record) {
    if (!record.is_dictionary()) return false;
    const Value* version = record.get("version");
    const Value* name = record.get("name");
    const Value* policy = record.get("all_pve");
    if (!version || !version->is_int() || version->as_int() != 1) return false;
    if (!name || !name->is_string() || utf8_length(name->as_string()) > MAX_NAME_CHARS) return false;
    if (!policy || !policy->is_bool()) return false;
    const std::optional<std::vector<std::string>> owned = owned_ids(record);
    return owned && deployed_ids(record, *owned);
}

// ---- Pilots, maps and wing units ----

const Crew::Pilot* Crew::item(std::string_view id) {
    for (const Pilot& pilot : PILOTS)
        if (pilot.id == id) return &pilot;
    return nullptr;
}

bool Crew::is_battle_map(int map) { return map >= FIRST_BATTLE_MAP && map <= LAST_BATTLE_MAP; }

bool Crew::battle_map() const {
    return !g->gates->active() && is_battle_map(StarMap::map_for(g->run_mode, g->room, g->run_loadout));
}

Enemy& Crew::spawn_hostile(Vec2 position, int variant) {
    struct HostilePilot {
        std::string_view ship, name;
    };
    static constexpr std::array<HostilePilot, 3> HOSTILES = {
        {{"vadovu", "ROGUE SCOUT"}, {"rezuze", "RAIDER PILOT"}, {"goliath", "RENEGADE ACE"}}};
    const int v = ((variant % 3) + 3) % 3;
    Enemy& enemy = g->spawn_enemy(1, position);
    enemy.extra.set("enemy_pilot", true);
    enemy.extra.set("pilot_variant", v);
    enemy.extra.set("pilot_ship", std::string(HOSTILES[static_cast<std::size_t>(v)].ship));
    enemy.extra.set("pilot_name", std::string(HOSTILES[static_cast<std::size_t>(v)].name));
    enemy.hp = enemy.max_hp = enemy.hp * (1.8 + 0.35 * v);
    enemy.shield = enemy.max_shield = enemy.shield + 20.0 + 10.0 * v;
    enemy.armor = std::max(enemy.armor, 0.08);
    return enemy;
}

bool Crew::valid_state(const Value& state) {
    const Value::Array* units = state.as_array();
    if (!units || units->size() > MAX_DEPLOYED) return false;
    std::vector<std::string> seen;
    for (const Value& unit : *units) {
        if (!valid_unit(unit)) return false;
        const std::string id = unit.get("id")->as_string();
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) return false;
        seen.push_back(id);
    }
    return true;
}

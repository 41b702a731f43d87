#include "sectors/galaxy_gates.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/main.hpp"
#include "platform/save_file.hpp"
#include "platform/value_codec.hpp"
#include "platform/whole_number.hpp"
#include "progression/cosmetics.hpp"

namespace {
constexpr int MAX_TREE_DEPTH = 10;
constexpr std::size_t MAX_TREE_LIST = 1000;
constexpr std::size_t MAX_TREE_RECORD = 100;
constexpr std::size_t MAX_TREE_TEXT = 128;

// An optional whole number: absent passes, present must be in range.
bool optional_whole_in(const Value& record, std::string_view key, std::int64_t low, std::int64_t high) {
    const Value* value = record.get(key);
    return !value || WholeNumber::exact(value, low, high);
}

bool finite_in(const Value* value, double low, double high) {
    return value && value->is_number() && std::isfinite(value->as_float()) && value->as_float() >= low &&
           value->as_float() <= high;
}

bool valid_pieces(const Value& pieces, std::int64_t parts, int gate_parts) {
    const Value::Array* list = pieces.as_array();
    if (!list || static_cast<std::int64_t>(list->size()) != parts) return false;
    std::vector<bool> seen(gate_parts, false);
    for (const Value& piece : *list) {
        if (!WholeNumber::exact(&piece, 0, gate_parts - 1) || seen[piece.as_int()]) return false;
        seen[piece.as_int()] = true;
    }
    return true;
}

bool valid_progress_entry(const Value& entry, const GalaxyGates::Definition& gate) {
    if (!entry.is_dictionary()) return false;
    const Value* parts = entry.get("parts");
    if (!WholeNumber::exact(parts, 0, gate.parts) ||
        !WholeNumber::exact(entry.get("wins"), 0, GalaxyGates::MAX_WINS))
        return false;
    if (!optional_whole_in(entry, "stock", 0, GalaxyGates::MAX_SPARES)) return false;
    const Value* pieces = entry.get("pieces");
    return !pieces || valid_pieces(*pieces, parts->as_int(), gate.parts);
}

bool valid_parked_runs(const Value& runs) {
    const Value::Dictionary* parked = runs.as_dictionary();
    if (!parked || parked->size() > GalaxyGates::MAX_PARKED_RUNS) return false;
    for (const auto& [id, run] : *parked) {
        if (GalaxyGates::gate_index(id) < 0 || !GalaxyGates::valid_run(run)) return false;
        if (run.get("id")->as_string() != id) return false;
    }
    return true;
}

// The most recent run must be the same record as its parked copy.
bool run_matches_parked(const Value& run, const Value& runs) {
    if (run.size() == 0) return true;
    const Value* parked = runs.get(run.get("id")->as_string());
    return parked && *parked == run;
}

bool holds_stock_rule(const GalaxyGates::Progress& entry, const GalaxyGates::Definition& gate, bool parked) {
    const bool finished = entry.parts == gate.parts;
    const int count = entry.stock + (finished ? 1 : 0) + (parked ? 1 : 0);
    if (count > GalaxyGates::MAX_STOCK) return false;
    return count < GalaxyGates::MAX_STOCK || entry.parts == 0 || finished;
}

GalaxyGates::Progress progress_from(const Value* entry) {
    GalaxyGates::Progress out;
    if (!entry) return out;
    out.parts = static_cast<int>(entry->get("parts") ? entry->get("parts")->as_int() : 0);
    out.wins = entry->get("wins") ? entry->get("wins")->as_int() : 0;
    out.stock = static_cast<int>(entry->get("stock") ? entry->get("stock")->as_int() : 0);
    if (const Value* pieces = entry->get("pieces"); pieces && pieces->as_array())
        for (const Value& piece : *pieces->as_array()) out.pieces.push_back(static_cast<int>(piece.as_int()));
    out.pieces = GalaxyGates::piece_ids(out);
    return out;
}

Value progress_value(const GalaxyGates::Progress& entry) {
    Value::Array pieces;
    for (int piece : GalaxyGates::piece_ids(entry)) pieces.emplace_back(piece);
    return Value::Dictionary{
        {"parts", entry.parts}, {"wins", entry.wins}, {"stock", entry.stock}, {"pieces", std::move(pieces)}};
}

std::optional<Value> gates_record(ByteView file) {
    ValueCodec::DecodeResult decoded = ValueCodec::unframe(GalaxyGates::HEADER, file);
    if (!decoded.value || !GalaxyGates::valid_profile(*decoded.value)) return std::nullopt;
    return decoded.value;
}

bool in_run_state(Screen state) { return holds_run(state) || state == Screen::dead || state == Screen::won; }
}  // namespace

// ---- Setup, loading and saving ----

void GalaxyGates::setup(Main& game) {
    g = &game;
    path = g->cosmetics->file_beside(FILE_NAME);
    memory_only = g->cosmetics->memory_only;
    if (!memory_only) load();
}

bool GalaxyGates::load() {
    const auto file = SaveFile::load(store, path, MAX_FILE_BYTES, gates_record);
    if (!file) return false;
    apply(file->record);
    return true;
}

void GalaxyGates::apply(const Value& record) {
    progress = normalized_progress(record);
    const Value* run = record.get("run");
    saved = run ? *run : Value(Value::Dictionary{});
    runs = normalized_runs(record);
    const Value* spins = record.get("free_spins");
    free_spins = spins ? spins->as_int() : 0;
    const Value* stored = record.get("over_health");
    over_health = stored ? stored->as_float() : 0.0;
}

bool GalaxyGates::persist() {
    if (memory_only) return true;
    const ValueCodec::EncodeResult framed = ValueCodec::frame(HEADER, profile_data());
    if (!framed.ok()) return false;
    std::string error;
    return SaveFile::save(store, path, framed.bytes, error);
}

Value GalaxyGates::profile_data() const {
    Value::Dictionary gates;
    for (std::size_t i = 0; i < DEFINITIONS.size(); ++i)
        gates.set(std::string(DEFINITIONS[i].id), progress_value(progress[i]));
    return Value::Dictionary{{"version", 1}, {"progress", std::move(gates)}, {"run", saved},
                             {"runs", runs}, {"free_spins", free_spins},     {"over_health", over_health}};
}

// ---- Definitions and progress ----

int GalaxyGates::gate_index(std::string_view id) {
    for (std::size_t i = 0; i < DEFINITIONS.size(); ++i)
        if (DEFINITIONS[i].id == id) return static_cast<int>(i);
    return -1;
}

const GalaxyGates::Definition& GalaxyGates::definition(std::string_view id) {
    return DEFINITIONS[std::max(0, gate_index(id))];
}

int GalaxyGates::completion_mask() const {
    int mask = 0;
    for (std::size_t i = 0; i < progress.size(); ++i)
        if (progress[i].wins > 0) mask |= 1 << i;
    constexpr int FIRST_THREE = 7;
    return (mask & FIRST_THREE) == FIRST_THREE ? mask : mask & FIRST_THREE;
}

int GalaxyGates::ready_count(int gate) const {
    const Progress& entry = progress[gate];
    return entry.stock + (entry.parts == DEFINITIONS[gate].parts ? 1 : 0);
}

int GalaxyGates::stock_count(int gate) const {
    return ready_count(gate) + (runs.get(DEFINITIONS[gate].id) ? 1 : 0);
}

// Records written before piece lists existed count their first pieces as collected.
std::vector<int> GalaxyGates::piece_ids(const Progress& entry) {
    if (static_cast<int>(entry.pieces.size()) == entry.parts) return entry.pieces;
    std::vector<int> first;
    for (int i = 0; i < entry.parts; ++i) first.push_back(i);
    return first;
}

// ---- Gate runs and the gate screen ----

bool GalaxyGates::enter(std::string_view id) {
    if (gate_index(id) < 0) return false;
    notice("Gate runs are not available in this build.");
    return false;
}

void GalaxyGates::open() {
    if (!leave()) return;
    g->state = Screen::gates;
}

void GalaxyGates::notice(std::string text) {
    message = std::move(text);
    message_time = NOTICE_SECONDS;
}

// ---- Over-health and escort shields ----

// During a run the cap is the run's maximum hull. Outside a run it comes from the hangar's
// ship and equipment, which this build cannot read yet, so nothing is capped there.
double GalaxyGates::hp_limit() const {
    if (g && in_run_state(g->state)) return g->ship.max_hull;
    return std::numeric_limits<double>::infinity();
}

double GalaxyGates::bonus_health() const { return std::min(over_health, hp_limit()); }

double GalaxyGates::absorb_damage(double amount) {
    const double available = bonus_health();
    const double used = std::min(amount, available);
    if (used <= 0.0) return amount;
    const double before = over_health;
    over_health = std::max(0.0, available - used);
    if (!persist()) {
        over_health = before;
        return amount;
    }
    return amount - used;
}

bool GalaxyGates::escort_shield_holds(const Enemy& enemy, const std::vector<Enemy>& enemies,
                                      const std::vector<WaveSpawn>& queue) {
    const auto guarded = [](const Value& extra) {
        const Value* mark = extra.get("delta_guarded");
        return mark && mark->as_bool();
    };
    if (!guarded(enemy.extra)) return false;
    const bool unguarded_alive = std::any_of(enemies.begin(), enemies.end(), [&](const Enemy& other) {
        return other.hp > 0 && !guarded(other.extra);
    });
    const bool unguarded_queued = std::any_of(queue.begin(), queue.end(),
                                              [&](const WaveSpawn& entry) { return !guarded(entry.extra); });
    return unguarded_alive || unguarded_queued;
}

bool GalaxyGates::protected_enemy(const Enemy& enemy) const {
    return active() && escort_shield_holds(enemy, g->world.enemies, g->world.wave_spawn_queue);
}

// ---- Validation and normalisation ----

bool GalaxyGates::valid_tree(const Value& value, int depth) {
    if (depth > MAX_TREE_DEPTH) return false;
    switch (value.kind()) {
        case Value::Kind::Int:
        case Value::Kind::Bool:
            return true;
        case Value::Kind::Float:
            return std::isfinite(value.as_float());
        case Value::Kind::String:
            return value.as_string().size() <= MAX_TREE_TEXT;
        case Value::Kind::Vec2:
            return value.as_vec2().is_finite();
        case Value::Kind::Rect2: {
            const Rect2 rect = value.as_rect2();
            return rect.position().is_finite() && rect.size().is_finite() && rect.w >= 0 && rect.h >= 0;
        }
        case Value::Kind::Array:
            return value.size() <= MAX_TREE_LIST &&
                   std::all_of(value.as_array()->begin(), value.as_array()->end(),
                               [&](const Value& item) { return valid_tree(item, depth + 1); });
        case Value::Kind::Dictionary:
            return value.size() <= MAX_TREE_RECORD &&
                   std::all_of(value.as_dictionary()->begin(), value.as_dictionary()->end(),
                               [&](const auto& entry) { return valid_tree(entry.second, depth + 1); });
        default:
            return false;
    }
}

// The run checkpoint store has no checkpoint check of its own yet; a parked snapshot is held
// to its shape, its version and its room here, and the full check belongs to the restore.
bool GalaxyGates::valid_run(const Value& run) {
    if (!run.is_dictionary()) return false;
    const Value* id = run.get("id");
    const Value* snapshot = run.get("snapshot");
    if (!id || !id->is_string() || gate_index(id->as_string()) < 0) return false;
    if (!WholeNumber::exact(run.get("lives"), 1, START_LIVES)) return false;
    if (!snapshot || !snapshot->is_dictionary() || !valid_tree(*snapshot)) return false;
    const Value* room = snapshot->get("room");
    return WholeNumber::exact(snapshot->get("version"), 1, 1) && room && room->is_number() &&
           room->as_float() == std::floor(room->as_float()) && room->as_float() >= 1 &&
           room->as_float() <= LAST_ROOM;
}

bool GalaxyGates::valid_profile(const Value& record) {
    if (!record.is_dictionary() || !valid_tree(record)) return false;
    if (!WholeNumber::exact(record.get("version"), 1, 1)) return false;
    const Value* stored = record.get("progress");
    if (!stored || !stored->is_dictionary()) return false;
    for (const auto& entry : *stored->as_dictionary())
        if (gate_index(entry.first) < 0) return false;
    for (const Definition& gate : DEFINITIONS) {
        const Value* entry = stored->get(gate.id);
        // Files from before the delta gate have no entry for it.
        if (!entry && gate.id == "delta") continue;
        if (!entry || !valid_progress_entry(*entry, gate)) return false;
    }
    if (!optional_whole_in(record, "free_spins", 0, MAX_FREE_SPINS)) return false;
    if (const Value* health = record.get("over_health"); health && !finite_in(health, 0.0, MAX_OVER_HEALTH))
        return false;
    const Value* run = record.get("run");
    if (run && (!run->is_dictionary() || (run->size() > 0 && !valid_run(*run)))) return false;
    if (const Value* parked = record.get("runs")) {
        if (!valid_parked_runs(*parked) || (run && !run_matches_parked(*run, *parked))) return false;
    }
    const std::array<Progress, 4> entries = normalized_progress(record);
    const Value parked = normalized_runs(record);
    for (std::size_t i = 0; i < DEFINITIONS.size(); ++i)
        if (!holds_stock_rule(entries[i], DEFINITIONS[i], parked.get(DEFINITIONS[i].id) != nullptr))
            return false;
    return true;
}

std::array<GalaxyGates::Progress, 4> GalaxyGates::normalized_progress(const Value& record) {
    std::array<Progress, 4> out{};
    const Value* stored = record.get("progress");
    for (std::size_t i = 0; i < DEFINITIONS.size(); ++i)
        out[i] = progress_from(stored ? stored->get(DEFINITIONS[i].id) : nullptr);
    return out;
}

Value GalaxyGates::normalized_runs(const Value& record) {
    if (const Value* parked = record.get("runs")) return *parked;
    Value out = Value(Value::Dictionary{});
    const Value* run = record.get("run");
    const Value* id = run ? run->get("id") : nullptr;
    if (id && id->is_string()) out.set(id->as_string(), *run);
    return out;
}

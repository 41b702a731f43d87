/*
 * Checks, reads and writes the gates record through field tables, one for a progress entry, one
 * for a gate run and one for the whole record. A file passes from its frame to a plain value,
 * through refusal, and only then through from_value into the array indexed by gate; to_value and
 * framed take the way back. Rows check single fields, while the functions attached to the tables
 * compare fields with each other. Those functions dereference required keys directly, so they
 * depend on the rows having been accepted first.
 */
#include "sectors/gates_record.hpp"

#include <algorithm>

#include "platform/field_table.hpp"
#include "world/run_save.hpp"
#include "platform/value_codec.hpp"

namespace {

// The record as the file lays it out: entries keyed by gate id, in the order stored.
struct StoredGates {
    std::vector<std::pair<std::string, GateProgress>> progress;
    Value run = Value(Value::Dictionary{});
    ParkedRuns runs;
    std::int64_t free_spins = 0;
    double over_health = 0.0;
};

constexpr int LARGEST_PORTAL = GatesRecord::DEFINITIONS.back().parts;  // delta's, the largest

bool is_gate_id(std::string_view id, const Value&) { return GatesRecord::gate_index(id) >= 0; }

// An empty dictionary passes too: it stands for no active run, and gates_rules then skips its
// checks on the run.
bool is_record(const Value& value) { return value.is_dictionary(); }

// A parked run sits under its own gate's id.
bool parks_its_own_run(std::string_view id, const Value& run) {
    // A beta run filed under "alpha" is refused even though both ids are known.
    const Value* stored = run.get("id");
    return is_gate_id(id, run) && stored && stored->is_string() && stored->as_string() == id;
}

// The result is always false, so a rule can record the key and reason and fail in a single return
// statement.
bool refuse(Refusal& refused, std::string key, std::string why) {
    refused = Refusal{std::move(key), std::move(why)};
    return false;
}

// Needs a run that has a snapshot key, since the pointer is dereferenced unchecked. The snapshot
// must first be valid as an ordinary run; the gate limit on rooms comes on top, so room 10 passes
// and room 11 is refused.
bool snapshot_fits(const Value& run, Refusal& refused) {
    std::string reason;
    const Value& snapshot = *run.get("snapshot");
    if (!RunSave::valid(snapshot, reason)) return refuse(refused, "snapshot", reason);
    const Value* room = snapshot.get("room");
    if (!room || room->as_float() > GatesRecord::LAST_ROOM)
        return refuse(refused, "snapshot.room", "past the last gate room");
    return true;
}

// These rows know only the largest gate's limits. An alpha entry with 40 parts passes here and is
// refused later by progress_fits_gate, because an alpha portal takes 34.
const FieldTable<GateProgress> PROGRESS_TABLE({
    {"parts", &GateProgress::parts, {.min = 0, .max = LARGEST_PORTAL, .exact = true}},
    {"wins", &GateProgress::wins, {.min = 0, .max = GatesRecord::MAX_WINS, .exact = true}},
    {"stock", &GateProgress::stock, {.min = 0, .max = GatesRecord::MAX_SPARES, .exact = true}, false},
    {"pieces",
     &GateProgress::pieces,
     {.min = 0, .max = LARGEST_PORTAL - 1, .exact = true, .max_count = LARGEST_PORTAL, .distinct = true},
     false},
});

// Lives start at 1 because a run without lives has ended: GalaxyGates::died drops it instead of
// storing it.
const FieldTable<GateRun> GATE_RUN_TABLE(
    {
        {"id", &GateRun::id, {.choices = GatesRecord::GATE_IDS}},
        {"lives", &GateRun::lives, {.min = 1, .max = GatesRecord::MAX_LIVES, .exact = true}},
        {"snapshot", &GateRun::snapshot},
    },
    snapshot_fits);

// A file without `runs` (from before parallel gate runs) parks its one `run`.
Value runs_from_run(const Value& record) {
    // Stays empty when the run is missing, empty or without a string id, so nothing counts as
    // parked.
    Value runs = Value(Value::Dictionary{});
    const Value* run = record.get("run");
    const Value* id = run ? run->get("id") : nullptr;
    if (id && id->is_string()) runs.set(id->as_string(), *run);
    return runs;
}

// The per-gate limits of one progress entry, which a row cannot know.
bool progress_fits_gate(const Value& entry, int gate, Refusal& refused) {
    const std::string key = "progress." + std::string(GatesRecord::GATE_IDS[gate]);
    const int gate_parts = GatesRecord::DEFINITIONS[gate].parts;
    const std::int64_t parts = entry.get("parts")->as_int();
    if (parts > gate_parts) return refuse(refused, key + ".parts", "above its gate's piece count");
    // Entries without a piece list are accepted; piece_ids fills the list in on reading.
    const Value* pieces = entry.get("pieces");
    if (!pieces) return true;
    // With the row's distinct rule this makes the list exact: 3 parts need 3 different pieces,
    // each below the gate's own count.
    if (static_cast<std::int64_t>(pieces->size()) != parts)
        return refuse(refused, key + ".pieces", "not one piece for each part");
    for (const Value& piece : *pieces->as_array())
        if (piece.as_int() >= gate_parts) return refuse(refused, key + ".pieces", "past its gate's pieces");
    return true;
}

// Per gate: spares + a finished portal + a parked run make at most four, and four leave no
// portal half built.
bool holds_stock_rule(const GateProgress& entry, int gate, bool parked) {
    // With 3 spares and a parked run the count is 4, so parts must be 0: 10 parts would be a
    // half-built portal, and alpha's full 34 would raise the count to 5. With 3 spares, 34 parts
    // and no parked run the count is also 4, which is allowed.
    const bool finished = entry.parts == GatesRecord::DEFINITIONS[gate].parts;
    const int count = entry.stock + (finished ? 1 : 0) + (parked ? 1 : 0);
    if (count > GatesRecord::MAX_STOCK) return false;
    return count < GatesRecord::MAX_STOCK || entry.parts == 0 || finished;
}

bool gates_rules(const Value& record, Refusal& refused);

const FieldTable<StoredGates, GateProgress, GateRun> GATES_TABLE(
    {
        {"version",
         Fixed{GatesRecord::VERSION},
         {.min = GatesRecord::VERSION, .max = GatesRecord::VERSION, .exact = true}},
        {"progress", &StoredGates::progress, {.rule_fails = "not a gate id", .entry_rule = is_gate_id}},
        {"run", &StoredGates::run, {.rule = is_record, .rule_fails = "not a record"}, false},
        {"runs",
         &StoredGates::runs,
         {.max_count = GatesRecord::GATE_IDS.size(),
          .rule_fails = "not a gate id, or another gate's run",
          .entry_rule = parks_its_own_run},
         false,
         runs_from_run},
        {"free_spins",
         &StoredGates::free_spins,
         {.min = 0, .max = GatesRecord::MAX_FREE_SPINS, .exact = true},
         false},
        {"over_health", &StoredGates::over_health, {.min = 0, .max = GatesRecord::MAX_OVER_HEALTH}, false},
    },
    gates_rules);

// Works on the stored value first, then on its normalised form, because the stock rule needs the
// defaults filled in.
bool gates_rules(const Value& record, Refusal& refused) {
    const Value& progress = *record.get("progress");
    for (std::size_t gate = 0; gate < GatesRecord::GATE_IDS.size(); ++gate) {
        const std::string_view id = GatesRecord::GATE_IDS[gate];
        const Value* entry = progress.get(id);
        // Files from before the delta gate have no entry for it.
        if (!entry && id == "delta") continue;
        if (!entry) return refuse(refused, "progress." + std::string(id), "missing");
        if (!progress_fits_gate(*entry, static_cast<int>(gate), refused)) return false;
    }
    const Value* run = record.get("run");
    if (run && run->size() > 0) {
        // Must come before the id is read below, which relies on the run having a string id.
        if (std::optional<std::string> why = GatesRecord::run_refusal(*run))
            return refuse(refused, "run", *why);
        const Value* parked = record.get("runs");
        const Value* copy = parked ? parked->get(run->get("id")->as_string()) : nullptr;
        // When both keys are present, the active run must also be parked, with equal contents, or
        // the two copies could resume differently. Without `runs` there is nothing to compare, as
        // the parked run is derived from this one.
        if (parked && (!copy || *copy != *run))
            return refuse(refused, "run", "not the same as its parked run");
    }
    // Reading through from_value lets an older file's single run count as parked, and a missing
    // delta entry count as empty.
    const GatesRecord normal = GatesRecord::from_value(record);
    for (std::size_t gate = 0; gate < GatesRecord::GATE_IDS.size(); ++gate) {
        const std::string_view id = GatesRecord::GATE_IDS[gate];
        const bool parked = std::any_of(normal.runs.begin(), normal.runs.end(),
                                        [&](const auto& entry) { return entry.first == id; });
        if (!holds_stock_rule(normal.progress[gate], static_cast<int>(gate), parked))
            return refuse(refused, "progress." + std::string(id) + ".stock",
                          "more portals than a gate may hold");
    }
    return true;
}
}  // namespace

template <>
const FieldTable<GateProgress>& table_for<GateProgress>() {
    return PROGRESS_TABLE;
}

template <>
const FieldTable<GateRun>& table_for<GateRun>() {
    return GATE_RUN_TABLE;
}

// The index serves GATE_IDS, DEFINITIONS and the progress array alike, so test for -1 before using
// it as a subscript.
int GatesRecord::gate_index(std::string_view id) {
    const auto found = std::find(GATE_IDS.begin(), GATE_IDS.end(), id);
    return found == GATE_IDS.end() ? -1 : static_cast<int>(found - GATE_IDS.begin());
}

// Goes from coarse to fine: the shape, then the general value limits, then the fields and the
// rules between them. The first failure supplies the reason.
std::optional<std::string> GatesRecord::refusal(const Value& record) {
    if (!record.is_dictionary()) return "not a record";
    if (!RunSave::valid_tree(record)) return "holds values outside the stored-value limits";
    std::string reason;
    if (!GATES_TABLE.valid(record, reason)) return reason;
    return std::nullopt;
}

std::optional<std::string> GatesRecord::run_refusal(const Value& run) {
    std::string reason;
    if (!GATE_RUN_TABLE.valid(run, reason)) return reason;
    return std::nullopt;
}

GatesRecord GatesRecord::from_value(const Value& record) {
    StoredGates stored;
    GATES_TABLE.read(record, stored);
    GatesRecord out;
    for (auto& [id, entry] : stored.progress) {
        const int gate = gate_index(id);
        // Entries are placed by id, so their order in the file does not matter.
        if (gate < 0) continue;
        entry.pieces = piece_ids(entry);
        out.progress[gate] = std::move(entry);
    }
    out.run = std::move(stored.run);
    out.runs = std::move(stored.runs);
    out.free_spins = stored.free_spins;
    out.over_health = stored.over_health;
    return out;
}

// Writes an entry for each gate, even one the loaded file lacked, and lists its pieces so that
// their number matches parts. It does not check the record against the rules.
Value GatesRecord::to_value() const {
    StoredGates stored;
    for (std::size_t gate = 0; gate < GATE_IDS.size(); ++gate) {
        GateProgress entry = progress[gate];
        entry.pieces = piece_ids(entry);
        stored.progress.emplace_back(std::string(GATE_IDS[gate]), std::move(entry));
    }
    stored.run = run;
    stored.runs = runs;
    stored.free_spins = free_spins;
    stored.over_health = over_health;
    return Value(GATES_TABLE.to_dictionary(stored));
}

Value GatesRecord::run_value(const GateRun& run) { return Value(GATE_RUN_TABLE.to_dictionary(run)); }

std::optional<Value> GatesRecord::parse(ByteView file, std::string& reason) {
    // Every file up to the size limit is read, whatever its value's share of it.
    FrameLimits limits;
    limits.max_file_bytes = MAX_FILE_BYTES;
    // The value may fill whatever the frame leaves of the file limit.
    limits.value.max_bytes = MAX_FILE_BYTES - ValueCodec::FRAME_BYTES;
    ValueCodec::DecodeResult decoded = ValueCodec::unframe(HEADER, file, limits);
    if (!decoded.value) {
        reason = "not a gates file: " + decoded.error;
        return std::nullopt;
    }
    if (std::optional<std::string> why = refusal(*decoded.value)) {
        reason = *why;
        return std::nullopt;
    }
    // The value leaves as it was stored, older layouts included; from_value does the normalising.
    return std::move(decoded.value);
}

std::optional<Bytes> GatesRecord::framed() const {
    ValueCodec::EncodeResult file = ValueCodec::frame(HEADER, to_value());
    if (!file.ok()) return std::nullopt;
    return std::move(file.bytes);
}

std::vector<int> GatesRecord::piece_ids(const GateProgress& entry) {
    // A list of the wrong length is replaced as a whole: 3 parts with no list give pieces 0, 1 and
    // 2.
    if (static_cast<int>(entry.pieces.size()) == entry.parts) return entry.pieces;
    std::vector<int> first;
    for (int i = 0; i < entry.parts; ++i) first.push_back(i);
    return first;
}

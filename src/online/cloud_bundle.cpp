/*
 * Gathers the game's live progress into one bundle value and judges whether such a bundle may be
 * taken in. `collect` asks the owners in `Sources` for their records and turns them into bytes:
 * five as JSON text, the gates and the two runs as framed binary. `valid_bundle` goes the other
 * way: it checks the outer shape and the slot caps, then decodes each slot and hands the record to
 * the check for that slot. Encoding and decoding failures travel as empty bytes, nil or empty
 * records, not as errors. `digest` and `slot` only read a bundle, and nothing here touches a file.
 */
#include "online/cloud_bundle.hpp"

#include <algorithm>
#include <optional>

#include "enemies/crew.hpp"
#include "platform/build_info.hpp"
#include "platform/crypto.hpp"
#include "platform/json.hpp"
#include "platform/value_codec.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"
#include "world/run_save.hpp"

namespace {
// Bounds both kinds of framed slot, as gates and runs go through the same `encode_run`.
const CodecLimits RUN_LIMITS{.max_bytes = RunSave::MAX_VALUE_BYTES};

// A value that is not a record counts as empty too, so a nil and the empty dictionary `decode_run`
// returns on failure are treated alike.
bool empty_record(const Value& value) { return !value.is_dictionary() || value.size() == 0; }

// A record that cannot be written gives no bytes. Empty text is not JSON, so `parsed` turns such a
// slot into nil and `profile_valid`, for one, refuses it.
Bytes json_bytes(const Value& record) {
    std::string error;
    const std::optional<std::string> text = Json::write(record, error);
    return text ? Bytes(text->begin(), text->end()) : Bytes{};
}

// The parsed JSON of a slot, or nil when it is not JSON.
Value parsed(ByteView bytes) {
    std::optional<Value> value = Json::parse(text_of(bytes));
    return value ? std::move(*value) : Value();
}

// `profile_valid` has already checked that `equipped` is a dictionary, so the pointer taken here
// is not null. The two EQUIP tables run in parallel: a kind found at position 2 may hold
// EQUIP_DEFAULTS[2] without owning it. Any other item must be in the catalogue under that same
// kind and also be listed in `owned`. An empty record passes.
bool equipped_valid(const Value& equipped, const Value::Array& owned) {
    for (const auto& [kind, item] : *equipped.as_dictionary()) {
        const auto known = std::find(Cosmetics::EQUIP_KINDS.begin(), Cosmetics::EQUIP_KINDS.end(), kind);
        if (known == Cosmetics::EQUIP_KINDS.end() || !item.is_string()) return false;
        const std::string id = item.as_string();
        if (id == Cosmetics::EQUIP_DEFAULTS[known - Cosmetics::EQUIP_KINDS.begin()]) continue;
        const CatalogEntry* entry = Cosmetics::item(id);
        if (!entry || entry->kind != kind) return false;
        if (std::find(owned.begin(), owned.end(), Value(id)) == owned.end()) return false;
    }
    return true;
}

// The profile checks: version, wallet and lifetime, a clean name, a bank link that checks out,
// owned items the catalogue knows, equipment owned or default, and no shards at risk.
bool profile_valid(const Value& profile) {
    if (profile.is_dictionary()) {
        // A profile without a bank_state is judged as if it held an empty one, by the same
        // validator.
        const Value* bank = profile.get("bank_state");
        if (!Cosmetics::valid_bank_state(bank ? *bank : Value(Value::Dictionary{}))) return false;
    }
    if (!profile.is_dictionary()) return false;
    const Value* version = profile.get("version");
    const Value* wallet = profile.get("wallet");
    const Value* lifetime = profile.get("lifetime");
    const Value* name = profile.get("username");
    if (!version || !version->is_number() || version->as_float() != 1.0) return false;
    if (!wallet || !Cosmetics::valid_integer(*wallet) || !lifetime || !Cosmetics::valid_integer(*lifetime))
        return false;
    // The name must already be in the form `clean_name` gives; one that cleaning would alter is
    // refused, not repaired.
    if (!name || !name->is_string() || name->as_string() != Cosmetics::clean_name(name->as_string()))
        return false;
    // A missing pool passes. One that is present must be a number equal to zero, so 0 passes while
    // 5 or the text "0" does not.
    for (const char* at_risk : {"duel_at_risk", "run_at_risk"}) {
        const Value* pool = profile.get(at_risk);
        if (pool && (!pool->is_number() || pool->as_float() != 0.0)) return false;
    }
    const Value* owned = profile.get("owned");
    const Value* equipped = profile.get("equipped");
    if (!owned || !owned->is_array() || !equipped || !equipped->is_dictionary()) return false;
    for (const Value& id : *owned->as_array())
        if (!id.is_string() || !Cosmetics::item(id.as_string())) return false;
    return equipped_valid(*equipped, *owned->as_array());
}

// No bytes means no saved run, which is a valid state. Once there are bytes they must decode to a
// record with members in it, because `decode_run` reports failure as an empty record.
bool run_slot_valid(ByteView bytes) {
    if (bytes.empty()) return true;
    const Value run = CloudBundle::decode_run(bytes, CloudBundle::RUN_HEADER);
    return !empty_record(run) && RunSave::valid_envelope(run);
}

// Every slot present as bytes within its cap, and no other name.
bool slots_in_place(const Value& files) {
    // Equal counts plus every listed name found leave no room for an extra key. The caps below are
    // inclusive: a crew slot of 8,192 bytes passes and one of 8,193 does not.
    if (!files.is_dictionary() || files.size() != CloudBundle::SLOT_LIMITS.size()) return false;
    return std::all_of(CloudBundle::SLOT_LIMITS.begin(), CloudBundle::SLOT_LIMITS.end(),
                       [&](const auto& slot) {
                           const Value* bytes = files.get(slot.name);
                           return bytes && bytes->is_bytes() && bytes->as_bytes()->size() <= slot.cap;
                       });
}
}  // namespace

Bytes CloudBundle::encode_run(const Value& record, std::string_view header) {
    ValueCodec::EncodeResult framed = ValueCodec::frame(header, record, RUN_LIMITS);
    return framed.ok() ? std::move(framed.bytes) : Bytes{};
}

Value CloudBundle::decode_run(ByteView bytes, std::string_view header) {
    ValueCodec::DecodeResult decoded = ValueCodec::unframe(header, bytes);
    if (!decoded.value || !decoded.value->is_dictionary()) return Value(Value::Dictionary{});
    return std::move(*decoded.value);
}

Value CloudBundle::collect(const Sources& game) {
    Value::Dictionary files;
    files.set("profile", Value(json_bytes(game.profile.profile_data())));
    files.set("hangar", Value(json_bytes(game.hangar.profile_data())));
    files.set("pilot", Value(json_bytes(game.career.profile_data())));
    files.set("supplies", Value(json_bytes(game.supplies.profile_data())));
    files.set("crew", Value(json_bytes(game.crew.profile_data())));
    files.set("gates", Value(encode_run(game.gates.profile_data(), GATES_HEADER)));
    const RunSave& solo = *game.solo_store;
    // The vault stays empty only when there is neither a run to resume nor anything banked. A
    // banked record alone still needs an envelope, or it would be left out of the bundle.
    const bool no_run = empty_record(game.resume_data) && empty_record(solo.banked);
    files.set("vault", Value(no_run ? Bytes{} : encode_run(solo.envelope(game.resume_data), RUN_HEADER)));
    files.set(
        "coop",
        Value(empty_record(game.coop_resume_data) ? Bytes{} : encode_run(game.coop_resume_data, RUN_HEADER)));
    return Value(Value::Dictionary{
        {"format", Value(FORMAT)}, {"build", Value(BuildInfo::VERSION)}, {"files", Value(std::move(files))}});
}

// The byte counts make the slot boundaries part of the hash: two bytes "ab" in the crew slot add
// "crew/2/ab", an empty or missing slot adds "crew/0/". The order comes from SLOT_LIMITS, not from
// the dictionary, so reordering that table changes the digests. Format and build stay out, so
// equal slots from two builds give the same digest.
std::string CloudBundle::digest(const Value& bundle) {
    const Value* files = bundle.get("files");
    Bytes data;
    for (const Slot& slot : SLOT_LIMITS) {
        const Value* bytes = files ? files->get(slot.name) : nullptr;
        const ByteView content = bytes && bytes->is_bytes() ? ByteView(*bytes->as_bytes()) : ByteView{};
        const std::string head = std::string(slot.name) + "/" + std::to_string(content.size()) + "/";
        data.insert(data.end(), head.begin(), head.end());
        data.insert(data.end(), content.begin(), content.end());
    }
    return Crypto::sha256_hex(data);
}

bool CloudBundle::valid_bundle(const Value& bundle) {
    if (!bundle.is_dictionary()) return false;
    const Value* format = bundle.get("format");
    const Value* build = bundle.get("build");
    const Value* files = bundle.get("files");
    if (!format || !format->is_number() || format->as_float() != FORMAT) return false;
    // `slots_in_place` must come before the lines below, so that the parsers and decoders only get
    // byte values within their caps.
    if (!build || !build->is_string() || !files || !slots_in_place(*files)) return false;
    if (!profile_valid(parsed(slot(bundle, "profile")))) return false;
    if (!PilotCareer::valid(parsed(slot(bundle, "pilot"))) ||
        !Hangar::valid_profile(parsed(slot(bundle, "hangar"))) ||
        !Supplies::valid(parsed(slot(bundle, "supplies"))) ||
        !Crew::valid_profile(parsed(slot(bundle, "crew"))))
        return false;
    if (!run_slot_valid(slot(bundle, "vault")) || !run_slot_valid(slot(bundle, "coop"))) return false;
    // Unlike the two run slots, gates may not be empty: zero bytes decode to an empty record,
    // which the next line refuses.
    const Value gates = decode_run(slot(bundle, "gates"), GATES_HEADER);
    return !empty_record(gates) && GalaxyGates::valid_profile(gates);
}

// The view points into `bundle` and copies nothing, so the bundle must outlive it. An unknown name
// or a member that is not bytes gives the same empty view as an empty slot.
ByteView CloudBundle::slot(const Value& bundle, std::string_view name) {
    const Value* files = bundle.get("files");
    const Value* bytes = files ? files->get(name) : nullptr;
    return bytes && bytes->is_bytes() ? ByteView(*bytes->as_bytes()) : ByteView{};
}

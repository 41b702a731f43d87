/*
 * Keeps the active run and the library of banked runs together in one framed file. A load passes
 * bytes through `unframed` and `usable_part`, which drops runs that fail their check, and then
 * fills `memory_data` and `banked`. A save goes through `envelope`, `framed` and `write_file`, and
 * `memory_data` changes only once that has worked. Because `envelope` reads `banked`, the library
 * methods change `banked` before they call `write_data` and put it back when the write fails. An
 * empty dictionary stands for "no run" throughout.
 */
#include "world/run_save.hpp"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <vector>

#include "platform/field_table.hpp"
#include "world/run_checkpoint.hpp"
#include "platform/value_codec.hpp"
#include "progression/cosmetics.hpp"
#include "progression/store.hpp"
#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"

namespace {

bool empty_record(const Value& value) { return value.size() == 0; }

// A missing member and one of another type both read as empty text, so callers can compare keys
// without checking first.
std::string text_or_empty(const Value& record, std::string_view key) {
    const Value* stored = record.get(key);
    return stored && stored->is_string() ? stored->as_string() : std::string();
}

bool refuse(std::string& reason, std::string text) {
    reason = std::move(text);
    return false;
}

bool library_entry_fits(const std::string& key, const Value& entry, std::string& reason);

std::optional<Value> nothing(std::string& reason, std::string text) {
    reason = std::move(text);
    return std::nullopt;
}

// What a stored value holds that this build can use: a plain checkpoint that passes, or the
// bank envelope less each run (the active one, a banked one) that fails its check; each run
// left out is named with why in `refused`. Nothing when the value or the envelope does not fit.
std::optional<Value> usable_part(const Value& data, std::string& reason, std::vector<std::string>& refused) {
    if (!data.is_dictionary()) return nothing(reason, "not a record");
    // Only the envelope carries this key, so its absence marks a plain checkpoint. That form is
    // accepted or refused whole and adds nothing to `refused`.
    const Value* version = data.get("bank_version");
    if (!version) return RunCheckpoint::valid(data, reason) ? std::optional<Value>(data) : std::nullopt;
    const Value* active = data.get("active");
    const Value* library = data.get("banked");
    if (!version->is_number() || version->as_float() != RunSave::BANK_VERSION)
        return nothing(reason, "bank_version: not this build's");
    if (!active || !active->is_dictionary())
        return nothing(reason, active ? "active: not a record" : "active: missing");
    if (!library || !library->is_dictionary())
        return nothing(reason, library ? "banked: not a record" : "banked: missing");
    // Counted before the entries are checked, so entries that would be dropped count too, and an
    // oversized library refuses the whole envelope.
    if (library->size() > RunSave::LIBRARY_LIMIT) return nothing(reason, "banked: too many entries");
    Value usable = data;
    std::string why;
    // An empty active run is normal here: `finish_clear` writes one when banked runs remain.
    if (!empty_record(*active) && !RunCheckpoint::valid(*active, why)) {
        refused.push_back("active." + why);
        usable.set("active", Value(Value::Dictionary{}));
    }
    // The loop walks the library in `data` and erases from the copy in `usable`, so dropping an
    // entry does not disturb the iteration.
    for (const auto& [key, entry] : *library->as_dictionary())
        if (!library_entry_fits(key, entry, why)) {
            refused.push_back(why);
            usable.get("banked")->erase(key);
        }
    return usable;
}

bool library_entry_fits(const std::string& key, const Value& entry, std::string& reason) {
    const std::string name = "banked." + key;
    if (!Cosmetics::valid_run_key(key)) return refuse(reason, name + ": not a run key");
    if (!entry.is_dictionary()) return refuse(reason, name + ": not a record");
    const Value* map = entry.get("map");
    // The index must be stored as an integer from 0 to COUNT - 1; a float is refused even when it
    // is whole.
    if (!map || !map->is_int() || map->as_int() < 0 || map->as_int() >= SpaceBackdrop::COUNT)
        return refuse(reason, name + ".map: " + (map ? "not a map index" : "missing"));
    const Value* run = entry.get("run");
    if (!run) return refuse(reason, name + ".run: missing");
    std::string run_reason;
    if (!RunCheckpoint::valid(*run, run_reason)) return refuse(reason, name + ".run: " + run_reason);
    // The library is looked up by run key, and `clear` takes that key from the run itself. An
    // entry filed under another key would not be found that way.
    if (text_or_empty(*run, "run_achievement_id") != key)
        return refuse(reason, name + ".run.run_achievement_id: not the entry's key");
    return true;
}
}  // namespace

// == The record ==

bool RunSave::valid_tree(const Value& value, int depth) { return RunCheckpoint::valid_tree(value, depth); }
bool RunSave::valid(const Value& data) { return RunCheckpoint::valid(data); }
bool RunSave::valid(const Value& data, std::string& reason) { return RunCheckpoint::valid(data, reason); }

// == File form ==

std::optional<Bytes> RunSave::framed(const Value& value) {
    ValueCodec::EncodeResult file =
        ValueCodec::frame(HEADER, value, CodecLimits{.max_bytes = MAX_VALUE_BYTES});
    if (file.ok()) return std::move(file.bytes);
    // The size cap is the likely cause; a value that encodes without it was only too big.
    const CodecLimits unbounded{.max_bytes = std::numeric_limits<std::size_t>::max()};
    // Encoding again without the cap tells the causes apart: success now means the size was the
    // problem, another failure means the value itself cannot be encoded.
    notice = ValueCodec::encode(value, unbounded).ok() ? STORAGE_FULL : SAVE_FAILED;
    return std::nullopt;
}

// Bytes after the value are not read, so the length field decides where the value ends.
std::optional<Value> RunSave::unframed(ByteView file) {
    if (file.size() < FRAME_BYTES || file.size() > MAX_FILE_BYTES) return std::nullopt;
    if (std::memcmp(file.data(), HEADER.data(), HEADER.size()) != 0) return std::nullopt;
    std::uint32_t length = 0;
    // The length is stored low byte first: bytes 44, 1, 0, 0 give 44 + 1 * 256 = 300.
    for (std::size_t i = 0; i < 4; ++i)
        length |= static_cast<std::uint32_t>(file[HEADER.size() + i]) << (8 * i);
    // The size check above keeps this subtraction from wrapping. With 50 bytes after the frame, a
    // length of 51 is refused, while 40 is accepted and leaves 10 unread.
    if (length > file.size() - FRAME_BYTES) return std::nullopt;
    ValueCodec::DecodeResult decoded = ValueCodec::decode(file.subspan(FRAME_BYTES, length));
    return std::move(decoded.value);
}

// == Writing ==

Value RunSave::envelope(const Value& active) const {
    // With no banked runs the file is a plain checkpoint, the form `usable_part` recognises by its
    // missing version key.
    if (empty_record(banked)) return active;
    return Value(
        Value::Dictionary{{"bank_version", Value(BANK_VERSION)}, {"active", active}, {"banked", banked}});
}

bool RunSave::write_data(const Value& data) {
    notice.clear();
    // Framed even when `memory_only` is set, so the size cap holds there too.
    const std::optional<Bytes> file = framed(envelope(data));
    if (!file) return false;
    if (!memory_only && !write_file(*file)) return false;
    memory_data = data;
    clear_pending = false;  // the file now holds this state, whatever a failed clear left
    return true;
}

// The notice depends on how the file store words its errors, so a change to those opening words
// must be matched here.
bool RunSave::write_file(const Bytes& bytes) {
    std::string error;
    if (!files.ensure_dir(std::filesystem::path(path).parent_path(), error)) return false;
    if (files.write_atomic(path, bytes, error)) return true;
    // The file store names the step that failed at the start of its message.
    if (error.starts_with("cannot open"))
        notice = SAVE_FAILED;
    else if (error.starts_with("cannot write") || error.starts_with("cannot close"))
        notice = FLUSH_FAILED;
    return false;
}

// == Reading ==

bool RunSave::valid_envelope(const Value& data) {
    std::string reason;
    return valid_envelope(data, reason);
}

// Stricter than `load_data`: one bad run fails the whole envelope. With three banked runs and one
// bad, a load keeps two, while this returns false with the first refusal as the reason.
bool RunSave::valid_envelope(const Value& data, std::string& reason) {
    std::vector<std::string> refused;
    if (!usable_part(data, reason, refused)) return false;
    return refused.empty() || refuse(reason, refused.front());
}

// A copy refused whole is moved aside, so no clear or save can delete it. A copy used in part
// is kept whole under the refused name too: the next saves write only the part that passed.
Value RunSave::load_data() {
    if (memory_only) return valid(memory_data) ? memory_data : Value(Value::Dictionary{});
    const std::string file_name = std::filesystem::path(path).filename().string();
    std::vector<std::string> refused;
    Bytes used_in_part;
    const Store::Options options{
        .file_name = file_name,
        .max_bytes = MAX_FILE_BYTES,
        .parse = [&](ByteView bytes, std::string& reason) -> std::optional<Value> {
            // The parser may run again for the backup, so refusals from an earlier copy must not
            // carry over.
            refused.clear();
            const std::optional<Value> value = unframed(bytes);
            if (!value) return nothing(reason, "not a checkpoint file");
            std::optional<Value> usable = usable_part(*value, reason, refused);
            // The raw bytes are kept, so the copy set aside still holds the runs that were left
            // out.
            if (usable && !refused.empty()) used_in_part.assign(bytes.begin(), bytes.end());
            return usable;
        },
    };
    const std::string stamp = FileStore::utc_stamp(std::time(nullptr));
    const Store::Loaded loaded = Store::load(files, path, options, stamp);
    std::vector<Store::Path> kept = loaded.kept;
    if (loaded.record && !refused.empty()) {
        for (const std::string& reason : refused) log_refusal(file_name, reason);
        const Store::Path source = loaded.from_backup ? FileStore::sibling(path, ".bak") : Store::Path(path);
        std::string error;
        if (const auto copy = files.keep_refused_copy(source, used_in_part, stamp, error)) kept.push_back(*copy);
        else log_refusal(file_name, "not kept aside: " + error);
    }
    kept_aside = Store::kept_notice(file_name, kept);
    if (!loaded.record) return Value(Value::Dictionary{});
    const Value& accepted = *loaded.record;
    // `usable_part` has already made sure that an envelope holds both members, so they are read
    // without a null check.
    const bool enveloped = accepted.get("bank_version") != nullptr;
    banked = enveloped ? *accepted.get("banked") : Value(Value::Dictionary{});
    memory_data = enveloped ? *accepted.get("active") : accepted;
    if (loaded.from_backup) notice = RECOVERED;
    return memory_data;
}

// == The library ==

bool RunSave::bank(const std::string& key, int map, const Value& checkpoint) {
    notice.clear();
    // A full library still accepts a key it already holds, since replacing an entry does not make
    // it larger.
    if (banked.size() >= LIBRARY_LIMIT && !banked.get(key)) {
        notice = BANK_FULL;
        return false;
    }
    if (empty_record(checkpoint)) return false;
    const Value kept = banked;
    banked.set(key, Value(Value::Dictionary{{"map", Value(map)}, {"run", checkpoint}}));
    // The banked checkpoint is also written as the active run, so the same run then sits in both
    // places.
    if (write_data(checkpoint)) return true;
    banked = kept;
    return false;
}

Value RunSave::archive_entry(const Value& data) const {
    if (!valid(data)) return Value(Value::Dictionary{});
    Value run = data;
    // A run without a key of its own gets the legacy key written in, so the entry passes the key
    // match in `library_entry_fits`.
    run.set("run_achievement_id", Value(RunCheckpoint::run_key(data)));
    return Value(Value::Dictionary{{"map", Value(StarMap::map_for(run))}, {"run", std::move(run)}});
}

bool RunSave::stash(const Value& data) {
    notice.clear();
    const Value entry = archive_entry(data);
    if (empty_record(entry)) return false;
    const std::string key = entry.get("run")->get("run_achievement_id")->as_string();
    // A run already in the library counts as stashed: its stored entry stays as it is and nothing
    // is written.
    if (banked.get(key)) return true;
    if (banked.size() >= LIBRARY_LIMIT) {
        notice = STASH_FULL;
        return false;
    }
    banked.set(key, entry);
    if (write_data(*entry.get("run"))) return true;
    // The key was absent before, so erasing it restores the library fully.
    banked.erase(key);
    return false;
}

bool RunSave::resume_bank(const std::string& key, Value& active,
                          const std::function<bool(const Value&)>& restore) {
    notice.clear();
    const Value* entry = banked.get(key);
    if (!entry) return false;
    const Value* stored = entry->get("run");
    std::string reason = "run: missing";
    if (!stored || !valid(*stored, reason)) {
        log_refusal("banked run " + key, reason);
        return false;
    }
    const Value kept = banked;
    // `stored` points into `banked`, so the run must be copied out before the erase below.
    const Value run = *stored;
    // Removed first to free a slot: a library at its limit drops by one, then takes the displaced
    // active run and is exactly full again.
    banked.erase(key);
    const std::string active_key = text_or_empty(active, "run_achievement_id");
    if (!empty_record(active) && active_key != key) {
        const Value left = archive_entry(active);
        // An active run that cannot be archived stops the switch, since going on would overwrite
        // it.
        if (empty_record(left)) {
            banked = kept;
            return false;
        }
        const std::string left_key = left.get("run")->get("run_achievement_id")->as_string();
        if (!banked.get(left_key)) banked.set(left_key, left);
    }
    if (banked.size() > LIBRARY_LIMIT || !write_data(run)) {
        banked = kept;
        return false;
    }
    // The file already names this run as active. If `restore` fails, the result is false but the
    // run stays active and out of the library.
    active = run;
    return restore(run);
}

// == Clearing ==

bool RunSave::clear(bool preserve_banked) {
    notice.clear();
    if (!preserve_banked) {
        // The key must be read before `memory_data` is emptied, and the entry erased before
        // `finish_clear` writes the library.
        const Value* active_key = memory_data.get("run_achievement_id");
        if (active_key && active_key->is_string()) banked.erase(active_key->as_string());
    }
    memory_data = Value(Value::Dictionary{});
    return finish_clear();
}

// Memory was emptied by the first attempt, so only the file work is repeated; with nothing pending
// this succeeds at once.
bool RunSave::retry_clear() { return !clear_pending || finish_clear(); }

bool RunSave::finish_clear() {
    bool cleared = true;
    if (!empty_record(banked)) {
        // Banked runs share the file, so it is rewritten with an empty active run instead of being
        // deleted.
        cleared = write_data(Value(Value::Dictionary{}));
    } else if (!memory_only) {
        // Only the file and its ".bak" could bring the run back; a leftover ".tmp" is never read.
        std::string error;
        // The removal stands before `&& cleared`, so the backup is still removed when the first
        // file could not be.
        for (const char* suffix : {"", ".bak"})
            cleared = files.remove_file(FileStore::sibling(path, suffix), error) && cleared;
        files.remove_file(FileStore::sibling(path, ".tmp"), error);
    }
    clear_pending = !cleared;
    // Replaces any notice the failed write left, so the player hears about the clear.
    if (!cleared) notice = CLEAR_FAILED;
    return cleared;
}

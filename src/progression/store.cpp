/*
 * Loads a store's record from its file or from the .bak beside it, and writes records back as JSON
 * or as raw bytes. A load reads each candidate under the size cap and hands the bytes to the parse
 * in the options. The first record accepted ends the search; refused copies are logged and moved
 * aside as the options ask. Both saves end in one function that logs a failure.
 */
#include "progression/store.hpp"

#include <utility>

#include "platform/field_table.hpp"
#include "platform/json_file.hpp"
#include "platform/save_file.hpp"

Store::Store(Options options) : options(std::move(options)) {}

namespace {
// A copy that cannot be moved is logged and listed in not_kept, and the load goes on.
void keep_aside(FileStore& files, const Store::Path& candidate, std::string_view stamp,
                Store::Loaded& loaded) {
    std::string error;
    if (const std::optional<Store::Path> kept = files.keep_refused(candidate, stamp, error)) {
        loaded.kept.push_back(*kept);
        return;
    }
    log_refusal(candidate.filename().string(), "not kept aside: " + error);
    loaded.not_kept.push_back(candidate);
}
}  // namespace

Store::Loaded Store::load(const Path& path, std::time_t now) {
    return load(file_store, path, options, FileStore::utc_stamp(now));
}

Store::Loaded Store::load(FileStore& files, const Path& path, const Options& options,
                          std::string_view stamp) {
    Loaded loaded;
    std::vector<Path> refused;
    for (const bool backup : {false, true}) {
        const Path candidate = backup ? FileStore::sibling(path, ".bak") : path;
        if (!files.exists(candidate)) continue;
        const FileStore::ReadResult read = files.read_capped(candidate, options.max_bytes);
        // Stays the read's own error when the read failed; after a good read the parse leaves its
        // reason here.
        std::string reason = read.error;
        if (read.ok) loaded.record = options.parse(read.bytes, reason);
        if (loaded.record) {
            loaded.from_backup = backup;
            break;
        }
        log_refusal(candidate.filename().string(), reason);
        if (options.keep_aside == KeepAside::each_refused)
            keep_aside(files, candidate, stamp, loaded);
        else
            refused.push_back(candidate);
    }
    // A record found in the .bak leaves the refused file where it was; only a load that found no
    // record moves the waiting copies.
    if (!loaded.record)
        for (const Path& candidate : refused) keep_aside(files, candidate, stamp, loaded);
    return loaded;
}

bool Store::save(const Path& path, const Value& record) {
    std::string error;
    // The error goes in by reference, so the log gets what the write left there in whichever order
    // the two arguments are evaluated.
    return saved(JsonFile::save(file_store, path, record, error, options.access), error);
}

bool Store::save_bytes(const Path& path, ByteView bytes) {
    std::string error;
    return saved(SaveFile::save(file_store, path, bytes, error), error);
}

bool Store::saved(bool written, const std::string& error) const {
    if (!written) log_refusal(options.file_name, "not saved: " + error);
    return written;
}

std::optional<Value> Store::parse_json(ByteView bytes, std::uintmax_t max_bytes, const Check& check,
                                       std::string& reason) {
    if (bytes.size() > max_bytes) {
        reason = "larger than " + std::to_string(max_bytes) + " bytes";
        return std::nullopt;
    }
    return JsonFile::parse(bytes, check, reason);
}

Value Store::with_members(Value::Dictionary record, const Value::Dictionary& kept) {
    // A key the record already has keeps its own value; kept members only fill gaps.
    for (const auto& [key, member] : kept)
        if (!record.get(key)) record.set(key, member);
    return Value(std::move(record));
}

std::string Store::kept_notice(std::string_view file_name, const std::vector<Path>& kept) {
    if (kept.empty()) return {};
    std::string text =
        std::string(file_name) + " could not be read / kept as " + kept.front().filename().string();
    for (std::size_t i = 1; i < kept.size(); ++i) text += " and " + kept[i].filename().string();
    return text;
}

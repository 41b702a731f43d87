/*
 * Loads a checked JSON record from a file or its .bak, and saves one. Each candidate that exists
 * is read under the cap, parsed and checked in turn; the first to pass ends the loop, and one that
 * fails is logged and moved aside before the next is tried. A load can thus end with no record but
 * with names in the kept list, which become the player's notice.
 */
#include "progression/store_file.hpp"

#include "platform/field_table.hpp"
#include "platform/json.hpp"
#include "platform/json_file.hpp"

std::optional<Value> StoreFile::parse(ByteView bytes, std::uintmax_t max_bytes, const Check& check,
                                      std::string& reason) {
    if (bytes.size() > max_bytes) {
        reason = "larger than " + std::to_string(max_bytes) + " bytes";
        return std::nullopt;
    }
    std::optional<Value> value = Json::parse(text_of(bytes), reason);
    // The check runs only on a value that parsed; a refusal by either step leaves its reason for
    // the log.
    if (!value || !check(*value, reason)) return std::nullopt;
    return value;
}

StoreFile::Loaded StoreFile::load(FileStore& store, const Path& path, std::uintmax_t max_bytes,
                                  const Check& check, std::time_t now) {
    Loaded loaded;
    for (const Path& candidate : {path, FileStore::sibling(path, ".bak")}) {
        if (!store.exists(candidate)) continue;
        const FileStore::ReadResult read = store.read_capped(candidate, max_bytes);
        std::string reason = read.error;
        if (read.ok) loaded.record = parse(read.bytes, max_bytes, check, reason);
        if (loaded.record) break;
        log_refusal(candidate.filename().string(), reason);
        std::string error;
        // A failed move is only logged: the loop still goes on to the .bak.
        if (const std::optional<Path> kept = store.keep_refused(candidate, FileStore::utc_stamp(now), error))
            loaded.kept.push_back(kept->filename().string());
        else
            log_refusal(candidate.filename().string(), "not kept aside: " + error);
    }
    return loaded;
}

std::string StoreFile::kept_notice(std::string_view file_name, const std::vector<std::string>& kept) {
    if (kept.empty()) return {};
    std::string text = std::string(file_name) + " could not be read / kept as " + kept.front();
    for (std::size_t i = 1; i < kept.size(); ++i) text += " and " + kept[i];
    return text;
}

bool StoreFile::save(FileStore& store, const Path& path, const Value& record, std::string& error) {
    return JsonFile::save(store, path, record, error);
}

#pragma once
// One progress file beside the profile and the ".bak" copy every save leaves: how each store
// that keeps the player's progress reads and writes it. A load takes the first of the file
// and its .bak that is within the cap and that the store's parse accepts. A copy that is
// there but refused is moved to a dated name (FileStore::keep_refused), so no later save
// writes over what the player had; the log names the copy and why. A save makes the folder
// and replaces the file whole (FileStore::write_atomic, which retries interrupted calls).

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.hpp"
#include "platform/file_store.hpp"
#include "platform/value.hpp"

class Store {
public:
    using Path = FileStore::Path;
    // A candidate's bytes to its record; a refusal leaves why in `reason`.
    using Parse = std::function<std::optional<Value>(ByteView bytes, std::string& reason)>;
    // A record's own validator, for the JSON stores.
    using Check = std::function<bool(const Value& record, std::string& reason)>;

    // Most stores move each refused copy aside as soon as it is refused. The career moves them
    // only when neither copy passed: while its .bak serves, the refused file stays, and the
    // next save copies it to the .bak.
    enum class KeepAside { each_refused, when_none_passed };

    struct Options {
        std::string_view file_name;  // what the log calls the store
        std::uintmax_t max_bytes = 0;
        Parse parse;
        KeepAside keep_aside = KeepAside::each_refused;
        FileStore::Access access = FileStore::Access::shared;
    };

    struct Loaded {
        std::optional<Value> record;  // nothing when no copy passed
        bool from_backup = false;     // the file was refused or missing and its .bak served
        std::vector<Path> kept;       // where the refused copies went
        std::vector<Path> not_kept;   // refused copies that could not be moved
    };

    explicit Store(Options options);

    // `now` dates the names of the copies kept aside.
    Loaded load(const Path& path, std::time_t now);
    // The same over a file store of the caller's (the profile keeps its own), `stamp` being
    // the date part of the names (FileStore::utc_stamp).
    static Loaded load(FileStore& files, const Path& path, const Options& options, std::string_view stamp);
    // As compact JSON; a failure is logged.
    bool save(const Path& path, const Value& record);
    // The bytes as they are, for a store with a format of its own; a failure is logged.
    bool save_bytes(const Path& path, ByteView bytes);

    // The JSON stores' parse: within `max_bytes`, one JSON value, passing `check`.
    static std::optional<Value> parse_json(ByteView bytes, std::uintmax_t max_bytes, const Check& check,
                                           std::string& reason);
    // The members of a record that none of the rows names, perhaps a later build's: a store
    // keeps them and writes them back as read, so going back a build loses nothing.
    template <class Rows>
    static Value::Dictionary unknown_members(const Value& record, const Rows& rows) {
        Value::Dictionary unknown;
        for (const auto& [key, member] : *record.as_dictionary()) {
            const auto named = [&name = key](const auto& row) { return row.key == name; };
            if (std::none_of(rows.begin(), rows.end(), named)) unknown.set(key, member);
        }
        return unknown;
    }
    // The record with the kept members added after its own.
    static Value with_members(Value::Dictionary record, const Value::Dictionary& kept);
    // "hangar.json could not be read / kept as a and b"; empty when nothing was kept.
    static std::string kept_notice(std::string_view file_name, const std::vector<Path>& kept);

    FileStore& files() { return file_store; }

private:
    bool saved(bool written, const std::string& error) const;

    Options options;
    FileStore file_store;
};

#pragma once
// The load and save steps the hangar and the supplies share. A load takes the first of the
// file and its ".bak" copy that is within the store's cap, parses and passes the store's
// check. A copy that is there but refused is first moved aside under a dated name
// (FileStore::keep_refused): the next save would replace it, and whatever the player had in it
// would be gone.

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

class StoreFile {
public:
    using Path = FileStore::Path;
    // The store's validator; a refusal leaves the key and why in `reason`.
    using Check = std::function<bool(const Value&, std::string& reason)>;

    struct Loaded {
        std::optional<Value> record;    // nothing when no copy passed
        std::vector<std::string> kept;  // the names refused copies were kept under
    };

    // One candidate's bytes: within `max_bytes`, one JSON value, passing `check`.
    static std::optional<Value> parse(ByteView bytes, std::uintmax_t max_bytes, const Check& check,
                                      std::string& reason);
    // `now` dates the names of the copies kept aside.
    static Loaded load(FileStore& store, const Path& path, std::uintmax_t max_bytes, const Check& check,
                       std::time_t now);
    // The player's notice for the copies of `file_name` a load kept aside; empty when none.
    static std::string kept_notice(std::string_view file_name, const std::vector<std::string>& kept);
    // Creates the folder, then writes through the checked atomic write.
    static bool save(FileStore& store, const Path& path, const Value& record, std::string& error);
};

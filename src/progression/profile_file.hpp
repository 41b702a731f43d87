#pragma once
// The profile file "vesk-profile.json": the whole-file checks a candidate must pass, how a
// file that passed them is taken key by key, and the record written back. Compact JSON of
// one object, keys in a fixed order, at most Cosmetics::MAX_FILE_BYTES.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.hpp"
#include "platform/file_store.hpp"
#include "platform/value.hpp"
#include "progression/cosmetics.hpp"

class ProfileFile {
public:
    static constexpr int VERSION = 1;

    struct Loaded {
        std::optional<Value> file;  // the copy taken, when one passed
        bool from_backup = false;
        std::vector<std::string> kept_aside;  // file names of the refused copies moved aside
        std::vector<std::string> not_kept;    // refused copies that could not be moved
    };

    // Tries the file, then its ".bak"; a copy that is there but refused is moved aside
    // under a dated name before anything can overwrite it. `stamp` is the date part.
    static Loaded load(FileStore& files, const std::string& path, const std::string& stamp);
    // "20261231-121500": now, in UTC.

    // The parsed file when its version, wallet, lifetime and crew-bank link pass; a file
    // that fails any of them is refused whole, with why in `reason`.
    static std::optional<Value> parse(ByteView bytes, std::string& reason);
    // The whole-file checks alone; a refused file leaves the key and why in `reason`.
    static bool valid(const Value& file, std::string& reason);
    // A parsed file taken over `current`: a key that fails its own check keeps the current
    // value, falls back to its default or is skipped, as the key's rule says.
    static ProfileFields fields_from(const Value& file, ProfileFields current);
    static Value record(const ProfileFields& fields);
    // The crew-bank link's own check: empty, or exactly its four keys within their ranges.
    static bool valid_bank_state(const Value& bank);
};

#pragma once
// The profile file "vesk-profile.json": the whole-file checks a candidate must pass, how a
// file that passed them is taken key by key, and the record written back. Compact JSON of
// one object, keys in a fixed order, at most Cosmetics::MAX_FILE_BYTES.

#include <optional>
#include <string>

#include "platform/bytes.hpp"
#include "platform/value.hpp"
#include "progression/cosmetics.hpp"

class ProfileFile {
public:
    static constexpr int VERSION = 1;

    // The parsed file when its version, wallet, lifetime and crew-bank link pass; a file
    // that fails any of them is refused whole.
    static std::optional<Value> parse(ByteView bytes);
    // The whole-file checks alone; a refused file leaves the key and why in `reason`.
    static bool valid(const Value& file, std::string& reason);
    // A parsed file taken over `current`: a key that fails its own check keeps the current
    // value, falls back to its default or is skipped, as the key's rule says.
    static ProfileFields fields_from(const Value& file, ProfileFields current);
    static Value record(const ProfileFields& fields);
};

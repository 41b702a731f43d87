#pragma once
// Progress files that hold one JSON value: compact JSON of a Value going out, and coming in
// the parse, the conversion and the record's own check, all passed or refused whole.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/bytes.hpp"
#include "platform/file_store.hpp"
#include "platform/save_file.hpp"
#include "platform/value.hpp"

class JsonFile {
public:
    using Path = FileStore::Path;
    using Check = std::function<bool(const Value&)>;  // the record's own validator
    // A validator that says why it refused.
    using Explained = std::function<bool(const Value&, std::string& reason)>;

    // Nothing unless the bytes are one JSON value that converts and passes `check`.
    static std::optional<Value> parse(ByteView bytes, const Check& check);
    // As `parse`; a refusal leaves why in `reason`.
    static std::optional<Value> parse(ByteView bytes, const Explained& check, std::string& reason);
    // The first of path and path.bak that `parse` accepts.
    static std::optional<SaveFile::Loaded<Value>> load(const FileStore& store, const Path& path,
                                                       std::uintmax_t max_bytes, const Check& check);

    // Refuses a value with a kind JSON has no form for and writes nothing then. `write`
    // expects the folder to exist; `save` creates it first.
    static bool write(FileStore& store, const Path& path, const Value& value, std::string& error,
                      FileStore::Access access = FileStore::Access::shared);
    static bool save(FileStore& store, const Path& path, const Value& value, std::string& error,
                     FileStore::Access access = FileStore::Access::shared);
};

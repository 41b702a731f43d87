#pragma once
// The load and save steps that every progress file shares, whatever its format. A load
// takes the first of the file and its ".bak" copy that parses; a save makes the file's
// folder and replaces the file whole through `FileStore::write_atomic`.

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/bytes.hpp"
#include "platform/file_store.hpp"

class SaveFile {
public:
    using Path = FileStore::Path;

    template <class Record>
    struct Loaded {
        Record record;
        bool from_backup = false;  // the file itself was unusable and its ".bak" served
    };

    // `parse` takes a candidate's bytes to an optional record. Nothing when neither copy is
    // there, within `max_bytes` and parsed.
    template <class Parse>
    static auto load(const FileStore& store, const Path& path, std::uintmax_t max_bytes, const Parse& parse)
        -> std::optional<Loaded<typename std::invoke_result_t<const Parse&, ByteView>::value_type>>;

    // Creates the file's folder with its parents, then writes the file.
    static bool save(FileStore& store, const Path& path, ByteView bytes, std::string& error);
};

template <class Parse>
auto SaveFile::load(const FileStore& store, const Path& path, std::uintmax_t max_bytes, const Parse& parse)
    -> std::optional<Loaded<typename std::invoke_result_t<const Parse&, ByteView>::value_type>> {
    using Record = typename std::invoke_result_t<const Parse&, ByteView>::value_type;
    // The backup is checked only after the file itself was refused, so the record parsed
    // last belongs to the copy that is returned: nothing is parsed twice.
    std::optional<Record> parsed;
    const FileStore::ReadResult read = store.read_with_backup(path, max_bytes, [&](ByteView bytes) {
        parsed = parse(bytes);
        return parsed.has_value();
    });
    if (!read.ok) return std::nullopt;
    return Loaded<Record>{std::move(*parsed), read.from_backup};
}

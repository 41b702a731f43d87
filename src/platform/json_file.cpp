/*
 * Reads bytes into a Value that has passed the caller's check, and writes a Value out through a
 * FileStore. Json does the text work; load hands parse to SaveFile as the test a file's bytes must
 * pass.
 */
#include "platform/json_file.hpp"

#include "platform/json.hpp"

std::optional<Value> JsonFile::parse(ByteView bytes, const Check& check) {
    std::string ignored;
    // The two-parameter lambda selects the Explained overload, so both forms share one path.
    return parse(bytes, [&](const Value& value, std::string&) { return check(value); }, ignored);
}

std::optional<Value> JsonFile::parse(ByteView bytes, const Explained& check, std::string& reason) {
    std::optional<Value> value = Json::parse(text_of(bytes), reason);
    // The parse result is tested first because check needs a value to look at.
    if (!value || !check(*value, reason)) return std::nullopt;
    return value;
}

std::optional<SaveFile::Loaded<Value>> JsonFile::load(const FileStore& store, const Path& path,
                                                      std::uintmax_t max_bytes, const Check& check) {
    return SaveFile::load(store, path, max_bytes, [&](ByteView bytes) { return parse(bytes, check); });
}

bool JsonFile::write(FileStore& store, const Path& path, const Value& value, std::string& error,
                     FileStore::Access access) {
    const std::optional<std::string> text = Json::write(value, error);
    return text && store.write_atomic(path, byte_view(*text), error, access);
}

bool JsonFile::save(FileStore& store, const Path& path, const Value& value, std::string& error,
                    FileStore::Access access) {
    return store.ensure_dir(path.parent_path(), error) && write(store, path, value, error, access);
}

/*
 * Saves bytes through the given store, folder first.
 */
#include "platform/save_file.hpp"

// When `ensure_dir` fails, `write_atomic` is never called.
bool SaveFile::save(FileStore& store, const Path& path, ByteView bytes, std::string& error) {
    return store.ensure_dir(path.parent_path(), error) && store.write_atomic(path, bytes, error);
}

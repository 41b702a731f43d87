#pragma once
// Every file the game reads or writes goes through here. Reads are capped before a byte is
// read; saves replace a file whole or not at all. A system call that a signal interrupts
// (EINTR) is made again, so a timer elsewhere in the process cannot fail a save.
//
// `write_atomic(path)`: write path.tmp (every write, the fsync and the close checked), copy
// the file at path over path.bak (through path.bak.tmp, so a short copy leaves the old .bak),
// rename path.tmp over path. A file at path that cannot be read at all (a folder, a FIFO, a
// device, no permission) is moved aside as a refused file first (keep_refused), so one such
// file cannot block every later save. Any other failed step removes the .tmp and leaves path
// byte for byte as it was. Copying rather than moving the old file
// keeps path present throughout, so a stop at any moment leaves the old or the new file.
// `write_new(path)` does the same through path.new and keeps no .bak.
//
// In memory-only mode the store keeps its files in a map and never touches the disk; every
// call behaves as it does on disk, so callers need no branches of their own.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.hpp"

class FileStore {
public:
    using Path = std::filesystem::path;
    // Says whether a candidate's bytes are usable (parse, shape, limits).
    using Validator = std::function<bool(ByteView)>;

    struct ReadResult {
        bool ok = false;
        Bytes bytes;
        std::string error;         // empty when ok
        bool from_backup = false;  // `read_with_backup` took path.bak
        std::string text() const { return text_of(bytes); }
    };

    // Files kept in memory stay until the store goes away, whichever way the flag turns.
    void set_memory_only(bool on) { memory_mode = on; }
    bool memory_only() const { return memory_mode; }

    // Refuses a file larger than `max_bytes` without reading it, and anything but a regular file
    // (a FIFO, a device) without waiting on it. Links are followed.
    ReadResult read_capped(const Path& path, std::uintmax_t max_bytes) const;
    // Tries path, then path.bak when path is missing, unreadable, over the cap or refused by
    // the validator.
    ReadResult read_with_backup(const Path& path, std::uintmax_t max_bytes, const Validator& valid) const;

    // Who may read the files a write makes: `owner_only` (0600) for files that hold a secret,
    // also for their .bak.
    enum class Access { shared, owner_only };

    bool write_atomic(const Path& path, ByteView bytes, std::string& error, Access access = Access::shared);
    bool write_new(const Path& path, ByteView bytes, std::string& error, Access access = Access::shared);
    // Truncates and rewrites path itself: a failure midway can leave it damaged.
    bool write_in_place(const Path& path, ByteView bytes, std::string& error);
    bool remove_file(const Path& path, std::string& error);  // a missing file counts as removed
    // Moves a file to a new name in the same folder; refuses to replace a file standing there.
    bool move_aside(const Path& from, const Path& to, std::string& error);
    bool exists(const Path& path) const;
    // Moves a refused file to "<name>.refused-<stamp>" (then "-2", "-3" ...) beside it, so no
    // later save writes over what the player had. Gives the new path, or nothing with `error`.
    std::optional<Path> keep_refused(const Path& file, std::string_view stamp, std::string& error);
    // Writes `bytes` under the name keep_refused would give `file`, leaving `file` in place: for
    // a file that is used in part, whose refused part the next saves would drop.
    std::optional<Path> keep_refused_copy(const Path& file, ByteView bytes, std::string_view stamp,
                                          std::string& error);
    static std::string utc_stamp(std::time_t now);  // "YYYYMMDD-HHMMSS"
    // With its parents; `owner_only` makes the missing ones 0700, folders that already exist
    // keep their mode.
    bool ensure_dir(const Path& path, std::string& error, Access access = Access::shared);

    static constexpr std::string_view REFUSED_SUFFIX = ".refused-";
    static constexpr int REFUSED_NAME_ATTEMPTS = 100;

    static Path sibling(const Path& path, std::string_view suffix);  // path with suffix appended

private:
    std::optional<Path> free_refused_name(const Path& file, std::string_view stamp, std::string& error) const;
    bool replace_through(const Path& path, std::string_view staging_suffix, bool keep_backup, ByteView bytes,
                         Access access, std::string& error);

    // path.bak made from path, or path moved aside when it cannot be read.
    bool backed_up(const Path& path, Access access, std::string& error);

    bool memory_mode = false;
    std::map<Path, Bytes> memory_files;
};

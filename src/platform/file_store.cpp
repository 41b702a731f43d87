#include "platform/file_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace fs = std::filesystem;

namespace {

std::string describe(std::string_view doing, const fs::path& path, int error_number) {
    return std::string(doing) + " " + path.string() + ": " + std::strerror(error_number);
}

bool fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

// A signal (a timer of the program or of a library) makes a call fail with EINTR although
// nothing went wrong; such a call is made again. close() is not: Linux frees the descriptor
// even then, and a second close could take one that another thread just opened.
template <class Call>
auto retrying(const Call& call) {
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR) return result;
    }
}

bool write_all(int fd, ByteView bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            retrying([&] { return ::write(fd, bytes.data() + done, bytes.size() - done); });
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

enum class Sync { to_disk, none };

// Truncates or creates the file; with Sync::to_disk it counts as written only once it has
// reached the disk.
bool write_file(const fs::path& path, ByteView bytes, Sync sync, std::string& error,
                FileStore::Access access = FileStore::Access::shared) {
    const bool owner_only = access == FileStore::Access::owner_only;
    const int fd = retrying([&] {
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, owner_only ? 0600 : 0644);
    });
    if (fd < 0) return fail(error, describe("cannot open", path, errno));
    // A file left from an earlier write keeps its old mode through O_CREAT, so it is set here.
    if (owner_only && retrying([&] { return ::fchmod(fd, 0600); }) != 0) {
        const int mode_error = errno;
        ::close(fd);
        return fail(error, describe("cannot restrict", path, mode_error));
    }
    if (!write_all(fd, bytes) || (sync == Sync::to_disk && retrying([&] { return ::fsync(fd); }) != 0)) {
        const int write_error = errno;
        ::close(fd);
        return fail(error, describe("cannot write", path, write_error));
    }
    // Some file systems report a failed write-back only here. EINTR there has still closed it.
    if (::close(fd) != 0 && errno != EINTR) return fail(error, describe("cannot close", path, errno));
    return true;
}

bool read_all(int fd, Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = retrying([&] { return ::read(fd, bytes.data() + done, bytes.size() - done); });
        if (got < 0) return false;
        if (got == 0) break;  // the file shrank since it was measured
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return true;
}

FileStore::ReadResult read_from_disk(const fs::path& path, std::uintmax_t max_bytes) {
    FileStore::ReadResult result;
    // Without O_NONBLOCK, opening a FIFO would wait for a writer forever. Links are followed,
    // and only a regular file, known from the open descriptor, is read.
    const int fd =
        retrying([&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
    if (fd < 0) {
        result.error = describe("cannot open", path, errno);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.error = describe("cannot measure", path, errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.error = path.string() + " is not a regular file";
    } else if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) {
        result.error = path.string() + " is larger than " + std::to_string(max_bytes) + " bytes";
    } else {
        result.bytes.resize(static_cast<std::size_t>(info.st_size));
        result.ok = read_all(fd, result.bytes);
        if (!result.ok) result.error = describe("cannot read", path, errno);
    }
    ::close(fd);
    if (!result.ok) result.bytes.clear();
    return result;
}

enum class Backup { made, unreadable, failed };

// Copies the file at path over path.bak; with no file at path there is nothing to keep.
// std::filesystem::copy_file gives up on EINTR. The copy is not synced: the new file is, and
// the old one is only the way back. A file at path that cannot be read at all (a folder, a
// FIFO, a device, no read permission) is `unreadable`: the caller moves it aside.
Backup back_up(const fs::path& path, FileStore::Access access, std::string& error) {
    struct stat info {};
    if (retrying([&] { return ::stat(path.c_str(), &info); }) != 0) {
        if (errno == ENOENT) return Backup::made;
        fail(error, describe("cannot look for", path, errno));
        return Backup::failed;
    }
    const fs::path backup = FileStore::sibling(path, ".bak");
    const fs::path staging = FileStore::sibling(backup, ".tmp");
    const FileStore::ReadResult old = read_from_disk(path, std::numeric_limits<std::uintmax_t>::max());
    if (!old.ok) {
        error = old.error;
        return Backup::unreadable;
    }
    std::string copy_error;
    if (write_file(staging, old.bytes, Sync::none, copy_error, access)) {
        if (retrying([&] { return ::rename(staging.c_str(), backup.c_str()); }) == 0) return Backup::made;
        copy_error = describe("cannot replace", backup, errno);
    }
    retrying([&] { return ::unlink(staging.c_str()); });
    fail(error, "cannot copy " + path.string() + " to " + backup.string() + ": " + copy_error);
    return Backup::failed;
}

// With its parents, as std::filesystem::create_directories does, but retrying EINTR.
bool make_folders(const fs::path& path, mode_t mode, std::string& error) {
    struct stat info {};
    if (retrying([&] { return ::stat(path.c_str(), &info); }) == 0)
        return S_ISDIR(info.st_mode) || fail(error, path.string() + " is not a folder");
    if (errno != ENOENT) return fail(error, describe("cannot create", path, errno));
    const fs::path parent = path.parent_path();
    if (!parent.empty() && parent != path && !make_folders(parent, mode, error)) return false;
    if (retrying([&] { return ::mkdir(path.c_str(), mode); }) != 0 && errno != EEXIST)
        return fail(error, describe("cannot create", path, errno));
    return true;
}

}  // namespace

fs::path FileStore::sibling(const Path& path, std::string_view suffix) {
    Path result = path;
    result += suffix;
    return result;
}

FileStore::ReadResult FileStore::read_capped(const Path& path, std::uintmax_t max_bytes) const {
    if (!memory_mode) return read_from_disk(path, max_bytes);
    ReadResult result;
    const auto found = memory_files.find(path);
    if (found == memory_files.end())
        result.error = describe("cannot open", path, ENOENT);
    else if (found->second.size() > max_bytes)
        result.error = path.string() + " is larger than " + std::to_string(max_bytes) + " bytes";
    else
        result = {true, found->second, {}, false};
    return result;
}

FileStore::ReadResult FileStore::read_with_backup(const Path& path, std::uintmax_t max_bytes,
                                                  const Validator& valid) const {
    const auto usable = [&](ReadResult& candidate, const Path& from) {
        if (candidate.ok && !valid(candidate.bytes))
            candidate = {false, {}, from.string() + " failed its check", false};
        return candidate.ok;
    };
    ReadResult main = read_capped(path, max_bytes);
    if (usable(main, path)) return main;
    const Path backup_path = sibling(path, ".bak");
    ReadResult backup = read_capped(backup_path, max_bytes);
    if (usable(backup, backup_path)) {
        backup.from_backup = true;
        return backup;
    }
    return {false, {}, main.error + "; " + backup.error, false};
}

bool FileStore::replace_through(const Path& path, std::string_view staging_suffix, bool keep_backup,
                                ByteView bytes, Access access, std::string& error) {
    if (memory_mode) {
        const auto old = memory_files.find(path);
        if (keep_backup && old != memory_files.end()) memory_files[sibling(path, ".bak")] = old->second;
        memory_files[path] = Bytes(bytes.begin(), bytes.end());
        return true;
    }
    const Path staging = sibling(path, staging_suffix);
    // unlink never takes a directory, so a directory standing in the staging path survives.
    const auto abandon = [&](std::string message) {
        retrying([&] { return ::unlink(staging.c_str()); });
        return fail(error, std::move(message));
    };
    std::string write_error;
    if (!write_file(staging, bytes, Sync::to_disk, write_error, access)) return abandon(write_error);
    if (keep_backup && !backed_up(path, access, write_error)) return abandon(write_error);
    if (retrying([&] { return ::rename(staging.c_str(), path.c_str()); }) != 0)
        return abandon(describe("cannot replace", path, errno));
    return true;
}

// Without this, a main file that cannot be read would fail every later save for good.
bool FileStore::backed_up(const Path& path, Access access, std::string& error) {
    switch (back_up(path, access, error)) {
        case Backup::made:
            return true;
        case Backup::unreadable:
            return keep_refused(path, utc_stamp(std::time(nullptr)), error).has_value();
        case Backup::failed:
            break;
    }
    return false;
}

bool FileStore::write_atomic(const Path& path, ByteView bytes, std::string& error, Access access) {
    return replace_through(path, ".tmp", true, bytes, access, error);
}

bool FileStore::write_new(const Path& path, ByteView bytes, std::string& error, Access access) {
    return replace_through(path, ".new", false, bytes, access, error);
}

bool FileStore::write_in_place(const Path& path, ByteView bytes, std::string& error) {
    if (!memory_mode) return write_file(path, bytes, Sync::to_disk, error);
    memory_files[path] = Bytes(bytes.begin(), bytes.end());
    return true;
}

bool FileStore::remove_file(const Path& path, std::string& error) {
    if (memory_mode) {
        memory_files.erase(path);
        return true;
    }
    if (retrying([&] { return ::unlink(path.c_str()); }) == 0 || errno == ENOENT) return true;
    return fail(error, describe("cannot remove", path, errno));
}

bool FileStore::move_aside(const Path& from, const Path& to, std::string& error) {
    if (exists(to)) return fail(error, to.string() + " already exists");
    if (memory_mode) {
        const auto found = memory_files.find(from);
        if (found == memory_files.end()) return fail(error, describe("cannot move", from, ENOENT));
        memory_files[to] = std::move(found->second);
        memory_files.erase(found);
        return true;
    }
    if (retrying([&] { return ::rename(from.c_str(), to.c_str()); }) == 0) return true;
    return fail(error, describe("cannot move", from, errno));
}

bool FileStore::exists(const Path& path) const {
    if (memory_mode) return memory_files.contains(path);
    struct stat info {};
    return retrying([&] { return ::lstat(path.c_str(), &info); }) == 0;
}

std::optional<FileStore::Path> FileStore::free_refused_name(const Path& file, std::string_view stamp,
                                                            std::string& error) const {
    const std::string base = file.string() + std::string(REFUSED_SUFFIX) + std::string(stamp);
    for (int attempt = 1; attempt <= REFUSED_NAME_ATTEMPTS; ++attempt) {
        const Path aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (!exists(aside)) return aside;
    }
    fail(error, "no free name to keep " + file.string() + " aside");
    return std::nullopt;
}

std::optional<FileStore::Path> FileStore::keep_refused(const Path& file, std::string_view stamp,
                                                       std::string& error) {
    const std::optional<Path> aside = free_refused_name(file, stamp, error);
    if (aside && move_aside(file, *aside, error)) return aside;
    return std::nullopt;
}

std::optional<FileStore::Path> FileStore::keep_refused_copy(const Path& file, ByteView bytes,
                                                            std::string_view stamp, std::string& error) {
    const std::optional<Path> aside = free_refused_name(file, stamp, error);
    if (aside && write_new(*aside, bytes, error)) return aside;
    return std::nullopt;
}

std::string FileStore::utc_stamp(std::time_t now) {
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

bool FileStore::ensure_dir(const Path& path, std::string& error, Access access) {
    // A file name without a folder has an empty parent: the working folder, which exists.
    if (memory_mode || path.empty()) return true;
    return make_folders(path, access == Access::owner_only ? 0700 : 0755, error);
}

#include "platform/file_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string describe(std::string_view doing, const fs::path& path, int error_number) {
    return std::string(doing) + " " + path.string() + ": " + std::strerror(error_number);
}

bool fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

bool write_all(int fd, ByteView bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Truncates or creates the file; it counts as written only once it has reached the disk.
bool write_synced(const fs::path& path, ByteView bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, describe("cannot open", path, errno));
    if (!write_all(fd, bytes) || ::fsync(fd) != 0) {
        const int write_error = errno;
        ::close(fd);
        return fail(error, describe("cannot write", path, write_error));
    }
    // Some file systems report a failed write-back only here.
    if (::close(fd) != 0) return fail(error, describe("cannot close", path, errno));
    return true;
}

bool read_all(int fd, Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;  // the file shrank since it was measured
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return true;
}

FileStore::ReadResult read_from_disk(const fs::path& path, std::uintmax_t max_bytes) {
    FileStore::ReadResult result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
                                ByteView bytes, std::string& error) {
    if (memory_mode) {
        const auto old = memory_files.find(path);
        if (keep_backup && old != memory_files.end()) memory_files[sibling(path, ".bak")] = old->second;
        memory_files[path] = Bytes(bytes.begin(), bytes.end());
        return true;
    }
    const Path staging = sibling(path, staging_suffix);
    // unlink never takes a directory, so a directory standing in the staging path survives.
    const auto abandon = [&](std::string message) {
        ::unlink(staging.c_str());
        return fail(error, std::move(message));
    };
    std::string write_error;
    if (!write_synced(staging, bytes, write_error)) return abandon(write_error);
    std::error_code code;
    const bool old_exists = fs::exists(path, code);
    if (code) return abandon("cannot look for " + path.string() + ": " + code.message());
    if (keep_backup && old_exists) {
        const Path backup = sibling(path, ".bak");
        fs::copy_file(path, backup, fs::copy_options::overwrite_existing, code);
        if (code)
            return abandon("cannot copy " + path.string() + " to " + backup.string() + ": " + code.message());
    }
    if (::rename(staging.c_str(), path.c_str()) != 0) return abandon(describe("cannot replace", path, errno));
    return true;
}

bool FileStore::write_atomic(const Path& path, ByteView bytes, std::string& error) {
    return replace_through(path, ".tmp", true, bytes, error);
}

bool FileStore::write_new(const Path& path, ByteView bytes, std::string& error) {
    return replace_through(path, ".new", false, bytes, error);
}

bool FileStore::write_in_place(const Path& path, ByteView bytes, std::string& error) {
    if (!memory_mode) return write_synced(path, bytes, error);
    memory_files[path] = Bytes(bytes.begin(), bytes.end());
    return true;
}

bool FileStore::remove_file(const Path& path, std::string& error) {
    if (memory_mode) {
        memory_files.erase(path);
        return true;
    }
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    return fail(error, describe("cannot remove", path, errno));
}

bool FileStore::ensure_dir(const Path& path, std::string& error) {
    // A file name without a folder has an empty parent: the working folder, which exists.
    if (memory_mode || path.empty()) return true;
    std::error_code code;
    fs::create_directories(path, code);
    if (code) return fail(error, "cannot create " + path.string() + ": " + code.message());
    if (!fs::is_directory(path, code)) return fail(error, path.string() + " is not a folder");
    return true;
}

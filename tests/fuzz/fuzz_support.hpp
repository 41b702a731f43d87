#pragma once
// What the store and message targets share: a property that fails aborts, so libFuzzer keeps
// the input; a scratch file for readers that take a path; the write-back check of JSON stores.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/bytes.hpp"
#include "platform/json.hpp"
#include "platform/json_file.hpp"
#include "platform/value.hpp"

namespace fuzz {

inline void require(bool holds) {
    if (!holds) std::abort();
}

// A path no other fuzzing process uses, in memory where the machine has a memory folder.
inline std::string own_path(std::string_view name) {
    const std::filesystem::path folder = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    return (folder / ("vesk-fuzz-" + std::to_string(::getpid()) + "-" + std::string(name))).string();
}

// Each fuzzing process writes its inputs to a file of its own, gone when the process ends.
class InputFile {
public:
    explicit InputFile(std::string_view name) : path(own_path(name)) {}
    ~InputFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    void write(const std::uint8_t* data, std::size_t size) const {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    // Removes a file the reader made beside the input (a name, or a path in the same folder).
    void remove_beside(const std::string& name) const {
        std::error_code ignored;
        std::filesystem::remove(
            std::filesystem::path(path).parent_path() / std::filesystem::path(name).filename(), ignored);
    }

    std::string path;
};

// Each fuzzing process's folder, for readers that find their file beside another path.
// `clear` empties it between inputs, so nothing one input left is read with the next.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view name) : path(own_path(name)) { clear(); }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    void clear() const {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        std::filesystem::create_directories(path, ignored);
    }
    std::string path_of(std::string_view name) const { return (std::filesystem::path(path) / name).string(); }
    void write(std::string_view name, const std::uint8_t* data, std::size_t size) const {
        std::ofstream out(path_of(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    std::string path;
};

// A record a JSON store accepted, written back as the store writes it, must read back as the
// same record: a store that saves what it loaded loses nothing.
inline void require_json_write_back(const Value& record, const JsonFile::Check& check) {
    std::string error;
    const std::optional<std::string> written = Json::write(record, error);
    require(written.has_value());
    const std::optional<Value> again = JsonFile::parse(byte_view(*written), check);
    require(again && *again == record);
}

// Bytes as a JSON store's file: refused, or accepted and written back unchanged.
inline std::optional<Value> json_store_file(const std::uint8_t* data, std::size_t size,
                                            std::uintmax_t max_bytes, const JsonFile::Check& check) {
    if (size > max_bytes) return std::nullopt;  // the store never reads a larger file
    std::optional<Value> record = JsonFile::parse(ByteView(data, size), check);
    if (record) require_json_write_back(*record, check);
    return record;
}

}  // namespace fuzz

#pragma once
// Update packages for the host's tests: a ZIP archive holding one stored entry, as a Windows
// package holds its executable or an Android package its manifest, and files written whole.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace host_test {

inline std::uint32_t crc32(const std::string& data) {
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// A ZIP archive holding one stored entry.
inline std::string stored_zip(const std::string& name, const std::string& data) {
    const std::uint32_t crc = crc32(data), size = static_cast<std::uint32_t>(data.size());
    std::string zip;
    put(zip, 0x04034b50, 4), put(zip, 20, 2), put(zip, 0, 2), put(zip, 0, 2), put(zip, 0, 4);
    put(zip, crc, 4), put(zip, size, 4), put(zip, size, 4), put(zip, name.size(), 2), put(zip, 0, 2);
    zip += name + data;
    const std::uint32_t directory = static_cast<std::uint32_t>(zip.size());
    put(zip, 0x02014b50, 4), put(zip, 20, 2), put(zip, 20, 2), put(zip, 0, 2), put(zip, 0, 2), put(zip, 0, 4);
    put(zip, crc, 4), put(zip, size, 4), put(zip, size, 4), put(zip, name.size(), 2);
    put(zip, 0, 2), put(zip, 0, 2), put(zip, 0, 2), put(zip, 0, 2), put(zip, 0, 4), put(zip, 0, 4);
    zip += name;
    const std::uint32_t directory_size = static_cast<std::uint32_t>(zip.size()) - directory;
    put(zip, 0x06054b50, 4), put(zip, 0, 2), put(zip, 0, 2), put(zip, 1, 2), put(zip, 1, 2);
    put(zip, directory_size, 4), put(zip, directory, 4), put(zip, 0, 2);
    return zip;
}

// An Android package as the host checks one: a whole ZIP archive, its contents told by `filler`.
inline std::string android_package(char filler = 'A') {
    return stored_zip("AndroidManifest.xml", std::string(2048, filler));
}

inline void write_file(const std::filesystem::path& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

}  // namespace host_test

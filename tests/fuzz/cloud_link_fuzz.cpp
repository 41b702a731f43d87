// Any bytes as the cloud device link file, read as cloud sync reads it at start-up. A link it
// takes came from a file within the cap and holds a valid recovery code and a revision in range.

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz_support.hpp"
#include "online/cloud_save.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFolder folder("cloud");
    static const std::string profile = folder.path_of("vesk-profile.json");
    static const std::string link_name =
        std::filesystem::path(CloudSave::link_path(profile)).filename().string();
    folder.write(link_name, data, size);
    const auto link = CloudSave::read_link(profile);
    std::error_code ignored;
    std::filesystem::remove(folder.path_of(link_name), ignored);
    if (!link) return 0;
    fuzz::require(size <= CloudSave::LINK_MAX_BYTES);
    fuzz::require(CloudSave::valid_code(link->code));
    fuzz::require(link->revision >= 0 && link->revision <= CloudSave::MAX_REVISION);
    return 0;
}

// Any bytes as the slot pointer beside the root profile, read as a launch reads it. Whatever
// the pointer held, the launch plays a folder inside the slots folder named by a checked id,
// and the pointer it leaves (the one it read, or a fresh one over a bad one) leads the next
// launch to the same slot.

#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_support.hpp"
#include "network/net_protocol.hpp"
#include "online/profile_slots.hpp"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFolder folder("slots");
    static const std::string root = folder.path_of("vesk-profile.json");
    folder.write(ProfileSlots::POINTER_NAME, data, size);
    const std::string played = ProfileSlots::current(root).path;
    fuzz::require(!played.empty());
    const fs::path slot_folder = fs::path(played).parent_path();
    const std::string slot = slot_folder.filename().string();
    fuzz::require(slot_folder.parent_path() == fs::path(folder.path) / ProfileSlots::SLOTS_FOLDER);
    fuzz::require(NetProtocol::hex_key(slot, ProfileSlots::SLOT_ID_DIGITS));
    fuzz::require(played == ProfileSlots::slot_path(root, slot));
    fuzz::require(ProfileSlots::current(root).path == played);
    folder.clear();
    return 0;
}

#include "online/profile_slots.hpp"

#include <filesystem>
#include <system_error>

#include "network/net_protocol.hpp"
#include "platform/crypto.hpp"
#include "platform/file_store.hpp"
#include "platform/json.hpp"

namespace fs = std::filesystem;

std::string ProfileSlots::pointer(const std::string& root_profile_path) {
    return (fs::path(root_profile_path).parent_path() / POINTER_NAME).string();
}

std::string ProfileSlots::slot_path(const std::string& root_profile_path, const std::string& slot) {
    const fs::path root(root_profile_path);
    return (root.parent_path() / SLOTS_FOLDER / slot / root.filename()).string();
}

std::string ProfileSlots::read_pointer(const std::string& root_profile_path) {
    const FileStore store;
    const FileStore::ReadResult read = store.read_capped(pointer(root_profile_path), POINTER_MAX_BYTES);
    if (!read.ok) return "";
    const auto document = Json::parse_loosely(read.text());
    if (!document || Json::get_int(*document, "version") != 1) return "";
    // The id becomes a folder name: only the exact 32 lower-case hex digits may pass, so a
    // pointer can never lead outside the slots folder.
    const std::string slot = Json::get_string(*document, "slot");
    return NetProtocol::hex_key(slot, SLOT_ID_DIGITS) ? slot : "";
}

std::string ProfileSlots::fresh(const std::string& root_profile_path) {
    const auto random = Crypto::random_bytes(SLOT_ID_RANDOM_BYTES);
    if (!random) return "";
    const std::string slot = Crypto::hex(*random);
    const std::string path = slot_path(root_profile_path, slot);
    FileStore store;
    std::string error;
    if (!store.ensure_dir(fs::path(path).parent_path(), error)) return "";
    const std::string record =
        Json::write(Value::Dictionary{{"version", 1}, {"slot", slot}}, error).value_or("");
    if (!store.write_new(pointer(root_profile_path), byte_view(record), error)) return "";
    return path;
}

std::string ProfileSlots::current(const std::string& root_profile_path) {
    std::error_code code;
    // An error while looking counts as a pointer that cannot be read, never as no pointer:
    // that would silently show another player's root progress.
    if (!fs::exists(pointer(root_profile_path), code) && !code) return root_profile_path;
    const std::string slot = read_pointer(root_profile_path);
    if (slot.empty()) return fresh(root_profile_path);
    const std::string path = slot_path(root_profile_path, slot);
    FileStore store;
    std::string error;
    return store.ensure_dir(fs::path(path).parent_path(), error) ? path : "";
}

#include "online/profile_slots.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <set>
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

namespace {
bool is_hex_digit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Every run of exactly 32 hex digits in the text, in lower case.
std::set<std::string> slot_ids_in(std::string_view text) {
    std::set<std::string> ids;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i;
        while (end < text.size() && is_hex_digit(text[end])) ++end;
        if (end - i == ProfileSlots::SLOT_ID_DIGITS) {
            std::string id(text.substr(i, end - i));
            std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
            ids.insert(std::move(id));
        }
        i = end == i ? i + 1 : end;
    }
    return ids;
}
}  // namespace

// A truncated file or an id in capitals still says which slot was active; the id is only
// taken when it is the one id in the text and its folder is there, so nothing is guessed.
std::string ProfileSlots::named_slot(const std::string& root_profile_path) {
    const FileStore store;
    const FileStore::ReadResult read = store.read_capped(pointer(root_profile_path), POINTER_MAX_BYTES);
    if (!read.ok) return "";
    const auto document = Json::parse_loosely(read.text());
    // Another version is a later build's pointer, not a damaged one.
    if (document && document->is_dictionary() && Json::get_int(*document, "version") != 1) return "";
    const std::set<std::string> ids = slot_ids_in(read.text());
    if (ids.size() != 1) return "";
    std::error_code look;
    const fs::path folder = fs::path(slot_path(root_profile_path, *ids.begin())).parent_path();
    return fs::is_directory(fs::symlink_status(folder, look)) ? *ids.begin() : "";
}

bool ProfileSlots::write_pointer(const std::string& root_profile_path, const std::string& slot) {
    FileStore store;
    std::string error;
    const std::optional<std::string> record =
        Json::write(Value::Dictionary{{"version", 1}, {"slot", slot}}, error);
    return record && store.write_new(pointer(root_profile_path), byte_view(*record), error);
}

std::string ProfileSlots::fresh(const std::string& root_profile_path) {
    const auto random = Crypto::random_bytes(SLOT_ID_RANDOM_BYTES);
    if (!random) return "";
    const std::string slot = Crypto::hex(*random);
    const std::string path = slot_path(root_profile_path, slot);
    const fs::path folder = fs::path(path).parent_path();
    FileStore store;
    std::string error;
    if (!store.ensure_dir(folder, error)) return "";
    if (write_pointer(root_profile_path, slot)) return path;
    // Nothing was put in it yet; without this every refused start would leave another one.
    std::error_code ignored;
    fs::remove(folder, ignored);
    return "";
}

ProfileSlots::Launch ProfileSlots::current(const std::string& root_profile_path) {
    std::error_code code;
    // An error while looking counts as a pointer that cannot be read, never as no pointer:
    // that would silently show another player's root progress.
    // A link counts as a pointer, even one that leads nowhere.
    if (fs::symlink_status(pointer(root_profile_path), code).type() == fs::file_type::not_found)
        return {root_profile_path, ""};
    std::string slot = read_pointer(root_profile_path);
    std::string notice;
    if (slot.empty()) {
        slot = named_slot(root_profile_path);
        if (slot.empty()) return {fresh(root_profile_path), LOST_NOTICE};
        // Should the repair fail, the slot is still the right one; the next launch tries again.
        if (write_pointer(root_profile_path, slot)) notice = REPAIRED_NOTICE;
    }
    const std::string path = slot_path(root_profile_path, slot);
    FileStore store;
    std::string error;
    if (!store.ensure_dir(fs::path(path).parent_path(), error)) return {"", ""};
    return {path, notice};
}

/*
 * Replaces the local save files with a bundle's contents through steps that can be undone.
 * `contents` maps each target name to the bytes its file should hold, and `install` takes that map
 * through three phases: copy the live files and stage new ones beside them, write a journal, then
 * swap the staged files in. No live file changes before the journal is written, and a step that
 * fails after that hands over to `CloudSave::recover_install`. Removing the journal completes the
 * install.
 */
#include "online/cloud_restore.hpp"

#include <filesystem>
#include <system_error>

#include "online/cloud_bundle.hpp"
#include "platform/file_store.hpp"
#include "platform/json.hpp"

namespace fs = std::filesystem;

namespace {
// These files hold the recovery code, so they are written with `secret` set and their old copies
// are deleted at the end of `install`.
bool is_link(const std::string& target_name) { return target_name == "link" || target_name == "link_bak"; }

// The slot a target's content comes from: "hangar_bak" takes the "hangar" slot.
std::string slot_of(const std::string& target_name) {
    return target_name.ends_with("_bak") ? target_name.substr(0, target_name.size() - 4) : target_name;
}

Bytes link_bytes(const CloudSave::DeviceLink& link) {
    std::string error;
    const auto text = Json::write(Value(Value::Dictionary{{"code", Value(link.code)},
                                                          {"revision", Value(link.revision)},
                                                          {"fingerprint", Value(link.fingerprint)}}),
                                  error);
    return text ? Bytes(text->begin(), text->end()) : Bytes{};
}

void restrict_to_owner(const std::string& path) {
    std::error_code ignored;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ignored);
}

// Copies the live file to ".pre-cloud" when it exists and stages its new content; `existed`
// gains the target's name.
bool stage(FileStore& store, const CloudSave::NamedPath& target, const Bytes& content,
           Value::Array& existed) {
    if (store.exists(target.path)) {
        const FileStore::ReadResult old = store.read_capped(target.path, CloudSave::RESTORE_COPY_MAX_BYTES);
        if (!old.ok || !CloudRestore::write_bytes(target.path + CloudSave::PRE_CLOUD_SUFFIX, old.bytes,
                                                  is_link(target.name)))
            return false;
        // Listed only once its copy is written, so each name in the journal has a ".pre-cloud"
        // file to go back to.
        existed.push_back(Value(target.name));
    }
    // Empty content means the file should not exist: nothing is staged, and `swap_in` later
    // removes the live file.
    return content.empty() ||
           CloudRestore::write_bytes(target.path + CloudRestore::NEW_SUFFIX, content, is_link(target.name));
}

bool swap_in(FileStore& store, const std::string& path, const Bytes& content) {
    std::string error;
    if (content.empty()) return store.remove_file(path, error);
    std::error_code failed;
    // The staged file lies in the same directory, so the rename puts finished content in place
    // instead of writing over the live file.
    fs::rename(path + CloudRestore::NEW_SUFFIX, path, failed);
    return !failed;
}
}  // namespace

CloudRestore::Contents CloudRestore::contents(const Value& bundle, const CloudSave::DeviceLink& link) {
    Contents result;
    const Bytes link_file = link_bytes(link);
    // Only the target names are used here, not the paths built from "profile". A file and its
    // "_bak" twin get the same bytes.
    for (const CloudSave::NamedPath& target : CloudSave::targets("profile")) {
        const std::string slot = slot_of(target.name);
        const ByteView bytes = CloudBundle::slot(bundle, slot);
        result[target.name] = is_link(target.name) ? link_file : Bytes(bytes.begin(), bytes.end());
    }
    return result;
}

bool CloudRestore::write_bytes(const std::string& path, ByteView bytes, bool secret) {
    FileStore store;
    std::string error;
    if (!store.ensure_dir(fs::path(path).parent_path(), error) || !store.write_new(path, bytes, error))
        return false;
    if (secret) restrict_to_owner(path);
    return true;
}

bool CloudRestore::install(const std::string& profile_path, const Contents& contents, const StepHook& step) {
    // With n targets the hook sees 1 to n while staging, n + 1 after the journal, n + 2 to 2n + 1
    // for the swaps and 2n + 2 once the journal is gone.
    int done = 0;
    const auto next = [&] {
        if (step) step(++done);
    };
    FileStore store;
    const std::vector<CloudSave::NamedPath> targets = CloudSave::targets(profile_path);
    Value::Array existed;
    for (const CloudSave::NamedPath& target : targets) {
        const auto content = contents.find(target.name);
        // A target missing from the map fails the install, unlike one with empty content. Passing
        // this loop also means `contents.at` below finds every name.
        if (content == contents.end() || !stage(store, target, content->second, existed)) return false;
        next();
    }
    std::string error;
    const auto journal = Json::write(
        Value(Value::Dictionary{{"version", Value(1)}, {"existed", Value(std::move(existed))}}), error);
    // Written only after every copy and staged file is complete, because the swaps that follow
    // depend on them.
    if (!journal || !write_bytes(CloudSave::journal_path(profile_path), byte_view(*journal))) return false;
    next();
    for (const CloudSave::NamedPath& target : targets) {
        if (!swap_in(store, target.path, contents.at(target.name))) {
            CloudSave::recover_install(profile_path);
            return false;
        }
        next();
    }
    // The new files stand only once the journal is gone, so failing to remove it counts as a
    // failed install.
    if (!store.remove_file(CloudSave::journal_path(profile_path), error)) {
        CloudSave::recover_install(profile_path);
        return false;
    }
    next();
    // Must follow the journal's removal, as recovery could need these copies until then. Copies of
    // the other targets are kept.
    for (const CloudSave::NamedPath& target : targets)
        if (is_link(target.name)) store.remove_file(target.path + CloudSave::PRE_CLOUD_SUFFIX, error);
    return true;
}

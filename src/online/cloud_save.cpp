#include "online/cloud_save.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "network/net_protocol.hpp"
#include "online/cloud_bundle.hpp"
#include "online/cloud_restore.hpp"
#include "platform/build_info.hpp"
#include "platform/file_store.hpp"
#include "platform/json.hpp"
#include "platform/os.hpp"
#include "platform/save_file.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/confirmation_dialog.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/cosmetics.hpp"

namespace fs = std::filesystem;

namespace {
// File names of the slots beside the profile, in slot order; "profile" is the profile itself.
const CloudSave::NamedPath SLOT_FILES[] = {
    {"hangar", "hangar.json"}, {"pilot", "pilot-career.json"}, {"supplies", "supplies.json"},
    {"crew", "crew.json"},     {"gates", "galaxy-gates.save"}, {"vault", "vault-run.save"},
    {"coop", "coop-run.save"}, {"link", CloudSave::LINK_NAME},
};

std::optional<CloudSave::DeviceLink> parse_link(const std::string& text) {
    const auto document = Json::parse_loosely(text);
    if (!document) return std::nullopt;
    const Value* revision = document->get("revision");
    const Value* fingerprint = document->get("fingerprint");
    if (!revision || !revision->is_number() || !fingerprint || !fingerprint->is_string()) return std::nullopt;
    // The whole part is kept; the cap also keeps a huge real from overflowing the cast.
    const double number = revision->as_float();
    if (!(number >= 0.0) || number > static_cast<double>(CloudSave::MAX_REVISION)) return std::nullopt;
    CloudSave::DeviceLink link{Json::get_string(*document, "code"),
                               static_cast<std::int64_t>(std::floor(number)), fingerprint->as_string()};
    if (!CloudSave::valid_code(link.code)) return std::nullopt;
    return link;
}

bool is_file(const std::string& path) {
    std::error_code code;
    return fs::is_regular_file(path, code);
}

// The names listed in a journal, or nothing when the journal cannot be trusted whole: not
// JSON, another version, another key, a name twice or that is not a target, or a target
// without its copy. An empty list is a restore onto a folder without progress: its roll-back
// puts every target aside.
std::optional<std::set<std::string>> read_journal(const std::string& journal,
                                                  const std::vector<CloudSave::NamedPath>& targets) {
    const FileStore store;
    const FileStore::ReadResult read = store.read_capped(journal, CloudSave::JOURNAL_MAX_BYTES);
    if (!read.ok) return std::nullopt;
    const auto document = Json::parse(read.text());
    if (!document || !document->is_dictionary() || document->size() != 2) return std::nullopt;
    const Value* version = document->get("version");
    const Value* listed = document->get("existed");
    if (!version || !version->is_int() || version->as_int() != 1) return std::nullopt;
    if (!listed || !listed->is_array()) return std::nullopt;
    std::set<std::string> existed;
    for (const Value& entry : *listed->as_array()) {
        if (!entry.is_string()) return std::nullopt;
        const std::string name = entry.as_string();
        const auto target = std::find_if(targets.begin(), targets.end(),
                                         [&](const CloudSave::NamedPath& t) { return t.name == name; });
        if (target == targets.end() || !is_file(target->path + CloudSave::PRE_CLOUD_SUFFIX))
            return std::nullopt;
        if (!existed.insert(name).second) return std::nullopt;
    }
    return existed;
}

Bytes pre_cloud_copy(const FileStore& store, const std::string& target) {
    return store.read_capped(target + CloudSave::PRE_CLOUD_SUFFIX, CloudSave::RESTORE_COPY_MAX_BYTES).bytes;
}

// The roll-back takes away no file it cannot put back: a target it would remove or overwrite
// with other bytes is first moved to a dated name beside it. Only a regular file (or a link)
// is moved; anything else stops the roll-back.
bool set_aside(FileStore& store, const CloudSave::NamedPath& target, bool listed, std::string_view stamp) {
    if (!store.exists(target.path)) return true;
    std::error_code look;
    if (fs::is_directory(fs::symlink_status(target.path, look))) return false;
    if (listed) {
        const FileStore::ReadResult current =
            store.read_capped(target.path, CloudSave::RESTORE_COPY_MAX_BYTES);
        if (current.ok && current.bytes == pre_cloud_copy(store, target.path)) return true;
    }
    std::string error;
    return store.keep_refused(target.path, stamp, error).has_value();
}

// Through ".new" and a rename, with no ".bak": the target's ".bak" is a target of its own.
bool copy_back(FileStore& store, const std::string& target) {
    const FileStore::ReadResult copy =
        store.read_capped(target + CloudSave::PRE_CLOUD_SUFFIX, CloudSave::RESTORE_COPY_MAX_BYTES);
    std::string error;
    return copy.ok && store.write_new(target, copy.bytes, error);
}
}  // namespace

std::vector<CloudSave::NamedPath> CloudSave::paths(const std::string& profile_path) {
    const fs::path profile(profile_path);
    const std::string prefix = profile.filename().string().starts_with("qa-") ? "qa-" : "";
    std::vector<NamedPath> files{{"profile", profile_path}};
    for (const NamedPath& slot : SLOT_FILES)
        files.push_back({slot.name, (profile.parent_path() / (prefix + slot.path)).string()});
    return files;
}

std::vector<CloudSave::NamedPath> CloudSave::targets(const std::string& profile_path) {
    std::vector<NamedPath> result;
    for (const NamedPath& file : paths(profile_path)) {
        result.push_back(file);
        result.push_back({file.name + "_bak", file.path + ".bak"});
    }
    return result;
}

std::string CloudSave::link_path(const std::string& profile_path) { return paths(profile_path).back().path; }

std::string CloudSave::journal_path(const std::string& profile_path) {
    return link_path(profile_path) + JOURNAL_SUFFIX;
}

bool CloudSave::recover_install(const std::string& profile_path) {
    const std::string journal = journal_path(profile_path);
    std::error_code look;
    if (!fs::exists(journal, look)) return !look;  // a failed look is no proof that nothing is pending
    const std::vector<NamedPath> all = targets(profile_path);
    const auto existed = read_journal(journal, all);
    FileStore store;
    std::string error;
    const std::string stamp = FileStore::utc_stamp(std::time(nullptr));
    if (!existed) {
        // Kept for whoever looks into it; the start still stops, and the next one plays the
        // files as they are.
        store.keep_refused(journal, stamp, error);
        return false;
    }
    for (const NamedPath& target : all) {
        const bool listed = existed->contains(target.name);
        if (!set_aside(store, target, listed, stamp)) return false;
        if (listed && !copy_back(store, target.path)) return false;
    }
    return store.remove_file(journal, error);
}

bool CloudSave::valid_code(std::string_view text) {
    return text.starts_with("VK-") && NetProtocol::hex_key(text.substr(3), CODE_DIGITS);
}

CloudSave::CloudSave()
    : Node("CloudSave"),
      endpoint(BuildInfo::SITE() + "/api/cloud-save"),
      http(std::make_unique<HttpClient>(HttpClientSettings{.timeout = REQUEST_TIMEOUT,
                                                           .max_reply_bytes = MAX_REPLY_BYTES,
                                                           .accept_compressed = !Os::is_web()})) {}

CloudSave::~CloudSave() = default;

void CloudSave::setup(Links game) {
    links = std::make_unique<const Links>(game);
    profile_path = game.profile.path;
    dialog = &add<ConfirmationDialog>(LOAD_TITLE, "", "CloudDialog");
    dialog->set_custom_minimum_size({620, 240});
    dialog->ok_button().set_text("REPLACE LOCAL PROGRESS");
    dialog->cancel_button().set_text("KEEP LOCAL");
    UiTheme::apply_to(*dialog);
    dialog->on_confirmed = [this] { restore_pending(); };
    dialog->on_canceled = [this] { cancel_dialog(); };
    dialog->hide();
    enabled = !game.profile.memory_only && !Os::has_argument("--web-qa");
    if (!enabled) {
        status = DISABLED_STATUS;
        return;
    }
    const auto link = read_link(game.profile.path);
    if (!link) return;
    code = link->code;
    revision = link->revision;
    fingerprint = link->fingerprint;
    // Pending from the first frame, so nothing moves before the check has begun.
    startup_check_pending = true;
    if (tree()) tree()->call_deferred([this] { startup(); });
}

std::optional<CloudSave::DeviceLink> CloudSave::read_link(const std::string& profile_path) {
    const FileStore store;
    const auto link = SaveFile::load(store, link_path(profile_path), LINK_MAX_BYTES,
                                     [](ByteView bytes) { return parse_link(text_of(bytes)); });
    if (!link) return std::nullopt;
    return link->record;
}

bool CloudSave::active() const { return startup_check_pending || (dialog && dialog->visible()); }

bool CloudSave::install(const Value& bundle, const std::string& recovery_code, std::int64_t at_revision) {
    if (!CloudBundle::valid_bundle(bundle) || !valid_code(recovery_code) || at_revision < 1) return false;
    const DeviceLink link{recovery_code, at_revision, CloudBundle::digest(bundle)};
    if (!CloudRestore::install(profile_path, CloudRestore::contents(bundle, link))) return false;
    code = link.code;
    revision = link.revision;
    fingerprint = link.fingerprint;
    return true;
}

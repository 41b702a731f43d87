#pragma once
// Cloud sync: keeps this device linked to one cloud save (the device link file), and rolls
// back a cloud restore that stopped half way before any progress file is read. The sync
// client's requests, its dialog and the automatic upload need the cloud service, which
// this build does not talk to yet: a linked device plays its local progress and says so.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.hpp"
#include "platform/value.hpp"

class Main;

class CloudSave : public Node {
public:
    static constexpr const char* LINK_NAME = "cloud-link.json";
    static constexpr const char* JOURNAL_SUFFIX = ".restore-journal";
    static constexpr const char* PRE_CLOUD_SUFFIX = ".pre-cloud";
    static constexpr std::size_t LINK_MAX_BYTES = 2048;
    // A journal names at most the 18 targets; a file this large is not one.
    static constexpr std::size_t JOURNAL_MAX_BYTES = 4096;
    // Above every progress file the game writes (the largest bundle slot is 2 MiB), so a
    // real backup copy is never refused.
    static constexpr std::uintmax_t RESTORE_COPY_MAX_BYTES = 8u << 20;
    static constexpr std::int64_t MAX_REVISION = 2'147'483'647;
    static constexpr std::size_t CODE_DIGITS = 64;

    static constexpr const char* OFF_STATUS = "Cloud save is off. Create one or enter a recovery code.";
    static constexpr const char* DISABLED_STATUS = "Cloud access is disabled in this verification session.";
    static constexpr const char* UNAVAILABLE_STATUS = "Cloud unavailable. Local progress is safe.";

    struct NamedPath {
        std::string name;
        std::string path;
    };

    // The device link record of `cloud-link.json`.
    struct DeviceLink {
        std::string code;
        std::int64_t revision = 0;  // cloud revision last synced; 0 before the first sync
        std::string fingerprint;    // digest of the bundle last synced, or ""
    };

    // The progress files of the bundle slots and the device link, in slot order, all beside
    // the profile; a profile named "qa-..." gives every other file the same prefix.
    static std::vector<NamedPath> paths(const std::string& profile_path);
    // Each slot file and its ".bak" ("profile", "profile_bak", ...): the 18 files a restore swaps.
    static std::vector<NamedPath> targets(const std::string& profile_path);
    // The device link file, `cloud-link.json` beside the profile.
    static std::string link_path(const std::string& profile_path);
    static std::string journal_path(const std::string& profile_path);
    // True when no restore journal exists or the roll-back completed; false when a step fails.
    // A journal is trusted only whole: version 1 and a list of targets, each once
    // and each with its ".pre-cloud" copy. Any other journal is moved to a dated name beside
    // it and nothing else is touched. The roll-back moves every file it would remove or
    // overwrite to a dated name first, so it takes away nothing it cannot put back.
    static bool recover_install(const std::string& profile_path);
    // "VK-" followed by 64 lower-case hex digits.
    static bool valid_code(std::string_view code);
    // The first good one of `cloud-link.json` and its ".bak": at most LINK_MAX_BYTES, a JSON
    // object with a valid `code`, a `revision` number of at least 0 and a text `fingerprint`.
    static std::optional<DeviceLink> read_link(const std::string& profile_path);

    CloudSave();

    // Enabled unless the profile is memory-only or "--web-qa" is given; reads the device link.
    void setup(Main& game);
    // True while the start-up check is pending or the confirmation dialog is shown.
    bool active() const;
    // Puts a downloaded bundle in place of the local progress and links this device to it at
    // `revision`; true when the complete new set is in place. Refuses, touching nothing, a
    // bundle that fails its validation, an invalid code or a revision below 1. The caller
    // suspends autosave and reloads the scene after a success.
    bool install(const Value& bundle, const std::string& recovery_code, std::int64_t at_revision);

    bool enabled = false;
    // Set while the start-up check waits for the service, and while its confirmation shows.
    bool startup_check_pending = false;
    bool confirmation_shown = false;
    std::string code;
    std::int64_t revision = 0;
    std::string fingerprint;
    std::string status = OFF_STATUS;
    std::string profile_path;  // the active profile's; the slot files lie beside it
};

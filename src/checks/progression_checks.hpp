#pragma once
// The profile half of the progression scenario: purchases against the wallet and the
// equipment unlock level, the deployables that two abilities leave, and the profile file's
// reload and backup. Each group drives the live game object and adds to the checklist.
// Also the helpers the other profile scenarios share.

#include <filesystem>
#include <string>

class Checklist;
class Cosmetics;
class Main;

class ProgressionChecks {
public:
    static void purchases_and_unlock_levels(Main& g, Checklist& list);
    static void deployables(Main& g, Checklist& list);
    static void profile_reload_and_backup(Main& g, Checklist& list);

    // A new memory-only profile in place of the game's; with `counters_at_caps` every goal is met.
    static void fresh_profile(Cosmetics& profile, bool counters_at_caps);
    // A run of the class with the weapon and ability in an empty room of an ordinary map:
    // no enemies, cover or bullets, waves held off, the ship immune.
    static void open_room(Main& g, const std::string& pilot_class, const std::string& weapon,
                          const std::string& ability);
};

// The profile file in a scratch folder on disk while a check runs; the path and the
// memory-only flag go back as they were, and the folder away, when it ends.
class ScratchProfileFile {
public:
    explicit ScratchProfileFile(Cosmetics& profile);
    ~ScratchProfileFile();
    ScratchProfileFile(const ScratchProfileFile&) = delete;
    ScratchProfileFile& operator=(const ScratchProfileFile&) = delete;

    bool ready() const { return made; }
    std::filesystem::path file() const { return folder / "vesk-profile.json"; }

private:
    Cosmetics& profile;
    std::string kept_path;
    bool kept_memory_only;
    std::filesystem::path folder;
    bool made = false;
};

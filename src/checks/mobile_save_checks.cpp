#include "checks/mobile_save_checks.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "checks/checklist.hpp"
#include "core/autosave.hpp"
#include "enemies/crew.hpp"
#include "input/native_touch.hpp"
#include "input/preferences.hpp"
#include "input/touch_layout.hpp"
#include "platform/os.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"
#include "world/run_save.hpp"

namespace {
namespace fs = std::filesystem;

constexpr std::int64_t SEED = 61207;
constexpr const char* FIRST_NAME = "Offline Pilot";
constexpr const char* SECOND_NAME = "Second Pilot";
constexpr std::int64_t FIRST_SHARDS = 240;
constexpr std::int64_t MORE_SHARDS = 60;
constexpr double MUSIC_LEVEL = 0.4;
constexpr int FIRST_ROOM = 3;
constexpr Vec2 DASH_PLACE{510, 470};
constexpr std::string_view PROFILE_FILE = "vesk-profile.json";
constexpr std::string_view OPTIONS_FILE = "vesk-options.json";
constexpr std::string_view CHECKPOINT_FILE = "vault-run.save";
constexpr std::string_view COOP_CHECKPOINT_FILE = "coop-run.save";

// A phone keeps the profile, the options and both checkpoints in one user data folder. This
// points every store of the game at a fresh folder laid out that way, and puts them all back
// on the way out, so the check never writes where the player's own files are.
class DataFolder {
public:
    explicit DataFolder(const MobileSaveChecks::Links& links)
        : game(links),
          folder(fs::temp_directory_path() / ("vesk-mobile-save-" + std::to_string(Os::process_id()))),
          kept_profile(links.profile.path),
          kept_options(links.options->path),
          kept_solo(links.solo_store.path),
          kept_coop(links.coop_store.path),
          kept_memory_only(links.profile.memory_only) {
        std::error_code code;
        fs::remove_all(folder, code);
        made = fs::create_directories(folder, code);
        if (!made) return;
        point_stores(file(PROFILE_FILE).string(), file(OPTIONS_FILE).string(), file(CHECKPOINT_FILE).string(),
                     file(COOP_CHECKPOINT_FILE).string(), false);
    }

    ~DataFolder() {
        if (made) point_stores(kept_profile, kept_options, kept_solo, kept_coop, kept_memory_only);
        std::error_code code;
        fs::remove_all(folder, code);
    }

    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    bool ready() const { return made; }
    // No store is left writing where the player's own files are.
    bool holds_every_store() const {
        bool held = true;
        for (const std::string* path :
             {&game.profile.path, &game.options->path, &game.solo_store.path, &game.coop_store.path,
              &game.hangar.path, &game.career.path, &game.supplies.path, &game.crew.path, &game.gates.path})
            held = held && fs::path(*path).parent_path() == folder;
        return held;
    }
    fs::path file(std::string_view name) const { return folder / name; }

private:
    // The progress stores find their files beside the profile when they are set up.
    void point_stores(const std::string& profile, const std::string& options, const std::string& solo,
                      const std::string& coop, bool memory_only) {
        game.profile.path = profile;
        game.profile.memory_only = memory_only;
        game.options->path = options;
        game.solo_store.path = solo;
        game.coop_store.path = coop;
        game.solo_store.memory_only = game.coop_store.memory_only = memory_only;
        game.set_up_progress();
    }

    const MobileSaveChecks::Links& game;
    fs::path folder;
    bool made = false;
    std::string kept_profile, kept_options, kept_solo, kept_coop;
    bool kept_memory_only;
};

void damage(const fs::path& path) { std::ofstream(path, std::ios::binary | std::ios::trunc) << "{ damaged"; }

Value custom_layout() {
    Value layout = TouchLayout::defaults();
    TouchLayout::place(layout, "dash", DASH_PLACE, NativeTouch::CANVAS);
    return layout;
}

// What a fresh start reads from the folder, each store on its own.
struct Reloaded {
    Cosmetics profile;
    Preferences options;
    RunSave checkpoint;
    Value run;

    explicit Reloaded(const DataFolder& folder) {
        profile.path = folder.file(PROFILE_FILE).string();
        profile.load_profile();
        options.path = folder.file(OPTIONS_FILE).string();
        options.load();
        checkpoint.path = folder.file(CHECKPOINT_FILE).string();
        run = checkpoint.load_data();
    }

    int room() const {
        const Value* room = run.get("room");
        return room && room->is_number() ? static_cast<int>(room->as_float()) : 0;
    }
};

// Name, shards, a setting and the touch layout, and a run in its third room, saved offline.
bool first_save(const MobileSaveChecks::Links& game) {
    game.profile.run_at_risk = game.profile.duel_at_risk = 0;
    game.profile.wallet = 0;
    const bool named = game.profile.set_username(FIRST_NAME);
    const bool paid = game.profile.award(FIRST_SHARDS) == FIRST_SHARDS;
    game.options->set_value("music", MUSIC_LEVEL);
    game.options->mobile_layout = custom_layout();
    store_staging::quiet_run(game.play, SEED);
    game.play.run.room = FIRST_ROOM;
    return named && paid && game.save_local_progress();
}

void check_reload(const DataFolder& folder, Checklist& list) {
    for (std::string_view name : {PROFILE_FILE, OPTIONS_FILE, CHECKPOINT_FILE})
        list.check(fs::exists(folder.file(name)), std::string(name) + " is written in the data folder");
    const Reloaded reloaded(folder);
    list.check(reloaded.profile.username == FIRST_NAME && reloaded.profile.wallet == FIRST_SHARDS,
               "the name and the shards are there after a reload");
    list.check(
        reloaded.options.value("music") == MUSIC_LEVEL && reloaded.options.mobile_layout == custom_layout(),
        "the settings and the touch layout are there after a reload");
    list.check(reloaded.room() == FIRST_ROOM && RunSave::valid(reloaded.run),
               "the run checkpoint resumes the same room after a reload");
}

// A phone sends the game to the background: it saves at once, and that second save keeps
// the first as the backup, which stands in for a damaged file.
void check_backups(const MobileSaveChecks::Links& game, const DataFolder& folder, Checklist& list) {
    // Changed in memory only, so the save on pausing is the profile's one write since the first.
    game.profile.username = SECOND_NAME;
    game.profile.wallet += MORE_SHARDS;
    game.play.run.room = FIRST_ROOM + 1;
    const int writes = game.autosave.writes;
    game.pause_app();
    list.check(game.autosave.writes == writes + 1 && !game.autosave.failed, "pausing the app saves at once");
    for (std::string_view name : {PROFILE_FILE, OPTIONS_FILE, CHECKPOINT_FILE})
        list.check(fs::exists(folder.file(std::string(name) + ".bak")),
                   std::string(name) + " keeps a backup of the save before");
    const Reloaded newest(folder);
    list.check(newest.profile.username == SECOND_NAME && newest.room() == FIRST_ROOM + 1,
               "the newest save is read first");
    damage(folder.file(PROFILE_FILE));
    damage(folder.file(CHECKPOINT_FILE));
    const Reloaded recovered(folder);
    list.check(recovered.profile.username == FIRST_NAME && recovered.profile.wallet == FIRST_SHARDS &&
                   recovered.profile.notice().starts_with("Recovered saved cosmetics from backup."),
               "a damaged profile is read from its backup with a notice");
    list.check(recovered.room() == FIRST_ROOM && recovered.checkpoint.notice == RunSave::RECOVERED,
               "a damaged checkpoint is read from its backup with a notice");
    list.check(recovered.options.value("music") == MUSIC_LEVEL,
               "the settings are untouched by the damaged profile and checkpoint");
}
}  // namespace

Value MobileSaveChecks::mobile_local_save(const Links& game) {
    Checklist list;
    if (!game.options) {
        list.check(false, "the options exist");
        return list.report();
    }
    const DataFolder folder(game);
    if (!list.check(folder.ready(), "a data folder of the check's own")) return list.report();
    if (!list.check(folder.holds_every_store(), "every store saves into that folder")) return list.report();
    list.check(first_save(game), "name, shards, settings and checkpoint save offline");
    check_reload(folder, list);
    check_backups(game, folder, list);
    return list.report();
}

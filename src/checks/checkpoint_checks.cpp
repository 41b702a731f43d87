/*
 * Drives the live game through saving, banking and resuming runs, and judges the result mostly by
 * what a fresh reader finds on disk rather than by what the game holds in memory. Each of the
 * three reporting scenarios first moves the stores' files to a scratch folder, then runs its
 * helper checks in a fixed sequence and returns their checklist; a separate arrangement prepares a
 * resumable run for a capture. The helpers share one game object and one set of files, so many of
 * them start from the run, the hull value or the checkpoint that the helper before them left
 * behind. Reordering them changes what they prove.
 */
#include "checks/checkpoint_checks.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "checks/checklist.hpp"
#include "checks/defense_checks.hpp"
#include "checks/gear_checks.hpp"
#include "checks/shop_checks.hpp"
#include "core/autosave.hpp"
#include "core/main.hpp"
#include "enemies/crew.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "multiplayer/duel_chat.hpp"
#include "online/cloud_save.hpp"
#include "platform/bytes.hpp"
#include "platform/json.hpp"
#include "platform/os.hpp"
#include "platform/scene.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"
#include "world/run_save.hpp"
#include "world/upgrades.hpp"

namespace {
namespace fs = std::filesystem;

// One seed for the runs started here, so that repeated checks begin from the same numbers.
constexpr std::int64_t CHECK_SEED = 74192;

// Every file of the profile in one scratch folder, on disk, while a scenario runs; the
// paths and memory-only flags go back as they were, and the folder away, when it ends.
class ScratchProfile {
public:
    // The current paths are recorded before anything changes, as the destructor needs them. The
    // process id keeps two running games out of each other's folder. An old folder must go first
    // because create_directories returns true only when it creates something; a leftover one would
    // leave the profile not ready. If creation fails, the stores keep their own paths.
    explicit ScratchProfile(Main& game) : g(game), kept(paths_of(game)) {
        folder = fs::temp_directory_path() / ("vesk-self-check-" + std::to_string(Os::process_id()));
        std::error_code code;
        fs::remove_all(folder, code);
        made = fs::create_directories(folder, code);
        if (made) use(in_folder(), false);
    }
    // The paths are put back before the folder is deleted, so no store is left pointing into a
    // removed folder. This also runs on a scenario's early return, where it rewrites the values
    // that were already there.
    ~ScratchProfile() {
        use(kept, true);
        std::error_code code;
        fs::remove_all(folder, code);
    }
    // A copy would restore the paths and delete the folder when it ended, while the first object
    // was still in use.
    ScratchProfile(const ScratchProfile&) = delete;
    ScratchProfile& operator=(const ScratchProfile&) = delete;

    bool ready() const { return made; }
    fs::path file(std::string_view name) const { return folder / name; }

private:
    // The member order matters: paths_of and in_folder fill this by position, and nine neighbours
    // are plain strings, so two swapped entries would still compile and send one store to
    // another's file.
    struct Paths {
        std::string profile, hangar, pilot, supplies, crew, gates, solo, coop, options;
        bool memory_only = true;
    };

    static Paths paths_of(const Main& g) {
        return {g.cosmetics->path, g.hangar->path,          g.pilot->path,          g.supplies->path,
                g.crew->path,      g.gates->path,           g.run_save_store->path, g.coop_run_save->path,
                g.prefs->path,     g.cosmetics->memory_only};
    }
    // Needs the folder to be set already. The memory-only flag is false at the end because the
    // checks read real files back.
    Paths in_folder() const {
        const auto at = [&](std::string_view name) { return (folder / name).string(); };
        return {at("vesk-profile.json"), at("hangar.json"),
                at("pilot-career.json"), at("supplies.json"),
                at("crew.json"),         at("galaxy-gates.save"),
                at("vault-run.save"),    at("coop-run.save"),
                at("vesk-options.json"), false};
    }
    // Serves both directions. With memory_only_kept false, the flag is forced off for the scratch
    // files; with true, it comes from the recorded paths. One flag, read from the cosmetics store,
    // stands for the five stores that are set here; the hangar, pilot, supplies and options nodes
    // only have their paths moved.
    void use(const Paths& paths, bool memory_only_kept) {
        g.cosmetics->path = paths.profile;
        g.hangar->path = paths.hangar;
        g.pilot->path = paths.pilot;
        g.supplies->path = paths.supplies;
        g.crew->path = paths.crew;
        g.gates->path = paths.gates;
        g.run_save_store->path = paths.solo;
        g.coop_run_save->path = paths.coop;
        g.prefs->path = paths.options;
        const bool memory_only = memory_only_kept ? paths.memory_only : false;
        g.cosmetics->memory_only = g.crew->memory_only = g.gates->memory_only = memory_only;
        g.run_save_store->memory_only = g.coop_run_save->memory_only = memory_only;
    }

    Main& g;
    Paths kept;
    fs::path folder;
    bool made = false;
};

// A file that is missing or cannot be opened gives empty bytes, not an error, so two missing files
// compare as equal.
Bytes file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The regular-file test has to come first: on an error file_size returns the largest unsigned
// value, which would pass as content. With the error code passed in, a missing file gives false
// instead of an exception.
bool file_with_content(const fs::path& path) {
    std::error_code code;
    return fs::is_regular_file(path, code) && fs::file_size(path, code) > 0;
}

// The run checkpoint a fresh store reads from the file, as the next launch would.
Value checkpoint_on_disk(const std::string& path) {
    RunSave reader;
    reader.path = path;
    return reader.load_data();
}

// Gives -1 when the checkpoint has no hull. The hull values the checks expect are positive, so an
// absent checkpoint cannot pass for a saved one.
double hull_on_disk(const std::string& path) {
    const Value disk = checkpoint_on_disk(path);
    const Value* hull = disk.get("hull");
    return hull ? hull->as_float(-1.0) : -1.0;
}

// The room number is set before make_room, which takes no argument and so has to find it in the
// run. Callers set hull, shards and other values after this call, on the finished run.
Main& start_check_run(Main& g, int room) {
    g.state = Screen::playing;  // a start from a run screen files nothing in the library
    g.start_run(CHECK_SEED, RunMode::endless);
    g.run.room = room;
    g.make_room();
    g.run.wave_wait = 999.0;
    return g;
}

// Brings a room to its cleared and paid state without a fight: no enemies, none queued, and the
// wave counter at its last wave before the settlement runs. Checks that nothing is paid twice take
// their wallet baseline after this call, so the first payment is already in it.
void clear_and_settle(Main& g) {
    g.world.enemies.clear();
    g.world.wave_spawn_queue.clear();
    g.run.wave = g.run.waves_total;
    g.settle_level();
    g.run.clear_announced = true;
}

// Without a scene tree nothing is sent, and the save check that follows then fails on the old hull
// value.
void notify(Main& g, Notice notice) {
    if (g.tree()) g.tree()->notify(notice);
}

// Begins a duel only when there is none, so a second call with another role switches the running
// session from host to guest instead of starting a new one.
void join_coop(Main& g, DuelMode role) {
    if (!g.duel) g.begin_duel();
    g.duel->mode = role;
    g.duel->coop.active = true;
    g.state = Screen::playing;
}

void leave_coop(Main& g) {
    if (!g.duel) return;
    g.end_duel();
}

// The default of -1 keeps a missing number from matching, since the callers expect positive
// amounts. A file that does not parse or has no stats gives false.
bool pilot_file_holds(const fs::path& path, std::int64_t xp, std::int64_t honour) {
    const Bytes bytes = file_bytes(path);
    const std::optional<Value> document = Json::parse_loosely(text_of(bytes));
    const Value* stats = document ? document->get("stats") : nullptr;
    if (!stats) return false;
    return Json::get_int(*stats, "xp", -1) == xp && Json::get_int(*stats, "honor", -1) == honour;
}

// == Autosave ==

void check_timed_save(Main& g, Checklist& list, const ScratchProfile& scratch) {
    // The timer starts from zero, so the sums are exact: 4.95 + 4.95 = 9.9 s stays short of the
    // interval, and 0.1 s more reaches 10 s. Writes are compared with the count at the start
    // because the saver may have saved before.
    Autosave& saver = *g.autosave;
    saver.timer = 0.0;
    const int writes = saver.writes;
    saver.tick(4.95);
    saver.tick(4.95);
    list.check(saver.writes == writes && hull_on_disk(g.run_save_store->path) != 73.0,
               "ticks of 9.9 s make no save");
    saver.tick(0.1);
    list.check(saver.writes == writes + 1 && !saver.failed, "0.1 s more make exactly one full save");
    const Value disk = checkpoint_on_disk(g.run_save_store->path);
    const Value* hull = disk.get("hull");
    const Value* pending = disk.get("pending_upgrades");
    const Value* shards = disk.get("run_shards");
    list.check(hull && hull->as_float() == 73.0 && pending && pending->as_int() == 4 && shards &&
                   shards->as_int() == 51,
               "the timed save's checkpoint holds hull 73, 4 pending upgrades and 51 run shards");
    list.check(file_with_content(scratch.file("pilot-career.json")) &&
                   file_with_content(scratch.file("supplies.json")) &&
                   file_with_content(scratch.file("hangar.json")) &&
                   file_with_content(scratch.file("crew.json")),
               "the pilot career, supplies, hangar and wingmen files exist");
    list.check(pilot_file_holds(scratch.file("pilot-career.json"), 987, 432),
               "the pilot career file holds experience 987 and honour 432");
}

void check_nothing_awarded(Main& g, Checklist& list) {
    // These are the amounts the scenario set before the timed save, so a save that also paid out
    // or moved shards would show here.
    list.check(g.cosmetics->wallet == 1234 && g.cosmetics->run_at_risk == 0 && g.run.run_shards == 51,
               "autosave awards nothing: wallet, shards at risk and run shards unchanged");
    list.check(g.run_save_store->banked.size() == 0, "autosave banks nothing");
    list.check(g.autosave->text().starts_with("SAVED LOCALLY"), "the status line reads SAVED LOCALLY");
}

// Each notice gets a hull value of its own, 61 and then 57, so the second check cannot pass on the
// file the first one wrote. No ticks run in between, which rules out the timer as the cause.
void check_immediate_saves(Main& g, Checklist& list) {
    g.ship.hull = 61.0;
    notify(g, Notice::AppPaused);
    list.check(hull_on_disk(g.run_save_store->path) == 61.0, "an application pause saves at once");
    g.ship.hull = 57.0;
    notify(g, Notice::FocusOut);
    list.check(hull_on_disk(g.run_save_store->path) == 57.0, "losing window focus saves at once");
}

void check_failure_and_retry(Main& g, Checklist& list, const ScratchProfile& scratch) {
    Autosave& saver = *g.autosave;
    const std::string good_path = g.run_save_store->path;
    const Bytes before = file_bytes(good_path);
    // A plain file stands where a directory would be needed, so the checkpoint's parent folder
    // cannot be created. The temporary stream closes at the end of this statement, so the file is
    // there before the save is tried.
    std::ofstream(scratch.file("blocker")) << "a plain file where the checkpoint folder belongs";
    g.run_save_store->path = (scratch.file("blocker") / "vault-run.save").string();
    g.ship.hull = 50.0;
    const bool saved = saver.save_now();
    list.check(!saved && saver.failed, "a checkpoint folder that cannot be made fails the save");
    list.check(saver.text() == "SAVE FAILED / RETRYING", "the status line reads SAVE FAILED / RETRYING");
    list.check(file_bytes(good_path) == before, "the previous checkpoint stays byte for byte");
    g.run_save_store->path = good_path;
    g.ship.hull = 44.0;
    // One full interval in a single tick is enough whatever the timer held. The file now has hull
    // 44, skipping the 50 of the failed save, and check_suspension later relies on that 44.
    saver.tick(Autosave::INTERVAL);
    list.check(!saver.failed && hull_on_disk(good_path) == 44.0, "the next 10-second tick saves again");
}

// The save must report success and still leave the run file alone: at home there is no run in play
// to write, and the last checkpoint has to stay resumable.
void check_home_screen(Main& g, Checklist& list) {
    const Bytes before = file_bytes(g.run_save_store->path);
    g.state = Screen::menu;
    list.check(g.autosave->save_now() && file_bytes(g.run_save_store->path) == before,
               "at home a full save leaves the resumable checkpoint as it was");
}

// The solo bytes are taken before the session starts and the co-op bytes after the host's save, so
// each role is measured against its own baseline. For the guest, hull 20 would appear in the file
// if it wrote; save_now still returns true, so skipping the run does not count as a failure.
void check_coop(Main& g, Checklist& list) {
    const Bytes solo = file_bytes(g.run_save_store->path);
    join_coop(g, DuelMode::host);
    g.ship.hull = 49.0;
    g.autosave->save_now();
    list.check(hull_on_disk(g.coop_run_save->path) == 49.0, "a co-op host saves the co-op checkpoint");
    list.check(file_bytes(g.run_save_store->path) == solo, "a co-op host leaves the solo file byte for byte");
    const Bytes coop = file_bytes(g.coop_run_save->path);
    join_coop(g, DuelMode::client);
    g.ship.hull = 20.0;
    list.check(g.autosave->save_now() && file_bytes(g.coop_run_save->path) == coop,
               "a co-op guest saves nothing of the shared run");
    leave_coop(g);
}

// Puts the game back in play first, since outside a run the checkpoint would stay unchanged anyway
// and prove nothing. Thirty ticks of 1 s cover three intervals; a single save would replace hull
// 44 with 33. The flag stays set afterwards.
void check_suspension(Main& g, Checklist& list) {
    g.state = Screen::playing;
    g.ship.hull = 33.0;
    g.autosave->suspended = true;
    for (int second = 0; second < 30; ++second) g.autosave->tick(1.0);
    list.check(hull_on_disk(g.run_save_store->path) == 44.0, "a suspended autosave writes nothing in 30 s");
}

// == Checkpoint file and banking ==

void check_resume_from_file(Main& g, Checklist& list) {
    start_check_run(g, 6);
    // Any enemies the new room brought are removed, so that the single gunner with 55 hit points
    // is the whole list to find again after the resume.
    g.world.enemies.clear();
    g.spawn_enemy(EnemyKind::gunner, {800, 300}).hp = 55.0;
    g.apply_upgrade(Upgrades::SHIELD_MATRIX);
    g.ship.hull = 64.0;
    list.check(g.save_checkpoint(), "a run in play writes its checkpoint");
    const std::string key = g.run.run_achievement_id;
    const Value disk = checkpoint_on_disk(g.run_save_store->path);
    list.check(disk == g.resume_data, "the checkpoint read back equals the saved run");
    // The live state is deliberately spoiled before the resume: hull 100 and no enemies. The 64
    // hull and the gunner checked below can then only come from the checkpoint read from disk.
    g.state = Screen::menu;
    g.ship.hull = 100.0;
    g.world.enemies.clear();
    g.resume_data = disk;
    g.enter_vault();
    list.check(g.state == Screen::playing && g.run.room == 6 && g.ship.hull == 64.0 &&
                   g.run.run_achievement_id == key,
               "resuming from home returns to the saved run");
    list.check(
        g.world.enemies.size() == 1 && g.world.enemies.front().hp == 55.0 && g.run.upgrades.size() == 1,
        "the resumed run keeps its enemies and upgrades");
    list.check(g.ship.invulnerable >= 1.0 && g.banner == "VAULT RESUMED / LEVEL 6",
               "the resumed run starts shielded");
}

// Continues the run that check_resume_from_file left in play, whose first write becomes the backup
// here. Only the main file is overwritten, and the recovery is confirmed by both a room in the
// data and the reader's notice.
void check_backup_fallback(Main& g, Checklist& list) {
    list.check(g.save_checkpoint(), "a second write keeps the first as the backup");
    std::ofstream(g.run_save_store->path, std::ios::trunc) << "broken checkpoint";
    RunSave reader;
    reader.path = g.run_save_store->path;
    const Value recovered = reader.load_data();
    list.check(recovered.get("room") && reader.notice == RunSave::RECOVERED,
               "a broken checkpoint file falls back to its backup");
}

void check_solo_bank(Main& g, Checklist& list) {
    start_check_run(g, 3);
    clear_and_settle(g);
    const std::int64_t wallet = g.cosmetics->wallet;
    const int shards = g.run.run_shards, pending = g.run.pending_upgrades;
    const std::string key = g.run.run_achievement_id;
    bool every_bank = true, every_resume = true, nothing_twice = true;
    for (int round = 0; round < 5; ++round) {
        // The call stands on the left of the && so that it runs in every round; with the flag
        // first, one failure would stop the later rounds from banking at all. The two flags below
        // follow the same pattern.
        every_bank = g.bank_run(*g.run_save) && every_bank;
        g.resume_data = g.run_save->load_data();  // read back from the file, as the next launch would
        g.state = Screen::menu;
        g.enter_vault();
        every_resume = g.state == Screen::playing && g.run.room == 3 && g.room_cleared() &&
                       g.run.run_achievement_id == key && every_resume;
        // Settling again after each resume is the real test: the room is still cleared, so only
        // its record of being paid keeps the wallet, shards and pending upgrades at their
        // baseline.
        g.settle_level();
        nothing_twice = g.cosmetics->wallet == wallet && g.run.run_shards == shards &&
                        g.run.pending_upgrades == pending && nothing_twice;
    }
    list.check(every_bank, "a cleared, paid room banks");
    list.check(every_resume, "a banked run resumes in its room, still cleared, with its run key");
    list.check(nothing_twice, "banking and resuming five times pays nothing twice");
    list.check(!g.run_save->banked.get(key), "a resumed run leaves the library");
    list.check(!g.resume_banked_run(*g.run_save, key), "the same banked run resumes only once");
}

// Expects a library with no other entries, which check_solo_bank leaves by taking its own run out
// again. The first run's key is copied before the second run starts, because the live run is then
// a different one. Resuming the first takes the library from two entries to one, the second run's.
void check_two_banked_runs(Main& g, Checklist& list) {
    start_check_run(g, 2);
    clear_and_settle(g);
    g.bank_run(*g.run_save);
    const std::string first = g.run.run_achievement_id;
    g.resume_data = g.run_save->load_data();  // read back from the file, as the next launch would
    start_check_run(g, 4);
    // Gives the second run a map origin of its own before it is banked, so the two entries differ
    // by map.
    g.run.run_loadout.set("map_origin", Value(9));
    clear_and_settle(g);
    g.bank_run(*g.run_save);
    g.resume_data = g.run_save->load_data();  // read back from the file, as the next launch would
    RunSave reader;
    reader.path = g.run_save_store->path;
    reader.load_data();
    list.check(reader.banked.size() == 2, "two banked runs on different maps keep two entries on disk");
    list.check(g.resume_banked_run(*g.run_save, first) && g.run.room == 2,
               "switching to the other banked run restores it");
    list.check(g.run_save->banked.size() == 1 && !g.run_save->banked.get(first),
               "the run left behind takes the resumed run's place");
}

void check_coop_bank(Main& g, Checklist& list) {
    start_check_run(g, 5);
    join_coop(g, DuelMode::host);
    clear_and_settle(g);
    const std::int64_t wallet = g.cosmetics->wallet;
    const bool saved = g.save_run(*g.coop_run_save);
    g.coop_resume_data = g.coop_run_save->load_data();  // from the file
    list.check(saved && hull_on_disk(g.coop_run_save->path) == g.ship.hull,
               "a co-op bank writes the co-op checkpoint");
    list.check(g.coop_run_save->banked.size() == 0, "nothing is banked into the co-op store");
    // A wrong room is set on purpose, so that finding room 5 again shows the restore did it. The
    // paid mark has to come back too, or the settlement below would pay the room a second time.
    g.run.room = 1;
    list.check(g.restore_checkpoint(g.coop_resume_data) && g.run.room == 5 && g.run.level_paid,
               "the co-op checkpoint resumes the banked sector");
    g.settle_level();
    list.check(g.cosmetics->wallet == wallet, "resuming a co-op bank pays nothing twice");
    leave_coop(g);
}

// While the cloud's start-up check is pending, neither the timer nor a save writes anything.
void check_cloud_check_holds_autosave(Main& g, Checklist& list) {
    Autosave& saver = *g.autosave;
    const double hull_before = hull_on_disk(g.run_save_store->path);
    const int writes = saver.writes;
    g.ship.hull = 33.0;
    g.cloud->startup_check_pending = true;
    for (int i = 0; i < 30; ++i) saver.tick(1.0);
    const bool immediate = saver.save_now();
    g.cloud->startup_check_pending = false;
    list.check(saver.writes == writes && !immediate && hull_on_disk(g.run_save_store->path) == hull_before,
               "while the cloud start-up check is pending, 30 s of ticks and a save write nothing");
}

}  // namespace

// The odd amounts are set after the run starts, so the start cannot overwrite them, and they are
// distinct enough to recognise on disk. From there the solo file's hull goes 73, 61, 57, 44 and
// then stays at 44 through the remaining checks.
Value CheckpointChecks::autosave(Main& g) {
    Checklist list;
    ScratchProfile scratch(g);
    if (!list.check(scratch.ready(), "a scratch folder for the profile files")) return list.report();
    start_check_run(g, 2);
    g.ship.hull = 73.0;
    g.run.pending_upgrades = 4;
    g.run.run_shards = 51;
    g.cosmetics->wallet = 1234;
    g.cosmetics->run_at_risk = 0;
    g.pilot->stats["xp"] = 987;
    g.pilot->stats["honor"] = 432;
    check_timed_save(g, list, scratch);
    check_nothing_awarded(g, list);
    check_immediate_saves(g, list);
    check_failure_and_retry(g, list, scratch);
    check_cloud_check_holds_autosave(g, list);
    check_home_screen(g, list);
    check_coop(g, list);
    check_suspension(g, list);  // last: a suspended autosave never saves again
    return list.report();
}

// The solo bank comes before the two-run check, which counts library entries. The item count is
// added to the finished report as an extra field and does not affect the passed total.
Value CheckpointChecks::bank_shop(Main& g) {
    Checklist list;
    ScratchProfile scratch(g);
    if (!list.check(scratch.ready(), "a scratch folder for the profile files")) return list.report();
    check_solo_bank(g, list);
    check_two_banked_runs(g, list);
    check_coop_bank(g, list);
    GearChecks::shop_purchases(g, list);
    ShopChecks::bank_shop_pages(g, list);
    Value report = list.report();
    report.set("shop_items", Value(GearChecks::distinct_item_ids()));
    return report;
}

namespace {
// The chat's cleaning and its caps, on a panel of its own outside any duel.
void check_chat_limits(Checklist& list) {
    // Control characters are removed, not replaced by a space, so the words on both sides join up.
    list.check(DuelChat::clean_message("hi\n\tthere") == "hithere",
               "Chat messages drop line breaks, tabs and control characters");
    list.check(DuelChat::clean_message(std::string(200, 'a')).size() == DuelChat::MAX_MESSAGE,
               "Chat messages are cut to 160 characters");
    list.check(DuelChat::clean_message("   \x01\x7f\xc3\xa9  ").empty(),
               "A chat message of blanks, control and non-ASCII characters is empty");
    DuelChat chat;
    chat.receive(1, 0, "Hello [plain text]");
    chat.receive(1, 0, "Hello [plain text]");
    list.check(chat.rows.size() == 1 && chat.conversation() == "Host [CYAN]: Hello [plain text]",
               "A repeated chat sequence shows once, brackets as typed");
    // Numbers 2 to 64 follow the first line, making 64 in all. With a cap of 50, the rows left are
    // 15 to 64.
    for (std::int64_t number = 2; number <= 64; ++number) chat.receive(number, 1, std::to_string(number));
    list.check(chat.rows.size() == DuelChat::MAX_ROWS && chat.rows.back() == "Guest [ORANGE]: 64",
               "The chat keeps its newest 50 rows");
    // The sequence number must stay at 64: a dropped line may not advance it.
    chat.receive(65, 2, "third seat");
    list.check(chat.last_sequence == 64, "A chat line of a slot other than 0 or 1 is dropped");
}
// The links hold references into the game and lambdas that capture it, so they must not outlive
// it. The step context's lambda names its reference return type because a deduced one would return
// a copy.
DefenseChecks::Links defense_links(Main& g) {
    return {
        .world = g.world,
        .ship = g.ship,
        .run = g.run,
        .step_context = [&g]() -> StepContext& { return g.step_context(); },
        .start_run = [&g](std::int64_t seed, RunMode mode,
                          const std::string& difficulty) { g.start_run(seed, mode, difficulty); },
        .make_room = [&g] { g.make_room(); },
    };
}
}  // namespace

// The backup check must directly follow the resume check, since it writes over that run's
// checkpoint.
Value CheckpointChecks::saves_chat_defense(Main& g) {
    Checklist list;
    ScratchProfile scratch(g);
    if (!list.check(scratch.ready(), "a scratch folder for the profile files")) return list.report();
    DefenseChecks::shield_and_armor(defense_links(g), list);
    DefenseChecks::level_bands(defense_links(g), list);
    check_resume_from_file(g, list);
    check_backup_fallback(g, list);
    DefenseChecks::name_cleaning(*g.cosmetics, list);
    check_chat_limits(list);
    return list.report();
}

// Uses no scratch profile, so the checkpoint goes wherever the solo store points at the time. The
// run is saved while still in play and only then does the game go home, which leaves a level 8 run
// with two upgrades and hull 71 ready to be resumed.
void CheckpointChecks::arrange_capture_resume(Main& g) {
    start_check_run(g, 8);
    g.spawn_wave();
    g.apply_upgrade(Upgrades::SHIELD_MATRIX);
    g.apply_upgrade(Upgrades::LAYERED_ARMOR);
    g.ship.hull = 71.0;
    g.run.elapsed = 285.0;
    g.run.level_seconds = 38.0;
    g.save_checkpoint();
    g.state = Screen::menu;
}

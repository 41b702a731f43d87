// == Sections ==
// Fixture        a scratch checkpoint store beside the options file, swapped in and back
// Banked runs    two runs banked, read back, listed per map, resumed once
// Old and mixed  a stale single checkpoint stashed, runs with enemies swapped both ways
// Neighbours     the pilot plates in the arena, gate completion rings, jump gate travel

#include "checks/bank_chart_checks.hpp"

#include <filesystem>
#include <memory>
#include <string>

#include "checks/checklist.hpp"
#include "checks/scratch_store.hpp"
#include "core/main.hpp"
#include "core/online_links.hpp"
#include "input/preferences.hpp"
#include "network/crew_identity.hpp"
#include "online/cloud_bundle.hpp"
#include "platform/canvas.hpp"
#include "platform/display.hpp"
#include "presentation/gate_seals.hpp"
#include "presentation/pilot_plates.hpp"
#include "progression/cosmetics.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/jump_gate.hpp"
#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"
#include "world/run_checkpoint.hpp"
#include "world/run_save.hpp"

namespace {
constexpr const char* FILE_NAME = "chart-test.save";
// As long as a pilot name and a crew tag may be, in wide letters.
constexpr std::string_view LONG_NAME = "WWWWWWWWWWWWWWWWWWWW";
constexpr std::string_view LONG_NAME_TAG = "MMMMM";

// == Fixture ==

void clear_room(Main& g) {
    // Makes the room count as cleared without a fight: nobody left, nobody still to spawn, and the
    // wave counter at its last wave. Banking, jumping and moving on to the next room are tried
    // after this.
    g.world.enemies.clear();
    g.world.wave_spawn_queue.clear();
    g.run.wave = g.run.waves_total;
}

// Plays a run just far enough to bank it on `map`. The map is selected first because start_run
// takes it from the star map. For another room the number is set and the room built anew, and the
// clearing comes last so that it applies to the room being banked. Returns whether extract_run
// succeeded.
bool bank_on(Main& g, int map, std::int64_t seed, RunMode mode, const std::string& difficulty, int room = 1) {
    g.star_map->selected = map;
    g.start_run(seed, mode, difficulty);
    if (room != g.run.room) {
        g.run.room = room;
        g.make_room();
    }
    clear_room(g);
    return g.extract_run();
}

// Compares each pair once, as j starts after i: three cards give 0-1, 0-2 and 1-2.
bool cards_apart(int layer) {
    const auto maps = StarMap::maps_of(layer);
    for (std::size_t i = 0; i < maps.size(); ++i)
        for (std::size_t j = i + 1; j < maps.size(); ++j)
            if (StarMap::rect(maps[i]).intersects(StarMap::rect(maps[j]))) return false;
    return true;
}

// == Banked runs ==

void check_banked_runs(Main& g, ScratchStore& store, Checklist& list) {
    list.check(bank_on(g, 0, 500, RunMode::endless, "normal", 3),
               "an Endless run in room 3 on map 0 is banked");
    // Taken now, because the next start_run gives g.run another key, and this one is needed to
    // resume the first run later.
    const std::string first = g.run.run_achievement_id;
    g.star_map->selected = 16;
    g.start_run(501, RunMode::classic, "nightmare");
    list.check(g.run_save->banked.size() == 1, "starting a second run keeps the first banked run");
    clear_room(g);
    list.check(g.extract_run() && g.run_save->banked.size() == 2, "the second run banked gives two entries");
    list.check(RunSave::valid_envelope(g.run_save->envelope(g.run_save->memory_data)),
               "the store's envelope passes its validator");
    const Value bundle = CloudBundle::collect(OnlineLinks::bundle(g));
    const Value vault = CloudBundle::decode_run(CloudBundle::slot(bundle, "vault"), CloudBundle::RUN_HEADER);
    // Points into `vault`, or is null when the slot has no such entry; the check tests it before
    // asking for the size.
    const Value* banked = vault.get("banked");
    list.check(CloudBundle::valid_bundle(bundle) && banked && banked->size() == 2,
               "the cloud bundle validates and its vault slot carries both banked runs");

    // A store made anew on the same path knows only what the file holds, so this proves that the
    // runs were written and not just kept in memory.
    auto reader = ScratchStore::fresh(store.path);
    const Value active = reader->load_data();
    list.check(reader->banked.size() == 2 && RunCheckpoint::run_key(active) == g.run.run_achievement_id,
               "a second store reads both banked runs and the second run as active");
    // The reader replaces the store that wrote the file, and the steps below go on with what was
    // read.
    store.use(std::move(reader));
    g.resume_data = active;

    list.check(g.star_map->entries(0).size() == 1 && g.star_map->entries(16).size() == 1,
               "maps 0 and 16 each list one saved run");
    list.check(cards_apart(0) && cards_apart(1), "no two map cards overlap in either layer");

    const std::int64_t wallet = g.cosmetics->wallet;
    // Resuming takes the first run out of the library, which goes from two entries to one. The
    // second run's entry is the one that remains, and the death below must not touch it.
    const bool resumed = g.resume_banked_run(*g.run_save, first);
    list.check(resumed && g.run.room == 3 && g.run.run_mode == RunMode::endless,
               "the first banked run resumes in room 3");
    list.check(g.cosmetics->wallet == wallet, "resuming pays nothing");
    list.check(!g.run_save->banked.get(first) && g.run_save->banked.size() == 1,
               "only the resumed run leaves the library");
    list.check(!g.resume_banked_run(*g.run_save, first), "resuming the same run again fails");

    g.state = Screen::dead;
    g.clear_checkpoint(true);
    const Value::Dictionary* library = g.run_save->banked.as_dictionary();
    list.check(library && library->size() == 1, "the other banked run outlives a death");
    // Guards the begin() below, which must not be dereferenced on an empty library.
    if (library && library->size() == 1) {
        const Value& kept = *library->begin()->second.get("run");
        list.check(RunCheckpoint::valid(kept), "the banked run alone passes as an old single checkpoint");
        // Active run, key and banked run are all good ones from the library, so only the map
        // number 999 can be the reason for the refusal.
        Value envelope = Value(Value::Dictionary{{"bank_version", Value(1)}, {"active", kept}});
        envelope.set(
            "banked",
            Value(Value::Dictionary{
                {library->begin()->first, Value(Value::Dictionary{{"map", Value(999)}, {"run", kept}})}}));
        list.check(!RunSave::valid_envelope(envelope), "an envelope whose entry names map 999 is refused");
    }
}

// == Old and mixed ==

void check_old_and_mixed(Main& g, Checklist& list) {
    // Starts from an empty library, so that the size of 1 below can only come from the stashed
    // checkpoint.
    g.run_save->banked = Value(Value::Dictionary{});
    g.star_map->selected = 0;
    g.start_run(620, RunMode::endless, "normal");
    Value old = g.checkpoint();
    // Without its key the checkpoint looks like an old one. It goes into both resume_data and the
    // store's memory, so that the game and the store agree on the unfinished run.
    old.as_dictionary()->erase("run_achievement_id");
    g.resume_data = old;
    g.run_save->memory_data = old;
    g.star_map->selected = SpaceBackdrop::index_of("4-4");
    g.state = Screen::menu;  // a run started from home stashes the unfinished one
    g.start_run(621, RunMode::classic, "normal");
    list.check(g.run_save->banked.size() == 1, "an old checkpoint without run key moves into the library");

    // Emptied again, or entries of the previous step would mix with the two runs banked here.
    g.run_save->banked = Value(Value::Dictionary{});
    bank_on(g, 27, 622, RunMode::endless, "normal");
    bank_on(g, 27, 623, RunMode::classic, "normal");
    list.check(g.star_map->entries(27).size() == 2, "two runs banked on map 27 list two entries");

    g.star_map->selected = 27;
    g.start_run(624, RunMode::endless, "normal");
    // bank_on clears the room before it banks, so a run with enemies has to be made by hand: spawn
    // a wave, save the checkpoint, then start another run from the menu.
    g.spawn_wave();
    const std::string left = g.run.run_achievement_id;
    g.save_checkpoint();
    g.state = Screen::menu;
    g.start_run(625, RunMode::classic, "normal");
    // Each lookup is tried only if the one before found something, so a missing entry fails the
    // check instead of following a null pointer.
    const Value* stashed = g.run_save->banked.get(left);
    const Value* run = stashed ? stashed->get("run") : nullptr;
    const Value* enemies = run ? run->get("enemies") : nullptr;
    list.check(enemies && enemies->size() > 0, "the unfinished run enters the library with its enemies");
    list.check(RunSave::valid_envelope(g.run_save->envelope(g.run_save->memory_data)),
               "the mixed envelope validates");
    const std::string second = g.run.run_achievement_id;
    g.save_checkpoint();
    // Each resume must put the run being left into the library. First `left` is resumed and
    // `second` must be stored, then the other way round. The library is looked at after the resume
    // in each line, so the order within the && matters.
    const bool there = g.resume_banked_run(*g.run_save, left) && g.run_save->banked.get(second);
    const bool back = g.resume_banked_run(*g.run_save, second) && g.run_save->banked.get(left);
    list.check(there && back, "resuming swaps the runs both ways and keeps the one left");
}

// == Neighbours ==

void check_plates(Main& g, Checklist& list) {
    const Rect2 arena = Main::ARENA;
    const Vec2 corners[] = {arena.position(),
                            {arena.x + arena.w, arena.y},
                            {arena.x, arena.y + arena.h},
                            arena.position() + arena.size()};
    bool inside = true;
    // The rectangle is asked for with the pilot right in the corner, where it would stick out if
    // it were not moved inwards. Growing it by 1 demands a margin of one unit as well.
    for (const Vec2 corner : corners)
        inside = inside && arena.encloses(PilotPlates(g.run).health_rect(corner).grown(1));
    list.check(inside, "the pilot health bar stays inside the arena at every corner");
}

void check_completion_rings(Main& g, Checklist& list) {
    // The wins written below go into the game's real progress, so it is kept here and put back at
    // the end.
    const auto kept = g.gates->progress;
    // Sets the wins of the four gates and returns the mask that follows. A gate adds its bit once
    // however often it was won: {1, 2, 0, 0} gives 1 + 2 = 3, and {1, 2, 1, 0} gives 1 + 2 + 4 =
    // 7.
    const auto mask_after = [&](std::array<int, 4> wins) {
        for (std::size_t i = 0; i < wins.size(); ++i) g.gates->progress[i].wins = wins[i];
        return g.gates->completion_mask();
    };
    list.check(mask_after({0, 0, 0, 0}) == 0, "no gate wins give mask 0");
    list.check(mask_after({1, 0, 0, 0}) == 1, "an alpha win gives mask 1");
    list.check(mask_after({1, 2, 0, 0}) == 3, "two beta wins give mask 3");
    list.check(mask_after({1, 2, 1, 0}) == 7, "gamma gives mask 7");
    list.check(GateSeals::completion_icons(7).size() == 3 && GateSeals::completion_icons(8).empty(),
               "mask 7 shows three rings and mask 8 alone nothing");
    // Four gates won do not add a fourth ring: the rings give way to a single icon.
    list.check(GateSeals::completion_icons(mask_after({1, 1, 1, 1})) == std::vector<std::string>{"triangle"},
               "with delta too the icons are one triangle");
    g.gates->progress = kept;
}

void check_jump_gate(Main& g, Checklist& list) {
    g.star_map->selected = SpaceBackdrop::index_of("4-1");
    g.start_run(711, RunMode::endless, "normal");
    const int start = g.map_index();
    // The room has only just started, so the jump must return false and also leave the map as it
    // was.
    list.check(!g.jump() && g.map_index() == start, "the jump gate refuses before the room is cleared");
    clear_room(g);
    g.settle_level();
    // Set after settle_level, so that exactly two upgrades are waiting when the jump has to carry
    // them over.
    g.run.pending_upgrades = 2;
    const std::string key = g.run.run_achievement_id;
    // Asked before the jump, since it is worked out from the run and the jump changes the run's
    // room.
    const int destination = JumpGate::destination(g.run);
    const bool jumped = g.jump();
    list.check(jumped && g.map_index() == destination && g.run.room == 2 && g.run.pending_upgrades == 2 &&
                   g.run.run_achievement_id == key,
               "the centre gate lands on its destination in room 2 with the run unchanged");
    const Value saved = g.checkpoint();
    const bool restored = g.restore_checkpoint(saved);
    // Looks at the map twice: in the restored game and in the checkpoint itself, which the star
    // map uses to list a saved run.
    list.check(restored && g.map_index() == destination && StarMap::map_for(saved) == destination,
               "a checkpoint after the jump restores onto the destination");
    clear_room(g);
    g.continue_sector();
    list.check(g.map_index() == destination, "the next room of the Endless run stays on the destination");
    bool clear = true;
    for (const Rect2& wall : g.world.walls)
        clear = clear && (JumpGate::CENTER - wall.clamp_point(JumpGate::CENTER)).length() > 45;
    list.check(clear, "the centre gate lies in no wall at radius 45");
}

// The plate is as wide as its name drawn in the game's font, so it is measured on the
// game's own display.
void check_identity_plate(Main& g, Checklist& list) {
    Display* display = g.services().display;
    // Without a display there is no font to measure with, so the check is recorded as failed and
    // no frame is begun.
    if (!display) {
        list.check(false, "the identity plate needs the game's display to measure its name");
        return;
    }
    // The canvas belongs to the frame, so the measuring has to happen before end_frame, which
    // closes the frame before the result is recorded.
    const Canvas& canvas = display->begin_frame(Main::INK);
    const std::string name = CrewIdentity::display_name(Cosmetics::clean_name(LONG_NAME), LONG_NAME_TAG);
    const Rect2 arena = Main::ARENA;
    bool inside = true;
    // Two opposite corners are enough to try the four edges: the first lies on the left and top
    // ones, the last on the right and bottom ones.
    for (const Vec2 corner : {arena.position(), arena.position() + arena.size()})
        inside = inside && arena.encloses(PilotPlates(g.run).identity_rect(canvas, corner, name));
    display->end_frame();
    list.check(inside, "the identity plate of a long name stays inside the arena at two corners");
}
}  // namespace

Value BankChartChecks::run(Main& g) {
    Checklist list;
    {
        // The scratch store lives for this block only. The checks that start and bank runs belong
        // inside it, so that their runs go to the scratch file; at the closing brace the game's
        // own store, resume data and screen are back. The checks after it start no runs.
        ScratchStore store({g.run_save_store, g.run_save, g.resume_data, g.state, *g.prefs}, FILE_NAME);
        check_banked_runs(g, store, list);
        check_old_and_mixed(g, list);
        check_jump_gate(g, list);
    }
    check_identity_plate(g, list);
    check_plates(g, list);
    check_completion_rings(g, list);
    return list.report();
}

// == Sections ==
// Staging       a gate room built and a life lost, spins until a portal is ready
// Parking       three runs entered and parked, alpha resumed as it was
// Keeping       the bundle, an older record and the gates file read back
// Ending        a completion and five deaths, each ending only its own run

#include "checks/parallel_gate_checks.hpp"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "checks/checklist.hpp"
#include "online/cloud_bundle.hpp"
#include "platform/crypto.hpp"
#include "platform/json.hpp"
#include "progression/cosmetics.hpp"
#include "sectors/galaxy_gates.hpp"
#include "world/damage_rewards.hpp"
#include "world/run_checkpoint.hpp"

namespace fs = std::filesystem;

namespace {
constexpr std::int64_t SHARDS = 100'000;
// Bounds the spinning, so a gate that never gets a portal fails its check instead of hanging the
// run.
constexpr int SPIN_LIMIT = 5000;
constexpr double HEAVY_HIT = 999999.0;

int gate_of(std::string_view id) { return GalaxyGates::gate_index(id); }

// Null when the gate has no run in the list. The pointer goes into `gates.runs`, so look the run
// up again after anything that adds or removes one.
const GateRun* parked_run(const GalaxyGates& gates, std::string_view id) {
    const auto found =
        std::find_if(gates.runs.begin(), gates.runs.end(), [&](const auto& run) { return run.first == id; });
    return found == gates.runs.end() ? nullptr : &found->second;
}

// Asks only that the named gates have runs; others may be there as well. Where the number matters,
// the caller compares the size itself.
bool holds_runs(const GalaxyGates& gates, std::initializer_list<std::string_view> ids) {
    return std::all_of(ids.begin(), ids.end(), [&](std::string_view id) { return parked_run(gates, id); });
}

// == Staging ==

struct Noted {
    // The run's `run_achievement_id` and the enemy count, both read after the retry. The resume
    // checks compare against them to tell that the same run came back and not a new one.
    std::string key;
    std::size_t enemies = 0;
};

// A hit the ship cannot survive, with nothing to keep it off.
void take_heavy_hit(const ParallelGateChecks::Links& game) {
    game.ship.invulnerable = 0.0;
    DamageRewards::take_damage(game.world, game.ship, game.run, game.context(), HEAVY_HIT);
}

// The gate's room built with its wave, one life lost and the room retried.
Noted lose_a_life_in(const ParallelGateChecks::Links& game, int room) {
    // The room number is set by hand, which skips playing up to it, and has to come before the
    // room and its wave are built.
    game.run.room = room;
    game.make_room();
    game.spawn_wave();
    take_heavy_hit(game);
    game.retry_run();
    return {game.run.run_achievement_id, game.world.enemies.size()};
}

// Single spins until the gate has a ready portal (a finished one or a spare); true when it has one.
bool spin_until_ready(const ParallelGateChecks::Links& game, std::string_view id) {
    // Spins one at a time and looks again after each, so it stops at the first ready portal. With
    // one ready already it spends nothing and returns true. A refused spin ends it at once with
    // false.
    GalaxyGates& gates = game.gates;
    for (int spin = 0; spin < SPIN_LIMIT && gates.ready_count(gate_of(id)) == 0; ++spin)
        if (!gates.forge(id, 1)) return false;
    return gates.ready_count(gate_of(id)) > 0;
}

// Stricter than a ready portal, which may be a spare: the gate's own part count has to equal the
// full number in its definition.
bool ready_at_full(const ParallelGateChecks::Links& game, std::string_view id) {
    const int gate = gate_of(id);
    return game.gates.progress[gate].parts == GalaxyGates::DEFINITIONS[gate].parts;
}

// Gives each gate a full set of parts and no runs, so the first entries do not hang on lucky
// spins. The active run is left before the list is cleared, and wins are carried over.
void finish_every_portal(GalaxyGates& gates) {
    gates.leave();
    gates.runs.clear();
    gates.saved = Value(Value::Dictionary{});
    for (std::size_t gate = 0; gate < GalaxyGates::DEFINITIONS.size(); ++gate) {
        gates.progress[gate] = {GalaxyGates::DEFINITIONS[gate].parts, gates.progress[gate].wins, 0, {}};
        // Worked out from the progress just written, so the parts have to be set first.
        gates.progress[gate].pieces = GalaxyGates::piece_ids(gates.progress[gate]);
    }
}

bool enter(const ParallelGateChecks::Links& game, std::string_view id) {
    game.screen = Screen::gates;
    return game.gates.enter(id);
}

// == Keeping ==

bool older_record_holds_alpha(const GalaxyGates& gates) {
    // Rebuilds the older shape from live data: version and progress are copied, and alpha's run
    // stands alone under "run". The record must pass validation, then normalize to exactly one
    // run, filed under alpha. The gates themselves are only read.
    const Value data = gates.profile_data();
    const GateRun* alpha = parked_run(gates, "alpha");
    if (!alpha || !data.get("progress")) return false;
    const Value older(Value::Dictionary{{"version", *data.get("version")},
                                        {"progress", *data.get("progress")},
                                        {"run", GatesRecord::run_value(*alpha)}});
    if (!GalaxyGates::valid_profile(older)) return false;
    const ParkedRuns runs = GalaxyGates::normalized_runs(older);
    return runs.size() == 1 && runs[0].first == "alpha";
}

void check_gates_file(const ParallelGateChecks::Links& game, const std::array<GateProgress, 4>& noted,
                      Checklist& list) {
    GalaxyGates& gates = game.gates;
    // A random name keeps this folder apart from one left by another run; the zeros stand in when
    // no random bytes can be had.
    const auto suffix = Crypto::random_bytes(6);
    const fs::path folder = fs::path(game.profile.path).parent_path() / "verification" /
                            ("gate-switch-" + (suffix ? Crypto::hex(*suffix) : std::string("000000000000")));
    std::error_code made;
    fs::create_directories(folder, made);
    // The live gates object is pointed at the disposable folder for a while, so its own path and
    // memory flag are kept here and put back below.
    const std::string kept_path = gates.path;
    const bool kept_memory = gates.memory_only;
    gates.path = (folder / std::string(GalaxyGates::FILE_NAME)).string();
    gates.memory_only = false;
    list.check(gates.persist(), "the gates file is written in the disposable folder");
    GalaxyGates fresh = gates;  // shares the game's links
    // The copy was made after the path changed, so it loads the disposable file. Runs and progress
    // are emptied first, so that whatever matches below came from the file and not from the copy.
    fresh.runs.clear();
    fresh.progress = {};
    const bool loaded = fresh.load(std::time(nullptr)).loaded;
    const GateRun* alpha = parked_run(fresh, "alpha");
    const GateRun* beta = parked_run(fresh, "beta");
    list.check(loaded && fresh.runs.size() == 3 && alpha && beta &&
                   Json::get_int(alpha->snapshot, "room") == 2 &&
                   Json::get_int(beta->snapshot, "room") == 3 && fresh.progress[0] == noted[0] &&
                   fresh.progress[1] == noted[1] && fresh.progress[2] == noted[2],
               "a fresh read of the gates file holds the three runs and the progress as noted");
    gates.path = kept_path;
    gates.memory_only = kept_memory;
    std::error_code removed;
    // The error code keeps a failed removal from throwing; the check below reports it by looking
    // for the folder.
    fs::remove_all(folder, removed);
    list.check(!fs::exists(folder), "the gate folder is removed");
}

// == Ending ==

bool five_deaths_end(const ParallelGateChecks::Links& game) {
    // A retry comes before each hit but the first: hit, retry, hit, up to the fifth hit. The retry
    // after the loop follows the last life, and only then is alpha's run expected to be gone.
    for (int death = 0; death < GalaxyGates::START_LIVES; ++death) {
        if (death > 0) game.retry_run();
        take_heavy_hit(game);
    }
    game.retry_run();
    return !parked_run(game.gates, "alpha") && !game.gates.active();
}
}  // namespace

// The steps build on each other and cannot be reordered: each one uses the runs, portals and noted
// values left by those before it.
void ParallelGateChecks::parallel_runs(const Links& game, Checklist& list) {
    GalaxyGates& gates = game.gates;
    game.profile.award(SHARDS);
    finish_every_portal(gates);
    list.check(enter(game, "alpha"), "alpha is entered");
    const Noted alpha = lose_a_life_in(game, 2);
    list.check(spin_until_ready(game, "alpha") && ready_at_full(game, "alpha"),
               "alpha's spare portal is forged");
    list.check(gates.forge("alpha", 1) && gates.active(),
               "another spin succeeds while alpha's run is active");

    list.check(enter(game, "beta") && holds_runs(gates, {"alpha", "beta"}),
               "beta is entered beside alpha's run");
    // Looked up only after beta is entered, since that entry is what parks alpha. The 4 lives are
    // the starting 5 less the one lost in room 2.
    const GateRun* parked_alpha = parked_run(gates, "alpha");
    list.check(parked_alpha && parked_alpha->lives == 4 && Json::get_int(parked_alpha->snapshot, "room") == 2,
               "alpha's run is parked in room 2 with 4 lives");
    // Room 3, where alpha has room 2, so that snapshots swapped between the two gates would show.
    const Noted beta = lose_a_life_in(game, 3);
    // Beta and gamma may already hold a spare from alpha's spins: a ready portal is what counts.
    list.check(spin_until_ready(game, "beta"), "beta's spare portal is forged");

    list.check(enter(game, "gamma") && holds_runs(gates, {"alpha", "beta", "gamma"}),
               "three gate runs exist");
    list.check(spin_until_ready(game, "gamma"), "gamma's spare portal is forged");
    // Taken after the last spin. From here resuming a parked run must leave its gate's progress
    // equal to this, which shows that a resume uses up no portal.
    const std::array<GateProgress, 4> noted = gates.progress;

    list.check(enter(game, "alpha") && game.run.room == 2 && gates.lives() == 4 &&
                   game.run.run_achievement_id == alpha.key && game.world.enemies.size() == alpha.enemies &&
                   gates.progress[0] == noted[0],
               "alpha resumes in room 2 with 4 lives, its run and its enemies");
    gates.leave();
    game.screen = Screen::menu;
    list.check(CloudBundle::valid_bundle(CloudBundle::collect(game.progress)),
               "the cloud bundle holds three parked runs and three spare portals");
    list.check(older_record_holds_alpha(gates), "an older single-run record is read with alpha parked");
    check_gates_file(game, noted, list);

    list.check(enter(game, "alpha"), "alpha is entered to complete");
    gates.complete();
    // Parts, stock and pieces are compared one by one and wins are left out, so a completion that
    // changes the win count still passes.
    list.check(!parked_run(gates, "alpha") && holds_runs(gates, {"beta", "gamma"}) &&
                   gates.progress[0].parts == noted[0].parts && gates.progress[0].stock == noted[0].stock &&
                   gates.progress[0].pieces == noted[0].pieces,
               "completing alpha ends its run alone and leaves its portals");
    gates.leave();
    // Counted before the entry: alpha has no parked run now, so entering starts a new one and must
    // take exactly one portal.
    const int ready = gates.ready_count(0);
    list.check(enter(game, "alpha") && gates.lives() == GalaxyGates::START_LIVES && game.run.room == 1 &&
                   gates.ready_count(0) == ready - 1,
               "a new alpha run starts with 5 lives in room 1 on a spare portal");
    list.check(five_deaths_end(game) && holds_runs(gates, {"beta", "gamma"}),
               "five deaths end alpha's run alone");
    gates.leave();
    // Beta was last played before alpha's completion and five deaths, so its room, lives, key and
    // progress must all be as first noted.
    list.check(enter(game, "beta") && game.run.room == 3 && gates.lives() == 4 &&
                   game.run.run_achievement_id == beta.key && gates.progress[1] == noted[1],
               "beta resumes in room 3 with 4 lives and its progress");
    gates.leave();
    game.screen = Screen::menu;
}

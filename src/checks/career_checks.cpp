/*
 * Checks missions, pilot careers and experience on the game's own profile, hangar and career,
 * which each public method first replaces with fresh ones. Small staged events, such as a spawned
 * enemy defeated at once or a room marked as cleared, go through the game's reward code, and the
 * counters are then compared. Within `missions` the order matters, because later steps expect the
 * totals left by earlier ones. File checks use a scratch folder and second objects that load what
 * was written. `rewards` checks nothing and just leaves the skills screen ready.
 */
#include "checks/career_checks.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "checks/checklist.hpp"
#include "checks/progression_checks.hpp"
#include "core/verification.hpp"
#include "input/focus_targets.hpp"
#include "online/leaderboard.hpp"
#include "online/leaderboard_screen.hpp"
#include "platform/file_store.hpp"
#include "platform/json_file.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/mission_page.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/mission_board.hpp"
#include "progression/pilot_career.hpp"
#include "progression/pilot_rules.hpp"
#include "progression/pilot_skills.hpp"
#include "world/damage_rewards.hpp"
#include "world/records.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/step_context.hpp"
#include "world/world.hpp"

namespace {
using Links = CareerChecks::Links;

constexpr std::int64_t SEED = 74192;
constexpr Vec2 FAR_SIDE{900, 380};
constexpr int FIRST_BOSS_ROOM = 6;

// A fresh memory-only profile, hangar and career, so that counts start at zero.
void fresh_stores(const Links& game) {
    ProgressionChecks::fresh_profile(game.profile, false);
    // A newly assigned object has no links yet, so `setup` has to follow each assignment before
    // the object is used.
    game.hangar = Hangar{};
    game.hangar.setup(game.hangar_links());
    game.career = PilotCareer{};
    game.career.setup(game.career_links());
}

// Starts a run in which just the enemies a check spawns can change the counters: the room is
// emptied, the queue dropped and the next wave put off. The ship is made invulnerable so that its
// hull keeps the value a check gives it.
void start(const Links& game, RunMode mode, const std::string& difficulty) {
    game.screen = Screen::playing;
    game.start_run(SEED, mode, difficulty);
    game.world.enemies.clear();
    game.world.wave_spawn_queue.clear();
    game.run.wave_wait = 999.0;
    game.ship.invulnerable = 1e9;
}

// Spawns one enemy and defeats it at once, as the run would.
void defeat(const Links& game, EnemyKind kind, int archetype = -1, std::string_view last_hit = {}) {
    Enemy& enemy = game.step_context().spawn_enemy(kind, FAR_SIDE, archetype);
    // Without a given source the key stays absent, which differs from storing an empty one.
    if (!last_hit.empty()) enemy.extra.set("last_hit_source", Value(std::string(last_hit)));
    // The last position is taken to be the enemy just spawned, which relies on new enemies joining
    // the end of the list.
    DamageRewards::defeat_enemy(game.world, game.ship, game.run, game.step_context(),
                                static_cast<int>(game.world.enemies.size()) - 1);
}

void clear_room(const Links& game) {
    game.world.enemies.clear();
    game.world.wave_spawn_queue.clear();
    // The wave number has to reach the total before settling, as that is what makes the empty room
    // count as cleared.
    game.run.wave = game.run.waves_total;
    game.settle_level();
}

// The name must be one the hangar already holds, since the search result is used without a test. A
// set-up hangar has a counter for every mission.
std::int64_t counter(const Links& game, std::string_view name) {
    return game.hangar.counters.find(name)->second;
}

// == Missions ==

void bounty_boss_and_drone_kills(const Links& game, Checklist& list) {
    start(game, RunMode::endless, "normal");
    for (const auto& [archetype, name] : MissionBoard::ALIEN_COUNTERS) {
        defeat(game, EnemyKind::chaser, archetype);
        list.check(counter(game, name) == 1, std::string(name) + " counts its archetype once");
    }
    game.run.room = FIRST_BOSS_ROOM;  // its first warden, which does not split
    defeat(game, EnemyKind::boss);
    // Back to room 1, so the chasers that follow are not defeated in a boss room.
    game.run.room = 1;
    list.check(counter(game, "boss_kills") == 1, "a boss kill counts for the warden hunter");
    defeat(game, EnemyKind::chaser, -1, "drone");
    defeat(game, EnemyKind::chaser, -1, "weapon");
    list.check(counter(game, "drone_kills") == 1, "only the drone-finished kill counts for drones");
    // One kill per entry in the table, plus the boss and the two chasers with a named last hit,
    // which explains the 3.
    list.check(counter(game, "kills") == static_cast<std::int64_t>(MissionBoard::ALIEN_COUNTERS.size()) + 3,
               "every kill counts once");
}

void rooms_of_every_kind(const Links& game, Checklist& list) {
    start(game, RunMode::endless, "nightmare");
    // Hull and time sit right on their limits: 80 % and 45 seconds still count as healthy and
    // fast, while the second run below just misses both with 79 % and 45.1 seconds.
    game.ship.hull = 0.8 * game.ship.max_hull;
    game.run.level_seconds = 45;
    clear_room(game);
    const bool all_four = counter(game, "healthy_clears") == 1 && counter(game, "fast_clears") == 1 &&
                          counter(game, "nightmare_clears") == 1 && counter(game, "endless_clears") == 1;
    list.check(all_four, "a healthy, fast Nightmare Endless clear raises its four counters");
    // The paid mark is taken back so that it cannot be what stops the second settlement; the
    // hangar itself has to recognise the room.
    game.run.level_paid = false;
    game.settle_level();
    list.check(counter(game, "sectors") == 1, "settling the same room again counts nothing");
    // The left call must succeed and the right one, made straight after it, must fail. Their order
    // is fixed by `&&`.
    list.check(game.hangar.record_bank() && !game.hangar.record_bank(), "a cleared room is banked once");

    // The stores are not renewed for this run, so a counter still at 1 shows that this clear added
    // nothing to it.
    start(game, RunMode::classic, "normal");
    game.run.room = 6;
    game.run.level_seconds = 45.1;
    game.ship.hull = 0.79 * game.ship.max_hull;
    clear_room(game);
    list.check(counter(game, "classic_finishes") == 1 && counter(game, "endless_clears") == 1,
               "room 6 of Six Sectors finishes it and is no Endless clear");
    list.check(counter(game, "healthy_clears") == 1 && counter(game, "fast_clears") == 1,
               "a slow clear at 79 % hull is neither healthy nor fast");
}

void gates_and_team_credit(const Links& game, Checklist& list) {
    for (std::string_view gate : {"alpha", "beta", "gamma", "delta"}) {
        // The gate name is filled up with zeros to 16 characters, as in "beta" and twelve zeros.
        // Each gate thus gets a run id of its own, and the repeated call below meets the same id
        // again.
        game.run.run_achievement_id = std::string(gate) + std::string(16 - gate.size(), '0');
        MissionBoard::record_gate(game.hangar, game.run, gate);
        MissionBoard::record_gate(game.hangar, game.run, gate);
    }
    list.check(
        counter(game, "gates") == 4 && counter(game, "alpha_gates") == 1 && counter(game, "gamma_gates") == 1,
        "each gate completion counts once per run");
    const Value team(Value::Dictionary{{"coop_kills", Value(40)}});
    // The second call brings the same total of 40 for the same id. Nothing has risen since, so it
    // must credit nothing.
    const bool credited = MissionBoard::credit_team_missions(game.hangar, team, "00112233aabbccdd");
    list.check(credited && !MissionBoard::credit_team_missions(game.hangar, team, "00112233aabbccdd"),
               "team progress is credited once per rise");
}

void claims_and_pages(const Links& game, Checklist& list) {
    bool every_claim_pays_once = true;
    for (int index = 0; index < static_cast<int>(MissionBoard::MISSIONS.size()); ++index) {
        const MissionDefinition& mission = MissionBoard::MISSIONS[static_cast<std::size_t>(index)];
        // The second round shows that a mission already claimed once can be claimed again after
        // another full batch.
        for (int round = 0; round < 2; ++round) {
            std::int64_t& count = game.hangar.counters[std::string(mission.counter)];
            // Sets the counter to just enough for one more batch: with 1 batch claimed and a goal
            // of 30 it becomes 60. A further claim then has to fail at once.
            count = (game.hangar.claimed[std::string(mission.id)] + 1) * mission.goal;
            const std::int64_t wallet = game.profile.wallet;
            const bool paid = game.hangar.claim(index) && game.profile.wallet - wallet == mission.reward;
            every_claim_pays_once = every_claim_pays_once && paid && !game.hangar.claim(index);
        }
    }
    list.check(every_claim_pays_once, "every mission pays its reward once per batch, twice over");
    // The board's positions run from 0 to 23, so these are the nearest ones on either side.
    list.check(!game.hangar.claim(-1) && !game.hangar.claim(24), "claims outside the board are refused");
    bool pages_fit = true;
    for (const auto& [filter, label] : MissionBoard::FILTERS) {
        game.hangar.mission_filter = std::string(filter);
        game.hangar.sheet = 0;
        const int shown = MissionBoard::category_count(filter);
        // A sheet has eight cards. With 5 missions card 4 must be filled and card 5 empty; with
        // 11, card 7 is the last filled one and position 8 gives nothing.
        pages_fit = pages_fit &&
                    MissionPage::mission_on_card(game.hangar, std::min(shown, 8) - 1) != nullptr &&
                    MissionPage::mission_on_card(game.hangar, std::min(shown, 8)) == nullptr;
    }
    // The filter belongs to the shared hangar, so it is put back for the steps that follow.
    game.hangar.mission_filter = "all";
    list.check(pages_fit, "every filter shows its missions on its first sheet");
}

// A hangar file as the first version wrote it: only the four first missions' counters and
// claims.
Value first_version_hangar(const Links& game) {
    // Starts from today's file and replaces just the counters, claims and ledger, so the other
    // fields keep the form the loader expects.
    Value file = game.hangar.profile_data();
    Value::Dictionary counters, claimed;
    for (std::size_t i = 0; i < MissionBoard::LEGACY_COUNT; ++i) {
        counters.set(std::string(MissionBoard::MISSIONS[i].counter), Value(31));
        claimed.set(std::string(MissionBoard::MISSIONS[i].id), Value(0));
    }
    // One claimed batch tells a loaded claim apart from a default of 0.
    claimed.set("hunter", Value(1));
    file.set("counters", Value(std::move(counters)));
    file.set("claimed", Value(std::move(claimed)));
    file.set("ledger", Value(Value::Dictionary{}));
    return file;
}

// The first-version file loads in a folder of its own, takes a new kind of count and comes
// back with both after a reload.
void first_version_reload(const Links& game, Checklist& list) {
    ScratchProfileFile scratch(game.profile);
    // Without the folder the check ends here, as the steps below write files.
    if (!list.check(scratch.ready(), "a scratch folder for the hangar file")) return;
    FileStore files;
    std::string error;
    // The path is asked for while the scratch folder is in use, so the file lies beside the
    // scratch profile.
    const FileStore::Path path = game.profile.file_beside("hangar.json");
    if (!list.check(JsonFile::save(files, path, first_version_hangar(game), error),
                    "a first-version hangar is written"))
        return;
    // `setup` reads the file. A separate object is used so that the game's own hangar keeps its
    // counts.
    Hangar old_file;
    old_file.setup(game.hangar_links());
    list.check(old_file.counters.at("kills") == 31 && old_file.claimed.at("hunter") == 1 &&
                   old_file.counters.at("boss_kills") == 0 &&
                   old_file.counters.size() == MissionBoard::MISSIONS.size(),
               "a first-version hangar loads with every later counter at 0");
    list.check(old_file.record_many({{"boss_kills", 1}}, "0123456789abcdef/kill/32"),
               "the loaded hangar counts a later mission");
    // A third object knows nothing but the file, so the new boss kill can be seen here just if
    // recording it also wrote it.
    Hangar reloaded;
    reloaded.setup(game.hangar_links());
    list.check(reloaded.counters.at("boss_kills") == 1 && reloaded.counters.at("kills") == 31 &&
                   reloaded.claimed.at("hunter") == 1,
               "the extended hangar reloads with old and new counts");
}

// Claim All on the home feed pays every ready batch once, with the profile and hangar
// written to files of their own.
void home_claim_all(const Links& game, Checklist& list) {
    ScratchProfileFile scratch(game.profile);
    if (!list.check(scratch.ready(), "a scratch folder for the home claims")) return;
    // The hangar is set up again inside the scratch folder, so its claims are written there and
    // start from nothing.
    game.hangar = Hangar{};
    game.hangar.setup(game.hangar_links());
    game.profile.wallet = 0;
    // The counts are set directly. The 95 kills hold three full batches of "hunter" and a rest,
    // while "route" is left short of its first batch.
    for (const auto& [name, count] :
         {std::pair{"kills", 95}, {"gates", 2}, {"gamma_gates", 1}, {"coop_kills", 40}, {"sectors", 3}})
        game.hangar.counters[name] = count;
    game.screen = Screen::menu;
    const Rect2 all = HomeHub::rect(HomeHub::Id::claim_all);
    const std::vector<Rect2> before = game.home_hub.targets();
    list.check(std::find(before.begin(), before.end(), all) != before.end(),
               "the home feed offers CLAIM ALL");
    // Goes through the control table with a click at the button's centre, so the button's place
    // and its action are checked together.
    HomeHub::Control::click(HomeHub::CONTROLS, game.home_hub, all.center());
    list.check(game.profile.wallet == 1230 && game.hangar.claim_summary().count == 0,
               "home CLAIM ALL pays the seven ready batches, 1,230 shards");
    Hangar reloaded;
    reloaded.setup(game.hangar_links());
    list.check(reloaded.claimed.at("hunter") == 3 && reloaded.claimed.at("route") == 0,
               "the claims are in the hangar file");
    // The targets are asked for again because the earlier list was taken before the claim.
    const std::vector<Rect2> after = game.home_hub.targets();
    list.check(std::find(after.begin(), after.end(), all) == after.end(),
               "with nothing ready CLAIM ALL leaves the focus list");
}

// == Pilots ==

void rules(Checklist& list) {
    bool exact = true;
    // Tests each threshold from both sides: the experience of level 5 must give 5, and one point
    // less must give 4. Level 1 has no level below it, so the second half is skipped there.
    for (std::int64_t level : {1, 2, 3, 5, 20, 500, 10000})
        exact = exact && PilotRules::level_for_xp(PilotRules::xp_at_level(level)) == level &&
                (level == 1 || PilotRules::level_for_xp(PilotRules::xp_at_level(level) - 1) == level - 1);
    list.check(exact, "the experience curve is exact at its thresholds");
    // Rank 19 belongs to the first position and 0 to the last. With the final argument false even
    // position 1 gives 0.
    list.check(PilotRules::rank_for(1, 100) == 19 && PilotRules::rank_for(2, 10001) == 18 &&
                   PilotRules::rank_for(10001, 10001) == 0 && PilotRules::rank_for(1, 5, false) == 0,
               "fleet positions give their ranks");
    // With all five statistics at zero, the points are what the formula gives before anything has
    // been earned.
    const Value stats(Value::Dictionary{{"xp", Value(0)},
                                        {"honor", Value(0)},
                                        {"npc_points", Value(0)},
                                        {"pvp_points", Value(0)},
                                        {"deaths", Value(0)}});
    list.check(PilotRules::points(stats, {0, 1, 0}) == 1100, "a fresh career has 1,100 rank points");
}

void career_events(const Links& game, Checklist& list) {
    start(game, RunMode::endless, "normal");
    // The career's totals are compared before and after an event, so earlier events do not disturb
    // the result.
    const std::int64_t honor = game.career.stats.at("honor");
    defeat(game, EnemyKind::chaser);
    list.check(game.career.stats.at("honor") - honor == 4, "a plain chaser in room 1 gives 4 honour");
    const std::int64_t kill_honor = game.career.stats.at("honor");
    // A blank enemy is enough here. The run has not moved on since the defeat, so the kill key is
    // the same, and the career must turn it down for that key.
    game.career.record_enemy(Enemy{});
    list.check(game.career.stats.at("honor") == kill_honor, "the same kill key credits nothing more");
    const std::int64_t deaths = game.career.stats.at("deaths");
    game.career.record_death();
    game.career.record_death();
    list.check(game.career.stats.at("deaths") == deaths + 1, "a run's death counts once");
    // The first call has to count the round and the second, with the same match id and round, has
    // to refuse it.
    list.check(game.career.duel_round("0011223344556677", 1, 1, 0, 0) &&
                   !game.career.duel_round("0011223344556677", 1, 1, 0, 0),
               "a duel round counts once");
}

// The career on disk in a folder of its own: it reloads the same, owner-only.
void career_file(const Links& game, Checklist& list) {
    ScratchProfileFile scratch(game.profile);
    if (!list.check(scratch.ready(), "a scratch folder for the career file")) return;
    // Two objects of its own do the writing and reading; the game's career is not replaced.
    PilotCareer saved;
    saved.setup(game.career_links());
    saved.sharing = true;
    list.check(saved.save(), "the career saves");
    PilotCareer reloaded;
    reloaded.setup(game.career_links());
    list.check(reloaded.pilot_id == saved.pilot_id && reloaded.sharing && reloaded.stats == saved.stats,
               "a saved career loads the same");
    namespace fs = std::filesystem;
    // The permissions must match exactly: read and write for the owner, and a single extra bit for
    // group or others fails the check.
    const auto mode = fs::status(scratch.file().parent_path() / "pilot-career.json").permissions();
    list.check(mode == (fs::perms::owner_read | fs::perms::owner_write), "the career file is owner-only");
}

// True when every rectangle lies within the canvas and no two intersect. An empty list passes, so
// callers that care also check the count.
bool inside_and_apart(const std::vector<Rect2>& targets) {
    constexpr Rect2 CANVAS{0, 0, DrawKit::WIDTH, DrawKit::HEIGHT};
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (!CANVAS.encloses(targets[i])) return false;
        // Starting at i + 1 compares each pair once and never a rectangle with itself.
        for (std::size_t j = i + 1; j < targets.size(); ++j)
            if (targets[i].intersects(targets[j])) return false;
    }
    return true;
}

// Values fall as the index rises: index 0 has level 10 and position 1, index 7 has level 3 and
// position 8. The index must stay below 10, since level 0 makes a row invalid.
Value ranking_row(int index, const std::string& pilot_id) {
    return Value::Dictionary{{"name", Value("Pilot " + std::to_string(index))},
                             {"pilot_id", Value(pilot_id)},
                             {"pilot_level", Value(10 - index)},
                             {"honor", Value(1000 - index)},
                             {"position", Value(index + 1)},
                             {"rank_index", Value(19 - index)},
                             {"rank_points", Value(5000.5 - index)}};
}

// A full page of a ranking longer than one page: the targets the pad walks, their layout
// on the ranking and formula tabs, a row leading to its profile, and back to home.
void ranking_tab(const Links& game, Checklist& list) {
    Leaderboard& board = *game.board;
    game.screen = Screen::menu;
    board.open();
    // The rows are filled in after `open`, so the page shows these pilots whatever opening the
    // board put there.
    board.rows.clear();
    for (int i = 0; i < LeaderboardScreen::ROWS; ++i)
        board.rows.push_back(ranking_row(i, std::string(31, 'a') + std::to_string(i)));
    // Twenty entries do not fit on a page of eight rows, so the page buttons have somewhere to go.
    board.total = 20;
    const std::vector<Rect2> targets = board.targets();
    // Positions 0 to 8 are the seven buttons and the two page buttons, and the rows begin at 9.
    // The activations below rely on this order.
    list.check(game.screen == Screen::leaderboard && board.tab == Leaderboard::RANKING_TAB && game.options &&
                   FocusTargets::targets(*game.options) == targets && targets.size() == 9 + 8,
               "the ranking tab's focus targets are the screen's: seven buttons, the pages and eight rows");
    list.check(inside_and_apart(targets), "the ranking tab's controls lie inside the canvas, apart");
    board.activate(3 + 1);  // RANKS + FORMULA
    list.check(board.tab == Leaderboard::FORMULA_TAB && inside_and_apart(board.targets()),
               "the formula tab's controls lie inside the canvas, apart");
    board.activate(2);  // PILOT RANKING
    // NEXT and the first PREVIOUS cancel out, which puts the board back on page 0; the second
    // PREVIOUS then has to wrap.
    board.activate(8);  // NEXT
    board.activate(7);  // PREVIOUS
    board.activate(7);
    list.check(board.page == board.page_count() - 1, "PREVIOUS on the first page wraps to the last");
    board.page = 0;
    // Position 9 + 2 is the third row, whose pilot id ends in 2.
    board.activate(9 + 2);
    list.check(board.tab == Leaderboard::PROFILE_TAB && board.viewed_pilot_id == std::string(31, 'a') + "2",
               "a pilot line opens that pilot's public profile");
    board.back();
    list.check(board.tab == Leaderboard::RANKING_TAB && board.viewed_pilot_id.empty(),
               "back from a public profile returns to the ranking");
    // The number of targets is the first position past the end, and -1 is the last one before the
    // start.
    board.activate(static_cast<int>(board.targets().size()));
    board.activate(-1);
    list.check(game.screen == Screen::leaderboard, "an index outside the targets does nothing");
    board.back();
    list.check(game.screen == Screen::menu, "the back action on the pilot ranking returns home");
    // The made-up pilots are removed again, so the shared board does not keep them after this
    // check.
    board.rows.clear();
    board.total = 0;
    board.page = 0;
}

void row_validation(Checklist& list) {
    const Value good = ranking_row(0, std::string(32, 'b'));
    // Each bad row differs from the good one in a single field, so a refusal can have just one
    // cause. The good row has no crew tag at all: leaving it out is allowed, an explicit null is
    // not.
    Value null_tag = good;
    null_tag.set("crew_tag", Value());
    Value level_zero = good;
    level_zero.set("pilot_level", Value(0));
    list.check(Leaderboard::valid_row(good) && !Leaderboard::valid_row(null_tag) &&
                   !Leaderboard::valid_row(level_zero) && !Leaderboard::valid_row(Value("row")),
               "the leaderboard accepts a whole row and refuses a null crew tag, level 0 and a text");
}

// The own profile, its skills tab and back home.
void leaderboard_parts(const Links& game, Checklist& list) {
    Leaderboard& board = *game.board;
    board.open_profile();
    // The tabs take positions 0 to 3, BACK is 4 and PILOT SKILLS is 5, the last one.
    const std::vector<Rect2> own = board.targets();
    list.check(game.screen == Screen::leaderboard && board.tab == Leaderboard::PROFILE_TAB &&
                   own.size() == 6 &&
                   own.back() == LeaderboardScreen::control(LeaderboardScreen::Id::skills).rect,
               "the own profile offers the four tabs, BACK and PILOT SKILLS");
    list.check(inside_and_apart(own), "the profile page's controls lie inside the canvas, apart");
    board.activate(static_cast<int>(own.size()) - 1);
    list.check(board.tab == Leaderboard::SKILLS_TAB && inside_and_apart(board.targets()),
               "PILOT SKILLS opens the skills tab, whose controls lie apart");
    board.back();
    // Position 4 is BACK. It goes home from the profile and leaves the profile tab selected, which
    // the next check reads.
    board.activate(4);
    list.check(board.tab == Leaderboard::PROFILE_TAB && game.screen == Screen::menu,
               "back from the skills returns to the profile, and BACK from it goes home");
    ranking_tab(game, list);
    row_validation(list);
}

// == Experience by mode ==

std::int64_t kill_xp(const Links& game, RunMode mode, const std::string& difficulty) {
    // Gives the experience gained by one kill, not the career's total, since the total carries on
    // from one mode to the next.
    start(game, mode, difficulty);
    const std::int64_t xp = game.career.stats.at("xp");
    defeat(game, EnemyKind::chaser);
    return game.career.stats.at("xp") - xp;
}
}  // namespace

Value CareerChecks::missions(const Links& game) {
    Checklist list;
    // Everything below counts from zero, and the stores are not renewed between the steps.
    fresh_stores(game);
    bounty_boss_and_drone_kills(game, list);
    rooms_of_every_kind(game, list);
    gates_and_team_credit(game, list);
    claims_and_pages(game, list);
    first_version_reload(game, list);
    home_claim_all(game, list);
    game.screen = Screen::menu;
    Value report = list.report();
    report.set("missions", Value(static_cast<std::int64_t>(MissionBoard::MISSIONS.size())));
    return report;
}

Value CareerChecks::pilots(const Links& game) {
    Checklist list;
    fresh_stores(game);
    rules(list);
    career_events(game, list);
    career_file(game, list);
    list.check(game.board != nullptr, "The game has its leaderboard node");
    // A missing leaderboard is recorded as a failed check, and the parts that would use it are
    // skipped.
    if (game.board) leaderboard_parts(game, list);
    game.screen = Screen::menu;
    return list.report();
}

Value CareerChecks::xp_modes(const Links& game) {
    Checklist list;
    fresh_stores(game);
    list.check(kill_xp(game, RunMode::endless, "normal") == 20,
               "Endless Normal: a plain chaser gives 20 experience");
    list.check(kill_xp(game, RunMode::classic, "normal") == 20, "Six Sectors Normal: the same 20 experience");
    // The Nightmare kill is worth 20 times 1.5, and the same has to hold in both modes.
    list.check(kill_xp(game, RunMode::endless, "nightmare") == 30,
               "Endless Nightmare: 1.5 times, 30 experience");
    list.check(kill_xp(game, RunMode::classic, "nightmare") == 30, "Six Sectors Nightmare: 30 experience");
    const std::int64_t xp = game.career.stats.at("xp");
    // The duel round uses a match id that has not appeared in this method, so it is not turned
    // away as a repeat.
    game.career.duel_round("8899aabbccddeeff", 1, 1, 0, 0);
    list.check(game.career.stats.at("xp") == xp, "a duel round gives no experience");
    game.screen = Screen::menu;
    return list.report();
}

// The plainest form of a rank's rewards: the skills screen after the first point has been
// researched with earned logs and put into the first skill.
void CareerChecks::rewards(const Links& game) {
    fresh_stores(game);
    // Kills and shards are put in place before the research, which draws on what the pilot has
    // earned.
    game.hangar.counters["kills"] = 800;
    game.profile.wallet = 1250;
    PilotSkills::research(game.skill_account());
    // Investing comes second, because the point it places in skill 0 is the one just researched.
    PilotSkills::invest(game.skill_account(), 0);
    game.screen = Screen::leaderboard;
    if (game.board) game.board->tab = Leaderboard::SKILLS_TAB;
    game.verification.testing = true;
}

#include "checks/career_checks.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "checks/checklist.hpp"
#include "checks/progression_checks.hpp"
#include "core/component_links.hpp"
#include "core/main.hpp"
#include "input/focus_targets.hpp"
#include "online/leaderboard.hpp"
#include "online/leaderboard_screen.hpp"
#include "platform/file_store.hpp"
#include "platform/json_file.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/mission_page.hpp"
#include "presentation/screen_table.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/mission_board.hpp"
#include "progression/pilot_career.hpp"
#include "progression/pilot_rules.hpp"
#include "progression/pilot_skills.hpp"
#include "world/records.hpp"

namespace {
constexpr std::int64_t SEED = 74192;
constexpr Vec2 FAR_SIDE{900, 380};
constexpr int FIRST_BOSS_ROOM = 6;

// A fresh memory-only profile, hangar and career, so that counts start at zero.
void fresh_stores(Main& g) {
    ProgressionChecks::fresh_profile(g, false);
    *g.hangar = Hangar{};
    g.hangar->setup(ComponentLinks::hangar(g));
    *g.pilot = PilotCareer{};
    g.pilot->setup(ComponentLinks::career(g));
}

void start(Main& g, RunMode mode, const std::string& difficulty) {
    g.state = Screen::playing;
    g.start_run(SEED, mode, difficulty);
    g.world.enemies.clear();
    g.world.wave_spawn_queue.clear();
    g.run.wave_wait = 999.0;
    g.ship.invulnerable = 1e9;
}

// Spawns one enemy and defeats it at once, as the run would.
void defeat(Main& g, EnemyKind kind, int archetype = -1, std::string_view last_hit = {}) {
    Enemy& enemy = g.spawn_enemy(kind, FAR_SIDE, archetype);
    if (!last_hit.empty()) enemy.extra.set("last_hit_source", Value(std::string(last_hit)));
    g.defeat_enemy(static_cast<int>(g.world.enemies.size()) - 1);
}

void clear_room(Main& g) {
    g.world.enemies.clear();
    g.world.wave_spawn_queue.clear();
    g.run.wave = g.run.waves_total;
    g.settle_level();
}

std::int64_t counter(const Main& g, std::string_view name) { return g.hangar->counters.find(name)->second; }

// == Missions ==

void bounty_boss_and_drone_kills(Main& g, Checklist& list) {
    start(g, RunMode::endless, "normal");
    for (const auto& [archetype, name] : MissionBoard::ALIEN_COUNTERS) {
        defeat(g, EnemyKind::chaser, archetype);
        list.check(counter(g, name) == 1, std::string(name) + " counts its archetype once");
    }
    g.run.room = FIRST_BOSS_ROOM;  // its first warden, which does not split
    defeat(g, EnemyKind::boss);
    g.run.room = 1;
    list.check(counter(g, "boss_kills") == 1, "a boss kill counts for the warden hunter");
    defeat(g, EnemyKind::chaser, -1, "drone");
    defeat(g, EnemyKind::chaser, -1, "weapon");
    list.check(counter(g, "drone_kills") == 1, "only the drone-finished kill counts for drones");
    list.check(counter(g, "kills") == static_cast<std::int64_t>(MissionBoard::ALIEN_COUNTERS.size()) + 3,
               "every kill counts once");
}

void rooms_of_every_kind(Main& g, Checklist& list) {
    start(g, RunMode::endless, "nightmare");
    g.ship.hull = 0.8 * g.ship.max_hull;
    g.run.level_seconds = 45;
    clear_room(g);
    const bool all_four = counter(g, "healthy_clears") == 1 && counter(g, "fast_clears") == 1 &&
                          counter(g, "nightmare_clears") == 1 && counter(g, "endless_clears") == 1;
    list.check(all_four, "a healthy, fast Nightmare Endless clear raises its four counters");
    g.run.level_paid = false;
    g.settle_level();
    list.check(counter(g, "sectors") == 1, "settling the same room again counts nothing");
    list.check(g.hangar->record_bank() && !g.hangar->record_bank(), "a cleared room is banked once");

    start(g, RunMode::classic, "normal");
    g.run.room = 6;
    g.run.level_seconds = 45.1;
    g.ship.hull = 0.79 * g.ship.max_hull;
    clear_room(g);
    list.check(counter(g, "classic_finishes") == 1 && counter(g, "endless_clears") == 1,
               "room 6 of Six Sectors finishes it and is no Endless clear");
    list.check(counter(g, "healthy_clears") == 1 && counter(g, "fast_clears") == 1,
               "a slow clear at 79 % hull is neither healthy nor fast");
}

void gates_and_team_credit(Main& g, Checklist& list) {
    for (std::string_view gate : {"alpha", "beta", "gamma", "delta"}) {
        g.run.run_achievement_id = std::string(gate) + std::string(16 - gate.size(), '0');
        MissionBoard::record_gate(*g.hangar, g.run, gate);
        MissionBoard::record_gate(*g.hangar, g.run, gate);
    }
    list.check(counter(g, "gates") == 4 && counter(g, "alpha_gates") == 1 && counter(g, "gamma_gates") == 1,
               "each gate completion counts once per run");
    const Value team(Value::Dictionary{{"coop_kills", Value(40)}});
    const bool credited = MissionBoard::credit_team_missions(*g.hangar, team, "00112233aabbccdd");
    list.check(credited && !MissionBoard::credit_team_missions(*g.hangar, team, "00112233aabbccdd"),
               "team progress is credited once per rise");
}

void claims_and_pages(Main& g, Checklist& list) {
    bool every_claim_pays_once = true;
    for (int index = 0; index < static_cast<int>(MissionBoard::MISSIONS.size()); ++index) {
        const MissionDefinition& mission = MissionBoard::MISSIONS[static_cast<std::size_t>(index)];
        for (int round = 0; round < 2; ++round) {
            std::int64_t& count = g.hangar->counters[std::string(mission.counter)];
            count = (g.hangar->claimed[std::string(mission.id)] + 1) * mission.goal;
            const std::int64_t wallet = g.cosmetics->wallet;
            const bool paid = g.hangar->claim(index) && g.cosmetics->wallet - wallet == mission.reward;
            every_claim_pays_once = every_claim_pays_once && paid && !g.hangar->claim(index);
        }
    }
    list.check(every_claim_pays_once, "every mission pays its reward once per batch, twice over");
    list.check(!g.hangar->claim(-1) && !g.hangar->claim(24), "claims outside the board are refused");
    bool pages_fit = true;
    for (const auto& [filter, label] : MissionBoard::FILTERS) {
        g.hangar->mission_filter = std::string(filter);
        g.hangar->sheet = 0;
        const int shown = MissionBoard::category_count(filter);
        pages_fit = pages_fit && MissionPage::mission_on_card(*g.hangar, std::min(shown, 8) - 1) != nullptr &&
                    MissionPage::mission_on_card(*g.hangar, std::min(shown, 8)) == nullptr;
    }
    g.hangar->mission_filter = "all";
    list.check(pages_fit, "every filter shows its missions on its first sheet");
}

// A hangar file as the first version wrote it: only the four first missions' counters and
// claims.
Value first_version_hangar(const Main& g) {
    Value file = g.hangar->profile_data();
    Value::Dictionary counters, claimed;
    for (std::size_t i = 0; i < MissionBoard::LEGACY_COUNT; ++i) {
        counters.set(std::string(MissionBoard::MISSIONS[i].counter), Value(31));
        claimed.set(std::string(MissionBoard::MISSIONS[i].id), Value(0));
    }
    claimed.set("hunter", Value(1));
    file.set("counters", Value(std::move(counters)));
    file.set("claimed", Value(std::move(claimed)));
    file.set("ledger", Value(Value::Dictionary{}));
    return file;
}

// The first-version file loads in a folder of its own, takes a new kind of count and comes
// back with both after a reload.
void first_version_reload(Main& g, Checklist& list) {
    ScratchProfileFile scratch(g);
    if (!list.check(scratch.ready(), "a scratch folder for the hangar file")) return;
    FileStore files;
    std::string error;
    const FileStore::Path path = g.cosmetics->file_beside("hangar.json");
    if (!list.check(JsonFile::save(files, path, first_version_hangar(g), error),
                    "a first-version hangar is written"))
        return;
    Hangar old_file;
    old_file.setup(ComponentLinks::hangar(g));
    list.check(old_file.counters.at("kills") == 31 && old_file.claimed.at("hunter") == 1 &&
                   old_file.counters.at("boss_kills") == 0 &&
                   old_file.counters.size() == MissionBoard::MISSIONS.size(),
               "a first-version hangar loads with every later counter at 0");
    list.check(old_file.record_many({{"boss_kills", 1}}, "0123456789abcdef/kill/32"),
               "the loaded hangar counts a later mission");
    Hangar reloaded;
    reloaded.setup(ComponentLinks::hangar(g));
    list.check(reloaded.counters.at("boss_kills") == 1 && reloaded.counters.at("kills") == 31 &&
                   reloaded.claimed.at("hunter") == 1,
               "the extended hangar reloads with old and new counts");
}

// Claim All on the home feed pays every ready batch once, with the profile and hangar
// written to files of their own.
void home_claim_all(Main& g, Checklist& list) {
    ScratchProfileFile scratch(g);
    if (!list.check(scratch.ready(), "a scratch folder for the home claims")) return;
    *g.hangar = Hangar{};
    g.hangar->setup(ComponentLinks::hangar(g));
    g.cosmetics->wallet = 0;
    for (const auto& [name, count] :
         {std::pair{"kills", 95}, {"gates", 2}, {"gamma_gates", 1}, {"coop_kills", 40}, {"sectors", 3}})
        g.hangar->counters[name] = count;
    g.state = Screen::menu;
    const Rect2 all = HomeHub::rect(HomeHub::Id::claim_all);
    const std::vector<Rect2> before = g.screens->home_hub().targets();
    list.check(std::find(before.begin(), before.end(), all) != before.end(),
               "the home feed offers CLAIM ALL");
    HomeHub::Control::click(HomeHub::CONTROLS, g.screens->home_hub(), all.center());
    list.check(g.cosmetics->wallet == 1230 && g.hangar->claim_summary().count == 0,
               "home CLAIM ALL pays the seven ready batches, 1,230 shards");
    Hangar reloaded;
    reloaded.setup(ComponentLinks::hangar(g));
    list.check(reloaded.claimed.at("hunter") == 3 && reloaded.claimed.at("route") == 0,
               "the claims are in the hangar file");
    const std::vector<Rect2> after = g.screens->home_hub().targets();
    list.check(std::find(after.begin(), after.end(), all) == after.end(),
               "with nothing ready CLAIM ALL leaves the focus list");
}

// == Pilots ==

void rules(Checklist& list) {
    bool exact = true;
    for (std::int64_t level : {1, 2, 3, 5, 20, 500, 10000})
        exact = exact && PilotRules::level_for_xp(PilotRules::xp_at_level(level)) == level &&
                (level == 1 || PilotRules::level_for_xp(PilotRules::xp_at_level(level) - 1) == level - 1);
    list.check(exact, "the experience curve is exact at its thresholds");
    list.check(PilotRules::rank_for(1, 100) == 19 && PilotRules::rank_for(2, 10001) == 18 &&
                   PilotRules::rank_for(10001, 10001) == 0 && PilotRules::rank_for(1, 5, false) == 0,
               "fleet positions give their ranks");
    const Value stats(Value::Dictionary{{"xp", Value(0)},
                                        {"honor", Value(0)},
                                        {"npc_points", Value(0)},
                                        {"pvp_points", Value(0)},
                                        {"deaths", Value(0)}});
    list.check(PilotRules::points(stats, {0, 1, 0}) == 1100, "a fresh career has 1,100 rank points");
}

void career_events(Main& g, Checklist& list) {
    start(g, RunMode::endless, "normal");
    const std::int64_t honor = g.pilot->stats.at("honor");
    defeat(g, EnemyKind::chaser);
    list.check(g.pilot->stats.at("honor") - honor == 4, "a plain chaser in room 1 gives 4 honour");
    const std::int64_t kill_honor = g.pilot->stats.at("honor");
    g.pilot->record_enemy(Enemy{});
    list.check(g.pilot->stats.at("honor") == kill_honor, "the same kill key credits nothing more");
    const std::int64_t deaths = g.pilot->stats.at("deaths");
    g.pilot->record_death();
    g.pilot->record_death();
    list.check(g.pilot->stats.at("deaths") == deaths + 1, "a run's death counts once");
    list.check(g.pilot->duel_round("0011223344556677", 1, 1, 0, 0) &&
                   !g.pilot->duel_round("0011223344556677", 1, 1, 0, 0),
               "a duel round counts once");
}

// The career on disk in a folder of its own: it reloads the same, owner-only.
void career_file(Main& g, Checklist& list) {
    ScratchProfileFile scratch(g);
    if (!list.check(scratch.ready(), "a scratch folder for the career file")) return;
    PilotCareer saved;
    saved.setup(ComponentLinks::career(g));
    saved.sharing = true;
    list.check(saved.save(), "the career saves");
    PilotCareer reloaded;
    reloaded.setup(ComponentLinks::career(g));
    list.check(reloaded.pilot_id == saved.pilot_id && reloaded.sharing && reloaded.stats == saved.stats,
               "a saved career loads the same");
    namespace fs = std::filesystem;
    const auto mode = fs::status(scratch.file().parent_path() / "pilot-career.json").permissions();
    list.check(mode == (fs::perms::owner_read | fs::perms::owner_write), "the career file is owner-only");
}

bool inside_and_apart(const std::vector<Rect2>& targets) {
    constexpr Rect2 CANVAS{0, 0, Main::W, Main::H};
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (!CANVAS.encloses(targets[i])) return false;
        for (std::size_t j = i + 1; j < targets.size(); ++j)
            if (targets[i].intersects(targets[j])) return false;
    }
    return true;
}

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
void ranking_tab(Main& g, Checklist& list) {
    Leaderboard& board = *g.leaderboard;
    g.state = Screen::menu;
    board.open();
    board.rows.clear();
    for (int i = 0; i < LeaderboardScreen::ROWS; ++i)
        board.rows.push_back(ranking_row(i, std::string(31, 'a') + std::to_string(i)));
    board.total = 20;
    const std::vector<Rect2> targets = board.targets();
    list.check(g.state == Screen::leaderboard && board.tab == Leaderboard::RANKING_TAB && g.prefs &&
                   FocusTargets::targets(*g.prefs) == targets && targets.size() == 9 + 8,
               "the ranking tab's focus targets are the screen's: seven buttons, the pages and eight rows");
    list.check(inside_and_apart(targets), "the ranking tab's controls lie inside the canvas, apart");
    board.activate(3 + 1);  // RANKS + FORMULA
    list.check(board.tab == Leaderboard::FORMULA_TAB && inside_and_apart(board.targets()),
               "the formula tab's controls lie inside the canvas, apart");
    board.activate(2);  // PILOT RANKING
    board.activate(8);  // NEXT
    board.activate(7);  // PREVIOUS
    board.activate(7);
    list.check(board.page == board.page_count() - 1, "PREVIOUS on the first page wraps to the last");
    board.page = 0;
    board.activate(9 + 2);
    list.check(board.tab == Leaderboard::PROFILE_TAB && board.viewed_pilot_id == std::string(31, 'a') + "2",
               "a pilot line opens that pilot's public profile");
    board.back();
    list.check(board.tab == Leaderboard::RANKING_TAB && board.viewed_pilot_id.empty(),
               "back from a public profile returns to the ranking");
    board.activate(static_cast<int>(board.targets().size()));
    board.activate(-1);
    list.check(g.state == Screen::leaderboard, "an index outside the targets does nothing");
    board.back();
    list.check(g.state == Screen::menu, "the back action on the pilot ranking returns home");
    board.rows.clear();
    board.total = 0;
    board.page = 0;
}

void row_validation(Checklist& list) {
    const Value good = ranking_row(0, std::string(32, 'b'));
    Value null_tag = good;
    null_tag.set("crew_tag", Value());
    Value level_zero = good;
    level_zero.set("pilot_level", Value(0));
    list.check(Leaderboard::valid_row(good) && !Leaderboard::valid_row(null_tag) &&
                   !Leaderboard::valid_row(level_zero) && !Leaderboard::valid_row(Value("row")),
               "the leaderboard accepts a whole row and refuses a null crew tag, level 0 and a text");
}

// The own profile, its skills tab and back home.
void leaderboard_parts(Main& g, Checklist& list) {
    Leaderboard& board = *g.leaderboard;
    board.open_profile();
    const std::vector<Rect2> own = board.targets();
    list.check(g.state == Screen::leaderboard && board.tab == Leaderboard::PROFILE_TAB && own.size() == 6 &&
                   own.back() == LeaderboardScreen::control(LeaderboardScreen::Id::skills).rect,
               "the own profile offers the four tabs, BACK and PILOT SKILLS");
    list.check(inside_and_apart(own), "the profile page's controls lie inside the canvas, apart");
    board.activate(static_cast<int>(own.size()) - 1);
    list.check(board.tab == Leaderboard::SKILLS_TAB && inside_and_apart(board.targets()),
               "PILOT SKILLS opens the skills tab, whose controls lie apart");
    board.back();
    board.activate(4);
    list.check(board.tab == Leaderboard::PROFILE_TAB && g.state == Screen::menu,
               "back from the skills returns to the profile, and BACK from it goes home");
    ranking_tab(g, list);
    row_validation(list);
}

// == Experience by mode ==

std::int64_t kill_xp(Main& g, RunMode mode, const std::string& difficulty) {
    start(g, mode, difficulty);
    const std::int64_t xp = g.pilot->stats.at("xp");
    defeat(g, EnemyKind::chaser);
    return g.pilot->stats.at("xp") - xp;
}
}  // namespace

Value CareerChecks::missions(Main& g) {
    Checklist list;
    fresh_stores(g);
    bounty_boss_and_drone_kills(g, list);
    rooms_of_every_kind(g, list);
    gates_and_team_credit(g, list);
    claims_and_pages(g, list);
    first_version_reload(g, list);
    home_claim_all(g, list);
    g.state = Screen::menu;
    Value report = list.report();
    report.set("missions", Value(static_cast<std::int64_t>(MissionBoard::MISSIONS.size())));
    return report;
}

Value CareerChecks::pilots(Main& g) {
    Checklist list;
    fresh_stores(g);
    rules(list);
    career_events(g, list);
    career_file(g, list);
    list.check(g.leaderboard != nullptr, "The game has its leaderboard node");
    if (g.leaderboard) leaderboard_parts(g, list);
    g.state = Screen::menu;
    return list.report();
}

Value CareerChecks::xp_modes(Main& g) {
    Checklist list;
    fresh_stores(g);
    list.check(kill_xp(g, RunMode::endless, "normal") == 20,
               "Endless Normal: a plain chaser gives 20 experience");
    list.check(kill_xp(g, RunMode::classic, "normal") == 20, "Six Sectors Normal: the same 20 experience");
    list.check(kill_xp(g, RunMode::endless, "nightmare") == 30,
               "Endless Nightmare: 1.5 times, 30 experience");
    list.check(kill_xp(g, RunMode::classic, "nightmare") == 30, "Six Sectors Nightmare: 30 experience");
    const std::int64_t xp = g.pilot->stats.at("xp");
    g.pilot->duel_round("8899aabbccddeeff", 1, 1, 0, 0);
    list.check(g.pilot->stats.at("xp") == xp, "a duel round gives no experience");
    g.state = Screen::menu;
    return list.report();
}

// The plainest form of a rank's rewards: the skills screen after the first point has been
// researched with earned logs and put into the first skill.
void CareerChecks::rewards(Main& g) {
    fresh_stores(g);
    g.hangar->counters["kills"] = 800;
    g.cosmetics->wallet = 1250;
    PilotSkills::research(ComponentLinks::skill_account(g));
    PilotSkills::invest(ComponentLinks::skill_account(g), 0);
    g.state = Screen::leaderboard;
    if (g.leaderboard) g.leaderboard->tab = Leaderboard::SKILLS_TAB;
    g.verification.testing = true;
}

/*
 * Drives one running game through its touch bridge in two stages. First the checks assign
 * bridge.sample themselves and ask for a command, perform an action or take one fixed step. Then a
 * scripted page is hung on the bridge and the tree is stepped, so that the bridge reads the page
 * and answers it. The groups share the game, its options and the checklist, so each one sets up
 * the state it needs and closes the settings it opened. The results end in one printed report and
 * the exit code.
 */
#include "checks/web_touch_check.hpp"

#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "checks/checklist.hpp"
#include "core/self_checks.hpp"
#include "core/verification.hpp"
#include "input/music.hpp"
#include "input/preferences.hpp"
#include "input/web_touch.hpp"
#include "platform/json.hpp"
#include "platform/os.hpp"
#include "platform/scene.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/world.hpp"

namespace {
using Links = WebTouchCheck::Links;

// One fixed seed for each quiet run, so that a failure can be repeated.
constexpr std::int64_t SEED = 74192;
constexpr std::string_view AUDIO_LINE = "VESK_AUDIO_QA=";

// The page's scripts as the web build would find them: a sample to hand out, and a record of
// every call the game makes back.
class ScriptedPage : public TouchPage {
public:
    std::optional<std::string> reading;  // nothing: the page object is missing
    std::vector<std::string> updates;
    // These lists keep repeated calls, so comparing one with a single expected entry also catches
    // a second acknowledgement.
    std::vector<std::pair<std::string, std::int64_t>> acknowledged;
    std::vector<std::int64_t> settings_acknowledged;

    std::optional<std::string> read() override { return reading; }
    void acknowledge(std::string_view kind, std::int64_t id) override {
        acknowledged.emplace_back(std::string(kind), id);
    }
    void update(const std::string& state) override { updates.push_back(state); }
    void acknowledge_settings(std::int64_t id) override { settings_acknowledged.push_back(id); }
};

// One frame of the game's own loop: the bridge's tick, then one fixed-rate tick, so the next
// frame reads the page afresh.
void frame(SceneTree& tree) { tree.step_frame(SceneTree::PHYSICS_DT, nullptr); }

// Counts without overlaps, as the search goes on behind each match. The part must not be empty: it
// would be found at the same place forever.
std::size_t count_of(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

Value pair(Value x, Value y) { return Value(Value::Array{std::move(x), std::move(y)}); }

// Each call builds a new record that is already enabled, so no field of an earlier sample stays
// behind.
Value sample(std::initializer_list<Value::Dictionary::Entry> fields) {
    Value record = Value(Value::Dictionary{{"enabled", Value(true)}});
    for (const auto& [key, value] : fields) record.set(key, value);
    return record;
}

// Clears the field after the start, so that whatever the start placed goes too. With no walls or
// enemies about, a change of the ship's position can be put down to the touch input.
void quiet_run(const Links& g) {
    g.start_run(SEED);
    g.world.enemies.clear();
    g.world.walls.clear();
    g.world.base_walls.clear();
    g.world.wave_spawn_queue.clear();
    g.run.wave_wait = 999;
    g.run.stalker_wave_timer = -1;
}

// The world stands still for the check except for the one step it takes by hand.
void one_fixed_step(const Links& g) {
    g.verification.testing = false;
    g.fixed_step(SceneTree::PHYSICS_DT);
    g.verification.testing = true;
}

// Exercises enable_sound twice: first with master and effects at 0 but music at 0.27, which must
// stay as it is while the others rise to 0.8 and 0.55, then with only music silent, which must
// become 0.35. The music node is optional, and its flag is tested only when there is one.
void sound_checks(const Links& g, WebTouch& bridge, Checklist& list) {
    g.options.set_value("master", 0);
    g.options.set_value("effects", 0);
    g.options.set_value("music", 0.27);
    g.muted = true;
    if (g.music) g.music->music_enabled = false;
    bridge.enable_sound();
    list.check(!g.muted && (!g.music || g.music->music_enabled) && g.options.value("music") == 0.27 &&
                   g.options.value("master") == 0.8 && g.options.value("effects") == 0.55,
               "enable_sound restores only the silent volumes");
    g.options.set_value("music", 0);
    bridge.enable_sound();
    list.check(g.options.value("music") == 0.35, "enable_sound restores a silent music volume");
}

void command_checks(WebTouch& bridge, Checklist& list) {
    // The move (1, 1) is about 1.41 long and must be cut to length 1, with 1e-12 left for
    // rounding. The aim (0, -0.8) must be stretched to the unit vector (0, -1).
    bridge.sample = sample({{"move", pair(1.0, 1.0)},
                            {"aim", pair(0.0, -0.8)},
                            {"fire", Value(true)},
                            {"dash", Value(true)},
                            {"ability", Value(true)}});
    InputCommand c = bridge.command({1, 0});
    list.check(c.move.length() <= 1 + 1e-12 && c.aim == Vec2(0, -1) && c.fire && c.dash && c.ability,
               "flags without ids act as held buttons");
    // One bad part spoils the whole vector: ("bad", 2) must give (0, 0), not (0, 2). The empty aim
    // must fall back to the direction passed to command, here (0, 1).
    bridge.sample =
        sample({{"move", pair("bad", 2)}, {"aim", Value(Value::Array{})}, {"fire", Value(false)}});
    c = bridge.command({0, 1});
    list.check(c.move == Vec2{} && c.aim == Vec2(0, 1) && !c.fire, "bad vectors are neutral");
    // Assigned as a number in the sample, because JSON has no literal for infinity.
    bridge.sample = sample({{"move", pair(INFINITY, 0.0)}});
    list.check(bridge.command({0, 1}).move == Vec2{}, "an infinite number makes the zero vector");
    // The move is zero and the aim points right, so a resulting move of (0, -1) can only have come
    // from dash_direction.
    bridge.sample = sample({{"move", pair(0, 0)},
                            {"aim", pair(1, 0)},
                            {"dash", Value(true)},
                            {"dash_id", Value(42)},
                            {"dash_direction", pair(0, -1)},
                            {"ability", Value(true)},
                            {"ability_id", Value(43)}});
    c = bridge.command({1, 0});
    list.check(c.dash && c.ability && c.move == Vec2(0, -1), "counted presses dash along the dash direction");
    // The sample is untouched between the two calls, so only the bridge's memory of ids 42 and 43
    // can turn the flags off.
    c = bridge.command({1, 0});
    list.check(!c.dash && !c.ability, "the same ids act once");
    // An aim as short as 0.05 counts as idle. The old aim is compared exactly, so even a rounding
    // change from scaling it again would fail.
    bridge.sample = sample({{"aim", pair(0.05, 0)}});
    list.check(bridge.command({0.6, 0.8}).aim == Vec2(0.6, 0.8), "an idle aim returns the old aim exactly");
}

// Takes samples through the game's real fixed step instead of reading the command directly. The
// order matters: each part relies on the sample or the settings state that the part before it left
// behind.
void run_checks(const Links& g, WebTouch& bridge, Checklist& list) {
    quiet_run(g);
    // A copy, since the ship's own position changes in the step.
    const Vec2 start = g.ship.player;
    bridge.sample = sample({{"move", pair(0, 0)},
                            {"aim", pair(1, 0)},
                            {"dash", Value(true)},
                            {"dash_id", Value(44)},
                            {"dash_direction", pair(0, -1)},
                            {"held", Value(true)}});
    one_fixed_step(g);
    // Up is towards smaller y. The tight bound on x shows that the dash did not follow the aim,
    // which points right.
    list.check(
        g.ship.dash_timer > 0 && g.ship.player.y < start.y && std::abs(g.ship.player.x - start.x) < 1e-6,
        "a touch dash moves the ship straight up");
    // The sample still carries id 44, which the fixed step must already have used up.
    list.check(!bridge.command({1, 0}).dash, "the following command does not dash again");
    // A fresh run, so that the dash just made cannot account for the next movement.
    quiet_run(g);
    const Vec2 before = g.ship.player;
    bridge.sample =
        sample({{"move", pair(1, 0)}, {"aim", pair(1, 0)}, {"fire", Value(true)}, {"ability", Value(true)}});
    one_fixed_step(g);
    list.check(g.ship.player.x > before.x && !g.world.bullets.empty() && g.ship.pulse_timer > 0,
               "touch moves, fires and uses the ability in one step");
    // The sample still pushes right, so a ship that stays put is held by the settings and not by a
    // lack of input.
    g.options.toggle();
    const Vec2 held = g.ship.player;
    one_fixed_step(g);
    list.check(g.ship.player == held, "the open settings hold the ship");
    // The same action works both ways: it closes open settings, and pressed again in play it opens
    // them. The toggle below closes them for the next group.
    bridge.perform("back");
    list.check(!g.options.active(), "back closes the settings");
    bridge.perform("back");
    list.check(g.options.active(), "back during play opens the settings");
    g.options.toggle();
}

// Walks the actions that change screens. The screen is set by hand between them, so each press
// starts from a known one.
void action_checks(const Links& g, WebTouch& bridge, Checklist& list) {
    quiet_run(g);
    g.run.wave = g.run.waves_total;
    g.run.pending_upgrades = 1;
    bridge.perform("interact");
    list.check(g.screen == Screen::upgrade, "interact opens the upgrade screen");
    // Stores the upgrades and returns to play first, so that bank is pressed from the playing
    // screen and not from the upgrade screen.
    g.store_upgrades();
    g.screen = Screen::playing;
    bridge.perform("bank");
    list.check(g.screen == Screen::extracted, "bank reaches the banked-run screen");
    g.screen = Screen::menu;
    // Copies, because selected_difficulty refers to the game's live text and would otherwise be
    // compared with itself. Returning after two presses holds only while there are two
    // difficulties to step through.
    const std::string first = g.selected_difficulty;
    bridge.perform("difficulty");
    const std::string second = g.selected_difficulty;
    bridge.perform("difficulty");
    list.check(first != second && g.selected_difficulty == first, "difficulty flips and flips back");
}
void page_action_checks(const Links& g, ScriptedPage& page, Checklist& list) {
    g.screen = Screen::menu;
    const std::string before = g.selected_difficulty;
    // The game shows the menu while the context names the playing screen, so the action must be
    // dropped. The next reading differs only in its context.
    page.reading = R"({"enabled":true,"context":"playing:false","actions":["difficulty"]})";
    frame(g.tree);
    list.check(g.selected_difficulty == before, "a page action for another screen is not performed");
    page.reading = R"({"enabled":true,"context":"menu:false","actions":["difficulty"]})";
    frame(g.tree);
    page.reading = R"({"enabled":true})";
    frame(g.tree);
    // Performing the action twice would flip the difficulty back to its old value, so this
    // comparison also catches a repeat.
    list.check(g.selected_difficulty != before, "a page action for this screen is performed once");
    // Id 7 comes after 44 on the same bridge, so the check counts on a lower id being taken as
    // new.
    page.reading = R"({"enabled":true,"dash":true,"dash_id":7})";
    frame(g.tree);
    const bool dashed = g.bridge.command({1, 0}).dash;
    list.check(dashed && page.acknowledged == decltype(page.acknowledged){{"dash", 7}},
               "a counted page press is taken and acknowledged once");
    // Valid JSON of the wrong kind. The reading before it had touch enabled, so the bridge must
    // drop that state and not keep it.
    page.reading = "[1, 2]";
    frame(g.tree);
    list.check(!g.bridge.enabled(), "a page read that is not an object turns touch off");
}

void page_settings_checks(const Links& g, ScriptedPage& page, Checklist& list) {
    // Two frames see the same id 3. Acting on it twice would toggle the settings shut again, and
    // active() would fail.
    page.reading = R"({"enabled":true,"settings_request":true,"settings_id":3})";
    frame(g.tree);
    frame(g.tree);
    list.check(g.options.active() && page.settings_acknowledged == std::vector<std::int64_t>{3},
               "a settings press opens the settings once and is acknowledged once");
    const std::size_t updates = page.updates.size();
    frame(g.tree);
    list.check(page.updates.size() == updates, "an unchanged page state is not sent again");
    // Closing the settings changes the state the page is told, so exactly one more update must
    // follow. It also leaves them closed for the audio checks.
    g.options.toggle();
    frame(g.tree);
    list.check(page.updates.size() == updates + 1 &&
                   page.updates.back().find("\"settings_open\":false") != std::string::npos,
               "a changed page state is sent");
}

// The status is refreshed for the page however often it is asked for.
void page_audio_checks(const Links& g, ScriptedPage& page, Checklist& list) {
    page.reading = R"({"enabled":true})";
    // Emptying the status each round makes sure the values tested come from a new refresh. The
    // second round also gives the audio line a chance to print twice, which page_checks would
    // count.
    for (int refresh = 0; refresh < 2; ++refresh) {
        g.bridge.audio_check_at = -1000;
        g.bridge.audio_status = Value(Value::Dictionary{});
        frame(g.tree);
    }
    list.check(g.bridge.audio_status.get("silent") && g.bridge.audio_status.get("peak_db"),
               "the audio status is refreshed for the page");
}

// Every page frame's output is kept to count the audio lines, then passed on: the first
// status prints once under "--web-qa", never without it.
void page_checks(const Links& g, Checklist& list) {
    // The page lives only as long as this function, so the bridge's pointer to it must be cleared
    // before the return.
    ScriptedPage page;
    g.bridge.page = &page;
    std::ostringstream printed;
    std::streambuf* const output = std::cout.rdbuf(printed.rdbuf());
    page_action_checks(g, page, list);
    page_settings_checks(g, page, list);
    page_audio_checks(g, page, list);
    // The old buffer goes back before the kept text is written, or the text would land in its own
    // stream. It must also be back before printed is destroyed, as std::cout would keep a dangling
    // buffer.
    std::cout.rdbuf(output);
    std::cout << printed.str();
    g.bridge.page = nullptr;
    list.check(count_of(printed.str(), AUDIO_LINE) == (Os::has_argument("--web-qa") ? 1u : 0u),
               "the first audio status prints once under --web-qa");
}
}  // namespace

// A game that does not start becomes a failed check, so a report is printed in that case too.
int WebTouchCheck::run(const MakeGame& make_game) {
    SceneTree tree;
    Checklist list;
    if (const std::optional<Links> game = make_game(tree); !game) {
        list.check(false, "the game object starts");
    } else {
        game->verification.testing = true;
        WebTouch& bridge = game->bridge;
        command_checks(bridge, list);
        sound_checks(*game, bridge, list);
        run_checks(*game, bridge, list);
        action_checks(*game, bridge, list);
        page_checks(*game, list);
    }
    Value report = list.report();
    const bool passed = SelfChecks::report_passed(report);
    report.set("passed", Value(passed));
    std::string error;
    // A report that cannot be written as JSON is replaced by a minimal failed one, so the line can
    // still be parsed.
    std::cout << "WEB_TOUCH_REPORT=" << Json::write(report, error).value_or("{\"passed\":false}")
              << std::endl;
    // The links hold references into the game, so all checks must be over before it is taken out
    // of the tree.
    tree.set_root(nullptr);
    tree.step_frame(SceneTree::PHYSICS_DT, nullptr);
    return passed ? 0 : 1;
}

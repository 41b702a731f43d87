/*
 * Puts the home hub, the hangar and the shop into chosen states for captures, and walks the home
 * screen to see that its controls lead where they should. The arrangements write straight into the
 * objects they are handed; where one opens a screen, it does so before setting the page, sheet or
 * filter. cockpit_focus() instead plays clicks, Escape and pad buttons through PlayerInput and
 * reads the screen that results. The walks defined here put the game on the menu first, since they
 * find the controls by their place on the hub.
 */
#include "checks/home_captures.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "checks/checklist.hpp"
#include "checks/crew_screen_checks.hpp"
#include "checks/player_input.hpp"
#include "core/verification.hpp"
#include "online/leaderboard.hpp"
#include "online/leaderboard_screen.hpp"
#include "platform/input_event.hpp"
#include "platform/key_codes.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/hangar_screen.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/shop_listing.hpp"
#include "presentation/shop_screen.hpp"
#include "presentation/shop_state.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/mission_board.hpp"

namespace {
constexpr std::string_view HEAVY_SHIP = "radavu";
constexpr std::array<std::string_view, 3> GEAR_FILTERS = {"all", "weapon", "ability"};
constexpr Rect2 CANVAS{0, 0, DrawKit::WIDTH, DrawKit::HEIGHT};

using Home = HomeHub::Id;

// One way out of the hub. `shop_page` must point to text, even if empty, because section_open()
// reads its first character.
struct Section {
    const char* name;
    Home control;
    Screen state;
    const char* shop_page;  // "" outside the shop
};

// Every home control that leaves the hub for a section, with where it must lead.
const std::array<Section, 11> SECTIONS = {{
    {"hangar", Home::hangar, Screen::hangar, ""},
    {"missions", Home::missions, Screen::hangar, ""},
    {"star map button", Home::star_map, Screen::star_map, ""},
    {"star chart", Home::chart, Screen::star_map, ""},
    {"galaxy gates", Home::gates, Screen::gates, ""},
    {"crews", Home::crew, Screen::crew, ""},
    {"pilot card", Home::pilot, Screen::leaderboard, ""},
    {"pilot profile", Home::profile, Screen::leaderboard, ""},
    {"shop", Home::shop, Screen::shop, "style"},
    {"inventory", Home::inventory, Screen::shop, "inventory"},
    {"class", Home::class_choice, Screen::shop, "classes"},
}};

using PlayerInput::click;
using PlayerInput::press_escape;

// Compares each pair once; a control listed twice overlaps its copy, so duplicates fail too. An
// empty list passes, here and in controls_inside(), which is why cockpit_focus() tests for that
// separately.
bool controls_distinct(const std::vector<Rect2>& targets) {
    for (std::size_t i = 0; i < targets.size(); ++i)
        for (std::size_t j = i + 1; j < targets.size(); ++j)
            if (targets[i].intersects(targets[j])) return false;
    return true;
}

bool controls_inside(const std::vector<Rect2>& targets) {
    return std::all_of(targets.begin(), targets.end(),
                       [](const Rect2& rect) { return CANVAS.encloses(rect); });
}

// Without a `shop_page` the screen alone decides. Style, inventory and classes share Screen::shop
// and are told apart by the page.
bool section_open(const HomeCaptures::Links& game, const Section& section) {
    return game.screen == section.state &&
           (*section.shop_page == '\0' || game.shop.shop_page == section.shop_page);
}

// Each section is opened twice, as a mouse player and as a pad player would: a click and
// Escape, then the pad's focus and confirm and its back button.
void check_section(const HomeCaptures::Links& game, Checklist& list, const Section& section) {
    const PlayerInput::Links& player = game.input;
    game.screen = Screen::menu;
    click(player, HomeHub::rect(section.control).center());
    const bool opened = section_open(game, section);
    list.check(opened, std::string("Home ") + section.name + " opens its section");
    // Stops here, as going back from a section that never opened would prove nothing.
    if (!opened) return;
    press_escape(player);
    list.check(game.screen == Screen::menu,
               std::string("Back from ") + section.name + " returns to the home hub");
    // Starts from the hub that Escape has just brought back; the screen is not set again in
    // between.
    const bool confirmed =
        PlayerInput::confirm_on(player, HomeHub::rect(section.control)) && section_open(game, section);
    list.check(confirmed, std::string("The pad's confirm on ") + section.name + " opens its section");
    if (!confirmed) return;
    PlayerInput::press_pad(player, PAD_B);
    list.check(game.screen == Screen::menu,
               std::string("The pad's back from ") + section.name + " returns to the home hub");
}

// The own profile by pad alone: confirm on PILOT SKILLS, a bumper to the next branch, back to
// the profile and home.
void check_profile_by_pad(const HomeCaptures::Links& game, Checklist& list) {
    const PlayerInput::Links& player = game.input;
    game.screen = Screen::menu;
    // `board` refers to the owner's pointer, so a node made while the profile opens is seen here.
    // It is therefore tested after the confirm, and before anything reads through it.
    if (!PlayerInput::confirm_on(player, HomeHub::rect(Home::profile)) || !game.board) {
        list.check(false, "The pad opens the pilot profile");
        return;
    }
    const bool skills =
        PlayerInput::confirm_on(player, LeaderboardScreen::control(LeaderboardScreen::Id::skills).rect) &&
        game.board->tab == Leaderboard::SKILLS_TAB;
    // Read before the bumper is pressed, to have something to compare with. The three branches
    // wrap round: after 2 comes 0.
    const int branch = game.board->skill_branch;
    PlayerInput::press_pad(player, PAD_RIGHT_SHOULDER);
    list.check(skills && game.board->skill_branch == (branch + 1) % 3,
               "On the pilot profile the pad opens the skills and its bumper turns the branch");
    PlayerInput::press_pad(player, PAD_B);
    // The state between the two presses is kept, so a first press that jumped straight home would
    // fail.
    const bool on_profile = game.screen == Screen::leaderboard && game.board->tab == Leaderboard::PROFILE_TAB;
    PlayerInput::press_pad(player, PAD_B);
    list.check(on_profile && game.screen == Screen::menu,
               "The pad's back steps from the skills to the profile and home");
}

// One press and what must follow from it. The rows are played in order without a reset, so each
// builds on the tab the row before has left.
struct TabStep {
    int button;
    int tab;
    LeaderboardScreen::Id focused;
};

// The ranking tabs by pad alone: from the own profile the right bumper runs PILOT RANKING,
// CREW RANKING, RANKS + FORMULA and back to the profile, the left one goes back, each focusing
// the button of the tab it shows; confirm on a tab button shows that tab and back leaves home.
void check_ranking_tabs_by_pad(const HomeCaptures::Links& game, Checklist& list) {
    const PlayerInput::Links& player = game.input;
    using Id = LeaderboardScreen::Id;
    game.screen = Screen::menu;
    if (!PlayerInput::confirm_on(player, HomeHub::rect(Home::profile)) || !game.board) {
        list.check(false, "The pad opens the pilot profile on its ranking tabs");
        return;
    }
    // From the profile, four presses to the right come full circle. The last row goes left from
    // the profile and so tests the wrap in the other direction.
    const TabStep steps[] = {
        {PAD_RIGHT_SHOULDER, Leaderboard::RANKING_TAB, Id::global},
        {PAD_RIGHT_SHOULDER, Leaderboard::CREW_RANKING_TAB, Id::crew_rank},
        {PAD_RIGHT_SHOULDER, Leaderboard::FORMULA_TAB, Id::formula},
        {PAD_RIGHT_SHOULDER, Leaderboard::PROFILE_TAB, Id::profile},
        {PAD_LEFT_SHOULDER, Leaderboard::FORMULA_TAB, Id::formula},
    };
    bool cycled = true;
    for (const TabStep& step : steps) {
        PlayerInput::press_pad(player, step.button);
        // The button is pressed on every row, even after a miss, so one failure does not shift the
        // rows behind it; `cycled` stays false once it is false.
        cycled =
            cycled && game.board->tab == step.tab &&
            PlayerInput::focused_target(*game.input.options) == LeaderboardScreen::control(step.focused).rect;
    }
    list.check(cycled, "The ranking tabs' bumpers step through every tab both ways, focusing its button");
    // The bumpers ended on FORMULA_TAB, so both confirms have to change the tab for this to pass.
    const bool confirmed = PlayerInput::confirm_on(player, LeaderboardScreen::control(Id::crew_rank).rect) &&
                           game.board->tab == Leaderboard::CREW_RANKING_TAB &&
                           PlayerInput::confirm_on(player, LeaderboardScreen::control(Id::global).rect) &&
                           game.board->tab == Leaderboard::RANKING_TAB;
    list.check(confirmed, "The pad's confirm on CREW RANKING and PILOT RANKING shows each tab");
    // One press is enough from a ranking tab, whereas the skills step back to the profile first.
    PlayerInput::press_pad(player, PAD_B);
    list.check(game.screen == Screen::menu, "The pad's back from a ranking tab returns to the home hub");
}
}  // namespace

void HomeCaptures::model_hover(Verification& verification, int slot) {
    verification.capture_model_hover = std::clamp(slot, 0, HomeHub::MODEL_COUNT - 1);
}

void HomeCaptures::model(Cosmetics& profile, const std::string& id) {
    // Only an id found in the table is taken over, so a mistyped one cannot leave the profile
    // without a model to draw.
    for (const auto& entry : Cosmetics::MODELS)
        if (entry.id == id) profile.model_id = id;
}

// The heaviest hub to draw: a large hull on the display and three claim buttons in the feed.
void HomeCaptures::heavy_home(Hangar& hangar, Screen& screen) {
    hangar.ship = std::string(HEAVY_SHIP);
    // Lifts each mission's counter to its goal and never lowers one. Should missions share a
    // counter, max() makes their order irrelevant: goals of 10 and 25 leave 25 either way.
    for (const MissionDefinition& mission : Hangar::MISSIONS) {
        std::int64_t& counter = hangar.counters[std::string(mission.counter)];
        counter = std::max(counter, mission.goal);
    }
    screen = Screen::menu;
}

void HomeCaptures::hangar(HangarScreen& screen, int page) {
    screen.open();
    // Set after open(), so the requested page stands whatever page open() chose. A request for 7
    // gives 4.
    screen.linked().hangar.page = std::clamp(page, 0, HANGAR_PAGE_LIMIT);
}

void HomeCaptures::mission_filter(Hangar& hangar, const std::string& id) {
    for (const auto& [filter, label] : MissionBoard::FILTERS)
        if (filter == id) hangar.mission_filter = id;
}

void HomeCaptures::mission_sheet(HangarScreen& screen, int sheet) {
    // The page has to be chosen before this call, as the limit is the sheet count at this moment.
    // That count must be at least 1, because std::clamp needs an upper bound that is not below the
    // lower one.
    screen.linked().hangar.sheet = std::clamp(sheet, 0, screen.page_count() - 1);
}

void HomeCaptures::shop(ShopScreen& screen, int sheet) {
    screen.open("style");
    ShopState& shop = screen.linked().shop;
    // Counted after open(), so the sheets are those of the style page. With 3 sheets a request for
    // 9 gives the last one, 2.
    shop.shop_sheet = std::clamp(sheet, 0, ShopListing::sheet_count(shop, screen.held()) - 1);
}

void HomeCaptures::loadout(ShopScreen& screen, std::string_view filter) {
    screen.open("gear");
    // An empty or unknown filter leaves the one that stands after open().
    if (std::find(GEAR_FILTERS.begin(), GEAR_FILTERS.end(), filter) != GEAR_FILTERS.end())
        screen.linked().shop.shop_gear_filter = std::string(filter);
}

Value HomeCaptures::cockpit_focus(const Links& game) {
    Checklist list;
    game.screen = Screen::menu;
    // Asked for with the menu on screen, as the hub's own targets are wanted. The check below
    // tests for an empty list before it reads front().
    const std::vector<Rect2> targets = game.home_targets();
    list.check(!targets.empty() && targets.front() == HomeHub::rect(Home::play_card),
               "Home focus starts on the Play card");
    list.check(controls_distinct(targets), "Home controls are distinct and never overlap");
    list.check(controls_inside(targets), "Home controls lie inside the canvas");
    for (const Section& section : SECTIONS) check_section(game, list, section);
    check_profile_by_pad(game, list);
    check_ranking_tabs_by_pad(game, list);
    CrewScreenChecks::pad_walk(game.crew, list);
    // Leaves the game on the menu, not on the screen it showed before the check.
    game.screen = Screen::menu;
    return list.report();
}

// The walk over a screen's control table: which row a click, a key or the pad focus reaches.

#include "presentation/screen_control.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_fixture.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/hud.hpp"
#include "presentation/run_screens.hpp"

namespace {
using ScreenControlWalk = GameFixture;

enum class Probe { hidden, plain, moving, inert, count };
using Control = ScreenControl<Probe, Main>;

// The actions and conditions are plain functions, so the probes report through these two.
int acted = -1;          // the row whose action ran last; -1 none
bool hidden_on = false;  // whether the first row is there

template <int ROW>
void note(Main& /*g*/) {
    acted = ROW;
}
bool hidden_there(const Main& /*g*/) { return hidden_on; }
Rect2 moved(const Main& /*g*/) { return {500, 500, 10, 10}; }

// The first two rows share a rectangle and the key A, so precedence shows.
constexpr std::array<Control, 4> TABLE = {{
    {.id = Probe::hidden,
     .rect = {0, 0, 100, 100},
     .keys = {'a'},
     .focus = 2,
     .shown = &hidden_there,
     .keys_live = &hidden_there,
     .action = &note<0>},
    {.id = Probe::plain, .rect = {0, 0, 100, 100}, .keys = {'a', 'b'}, .focus = 1, .action = &note<1>},
    {.id = Probe::moving,
     .rect = {200, 0, 10, 10},
     .binding = "probe",
     .focus = 0,
     .action = &note<2>,
     .place = &moved},
    {.id = Probe::inert, .rect = {300, 0, 10, 10}, .keys = {'c'}},
}};
static_assert(Control::in_id_order(TABLE));
constexpr std::array<Control, 2> SWAPPED = {{{.id = Probe::plain}, {.id = Probe::hidden}}};
static_assert(!Control::in_id_order(SWAPPED));

TEST_F(ScreenControlWalk, ClickReachesTheFirstPresentControlUnderThePoint) {
    struct Case {
        const char* label;
        bool hidden;
        Vec2 point;
        int row;  // -1: no row acts
    };
    const Case cases[] = {
        {"an absent control is passed over", false, {50, 50}, 1},
        {"the first present control wins", true, {50, 50}, 0},
        {"a moving control answers where it is now", false, {505, 505}, 2},
        {"and not at its fixed rectangle", false, {205, 5}, -1},
        {"a control with no action takes nothing", false, {305, 5}, -1},
    };
    for (const Case& c : cases) {
        acted = -1;
        hidden_on = c.hidden;
        EXPECT_EQ(Control::click(TABLE, game(), c.point), c.row >= 0) << c.label;
        EXPECT_EQ(acted, c.row) << c.label;
    }
}

TEST_F(ScreenControlWalk, PressReachesTheFirstLiveShortcut) {
    struct Case {
        const char* label;
        bool hidden;
        int key;
        std::string_view bound;  // the input action the press is bound to
        int row;
    };
    const Case cases[] = {
        {"a key that is not live passes on", false, 'a', "", 1},
        {"the first live row wins", true, 'a', "", 0},
        {"any listed key", false, 'b', "", 1},
        {"a bound input action", false, 'q', "probe", 2},
        {"a row with no action", false, 'c', "", -1},
        {"a key nobody lists", false, 'z', "", -1},
    };
    for (const Case& c : cases) {
        acted = -1;
        hidden_on = c.hidden;
        const auto bound = [&](std::string_view action) { return action == c.bound; };
        const Control* control = Control::press(TABLE, game(), c.key, bound);
        EXPECT_EQ(acted, c.row) << c.label;
        EXPECT_EQ(control ? static_cast<int>(control->id) : -1, c.row) << c.label;
    }
}

TEST_F(ScreenControlWalk, FocusFollowsTheFocusPlacesOfThePresentControls) {
    hidden_on = false;
    EXPECT_EQ(Control::targets(TABLE, game()), (std::vector<Rect2>{moved(game()), TABLE[1].rect}));
    hidden_on = true;
    EXPECT_EQ(Control::targets(TABLE, game()),
              (std::vector<Rect2>{moved(game()), TABLE[1].rect, TABLE[0].rect}));
}

// A key listed twice would only ever reach the first of its rows.
template <class Id, class Context, std::size_t N>
std::vector<std::string> repeated_keys(const std::array<ScreenControl<Id, Context>, N>& table) {
    std::set<int> seen;
    std::vector<std::string> repeated;
    for (const ScreenControl<Id, Context>& control : table)
        for (const int key : control.keys)
            if (key != 0 && !seen.insert(key).second) repeated.push_back(std::to_string(key));
    return repeated;
}

TEST(ScreenControlTables, NoScreenListsAShortcutTwice) {
    EXPECT_TRUE(repeated_keys(HomeHub::CONTROLS).empty());
    EXPECT_TRUE(repeated_keys(Hud::CONTROLS).empty());
    EXPECT_TRUE(repeated_keys(RunScreens::UPGRADE).empty());
    EXPECT_TRUE(repeated_keys(RunScreens::PAUSE).empty());
    EXPECT_TRUE(repeated_keys(RunScreens::RESULTS).empty());
}
}  // namespace

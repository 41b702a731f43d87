/*
 * Drives the star chart screen inside a whole game: picking maps on two layers, starting an
 * endless run, and listing and resuming banked runs. The chart, the star map's selection, layer
 * and page, the run store and the pad focus share one Main, so a test sets up banked runs first,
 * then opens the chart, then activates targets and reads the result back from the game. Targets
 * are addressed by index, with the shown layer's cards first and the fixed controls after them.
 * Because the layer and the saved runs change that list, the indices are looked up again at the
 * moment of use.
 */
#include "presentation/star_chart.hpp"

#include <gtest/gtest.h>

#include <set>

#include "../presentation/art_canvas.hpp"
#include "core/main.hpp"
#include "core/run_fixture.hpp"
#include "input/menu_tabs.hpp"
#include "input/preferences.hpp"
#include "input/screen_focus.hpp"
#include "presentation/screen_table.hpp"
#include "sectors/star_map.hpp"
#include "world/run_save.hpp"

namespace {

class StarChartTest : public RunFixture {
protected:
    // A cleared run on `map`, banked from its room; the game is then home again.
    std::string bank_on(int map, std::int64_t seed) {
        // The run starts on the star map's selection, so the map is set before start_run. Setting
        // the wave to the last one makes the room count as cleared for extract_run. The check is
        // an EXPECT because a fatal ASSERT cannot be used in a function that returns a value. The
        // selection stays on the banked map afterwards, so callers set it again when they need
        // another.
        Main& g = game();
        g.state = Screen::menu;
        g.star_map->selected = map;
        g.start_run(seed, RunMode::endless);
        hold_waves();
        g.run.wave = g.run.waves_total;
        EXPECT_TRUE(g.extract_run());
        g.state = Screen::menu;
        return g.run.run_achievement_id;
    }

    StarChart& chart() { return game().screens->star_chart(); }

    // Gives a position among the cards of the shown layer, not a map number, and -1 when the map
    // lies on the other layer. Show the right layer before calling it.
    int card_index(int map) {
        const auto cards = game().star_map->maps();
        for (std::size_t i = 0; i < cards.size(); ++i)
            if (cards[i] == map) return static_cast<int>(i);
        return -1;
    }

    // The target index of a fixed control, after the cards.
    int control_index(StarChart::Id id) {
        Main& g = game();
        // The focus order depends on the chart's present state: the page buttons are in it only
        // when the entries need more than one page. An index kept from before such a change can
        // point at another control, and a control that is not offered gives -1.
        const auto order = StarChart::Control::focus_order(StarChart::CONTROLS, chart());
        for (std::size_t i = 0; i < order.size(); ++i)
            if (order[i]->id == id) return static_cast<int>(g.star_map->maps().size() + i);
        return -1;
    }
};

TEST_F(StarChartTest, EachEntryStandsOnTheMapItWasSavedOn) {
    Main& g = game();
    bank_on(0, 501);
    bank_on(16, 502);
    g.star_map->selected = 5;
    EXPECT_EQ(g.star_map->entries(0).size(), 1u);
    EXPECT_EQ(g.star_map->entries(16).size(), 1u);
    EXPECT_EQ(g.star_map->entries(5).size(), 0u) << "not on the map selected now";
    // A map of -1 asks for the entries of all maps. The run banked last is also still the held
    // run, so a list that added both without comparing them would have three entries here.
    EXPECT_EQ(g.star_map->entries(-1).size(), 2u)
        << "the held run is its own library entry, not listed twice";
}

TEST_F(StarChartTest, TheUnfinishedRunIsListedFirstAsActive) {
    Main& g = game();
    bank_on(0, 511);
    g.star_map->selected = 0;
    g.start_run(512, RunMode::endless);
    ASSERT_TRUE(g.save_checkpoint());
    // Hands the fresh checkpoint over as the held run, so the list has an unfinished run to put
    // before the banked one.
    g.resume_data = g.run_save->memory_data;
    const Value entries = g.star_map->entries(0);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ((*entries.as_array())[0].get("key")->as_string(), "active");
}

TEST_F(StarChartTest, BothLayersOfferEveryMapOnceAndCardsKeepTheScreen) {
    Main& g = game();
    chart().open();
    // A multiset keeps repeats. 32 picks that are also 32 different maps mean that no map is
    // missing and none is offered by both layers.
    std::multiset<int> picked;
    for (const StarChart::Id layer : {StarChart::Id::lower_layer, StarChart::Id::upper_layer}) {
        ASSERT_TRUE(chart().activate(control_index(layer)));
        const std::vector<Rect2> targets = chart().targets();
        // Read after the layer button was used, since the cards follow the shown layer. Card i is
        // target i, which is why the same index serves both lists.
        const auto cards = g.star_map->maps();
        for (std::size_t i = 0; i < cards.size(); ++i) {
            EXPECT_TRUE((Rect2{0, 0, 1280, 720}).encloses(targets[i])) << cards[i];
            ASSERT_TRUE(chart().activate(static_cast<int>(i)));
            picked.insert(g.star_map->selected);
            EXPECT_EQ(g.state, Screen::star_map);
        }
    }
    EXPECT_EQ(picked.size(), 32u);
    EXPECT_EQ(std::set<int>(picked.begin(), picked.end()).size(), 32u);
    EXPECT_FALSE(chart().activate(999)) << "an index outside the list does nothing";
}

TEST_F(StarChartTest, PlayStartsEndlessOnTheSelectedMapAndStaysThere) {
    Main& g = game();
    chart().open();
    // Map 31 is on the upper layer. Without this switch card_index would return -1.
    g.star_map->set_layer(1);
    ASSERT_TRUE(chart().activate(card_index(31)));
    ASSERT_TRUE(chart().activate(control_index(StarChart::Id::play)));
    EXPECT_EQ(g.state, Screen::playing);
    EXPECT_EQ(g.run.run_mode, RunMode::endless);
    EXPECT_EQ(g.run.run_loadout.get("map_origin")->as_int(), 31);
    EXPECT_EQ(g.map_index(), 31);
    // A later room must not move the run along the chart. A run that went on one map a room would
    // go from 31 round to 0 in room 2.
    g.run.room = 2;
    EXPECT_EQ(g.map_index(), 31);
}

TEST_F(StarChartTest, ResumeButtonContinuesThatRunOnceAndPagesWrap) {
    Main& g = game();
    const std::string first = bank_on(2, 521);
    // Together with the first this makes four runs on one map. A page shows three rows, so page 0
    // is full and page 1 has a single row; next from page 1 and previous from page 0 both wrap.
    for (std::int64_t seed : {522, 523, 524}) bank_on(2, seed);
    g.star_map->selected = 2;
    chart().open();
    ASSERT_EQ(g.star_map->entries(2).size(), 4u);
    EXPECT_EQ(chart().shown_rows(), 3);
    ASSERT_NE(control_index(StarChart::Id::next), -1) << "four entries bring the page buttons";
    chart().activate(control_index(StarChart::Id::next));
    EXPECT_EQ(g.star_map->sheet, 1);
    EXPECT_EQ(chart().shown_rows(), 1);
    chart().activate(control_index(StarChart::Id::next));
    EXPECT_EQ(g.star_map->sheet, 0) << "the pages wrap";
    chart().activate(control_index(StarChart::Id::previous));
    EXPECT_EQ(g.star_map->sheet, 1);

    // The held run is the last banked one, listed under its own key; the first row of page 0
    // is the first banked run.
    g.star_map->sheet = 0;
    const Value entries = g.star_map->entries(2);
    EXPECT_EQ((*entries.as_array())[0].get("key")->as_string(), first);
    chart().resume_row(0);
    EXPECT_EQ(g.state, Screen::playing);
    EXPECT_EQ(g.run.run_achievement_id, first);
    EXPECT_FALSE(g.run_save->banked.get(first)) << "the resumed run leaves the library";
}

TEST_F(StarChartTest, AResumeTheStoreCannotWriteShowsTheNoticeAndChangesNothing) {
    Main& g = game();
    bank_on(2, 531);
    bank_on(2, 532);
    g.star_map->selected = 2;
    chart().open();
    // Taken before the refused resume, to compare with afterwards. Two runs are banked so that row
    // 0 is a different run from the held one, and a resume would have to change both the library
    // and the held run.
    const Value library = g.run_save->banked;
    const Value held = g.resume_data;
    refuse_checkpoint_writes();
    chart().resume_row(0);
    EXPECT_EQ(g.state, Screen::star_map);
    EXPECT_EQ(g.prefs->notice(), StarChart::RESUME_FAILED);
    EXPECT_EQ(g.run_save->banked, library);
    EXPECT_EQ(g.resume_data, held);
}

TEST_F(StarChartTest, PadFocusWalksCardsButtonsAndSavedRuns) {
    Main& g = game();
    bank_on(0, 541);
    g.star_map->selected = 0;
    chart().open();
    const int cards = static_cast<int>(g.star_map->maps().size());
    // The fixed controls follow the cards in this order, and the saved runs come last. One run is
    // banked, so the same row is both the first and the last saved run: up from it leads to the
    // layer button and down from it to PLAY.
    const int back = cards, play = cards + 1, lower = cards + 2, upper = cards + 3, saved = cards + 4;
    const Vec2 left{-1, 0}, right{1, 0}, up{0, -1}, down{0, 1};
    const struct {
        const char* label;
        int from;
        Vec2 direction;
        int to;
    } cases[] = {
        {"the chosen card right goes to its saved run", card_index(0), right, saved},
        {"1-1 has no card to its left", card_index(0), left, back},
        {"1-2 left goes to 1-1", card_index(1), left, card_index(0)},
        {"layer buttons step sideways", lower, right, upper},
        {"a layer button down goes to the chosen card", upper, down, card_index(0)},
        {"a layer button up stays", lower, up, lower},
        {"BACK right goes to PLAY", back, right, play},
        {"BACK up goes to the chosen card", back, up, card_index(0)},
        {"PLAY up goes to the last saved run", play, up, saved},
        {"PLAY left goes to BACK", play, left, back},
        {"the first saved run up goes to the shown layer's button", saved, up, lower},
        {"the last saved run down goes to PLAY", saved, down, play},
        {"a saved run left goes to the chosen card", saved, left, card_index(0)},
    };
    // Each case only asks for the neighbour and moves nothing, so the cases do not depend on their
    // order.
    for (const auto& c : cases) EXPECT_EQ(chart().navigation_neighbor(c.from, c.direction), c.to) << c.label;
}

// The pad itself follows the chart's own rules: the d-pad moves by them, a bumper shows the
// other layer with the focus on its button, and a pad player picking a map with a saved run
// lands on its CONTINUE RUN.
TEST_F(StarChartTest, ThePadMovesByTheChartsRulesAndLandsOnSavedRuns) {
    Main& g = game();
    bank_on(0, 541);
    // The chosen map differs from the card the moves start at, so a move that leads to the chosen
    // card is told apart from one that stays.
    g.star_map->selected = 1;
    ASSERT_TRUE(g.screens->of(Screen::star_map));
    g.screens->of(Screen::star_map)->open();
    ScreenFocus& focus = g.prefs->focus;
    for (const Vec2 direction : {Vec2{0, -1}, Vec2{0, 1}, Vec2{1, 0}}) {
        // Navigating moves the focus, so it goes back to the same card before each direction, and
        // the expected target is worked out before the move.
        focus.nav_index = card_index(0);
        const int expected = chart().navigation_neighbor(card_index(0), direction);
        focus.navigate(*g.prefs, direction);
        EXPECT_EQ(focus.nav_index, expected) << direction.x << "," << direction.y;
    }

    // Both steps go forward: from layer 0 to 1, and from 1 round to 0. The card lookups further
    // down rely on being back on the lower layer.
    ASSERT_TRUE(MenuTabs::cycle(*g.prefs, 1));
    EXPECT_EQ(g.star_map->layer, 1);
    EXPECT_EQ(focus.nav_index, control_index(StarChart::Id::upper_layer));
    ASSERT_TRUE(MenuTabs::cycle(*g.prefs, 1));
    EXPECT_EQ(focus.nav_index, control_index(StarChart::Id::lower_layer));

    // Picking a card moves the focus only in a pad player's case, so the local slot is marked as a
    // pad before the card is activated.
    g.prefs->input_kinds[g.prefs->local_input_slot()] = "pad";
    ASSERT_TRUE(chart().activate(card_index(0)));
    EXPECT_EQ(focus.nav_index, control_index(StarChart::Id::resume_0)) << "the map with the banked run";
    focus.nav_index = card_index(0);
    ASSERT_TRUE(chart().activate(card_index(2)));
    EXPECT_EQ(focus.nav_index, card_index(0)) << "a map without saved runs leaves the focus alone";
}

// Whatever the home hub focused, the chart opens on the chosen map's card, on either layer.
TEST_F(StarChartTest, OpeningFocusesTheChosenMapsCard) {
    Main& g = game();
    for (const int chosen : {0, 5, 31}) {
        // Leaves the focus on an index that has nothing to do with the chart, so that opening has
        // to set it.
        g.reset_focus(3);
        g.star_map->selected = chosen;
        chart().open();
        // For map 31 this also needs the upper layer to be shown, as only then is its card in the
        // list.
        EXPECT_EQ(g.prefs->focus.nav_index, card_index(chosen)) << "map " << chosen;
    }
}

// A player's way through: clear a room, fly into the gate, bank the next sector, find it on
// the chart and continue it.
TEST_F(StarChartTest, FlyThroughTheGateBankFindAndResume) {
    Main& g = stage_room(1);
    hold_waves();
    g.run.wave = g.run.waves_total;
    keep_ship_alive();
    g.ship.player = {300, 380};
    // Flies east one tick at a time and stops as soon as the room changes. The limit of 600 ticks
    // ends the loop if the gate is never reached, and the ASSERT below then reports it.
    for (int i = 0; i < 600 && g.run.room == 1; ++i) steps(1, TICK, {1, 0});
    ASSERT_EQ(g.run.room, 2) << "flying east along the middle reaches the centre gate";
    EXPECT_EQ(g.map_index(), 1) << "1-1 links only to 1-2";

    // The second room has waves of its own, so they are held and counted as finished again before
    // the run can be banked.
    hold_waves();
    g.run.wave = g.run.waves_total;
    ASSERT_TRUE(g.extract_run());
    const std::string key = g.run.run_achievement_id;
    g.state = Screen::menu;
    // Puts the selection on another map than the banked run's, so that the click on the card has
    // something to change.
    g.star_map->selected = 0;
    chart().open();
    ASSERT_TRUE(chart().click(StarMap::rect(1).center()));
    EXPECT_EQ(g.star_map->selected, 1);
    ASSERT_EQ(chart().shown_rows(), 1);
    ASSERT_TRUE(chart().click(StarChart::resume_rect(0).center()));
    EXPECT_EQ(g.state, Screen::playing);
    EXPECT_EQ(g.run.run_achievement_id, key);
    EXPECT_EQ(g.run.room, 2);
    EXPECT_EQ(g.map_index(), 1);
}

}  // namespace

// A saved run's time past any run reads as the longest time the chart shows, not as whatever
// an overflowing conversion makes of it.
TEST_F(StarChartTest, ASavedRunsTimePastAnyRunIsBoundedOnItsRow) {
    Main& g = game();
    const std::string key = bank_on(0, 531);
    g.star_map->selected = 0;
    g.state = Screen::star_map;
    // Puts a time into the banked run and draws the chart. The changed run is written back into
    // its entry and the entry into the library, so the draw reads the new time.
    const auto chart_with_time = [&](double seconds) {
        Value entry = *g.run_save->banked.get(key);
        Value run = *entry.get("run");
        run.set("elapsed", Value(seconds));
        entry.set("run", run);
        g.run_save->banked.set(key, entry);
        return art_canvas::render([&](Canvas& canvas) { chart().draw(canvas); });
    };
    // 1e12 seconds still fits a 64-bit integer, but 1e300 does not, and converting such a double
    // to an integer is undefined in C++. Both must draw the same pixels, which holds only if the
    // time is bounded before it is converted.
    EXPECT_EQ(chart_with_time(1e300).pixels, chart_with_time(1e12).pixels);
    EXPECT_NE(chart_with_time(1e12).pixels, chart_with_time(65.0).pixels) << "the time shows on the row";
}

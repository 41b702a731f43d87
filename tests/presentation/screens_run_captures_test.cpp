// What the run captures show beyond their staging: the crosshair where the scripted aim puts
// it, in the shape and colour of the capture adjusters, and adjusters that reach the captures
// of the second start-up block too.

#include <string>
#include <vector>

#include "checks/capture_arrangements.hpp"
#include "core/main.hpp"
#include "input/preferences.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "screens_fixture.hpp"

namespace {
constexpr int DOT_SHAPE = 2;
const Color MAGENTA = Color::hex("ff00ff");

class RunCaptures : public ScreensFixture {
protected:
    // The game as a capture process starts it, on the shared headless display.
    void start_on_display(std::vector<std::string> arguments) {
        start(std::move(arguments));
        tree.set_root(nullptr);
        tree.set_root(std::make_unique<Main>(GameServices{
            .display = &art_canvas::display(), .headless = true, .add_checks = register_built_in_checks}));
    }
};

TEST_F(RunCaptures, AutoPlayShowsTheCrosshairOnItsAimInTheAdjustedShapeAndColour) {
    start_on_display(
        {"--capture", "unused.png", "--capture-crosshair-shape", "2", "--capture-crosshair-color", "ff00ff"});
    Main& g = game();
    ASSERT_TRUE(g.prefs);
    EXPECT_EQ(g.prefs->value("crosshair_shape"), DOT_SHAPE);
    EXPECT_EQ(g.prefs->crosshair_color, MAGENTA);
    g.verification.capture_path.clear();  // staged as the capture stages it; no frame is saved here
    frames(90);
    ASSERT_EQ(g.state, Screen::playing);
    const Vec2 aim = g.mouse_position;
    EXPECT_NE(aim, Vec2{}) << "a headless display has no pointer to take the aim from";
    const art_canvas::Picture shown = frame();
    EXPECT_LT(art_canvas::Picture::distance(shown.at(static_cast<int>(aim.x), static_cast<int>(aim.y)),
                                            MAGENTA.to_rgba32()),
              40)
        << "the magenta dot stands on the aim point";
}

TEST_F(RunCaptures, AdjustersReachTheCapturesOfBothBlocks) {
    struct Case {
        const char* label;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"first block", {"--capture-menu", "unused.png", "--capture-model", "orb"}},
        {"second block", {"--capture-heavy-home", "unused.png", "--capture-model", "orb"}},
    };
    for (const Case& c : cases) {
        start_on_display(c.arguments);
        EXPECT_EQ(game().cosmetics->model_id, "orb") << c.label;
        EXPECT_EQ(game().verification.capture_path, "unused.png") << c.label;
    }
    start_on_display({"--capture-menu", "unused.png", "--capture-model", "no_such_model"});
    EXPECT_EQ(game().cosmetics->model_id, "runner") << "an unknown model changes nothing";
}

// The page is clamped to 0..4; the mission adjusters pick the filter and a clamped sheet.
TEST_F(RunCaptures, TheHangarCaptureClampsItsPageAndTheMissionAdjustersTheirSheet) {
    struct Case {
        std::vector<std::string> arguments;
        int page;
        const char* filter;
        int sheet;
    };
    const Case cases[] = {
        {{"--capture-hangar", "1", "unused.png"}, 1, "all", 0},
        {{"--capture-hangar", "-3", "unused.png"}, 0, "all", 0},
        {{"--capture-hangar", "9", "unused.png"}, 4, "all", 0},
        {{"--capture-hangar", "2", "unused.png", "--capture-mission-page", "2"}, 2, "all", 2},
        {{"--capture-hangar", "2", "unused.png", "--capture-mission-page", "7"}, 2, "all", 2},
        {{"--capture-hangar", "2", "unused.png", "--capture-mission-filter", "gates",
          "--capture-mission-page", "2"},
         2,
         "gates",
         0},
        {{"--capture-hangar", "2", "unused.png", "--capture-mission-filter", "bogus"}, 2, "all", 0},
    };
    for (const Case& c : cases) {
        start_on_display(c.arguments);
        const std::string label = c.arguments[1] + " " + (c.arguments.size() > 4 ? c.arguments[4] : "");
        EXPECT_EQ(game().state, Screen::hangar) << label;
        EXPECT_EQ(game().hangar->page, c.page) << label;
        EXPECT_EQ(game().hangar->mission_filter, c.filter) << label;
        EXPECT_EQ(game().hangar->sheet, c.sheet) << label;
        EXPECT_FALSE(game().verification.capture_path.empty()) << label;
    }
}
}  // namespace

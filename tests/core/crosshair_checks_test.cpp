// The crosshair scenario on a live game object: every check holds, Crosshair page included,
// and an options file that cannot be written or a game
// object without a display shows up as named failures instead of passing unseen.

#include "checks/crosshair_checks.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "checks/self_check_registry.hpp"
#include "core/main.hpp"
#include "core/report_labels.hpp"
#include "fixtures/temp_folder.hpp"
#include "game_fixture.hpp"
#include "input/preferences.hpp"
#include "presentation/art_canvas.hpp"

class CrosshairChecksTest : public GameFixture {
protected:
    // The game object drawing on the shared headless display.
    Main& game_with_display() {
        tree.set_root(nullptr);
        tree.set_root(std::make_unique<Main>(
            GameServices{&art_canvas::display(), nullptr, true, register_built_in_checks}));
        return game();
    }
    // Parallel test processes would share the verification options file; each test keeps its own.
    Main& with_own_options(Main& g) {
        g.prefs->path = (folder.path() / "vesk-options.json").string();
        return g;
    }

    TempFolder folder{"crosshair-checks"};
};

TEST_F(CrosshairChecksTest, EveryCheckHolds) {
    const Value report =
        CrosshairChecks::crosshair(options_under_check(with_own_options(game_with_display())));
    EXPECT_EQ(failures_of(report), std::vector<std::string>{});
    ASSERT_TRUE(report.get("checks") && report.get("passed"));
    EXPECT_EQ(report.get("passed")->as_int(), report.get("checks")->as_int());
    EXPECT_GT(report.get("passed")->as_int(), 30);
}

TEST_F(CrosshairChecksTest, ReportsWhatItCouldNotVerify) {
    const std::vector<std::string> unwritable = {
        "stored shape 99, size -4 and colour \"invalid-color\" load as 5, 0.65 and the default colour",
        "stored shape -1 and size 1.9 load as 0 and 1.65; eight hex digits load as an opaque colour",
        "stored crosshair values of the wrong kind, and a colour written with \"#\", keep the defaults",
        "an options file that is not one JSON object leaves the default crosshair",
        "the options file is saved",
        "the options file holds the crosshair colour as six lower-case hex digits",
        "shape 4, size 1.4 and colour 3973ae come back from a fresh load of the options file",
        "the other settings come back with them (music 0.37)",
        "a freshly built Crosshair page shows shape 4 and colour #3973AE / SAVED",
        "reset saves the default crosshair to the options file",
    };
    const struct {
        const char* label;
        bool display;
        bool unwritable_path;
        std::vector<std::string> failures;
    } cases[] = {
        {"an options path under a file", true, true, unwritable},
        {"no display",
         false,
         false,
         {"the crosshair drawings need the game's display, and this game object has none"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        start({"--unit-test"});
        Main& g = with_own_options(c.display ? game_with_display() : game());
        if (c.unwritable_path) {
            std::ofstream(folder.path() / "a-file") << "in the way";
            g.prefs->path = (folder.path() / "a-file" / "vesk-options.json").string();
        }
        EXPECT_EQ(failures_of(CrosshairChecks::crosshair(options_under_check(g))), c.failures);
    }
}

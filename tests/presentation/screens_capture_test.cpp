// Every capture arrangement of the run's screens, staged on a fresh game, run for as long as
// its capture would wait, drawn and saved as build/captures/screens_<name>.png.

#include <functional>
#include <string>

#include "checks/capture_arrangements.hpp"
#include "core/main.hpp"
#include "progression/cosmetics.hpp"
#include "screens_fixture.hpp"

namespace {
// Frames run for an arrangement that does not play itself.
constexpr int STILL_CAPTURE_FRAMES = 24;
// Measured in the run's own elapsed time, not in frames.
constexpr double AUTO_PLAY_SECONDS = 4.5;

// One arrangement with its name, which also names the saved picture, so two cases must not share
// one. The staged test runs after the waiting time, so it must hold for the state the game has
// reached by then, not just right after arranging.
struct CaptureCase {
    const char* name;
    std::function<void(Main&)> arrange;
    bool auto_play;
    std::function<bool(const Main&)> staged;  // what the arrangement must have left
};

bool has_boss(const Main& g) {
    for (const Enemy& enemy : g.world.enemies)
        if (enemy.kind == EnemyKind::boss) return true;
    return false;
}

using Screens = ScreensFixture;

TEST_F(Screens, EveryCaptureArrangementStagesItsScreenAndSavesAFrame) {
    // Lambdas wrap the arrangements that are called with a second argument, because arrange passes
    // on the game alone.
    const CaptureCase cases[] = {
        {"capture", arrange_capture, true,
         [](const Main& g) { return g.state == Screen::playing && g.run.run_seed == 74192; }},
        {"boss", arrange_capture_boss, true,
         [](const Main& g) { return g.run.room == 6 && g.boss_level() && has_boss(g); }},
        {"upgrade", arrange_capture_upgrade, false,
         [](const Main& g) {
             // The screen needs both a waiting upgrade and offers to choose from; the state alone
             // would also pass with an empty choice.
             return g.state == Screen::upgrade && !g.run.offers.empty() && g.run.pending_upgrades >= 1;
         }},
        {"dead", arrange_capture_dead, false, [](const Main& g) { return g.state == Screen::dead; }},
        {"won", arrange_capture_won, false,
         [](const Main& g) { return g.state == Screen::won && g.run.room == 6; }},
        {"paused", arrange_capture_paused, false, [](const Main& g) { return g.state == Screen::paused; }},
        {"backgrounds", arrange_capture_backgrounds, false,
         [](const Main& g) { return g.state == Screen::background_gallery; }},
        {"upgrade_gallery", arrange_capture_upgrade_gallery, false,
         [](const Main& g) { return g.state == Screen::upgrade_gallery; }},
        {"capped_upgrades", arrange_capture_capped_upgrades, false,
         [](const Main& g) {
             // All three waiting upgrades must still be there after the frames, with no enemy left
             // in the room.
             return g.state == Screen::upgrade && g.run.pending_upgrades == 3 && g.run.player_level == 20 &&
                    g.world.enemies.empty();
         }},
        {"roster", arrange_capture_roster, true,
         [](const Main& g) { return g.run.room == 21 && g.world.walls.empty() && g.run.player_level >= 15; }},
        {"new_boss", arrange_capture_new_boss, true,
         [](const Main& g) { return g.run.room == 24 && has_boss(g); }},
        {"shards", arrange_capture_shards, false,
         [](const Main& g) { return g.run.kills == 1 && g.run.run_shards > 0 && g.world.enemies.empty(); }},
        {"levelup", arrange_capture_levelup, false,
         [](const Main& g) {
             // The upgrade waits while play goes on: gaining the level must not open the choice by
             // itself.
             return g.run.player_level == 2 && g.run.pending_upgrades == 1 && g.state == Screen::playing;
         }},
        {"stalker_wave", arrange_capture_stalker_wave, false,
         [](const Main& g) { return g.run.room == 4 && g.run.stalker_wave_timer > 0; }},
        {"collision", arrange_capture_collision, false,
         [](const Main& g) {
             // The loadout may lack a ship entry, so the pointer is tested before its text is
             // read.
             const Value* ship = g.run.run_loadout.get("ship");
             return g.verification.testing && g.ship.player == Vec2{110, 160} && ship &&
                    ship->as_string() == "goliath" && g.world.enemies.size() == 1 &&
                    g.world.enemies[0].pos == Vec2{215, 190};
         }},
        {"flames", arrange_capture_flames, false,
         [](const Main& g) {
             // Exactly 0.1 must remain after 24 frames, so the dash must not count down while the
             // picture waits.
             return g.verification.testing && g.ship.player == Vec2{640, 380} && g.ship.dash_left == 0.1;
         }},
        {"custom", arrange_capture_custom, true,
         [](const Main& g) { return g.cosmetics->equipped.at("palette") == "violet"; }},
        {"sector_recap", [](Main& g) { arrange_capture_sector_recap(g); }, false,
         [](const Main& g) {
             // The banner is compared whole, so a change to its wording or to the payout of 148
             // shards has to be made here too.
             return g.room_cleared() && g.run.level_paid && g.run.pending_upgrades == 3 &&
                    g.banner == "LEVEL CLEAR / +148 SHARDS / CONTINUE WHEN READY";
         }},
        {"sector_recap_upgrades", [](Main& g) { arrange_capture_sector_recap(g, true); }, false,
         [](const Main& g) {
             return g.state == Screen::upgrade && g.run.last_bonus.size() > 0 && g.room_cleared();
         }},
        {"banked", arrange_capture_banked, false, [](const Main& g) { return g.state == Screen::extracted; }},
        {"map", [](Main& g) { arrange_capture_map(g, 40); }, false,
         [](const Main& g) { return g.map_index() == 31 && g.run.run_seed == 802; }},
    };
    for (const CaptureCase& c : cases) {
        // Starts over for each case, so that the room, state and testing flags of one arrangement
        // cannot leak into the next.
        start({"--unit-test"});
        Main& g = game();
        c.arrange(g);
        if (c.auto_play) {
            // Set after arranging and before the loop, which steps one frame at a time up to 4.5
            // seconds of run time. The loop also stops once the state is no longer playing, so a
            // run that ends early cannot keep it waiting.
            g.verification.capture_mode = "--capture";  // auto-plays without a capture path to save to
            while (g.run.elapsed < AUTO_PLAY_SECONDS && g.state == Screen::playing) frames(1);
        } else {
            // Counts frames and not run time, because many of these screens, such as paused or
            // dead, are not in play.
            frames(STILL_CAPTURE_FRAMES);
        }
        EXPECT_TRUE(c.staged(g)) << c.name << " state " << screen_name(g.state);
        const art_canvas::Picture picture = frame();
        // A width of zero means that no ink was found anywhere on the 1280 by 720 screen.
        EXPECT_NE(picture.ink_bounds({0, 0, 1280, 720}).w, 0.0) << c.name << " drew nothing";
        // Saves the frame drawn just above, so it has to come after that call; 0 means that the
        // file was written.
        EXPECT_EQ(save_last_frame(c.name), 0) << c.name;
    }
}
}  // namespace

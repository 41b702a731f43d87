// Each seat of a same-computer co-op run has its own crosshair: the first at the pointer, the
// second 110 units along the guest ship's aim; a solo run draws only the first.

#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "screens_fixture.hpp"

namespace {
constexpr Color MARK = opaque_rgb(0xff00ff);

// The crosshairs take a colour of their own; the shared options file gets its colour back.
class CoopCrosshair : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        kept = game().prefs->crosshair_color;
        game().prefs->set_crosshair_color(MARK, false);
    }
    void TearDown() override { game().prefs->set_crosshair_color(kept, false); }

private:
    Color kept;
};
constexpr int NEAR = 40;  // colour distance still counted as the crosshair's colour
constexpr Vec2 GUEST_AT{700, 500};
constexpr Vec2 GUEST_MARK = GUEST_AT + Vec2{0, -Preferences::CROSSHAIR_REACH};

bool mark_near(const art_canvas::Picture& shown, Vec2 p, int half) {
    return ScreensFixture::colour_near(shown, p, half, MARK, NEAR);
}

void quiet_arena_with_pointer(Main& g) {
    ScreensFixture::quiet_arena(g);
    g.banner.clear();
    g.ship.player = {300, 250};
    g.mouse_position = {400, 250};
}
}  // namespace

TEST_F(CoopCrosshair, TheSecondSeatAimsItsOwnCrosshairFromTheGuestShip) {
    Main& g = game();
    g.state = Screen::menu;
    g.begin_coop();
    g.duel->start_local();
    ASSERT_TRUE(g.coop_active());
    quiet_arena_with_pointer(g);
    g.duel->coop.guest.pos = GUEST_AT;
    g.duel->coop.guest.aim = {0, -1};
    const art_canvas::Picture shown = frame();
    EXPECT_TRUE(mark_near(shown, g.mouse_position, 6)) << "the first seat's at the pointer";
    EXPECT_TRUE(mark_near(shown, GUEST_MARK, 6)) << "the second seat's along the guest's aim";
}

TEST_F(CoopCrosshair, ASoloRunDrawsOneCrosshair) {
    Main& g = game();
    g.start_run(51733, RunMode::endless, "normal");
    g.state = Screen::playing;
    quiet_arena_with_pointer(g);
    const art_canvas::Picture shown = frame();
    EXPECT_TRUE(mark_near(shown, g.mouse_position, 6));
    EXPECT_FALSE(mark_near(shown, GUEST_MARK, 6));
}

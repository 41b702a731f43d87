// A same-computer co-op run draws the partner ship in the second seat's colour where the
// guest body stands, with the shared hull bar under it; a solo run draws no partner.

#include "multiplayer/duel.hpp"
#include "screens_fixture.hpp"

namespace {
using CoopPartnerDrawing = ScreensFixture;
constexpr int NEAR = 40;  // colour distance still counted as the partner's colour

bool orange_near(const art_canvas::Picture& shown, Vec2 p, int half) {
    return ScreensFixture::colour_near(shown, p, half, Main::ORANGE, NEAR);
}
}  // namespace

TEST_F(CoopPartnerDrawing, ThePartnerShipStandsWhereTheGuestBodyIs) {
    Main& g = game();
    g.state = Screen::menu;
    g.begin_coop();
    ASSERT_NE(g.duel, nullptr);
    g.duel->start_local();
    ASSERT_TRUE(g.coop_active());
    quiet_arena(g);
    g.banner.clear();
    g.ship.player = {300, 250};
    g.duel->coop.guest.pos = {900, 500};
    const art_canvas::Picture shown = frame();
    EXPECT_EQ(save_last_frame("coop_partner"), 0);
    EXPECT_TRUE(orange_near(shown, {900, 500}, 12)) << "the partner ship";
    EXPECT_FALSE(orange_near(shown, {640, 380}, 12)) << "nothing of it far from the guest body";
}

TEST_F(CoopPartnerDrawing, ASoloRunDrawsNoPartner) {
    Main& g = game();
    g.start_run(51733, RunMode::endless, "normal");
    quiet_arena(g);
    g.banner.clear();
    g.ship.player = {300, 250};
    const art_canvas::Picture shown = frame();
    EXPECT_FALSE(orange_near(shown, GuestBody::START, 12));
}

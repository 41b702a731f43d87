// The co-op guest's HUD shows its own ship's rocket cooldown, not the host ship's; a host or
// solo pilot sees the ship's own.

#include <gtest/gtest.h>

#include "../core/game_fixture.hpp"
#include "multiplayer/duel.hpp"
#include "presentation/hud.hpp"

namespace {
using CoopGuestHud = GameFixture;

TEST_F(CoopGuestHud, TheRocketLineReadsTheSeatsOwnCooldown) {
    struct Case {
        const char* what;
        DuelMode role;
        const char* shown;
    };
    const Case cases[] = {{"the guest", DuelMode::client, "2.5s"},
                          {"a seat of one computer", DuelMode::local, "READY"}};
    for (const Case& c : cases) {
        Main& g = game();
        g.state = Screen::menu;
        g.begin_coop();
        g.duel->start_local();
        ASSERT_TRUE(g.coop_active());
        g.duel->mode = c.role;
        g.ship.rocket_timer = 0.0;
        g.duel->coop.guest.rocket = 2.5;
        EXPECT_NE(g.hud->rocket_line().find(c.shown), std::string::npos)
            << c.what << ": " << g.hud->rocket_line();
        g.duel->mode = DuelMode::local;
        g.end_duel();
    }
}
}  // namespace

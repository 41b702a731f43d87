#include "game_fixture.hpp"
#include "progression/cosmetics.hpp"

namespace {
using RunLifecycle = GameFixture;
}

TEST_F(RunLifecycle, NewRunStartsPlayingInRoomOne) {
    Main& g = game();
    g.start_run(333);
    EXPECT_EQ(g.state, "playing");
    EXPECT_EQ(g.room, 1);
    EXPECT_DOUBLE_EQ(g.hull, 100.0);
}

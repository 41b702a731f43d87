// The flying shard drops and the "+N SHARDS" text: the tail trails behind a drop, the body is
// a cyan diamond, and the text rises and fades with the flash.

#include "hooks_fixture.hpp"
#include "presentation/shard_flow_art.hpp"

namespace {

class HookShardFlow : public HooksFixture {
protected:
    // Paints the shard art alone, without the rest of the scene, so the ink a test finds comes
    // from the drops or the collection text.
    Picture flow() {
        Main& g = game();
        return drawn([&](Canvas& canvas) { ShardFlowArt::draw(canvas, g.kit, g.world, g.ship.player); });
    }
};

TEST_F(HookShardFlow, ADropTrailsItsTailAgainstItsVelocity) {
    Main& g = quiet_run();
    // A zero flash keeps the text out, which leaves the drop as the only thing to paint.
    g.world.shard_flash = 0;
    // The drop stands at x 400 and moves right at 110, so its tail must lie at smaller x: the dim
    // cyan is expected at 392 and refused at 408.
    g.world.shard_drops = {ShardDrop{{400, 300}, {110, 0}, 0.0, 3}};
    const Picture picture = flow();
    EXPECT_TRUE(near(picture, {402, 300}, Main::CYAN)) << "the diamond";
    EXPECT_TRUE(near(picture, {392, 300}, Main::CYAN.darkened(0.4f))) << "the tail behind";
    EXPECT_FALSE(near(picture, {408, 300}, Main::CYAN.darkened(0.4f), 60)) << "no tail ahead";
    EXPECT_TRUE(blank(picture, {420, 200, 600, 300})) << "nothing past the glow";
}

TEST_F(HookShardFlow, TheCollectionTextRisesAsItFades) {
    Main& g = quiet_run();
    g.ship.player = {640, 380};
    g.world.shard_collected = 12;
    const Rect2 above_ship{560, 300, 200, 60};
    g.world.shard_flash = 0;
    EXPECT_TRUE(blank(flow(), above_ship)) << "no text without a flash";

    g.world.shard_flash = DamageRewards::SHARD_FLASH_SECONDS;
    const Rect2 fresh = flow().ink_bounds(above_ship);
    g.world.shard_flash = DamageRewards::SHARD_FLASH_SECONDS / 2;
    const Rect2 faded = flow().ink_bounds(above_ship);
    ASSERT_GT(fresh.w, 40) << "the text starts 30 left of the ship";
    EXPECT_NEAR(fresh.x, 610, 3);
    EXPECT_LE(fresh.y + fresh.h, 380 - 34 + 3) << "its baseline sits 34 above the ship";
    // Half of the flash is taken as 0.4 seconds, so the text must climb 0.4 * 14 = 5.6 units;
    // another flash length needs another factor here.
    EXPECT_NEAR(fresh.y - faded.y, 0.4 * 14, 1.5) << "it rises 14 units per second of flash gone";
}

}  // namespace

// The mines and the turret drawn by the arena view: armed against arming, the barrel along
// the aim, the life arc shrinking with the life left, and nothing without deployables.

#include "hooks_fixture.hpp"
#include "presentation/deployable_art.hpp"
#include "progression/cosmetics.hpp"

namespace {

class HookDeployables : public HooksFixture {
protected:
    Color palette() { return Color::parse_hex(game().cosmetics->color()).value_or(Main::CYAN); }
    Color glow() { return palette().with_alpha(static_cast<float>(0.14 * game().kit.glow())); }
    Picture with(const Deployable& deployable) {
        Main& g = game();
        g.world.deployables = {deployable};
        return drawn([&](Canvas& canvas) { DeployableArt::draw(canvas, g.kit, g.world, *g.cosmetics); });
    }
    static Deployable mine(double arm) {
        Deployable d;
        d.kind = DeployableKind::mine;
        d.pos = {400, 300};
        d.life = 12;
        d.arm = arm;
        return d;
    }
    static Deployable turret(double life, Vec2 aim) {
        Deployable d;
        d.kind = DeployableKind::turret;
        d.pos = {700, 300};
        d.life = life;
        d.aim = aim;
        return d;
    }
};

TEST_F(HookDeployables, AMineShowsWhetherItIsArmed) {
    quiet_run();
    const struct {
        const char* label;
        double arm;
        Color core;
    } cases[] = {{"armed", 0.0, palette()}, {"arming", 0.3, Main::MUTED}};
    for (const auto& c : cases) {
        const Picture picture = with(mine(c.arm));
        EXPECT_TRUE(near(picture, {400, 300}, c.core)) << c.label << ": the centre dot";
        for (const Vec2 spike : {Vec2{413, 300}, Vec2{386, 300}, Vec2{400, 313}, Vec2{400, 286}})
            EXPECT_TRUE(near(picture, spike, palette()))
                << c.label << ": spike at " << spike.x << "," << spike.y;
        EXPECT_TRUE(blank(picture, {440, 240, 400, 200})) << c.label << ": nothing beyond the glow";
    }
}

TEST_F(HookDeployables, ATurretAimsItsBarrelAndShowsItsLife) {
    quiet_run();
    const Picture right = with(turret(10, {1, 0}));
    const Picture down = with(turret(10, {0, 1}));
    EXPECT_TRUE(near(right, {717, 300}, palette())) << "barrel along the aim";
    EXPECT_FALSE(near(right, {700, 317}, palette())) << "no barrel across the aim";
    EXPECT_TRUE(near(down, {700, 317}, palette()));
    EXPECT_TRUE(near(right, {700, 289}, palette(), 90) || near(right, {700, 290}, palette(), 90))
        << "the panel's edge in the palette colour";

    // The arc sweeps clockwise from the right: at 3 s of life it passes the bottom and stops
    // short of the left.
    const Picture short_life = with(turret(3.0, {0, -1}));
    const Picture full = with(turret(12, {0, -1}));
    EXPECT_GT(distance(full, {684, 300}, glow()), 80) << "a full ring at 10 s or more";
    // What is left there is the glow and the panel's soft shadow.
    EXPECT_LT(distance(short_life, {684, 300}, glow()), 30) << "a short arc leaves the left side dark";
    EXPECT_GT(distance(short_life, {700, 316}, glow()), 80) << "the short arc reaches the bottom";
}

TEST_F(HookDeployables, NothingIsDrawnWithoutDeployables) {
    Main& g = quiet_run();
    const Picture picture =
        drawn([&](Canvas& canvas) { DeployableArt::draw(canvas, g.kit, g.world, *g.cosmetics); });
    EXPECT_TRUE(blank(picture, {0, 0, 1280, 720}));
}

}  // namespace

// The co-op guest's ship in the world's rules on a bare world: hostile rounds meet it unless
// it dashes, and a hit meant for a dashing guest does nothing.

#include <gtest/gtest.h>

#include <vector>

#include "platform/rng.hpp"
#include "world/damage_rewards.hpp"
#include "world/guest_body.hpp"
#include "world/projectile_sweep.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/step_context.hpp"
#include "world/unit_navigation.hpp"
#include "world/world.hpp"

namespace {
// The sweep looks at the path from old to pos, not just the place where the round ends, so both
// points have to be set.
Bullet round_from(Vec2 from, Vec2 to, bool friendly) {
    Bullet bullet;
    bullet.old = from;
    bullet.pos = to;
    bullet.friendly = friendly;
    return bullet;
}

bool meets_guest(const std::vector<SweepContact>& contacts) {
    for (const SweepContact& contact : contacts)
        if (contact.kind == SweepContact::Kind::Guest) return true;
    return false;
}

TEST(GuestBodyRules, HostileRoundsMeetTheGuestUnlessItDashes) {
    struct Case {
        const char* label;
        bool friendly;
        double dash_left;
        bool met;
    };
    const Case cases[] = {
        {"hostile round, standing guest", false, 0.0, true},
        {"hostile round, dashing guest", false, 0.1, false},
        {"the players' own round", true, 0.0, false},
    };
    World world;
    Ship ship;
    // Far from the round's path along y = 400, so the guest at (600, 400) is the body the round
    // crosses on its way from x = 560 to 640.
    ship.player = {200, 200};
    const Value::Array no_wing;
    for (const Case& c : cases) {
        GuestBody guest;
        guest.pos = {600, 400};
        guest.dash_left = c.dash_left;
        const Bullet bullet = round_from({560, 400}, {640, 400}, c.friendly);
        EXPECT_EQ(meets_guest(ProjectileSweep::contacts({world, ship, no_wing, &guest}, bullet)), c.met)
            << c.label;
    }
    // The same round as in the first case, with the guest pointer left out of the sweep's input.
    const Bullet bullet = round_from({560, 400}, {640, 400}, false);
    EXPECT_FALSE(meets_guest(ProjectileSweep::contacts({world, ship, no_wing}, bullet)))
        << "a solo run has no guest";
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
TEST(GuestBodyRules, AHitMeantForADashingGuestDoesNothing) {
    World world;
    Ship ship;
    ::Run run;
    Rng rng{3};
    UnitNavigation navigation;
    GuestBody guest;
    guest.pos = {600, 400};
    guest.dash_left = 0.1;
    // Only two fields are named here, which is why the missing-initializer warning is switched off
    // around this test.
    StepContext context{.rng = rng, .navigation = navigation};
    context.guest = &guest;
    // Ship and guest share one position, and the context points to the guest, whose dash still has
    // 0.1 left. If the 30 damage landed, the hull would fall below 100.
    ship.player = guest.pos;
    DamageRewards::take_damage(world, ship, run, context, 30.0);
    EXPECT_DOUBLE_EQ(ship.hull, 100.0);
}
#pragma GCC diagnostic pop
}  // namespace

// The supplies' pet and the hangar's drones drawn by the arena view: each where the rules put
// it, and nothing without one.

#include "hooks_fixture.hpp"
#include "presentation/drone_art.hpp"
#include "presentation/pet_art.hpp"
#include "progression/rocket_bay.hpp"
#include "progression/supplies.hpp"

namespace {

class HookPetDrones : public HooksFixture {
protected:
    static constexpr Rect2 WHOLE_ARENA{0, 0, 1280, 720};
    // Fixed, so that the drawing and the rule asked for the drones' places work from the same
    // moment.
    static constexpr double CLOCK = 2.5;
    static constexpr Vec2 SHIP{640, 380};
};

TEST_F(HookPetDrones, ThePetIsDrawnAtItsPlaceOnlyWhenTheRunHasOne) {
    const struct {
        const char* pet;
        bool drawn;
    } cases[] = {{"pet_collector", true}, {"pet_mender", true}, {"pet_none", false}};
    for (const auto& c : cases) {
        Main& g = quiet_run();
        // Written into the loadout after quiet_run has started the run, replacing the pet of the
        // case before.
        g.run.run_loadout.set("pet", Value(c.pet));
        g.ship.facing = {1, 0};
        // No game step runs between this and the drawing, so the pet cannot move away from the
        // place given here.
        g.supplies->pet_pos = {400, 300};
        const Picture picture = drawn([&](Canvas& canvas) { PetArt::draw(canvas, *g.supplies, g.ship); });
        const Rect2 ink = picture.ink_bounds(WHOLE_ARENA, 8);
        EXPECT_EQ(ink.w > 0, c.drawn) << c.pet;
        // The box is grown by 1 px so that a place right on the edge of the ink still counts as
        // inside.
        if (c.drawn) EXPECT_TRUE(ink.grown(1).contains({400, 300})) << c.pet << ": around the pet's place";
        if (c.drawn) EXPECT_LT(ink.w, 40) << c.pet << ": the pet alone";
    }
}

TEST_F(HookPetDrones, EachDroneIsDrawnOnItsOrbit) {
    const struct {
        const char* drones;
        int count;
    } cases[] = {{"drone_flax", 1}, {"drone_iris", 2}, {"drone_iris_quad", 4}, {"drone_none", 0}};
    for (const auto& c : cases) {
        Main& g = quiet_run();
        g.run.run_loadout.set("drones", Value(c.drones));
        const Picture picture = drawn([&](Canvas& canvas) { DroneArt::draw(canvas, g.run, CLOCK, SHIP); });
        // For "drone_none" this is the whole test: the canvas must be blank, and the loop below
        // has nothing to visit.
        EXPECT_EQ(picture.ink_bounds(WHOLE_ARENA, 8).w > 0, c.count > 0) << c.drones;
        for (int index = 0; index < c.count; ++index) {
            // The place comes from the game's own rule with the same clock and ship as the
            // drawing, so a change to the orbit needs no new numbers here.
            const Vec2 centre = RocketBay::drone_position(g.run, CLOCK, SHIP, index);
            // A square reaching 2 px beyond DRONE_SIZE on each side of the centre, which leaves
            // room for rounding and soft edges.
            const Rect2 around{centre.x - DroneArt::DRONE_SIZE - 2, centre.y - DroneArt::DRONE_SIZE - 2,
                               2 * DroneArt::DRONE_SIZE + 4, 2 * DroneArt::DRONE_SIZE + 4};
            EXPECT_GT(picture.ink_bounds(around, 8).w, 0) << c.drones << " drone " << index;
        }
    }
}

}  // namespace

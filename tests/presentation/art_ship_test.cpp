/*
 * Tests the ship drawings in two layers. The first calls the hull, flame, body model, attachment
 * and trail functions directly, with fixed headings, clocks and point lists, and compares numbers
 * or picture hashes. The second goes through the game object, where screen, hangar, run loadout,
 * weapon, facing and velocity decide what those functions are given. The trail tests move the ship
 * tick by tick and read the stored points, whose order, age and side of the ship matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "core/game_fixture.hpp"
#include "core/main.hpp"
#include "presentation/art_canvas.hpp"
#include "presentation/model_body_art.hpp"
#include "presentation/ship_art.hpp"
#include "presentation/ship_cosmetics.hpp"
#include "presentation/ship_drawing.hpp"
#include "progression/cosmetic_catalog.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "world/arena_bodies.hpp"

namespace {
using art_canvas::Picture;
using art_canvas::render;

const Vec2 CENTRE{640, 360};
const Rect2 AROUND_CENTRE{440, 160, 400, 400};
const Color TEAL = Color::hex("60eadf");
// The four axes and a diagonal, so that a swapped or negated component shows up. All are unit
// length, which lets the dot products below be read as distances.
const std::vector<Vec2> HEADINGS = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, Vec2{1, 1}.normalized()};

// Compares with a tiny tolerance, because rotating by sine and cosine leaves rounding errors that
// exact equality would reject.
void expect_near(Vec2 actual, Vec2 expected, const std::string& label) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << label;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << label;
}

std::uint64_t picture_hash(const std::function<void(Canvas&)>& draw) {
    return render(draw).hash(AROUND_CENTRE);
}
}  // namespace

// == Hulls and flame ==

TEST(ShipArt, ThrustIsZeroStandingAndGrowsWithSpeedAndDash) {
    EXPECT_EQ(ShipArt::thrust({0, 0}, true), 0);
    EXPECT_EQ(ShipArt::thrust({4, 0}), 0);
    // Dashing does not light the flame by itself. The cut-off lies somewhere from speed 4, which
    // gives 0, up to 6, which already gives the smallest flame.
    EXPECT_EQ(ShipArt::thrust({0, 4}, true), 0);
    EXPECT_GT(ShipArt::thrust({245, 0}), ShipArt::thrust({100, 0}));
    EXPECT_GT(ShipArt::thrust({245, 0}, true), ShipArt::thrust({245, 0}));
    EXPECT_DOUBLE_EQ(ShipArt::thrust({6, 0}), 0.15);    // the smallest flame
    EXPECT_DOUBLE_EQ(ShipArt::thrust({0, 900}), 1.35);  // the largest cruising flame
    // At top speed a dash raises the limit from 1.35 to 1.85.
    EXPECT_DOUBLE_EQ(ShipArt::thrust({0, 900}, true), 1.85);
}

TEST(ShipArt, LocalOffsetGoesAlongTheSideAndAheadForEveryHeading) {
    for (const Vec2 d : HEADINGS) {
        // In ship coordinates the first number runs along the side and the second is negative
        // ahead, so {35, -16} means 35 sideways and 16 forward.
        const Vec2 offset = ShipArt::local_offset({35, -16}, d);
        const std::string label = "heading " + std::to_string(d.x) + "," + std::to_string(d.y);
        EXPECT_NEAR(offset.dot(d), 16, 1e-9) << label;
        EXPECT_NEAR(offset.dot(ShipArt::side_of(d)), 35, 1e-9) << label;
    }
    // Facing right, the side vector points up the screen.
    expect_near(ShipArt::side_of({1, 0}), {0, -1}, "side of right");
}

TEST(ShipArt, EveryHullFitsInsideThePlayersBody) {
    // The largest radius checked below is 34, so with the margin of 1 the player's body has to
    // measure at least 35.
    ASSERT_EQ(ShipArt::hulls().size(), 7u);
    for (const ShipArt::Hull& hull : ShipArt::hulls())
        EXPECT_LE(ShipArt::body_radius(hull.id) + 1, ArenaBodies::PLAYER_BODY_RADIUS) << hull.id;
    EXPECT_EQ(ShipArt::body_radius("vengeance"), 34);
    EXPECT_EQ(ShipArt::body_radius("goliath"), 32);
}

TEST(ShipArt, UnknownShipDrawsAndMeasuresAsPhoenix) {
    EXPECT_EQ(ShipArt::body_radius("no_such_ship"), 23);
    EXPECT_EQ(ShipArt::outline_at("no_such_ship", CENTRE, {1, 0}, 2),
              ShipArt::outline_at("phoenix", CENTRE, {1, 0}, 2));
    const auto draw_as = [](std::string_view id) {
        return picture_hash([&](Canvas& c) { ShipArt::draw(c, CENTRE, {1, 0}, 3, TEAL, id); });
    };
    EXPECT_EQ(draw_as("no_such_ship"), draw_as("phoenix"));
    // Proves that the hash can tell hulls apart; otherwise the equality above would say little.
    EXPECT_NE(draw_as("vadovu"), draw_as("phoenix"));
}

TEST(ShipArt, HullOutlinesTurnWithTheHeading) {
    for (const ShipArt::Hull& hull : ShipArt::hulls()) {
        // The outline at the origin facing right, which is angle 0, serves as the reference that
        // every other heading is compared with.
        const std::vector<Vec2> facing_right = ShipArt::outline_at(hull.id, {}, {1, 0}, 1.5);
        ASSERT_EQ(facing_right.size(), hull.outline.size());
        // The nose is the first point, straight ahead.
        expect_near(facing_right.front(), {hull.outline.front().x * 1.5, 0}, std::string(hull.id));
        for (const Vec2 d : HEADINGS) {
            // Expected is the reference turned by the heading's angle first and then moved to
            // CENTRE. The other order would swing the hull around the origin.
            const std::vector<Vec2> turned = ShipArt::outline_at(hull.id, CENTRE, d, 1.5);
            for (std::size_t i = 0; i < turned.size(); ++i)
                expect_near(turned[i], CENTRE + facing_right[i].rotated(d.angle()), std::string(hull.id));
        }
    }
}

TEST(ShipArt, DrawnHullTurnsWithTheHeading) {
    const auto ship = [](Vec2 d) {
        return render([d](Canvas& c) { ShipArt::draw(c, CENTRE, d, 4, TEAL, "vengeance"); });
    };
    const Picture right = ship({1, 0});
    const Picture down = ship({0, 1});
    // Facing down, what faced right is turned a quarter clockwise: (u, v) shows (v, -u). Pixel
    // centres turn onto a neighbouring pixel, so a match anywhere next to it counts.
    const auto matches_turned = [&](int u, int v) {
        // For example (u, v) = (0, 100), below the centre and on the nose side when facing down,
        // is looked up around (740, 360), on the nose side when facing right.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Picture::distance(down.at(640 + u, 360 + v), right.at(640 + v + dx, 360 - u + dy)) <= 30)
                    return true;
        return false;
    };
    // The loops compare 301 x 301 = 90601 pixels, so the limit of one in 25 allows 3624
    // mismatches, between the expected 1.5% and the fifth that a wrong turn gives.
    int mismatched = 0, compared = 0;
    for (int v = -150; v <= 150; ++v)
        for (int u = -150; u <= 150; ++u, ++compared)
            if (!matches_turned(u, v)) ++mismatched;
    // Smoothing at the sharp wing tips differs by angle (about 1.5% of pixels); a wrong turn
    // mismatches about a fifth of them.
    EXPECT_LT(mismatched, compared / 25);
    // The nose (32 units ahead) reaches further out than the wing tips (26 behind).
    const Rect2 right_ink = right.ink_bounds(AROUND_CENTRE);
    const Rect2 down_ink = down.ink_bounds(AROUND_CENTRE);
    // At scale 4 the nose reaches 32 x 4 = 128 and the tips 26 x 4 = 104. The difference of 24
    // leaves room for smoothing around the margin of 12. This would catch a hull drawn back to
    // front.
    EXPECT_GT(right_ink.end().x - 640, 640 - right_ink.x + 12);
    EXPECT_GT(down_ink.end().y - 360, 360 - down_ink.y + 12);
}

TEST(ShipArt, FlameShowsOnlyWithPowerAndGrowsWithIt) {
    const auto flame_ink = [](double power) {
        return render([power](Canvas& c) {
                   ShipArt::draw_flame(c, CENTRE, {1, 0}, 3, power, 0.0);
               })
            .ink_bounds(AROUND_CENTRE, 30);
    };
    // With nothing drawn the ink bounds have no width, and negative power counts as none.
    EXPECT_EQ(flame_ink(0).w, 0);
    EXPECT_EQ(flame_ink(-1).w, 0);
    const Rect2 small = flame_ink(0.15);
    const Rect2 large = flame_ink(1.35);
    EXPECT_GT(small.w, 0);
    EXPECT_GT(large.w, small.w + 40);
    // The limit is 640 - 51 + 2 = 591, which keeps the flame off the hull apart from 2 pixels of
    // smoothing.
    EXPECT_LT(large.end().x, CENTRE.x - 17 * 3 + 2);  // behind the nozzle, 17 units back
}

// == Body models, attachments and trails ==

TEST(ShipModels, EveryModelHasItsOwnShapeAndUnknownDrawsTheRunner) {
    std::set<std::uint64_t> hashes;
    for (const ModelEntry& model : CosmeticCatalog::MODELS)
        hashes.insert(picture_hash([&](Canvas& c) {
            ModelBodyArt::draw(c, CENTRE, Vec2{1, 0.4}.normalized(), 3, TEAL, model.id);
        }));
    // Two models that looked alike would share a hash and leave the set smaller than the table.
    EXPECT_EQ(hashes.size(), CosmeticCatalog::MODELS.size());
    const auto model = [](std::string_view id) {
        return picture_hash([&](Canvas& c) { ModelBodyArt::draw(c, CENTRE, {1, 0}, 3, TEAL, id); });
    };
    EXPECT_EQ(model("no_such_model"), model("runner"));
}

TEST(ShipCosmetics, EveryHaloDrawsItsOwnOrnamentAndNoneDrawsNothing) {
    const auto halo = [](std::string_view id) {
        return picture_hash([&](Canvas& c) {
            ShipCosmetics::attachment(c, CENTRE, 3, {1, 0}, id, TEAL, 0.7);
        });
    };
    // An untouched canvas is the reference for "draws nothing". It needs the same region as the
    // halos, which picture_hash ensures.
    const std::uint64_t blank = picture_hash([](Canvas&) {});
    EXPECT_EQ(halo("none"), blank);
    EXPECT_EQ(halo("no_such_halo"), blank);
    std::set<std::uint64_t> hashes;
    for (const CatalogEntry& entry : CosmeticCatalog::CATALOG)
        if (entry.kind == "halo") hashes.insert(halo(entry.id));
    EXPECT_EQ(hashes.size(), 9u);
    EXPECT_EQ(hashes.count(blank), 0u);
}

TEST(ShipCosmetics, RotatingHalosFollowTheClock) {
    const auto halo_at = [](double t) {
        return picture_hash([t](Canvas& c) {
            ShipCosmetics::attachment(c, CENTRE, 3, {1, 0}, "scanner", TEAL, t);
        });
    };
    EXPECT_NE(halo_at(0), halo_at(1));
    // The same clock value has to give the same picture, so the rotation may depend on the time
    // passed in and not on earlier calls.
    EXPECT_EQ(halo_at(1), halo_at(1));
}

TEST(ShipCosmetics, RearAnchorSitsBehindTheHull) {
    // The heading has length 3, yet the anchor sits 41 back and not 123, so its length must not
    // matter.
    expect_near(ShipCosmetics::rear_anchor({100, 100}, {3, 0}, "phoenix"), {100 - 41, 100}, "phoenix");
    // At scale 2 the distance doubles, from 52 to 104, and heading up puts the anchor below the
    // ship.
    expect_near(ShipCosmetics::rear_anchor({100, 100}, {0, -2}, "vengeance", 2), {100, 100 + 104},
                "vengeance");
    expect_near(ShipCosmetics::rear_anchor({0, 0}, {1, 0}, "no_such_ship"), {-41, 0}, "unknown");
}

TEST(ShipCosmetics, RearEchoesKeepOnlyPointsBehindTheAnchorInOrder) {
    // One point lies clearly ahead at x = 10 and is dropped. The one at 0.005 is ahead by a hair
    // and is kept, so the cut has a small tolerance and points right at the anchor do not flicker.
    const std::vector<TrailPoint> points = {
        {{-30, 5}, 0.3}, {{10, 0}, 0.2}, {{0.005, 0}, 0.1}, {{-1, -9}, 0}};
    const std::vector<TrailPoint> behind = ShipCosmetics::rear_echoes(points, {0, 0}, {1, 0});
    // Has to stop the test on a wrong count, because the lines below index three elements.
    ASSERT_EQ(behind.size(), 3u);
    EXPECT_EQ(behind[0].pos, (Vec2{-30, 5}));
    EXPECT_EQ(behind[1].pos, (Vec2{0.005, 0}));
    EXPECT_EQ(behind[2].pos, (Vec2{-1, -9}));
}

TEST(ShipCosmetics, EveryTrailStyleLooksDifferentAndUnknownDrawsSquares) {
    std::vector<TrailPoint> points;
    // Eight points run left to right and end at the centre, oldest first: the ages fall from 0.6
    // to 0.6 - 0.49 = 0.11.
    for (int i = 0; i < 8; ++i)
        points.push_back({CENTRE + Vec2{-140.0 + 20 * i, 10 * std::sin(i)}, 0.6 - 0.07 * i});
    const auto trail = [&](std::string_view style) {
        return picture_hash([&](Canvas& c) { ShipCosmetics::trail(c, points, style, TEAL, 2.0); });
    };
    EXPECT_EQ(trail("none"), picture_hash([](Canvas&) {}));
    std::set<std::uint64_t> hashes;
    for (const CatalogEntry& entry : CosmeticCatalog::CATALOG)
        if (entry.kind == "trail") hashes.insert(trail(entry.id));
    EXPECT_EQ(hashes.size(), 9u);
    EXPECT_EQ(trail("no_such_trail"), trail("spark"));
}

TEST(ShipCosmetics, OldTrailPointsFadeOut) {
    const auto square_at_age = [](double age) {
        const std::vector<TrailPoint> one = {{CENTRE, age}};
        // Draws a single point on the centre and reads that pixel, so its distance from the
        // background measures how strongly the point still shows.
        return render([&](Canvas& c) { ShipCosmetics::trail(c, one, "spark", TEAL, 0); }).at(640, 360);
    };
    const std::uint32_t background = art_canvas::BACKGROUND.to_rgba32();
    EXPECT_GT(Picture::distance(square_at_age(0), background),
              Picture::distance(square_at_age(0.5), background));
    // Exactly at the end of its life a point leaves no trace, so removing it from the list a
    // moment later causes no visible jump.
    EXPECT_EQ(square_at_age(ShipCosmetics::TRAIL_LIFETIME), background);
}

// == The game object's figure and trail ==

class ShipFigure : public GameFixture {
protected:
    // A negative engine power means that none is given, and the drawing then works it out from the
    // game's state. Zero or more is used as it stands.
    std::uint64_t figure(Vec2 d = {1, 0}, double engine_power = -1) {
        return picture_hash(
            [&](Canvas& c) { game().ship_drawing->draw_agent(c, CENTRE, d, 3, TEAL, "", engine_power); });
    }
};

TEST_F(ShipFigure, HomeShowsTheHangarShipWithoutFlame) {
    Main& g = game();
    g.state = Screen::menu;
    // On the menu the hull comes from the hangar, while in play it comes from the run's loadout,
    // so each test sets the source that fits its screen.
    g.hangar->ship = "phoenix";
    const std::uint64_t phoenix = figure();
    g.hangar->ship = "goliath";
    EXPECT_NE(figure(), phoenix);
    g.ship.visual_move = {300, 0};
    const std::uint64_t moving = figure();
    g.ship.visual_move = {};
    EXPECT_EQ(figure(), moving);             // no stride, no flame in a preview
    EXPECT_NE(figure({1, 0}, 1.0), moving);  // a given engine power still shows
}

TEST_F(ShipFigure, InPlayTheRunShipAndItsFlameShow) {
    Main& g = game();
    g.state = Screen::playing;
    g.run.run_loadout.set("ship", Value("radavu"));
    // Standing still keeps the flame out of both pictures, so the hull alone accounts for the
    // difference.
    g.ship.visual_move = {};
    const std::uint64_t standing = figure();
    g.run.run_loadout.set("ship", Value("vadovu"));
    EXPECT_NE(figure(), standing);
    g.ship.visual_move = {300, 0};
    // Both pictures share hull and velocity and differ only in engine power, so any difference is
    // the flame.
    EXPECT_NE(figure(), figure({1, 0}, 0));  // the flame, taken from the last step
}

TEST_F(ShipFigure, WeaponAccentFollowsTheRunWeapon) {
    Main& g = game();
    g.state = Screen::playing;
    std::set<std::uint64_t> hashes;
    for (const char* weapon : {"sidearm", "scatter", "rail", "carbine"}) {
        g.run.run_weapon = weapon;
        hashes.insert(figure());
    }
    // One plain look for the sidearm plus three accents of their own. The viper below then matches
    // the plain one.
    EXPECT_EQ(hashes.size(), 4u);
    g.run.run_weapon = "viper";
    const std::uint64_t viper = figure();
    g.run.run_weapon = "sidearm";
    EXPECT_EQ(figure(), viper);  // weapons without an accent look alike
}

TEST_F(ShipFigure, AttachmentUsesTheEquippedHaloAndFacing) {
    Main& g = game();
    const auto attachment = [&](Vec2 direction) {
        return picture_hash([&](Canvas& c) { g.ship_drawing->draw_attachment(c, CENTRE, 3, direction); });
    };
    g.cosmetics->equipped["halo"] = "none";
    EXPECT_EQ(attachment({}), picture_hash([](Canvas&) {}));
    g.cosmetics->equipped["halo"] = "wings";
    g.ship.facing = {0, 1};
    // A zero direction falls back to the ship's facing, here straight down. The line after it
    // makes sure that the attachment turns at all.
    EXPECT_EQ(attachment({}), attachment({0, 1}));
    EXPECT_NE(attachment({}), attachment({1, 0}));
}

class ShipTrail : public GameFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, because everything after it changes the game that it
        // provides.
        GameFixture::SetUp();
        Main& g = game();
        g.cosmetics->equipped["trail"] = "comet";
        g.run.run_loadout.set("ship", Value("phoenix"));
        g.world.cosmetic_trail.clear();
        // With the timer at zero the first moving tick may leave a point at once, which the tests
        // count on.
        g.world.trail_timer = 0;
        g.ship.facing = {1, 0};
        g.ship.player = {700, 360};
    }
    // One tick of play moving the ship at that velocity.
    void tick(Vec2 velocity, double dt = 1.0 / 60) {
        Main& g = game();
        g.ship.visual_move = velocity;
        // The ship moves before the trail is updated, so a new point belongs to the new position.
        // Swapping the two would leave it one step behind the anchor that the tests compute.
        g.ship.player += velocity * dt;
        g.ship_drawing->update_trail(dt);
    }
};

TEST_F(ShipTrail, MovingShipLeavesSpacedPointsUpToTheLimit) {
    Main& g = game();
    tick({240, 0});
    ASSERT_EQ(g.world.cosmetic_trail.size(), 1u);
    EXPECT_EQ(g.world.cosmetic_trail[0].pos,
              ShipCosmetics::rear_anchor(g.ship.player, g.ship.facing, "phoenix"));
    tick({240, 0});  // 1/60 s later: the interval of 0.03 s has not passed
    EXPECT_EQ(g.world.cosmetic_trail.size(), 1u);
    // Two ticks after the first point 2/60 = 0.033 s have passed, more than the interval, so a
    // second point is due.
    tick({240, 0});
    EXPECT_EQ(g.world.cosmetic_trail.size(), 2u);
    // At 0.031 s a tick every tick is past the interval and leaves a point, 240 x 0.031 = 7.44
    // further on. Points live for at least 0.633 s, about 20 ticks, which is where the lower bound
    // below comes from.
    for (int i = 0; i < 200; ++i) tick({240, 0}, 0.031);
    EXPECT_LE(g.world.cosmetic_trail.size(), ShipCosmetics::TRAIL_LIMIT);
    EXPECT_GE(g.world.cosmetic_trail.size(), 20u);
    for (std::size_t i = 1; i < g.world.cosmetic_trail.size(); ++i)
        EXPECT_LT(g.world.cosmetic_trail[i - 1].pos.x, g.world.cosmetic_trail[i].pos.x);  // oldest first
}

TEST_F(ShipTrail, StandingShipAddsNothingAndOldPointsExpire) {
    Main& g = game();
    for (int i = 0; i < 30; ++i) tick({});
    // Thirty ticks are far more than one interval, so the missing points are due to standing still
    // and not to the timer.
    EXPECT_TRUE(g.world.cosmetic_trail.empty());
    tick({240, 0});
    ASSERT_EQ(g.world.cosmetic_trail.size(), 1u);
    for (int i = 0; i < 38; ++i) tick({});  // 0.633 s
    EXPECT_EQ(g.world.cosmetic_trail.size(), 1u);
    // Two more ticks bring the age to 40/60 = 0.667 s, past the lifetime. Standing still keeps new
    // points from hiding that the old one has gone.
    tick({});
    tick({});
    EXPECT_TRUE(g.world.cosmetic_trail.empty());
}

TEST_F(ShipTrail, TurningAroundDropsThePointsNowAhead) {
    Main& g = game();
    for (int i = 0; i < 10; ++i) tick({240, 0}, 0.031);
    // Makes sure that there is a trail to lose, or the empty list below would prove nothing.
    ASSERT_GE(g.world.cosmetic_trail.size(), 5u);
    g.ship.facing = {-1, 0};
    // The step is too short for any point to expire and the ship stands still, so the turn alone
    // empties the list: the anchor swings from 41 left of the ship to 41 right, and every point is
    // now ahead of it.
    tick({}, 0.001);
    EXPECT_TRUE(g.world.cosmetic_trail.empty());
}

TEST_F(ShipTrail, NoneEmptiesTheTrailOnTheNextTick) {
    Main& g = game();
    for (int i = 0; i < 5; ++i) tick({240, 0}, 0.031);
    ASSERT_FALSE(g.world.cosmetic_trail.empty());
    g.cosmetics->equipped["trail"] = "none";
    // The ship is still moving and a point would be due, so this shows that "none" stops new
    // points as well as clearing old ones.
    tick({240, 0});
    EXPECT_TRUE(g.world.cosmetic_trail.empty());
}

TEST_F(ShipTrail, DrawnTrailSkipsPointsAheadOfTheShip) {
    Main& g = game();
    for (int i = 0; i < 8; ++i) tick({240, 0}, 0.031);
    const auto drawn = [&] { return picture_hash([&](Canvas& c) { g.ship_drawing->draw_trail(c); }); };
    const std::uint64_t before = drawn();
    // The trail must be visible first, so that the blank picture after the turn means something.
    EXPECT_NE(before, picture_hash([](Canvas&) {}));
    g.ship.facing = {-1, 0};  // every point now lies ahead; the list is not updated yet
    // No tick runs in between, so the stored points are still there. The drawing has to leave out
    // those ahead by itself and not rely on update_trail.
    EXPECT_EQ(drawn(), picture_hash([](Canvas&) {}));
}

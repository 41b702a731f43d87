// Where the run's screens put things: the offer cards, the HUD's rows and buttons, the pilot
// plates at the arena's walls, and the small rules of the HUD's texts and lights.

#include <string>
#include <vector>

#include "core/main.hpp"
#include "platform/screen_text.hpp"
#include "presentation/hud.hpp"
#include "presentation/pilot_plates.hpp"
#include "presentation/run_screens.hpp"
#include "presentation/screen_table.hpp"
#include "presentation/ship_art.hpp"
#include "presentation/tactical_feedback.hpp"
#include "screens_fixture.hpp"
#include "world/upgrades.hpp"

namespace {
using ScreenLayout = ScreensFixture;

// Edges are computed here as position plus size, so two rectangles that merely touch share the
// same value.
double right(const Rect2& r) { return r.x + r.w; }
double bottom(const Rect2& r) { return r.y + r.h; }

// The cards are centred as a group. Three take 3 * 300 + 2 * 20 = 940 units, which around x = 640
// start at 170; each further card starts 320 later.
TEST_F(ScreenLayout, OfferCardsAreCentredThreeHundredWideWithTwentyPixelGaps) {
    struct Case {
        std::vector<int> offers;
        std::vector<double> lefts;
    };
    // Two cards span 620 and start at 640 - 310 = 330; a single card starts at 640 - 150 = 490.
    const Case cases[] = {{{2, 1, 0}, {170, 490, 810}}, {{2}, {490}}, {{2, 1}, {330, 650}}};
    Main& g = game();
    for (const Case& c : cases) {
        // The offers are set before any area is asked for, because the same card index lands
        // elsewhere when the number of offers changes.
        g.run.offers = c.offers;
        for (std::size_t i = 0; i < c.lefts.size(); ++i) {
            EXPECT_EQ(RunScreens::card(static_cast<int>(i)).area(g.screens->run_screens()),
                      (Rect2{c.lefts[i], 285, 300, 280}))
                << c.offers.size() << " offers, card " << i;
        }
    }
}

TEST_F(ScreenLayout, UpgradeFooterButtonsShareTheirRowBelowTheRecapLine) {
    const Rect2 footer[] = {RunScreens::upgrade(RunScreens::UpgradeId::later).rect,
                            RunScreens::upgrade(RunScreens::UpgradeId::reroll).rect,
                            RunScreens::upgrade(RunScreens::UpgradeId::extract).rect};
    // A full row of three offers is in place, since the card area checked at the end depends on
    // the run's offers.
    game().run.offers = {Upgrades::FIELD_REPAIR, Upgrades::HEAVY_ROUNDS, Upgrades::OVERCLOCK};
    constexpr double RECAP_BASELINE = 587;
    for (const Rect2& button : footer) {
        EXPECT_GE(button.y, 618);
        EXPECT_LE(bottom(button), 680);
        EXPECT_GT(button.y, RECAP_BASELINE);
        EXPECT_TRUE((Rect2{0, 0, Main::W, Main::H}).encloses(button));
    }
    // Starting b at a + 1 compares each pair once and never a button with itself.
    for (std::size_t a = 0; a < 3; ++a)
        for (std::size_t b = a + 1; b < 3; ++b)
            EXPECT_FALSE(footer[a].intersects(footer[b])) << a << " and " << b;
    // Text rises above its baseline, so the cards must end more than 16 units over it. They end at
    // 285 + 280 = 565, under the limit of 571.
    EXPECT_LT(bottom(RunScreens::card(0).area(game().screens->run_screens())), RECAP_BASELINE - 16);
}

// Both rows are checked the same way: first against the bands above and below them, then pair by
// pair for overlap.
TEST_F(ScreenLayout, HudRowsNeitherOverlapNorReachIntoTheArena) {
    const Rect2 top_row[] = {Hud::MINIMAP, TacticalFeedback::SCANNER, Hud::HULL_PANEL,
                             Hud::control(Hud::Id::upgrades).rect};
    for (std::size_t a = 0; a < std::size(top_row); ++a) {
        // The top row must leave a gap under the top bar, but its lower edge may touch the arena,
        // hence a strict comparison here and a loose one below.
        EXPECT_GT(top_row[a].y, bottom(Hud::TOP_BAR)) << a;
        EXPECT_LE(bottom(top_row[a]), Main::ARENA.y) << a;
        for (std::size_t b = a + 1; b < std::size(top_row); ++b)
            EXPECT_FALSE(top_row[a].intersects(top_row[b])) << a << " and " << b;
    }
    EXPECT_GT(Hud::control(Hud::Id::upgrades).rect.x, 1000);
    const Rect2 footer[] = {Hud::SUPPLY_PANEL, Hud::PILOT_PANEL, Hud::COOLDOWN_PANEL};
    for (std::size_t a = 0; a < std::size(footer); ++a) {
        // The footer panels may start exactly at the arena's lower edge and end exactly at the
        // window's.
        EXPECT_GE(footer[a].y, bottom(Main::ARENA)) << a;
        EXPECT_LE(bottom(footer[a]), Main::H) << a;
        for (std::size_t b = a + 1; b < std::size(footer); ++b)
            EXPECT_FALSE(footer[a].intersects(footer[b])) << a << " and " << b;
    }
}

// The two buttons share one row with the hint under it. The recap band must keep clear of both,
// and of the upgrades button too, which belongs to the top row.
TEST_F(ScreenLayout, LevelClearRowSitsBetweenTheRecapBandAndTheFooter) {
    const Rect2& next = Hud::control(Hud::Id::next_sector).rect;
    const Rect2& bank = Hud::control(Hud::Id::extract).rect;
    EXPECT_EQ(next.y, bank.y);
    EXPECT_EQ(bank.x, right(next) + 40);
    EXPECT_LE(right(bank), Main::W);
    for (const Rect2& covered : {next, bank, Hud::CLEAR_HINT, Hud::control(Hud::Id::upgrades).rect})
        EXPECT_FALSE(Hud::CLEAR_RECAP.intersects(covered));
    EXPECT_GE(Hud::CLEAR_HINT.y, bottom(next));
    EXPECT_LT(bottom(Hud::CLEAR_HINT), Hud::COOLDOWN_PANEL.y);
}

// Each hull is tried at the four corners and the centre. A plate that would stick out past a wall
// has to be moved back inside, whatever the hull.
TEST_F(ScreenLayout, PilotPlatesStayInsideTheArenaAtEveryWall) {
    Main& g = game();
    const Rect2& arena = Main::ARENA;
    const std::string long_name = "Long Pilot Username";
    const Vec2 corners[] = {
        arena.position(), {right(arena), arena.y}, {arena.x, bottom(arena)}, arena.end(), arena.center()};
    Canvas& canvas = art_canvas::display().begin_frame(art_canvas::BACKGROUND);
    for (const ShipArt::Hull& hull : ShipArt::hulls()) {
        // The hull comes from the run's loadout, so it is set before the plates are built; they
        // are built anew from the run for each question.
        g.run.run_loadout.set("ship", Value(std::string(hull.id)));
        for (const Vec2 corner : corners) {
            // A ship's body keeps 40 units inside the arena; also try one pressed right into the wall.
            for (const double inset : {0.0, 40.0}) {
                // Shrinking the arena by the inset and clamping the corner to it gives the ship's
                // place: inset 0 leaves it on the wall, 40 moves it 40 units inwards on both axes.
                // The centre stays put either way.
                const Vec2 ship = arena.grown(-inset).clamp_point(corner);
                const Rect2 health = PilotPlates(g.run).health_rect(ship);
                // The health plate needs one more unit free on each side, so touching the wall is
                // not enough for it.
                EXPECT_TRUE(arena.encloses(health.grown(1))) << hull.id << " at " << ship.x << "," << ship.y;
                const Rect2 name = PilotPlates(g.run).identity_rect(canvas, ship, long_name);
                EXPECT_TRUE(arena.encloses(name)) << hull.id << " at " << ship.x << "," << ship.y;
            }
        }
        // Near the lower right corner there is little room under the ship, so the name's top edge
        // must lie above the ship's own position.
        const Vec2 low = arena.end() - Vec2{40, 40};
        EXPECT_LT(PilotPlates(g.run).identity_rect(canvas, low, long_name).y, low.y)
            << hull.id << ": the name moves above";
    }
    art_canvas::display().end_frame();
}

// Only 1 takes the singular; 0 is plural. Clocks drop the fraction (59.9 gives 59), treat negative
// times as zero, and let minutes run past 59 instead of starting hours.
TEST(ScreenTexts, CountsAndClocks) {
    EXPECT_EQ(Hud::saved_count_text(1), "1 SAVED UPGRADE");
    EXPECT_EQ(Hud::saved_count_text(2), "2 SAVED UPGRADES");
    EXPECT_EQ(Hud::saved_count_text(0), "0 SAVED UPGRADES");
    EXPECT_EQ(ScreenText::clock(125), "02:05");
    EXPECT_EQ(ScreenText::clock(59.9), "00:59");
    EXPECT_EQ(ScreenText::clock(-3), "00:00");
    EXPECT_EQ(ScreenText::clock(3600), "60:00");
}

TEST_F(ScreenLayout, ShieldStatusCountsDownThenRecharges) {
    struct Case {
        double shield, max_shield, delay;
        const char* text;
    };
    // Fullness is decided before the delay: a full shield shows nothing though 2 seconds remain.
    // 49.995 is 0.005 short of 50 and counts as full.
    const Case cases[] = {
        {0, 0, 2, ""},                    // no shield at all
        {50, 50, 2, ""},                  // full
        {49.995, 50, 2, ""},              // full within a hundredth
        {20, 50, 3, "RECHARGE IN 3.0s"},  // just hit
        {20, 50, 0, "RECHARGING"},
    };
    Main& g = game();
    for (const Case& c : cases) {
        g.ship.shield = c.shield;
        g.ship.max_shield = c.max_shield;
        g.ship.shield_delay = c.delay;
        EXPECT_EQ(TacticalFeedback::shield_status(g.ship), c.text) << c.shield << " of " << c.max_shield;
    }
}

TEST(UpgradeBeacon, RedLeadsForSixTenthsThenBlue) {
    const Color red = Color::hex("ff405d"), blue = Color::hex("398dff");
    struct Case {
        double time;
        Color first;
    };
    // 2.5 is 0.1 into the third cycle, hence red. Negative time wraps backwards: -0.3 equals 0.9
    // within the cycle, hence blue.
    const Case cases[] = {{0, red},   {0.59, red}, {0.6, blue}, {1.19, blue},
                          {1.2, red}, {2.5, red},  {-0.3, blue}};
    for (const Case& c : cases) {
        const auto [first, second] = Hud::upgrade_lights(c.time);
        EXPECT_EQ(first, c.first) << c.time;
        EXPECT_EQ(second, c.first == red ? blue : red) << c.time;
    }
}

// Each enemy but the first fails a single condition, so a wrong answer points at the rule that
// broke.
TEST_F(ScreenLayout, TrackedTargetNeedsSightAndRange) {
    Main& g = game();
    g.start_run(74192);
    g.world.enemies.clear();
    // The wall covers x 400 to 440 and y 420 to 540. The line from the ship to (600, 480) passes x
    // = 400 at y = 430 and is blocked, although that enemy is only about 412 away.
    g.world.walls = {{400, 420, 40, 120}};
    g.ship.player = {200, 380};
    const RecordId in_view = g.spawn_enemy(EnemyKind::chaser, {300, 250}).id;
    const RecordId behind_cover = g.spawn_enemy(EnemyKind::chaser, {600, 480}).id;
    const RecordId far_away = g.spawn_enemy(EnemyKind::chaser, {880, 160}).id;  // 714 away, in clear sight
    // The dead and the friendly enemy both stand in clear sight within 160 units, so only their
    // hit points or their mark can hide them.
    Enemy& dead = g.spawn_enemy(EnemyKind::chaser, {300, 500});
    dead.hp = 0;
    // The id is copied out before the next spawn, so nothing here relies on the reference
    // outliving it.
    const RecordId dead_id = dead.id;
    Enemy& friendly = g.spawn_enemy(EnemyKind::chaser, {250, 500});
    friendly.extra.set("friendly", Value(true));
    const RecordId friendly_id = friendly.id;
    struct Case {
        const char* label;
        std::optional<RecordId> tracked;
        bool shown;
    };
    const Case cases[] = {{"in clear view", in_view, true},        {"behind cover", behind_cover, false},
                          {"beyond 650", far_away, false},         {"destroyed", dead_id, false},
                          {"marked friendly", friendly_id, false}, {"nothing tracked", std::nullopt, false}};
    for (const Case& c : cases) {
        const Enemy* target = TacticalFeedback::target_of(g.world, c.tracked, g.ship.player);
        EXPECT_EQ(target != nullptr, c.shown) << c.label;
        if (target) {
            EXPECT_EQ(target->id, *c.tracked) << c.label;
        }
    }
}

// The map is drawn 5 units inside its frame. Two opposite corners and the centre together pin down
// both the scale and the offset on each axis.
TEST(Minimap, ArenaCornersMapOntoTheInnerCorners) {
    const Rect2 inner = Hud::MINIMAP.grown(-5);
    EXPECT_EQ(TacticalFeedback::radar_point(inner, Main::ARENA.position()), inner.position());
    EXPECT_EQ(TacticalFeedback::radar_point(inner, Main::ARENA.end()), inner.end());
    EXPECT_EQ(TacticalFeedback::radar_point(inner, Main::ARENA.center()), inner.center());
}
}  // namespace

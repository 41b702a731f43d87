// Moving cover: the movers of each room, slider boxes, gate cycles, pushes and burns, and
// the check of machinery state read from checkpoints.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "enemies_fixture.hpp"
#include "fixtures/record_edits.hpp"
#include "world/arena_bodies.hpp"
#include "world/machinery.hpp"

namespace {
// Gives one letter per mover in list order, so a room's whole set compares as a short text: two
// sliders and a gate read "SSG".
std::string kinds_of(const std::vector<ArenaMover>& movers) {
    std::string kinds;
    for (const ArenaMover& m : movers) kinds += m.kind == MoverKind::slider ? 'S' : 'G';
    return kinds;
}

// The record builders below give a state that the validator accepts. The refusal cases change one
// thing in it, so each refusal can be traced to that change.
Value slider_record() {
    return Value(Value::Dictionary{{"kind", Value("slider")},
                                   {"base", Value(Rect2{620, 260, 76, 40})},
                                   {"travel", Value(Vec2{185, 0})},
                                   {"period", Value(12.0)},
                                   {"phase", Value(1.6)}});
}

// Period and phase are whole numbers here and reals in the slider, so the accepted state covers
// both forms of number.
Value gate_record() {
    return Value(Value::Dictionary{{"kind", Value("gate")},
                                   {"pos", Value(Vec2{760, 330})},
                                   {"end", Value(Vec2{1080, 330})},
                                   {"period", Value(7)},
                                   {"phase", Value(0)}});
}

Value state_record() {
    return Value(Value::Dictionary{{"arena_clock", Value(3.0)},
                                   {"base_walls", Value(Value::Array{Value(Rect2{430, 260, 100, 60})})},
                                   {"arena_movers", Value(Value::Array{slider_record(), gate_record()})}});
}

// Replaces the mover list with the single given mover, so no other mover can be the cause of a
// refusal.
Value with_mover(const Value& mover) {
    return with(state_record(), "arena_movers", Value(Value::Array{mover}));
}
}  // namespace

class MovingCover : public EnemiesFixture {
protected:
    // Sets the static cover before configuring, because configure reads walls as the static boxes
    // and then appends the slider boxes. With no cover given, walls holds slider boxes alone.
    // Every call reworks the same world, so movers referred to from an earlier call no longer
    // count.
    Main& room(int number, std::vector<Rect2> cover = {}) {
        Main& g = game();
        g.run.room = number;
        g.world.walls = std::move(cover);
        Machinery::configure(g.world, g.run, g.boss_level());
        return g;
    }

    // Hurt by an advance of dt from the clock, with the ship where it stands.
    bool burned(double clock, double dt) {
        // Immunity is cleared on each call, so what an earlier call left cannot hide a burn. Hull
        // and shield are added up, so a hit counts whichever of them takes it. With dt 0 the clock
        // stays at the given time and the gate is judged at exactly that moment.
        Main& g = game();
        g.run.arena_clock = clock;
        g.ship.invulnerable = 0.0;
        const double before = g.ship.hull + g.ship.shield;
        StepContext context = g.step_context();
        Machinery::advance(g.world, g.run, g.ship, dt, context);
        return g.ship.hull + g.ship.shield < before;
    }
};

TEST_F(MovingCover, EachRoomGetsItsMovers) {
    // Room 6 has no movers while rooms 12 and 18 have the full four, so an empty room is not
    // simply every sixth one.
    const std::pair<int, const char*> cases[] = {{1, ""},      {2, "S"},    {3, "SG"},  {4, "SSG"},
                                                 {5, "SSG"},   {6, ""},     {9, "SSG"}, {10, "SSGG"},
                                                 {12, "SSGG"}, {18, "SSGG"}};
    for (const auto& [number, kinds] : cases) {
        SCOPED_TRACE(number);
        EXPECT_EQ(kinds_of(room(number).world.arena_movers), kinds);
    }
}

TEST_F(MovingCover, VerticalRoomsSwingTheFirstSliderUpAndDown) {
    // Each line configures its room anew before reading it, so the order of these checks does not
    // matter.
    EXPECT_EQ(room(3).world.arena_movers[0].travel, (Vec2{0, 150}));
    EXPECT_EQ(room(4).world.arena_movers[0].travel, (Vec2{185, 0}));
    EXPECT_EQ(room(9).world.arena_movers[1].travel, (Vec2{-120, 0}));
    EXPECT_EQ(room(9).world.arena_movers[2].pos, (Vec2{460, 540}));
    EXPECT_DOUBLE_EQ(room(7).world.arena_movers[0].phase, 2.8);
}

TEST_F(MovingCover, ConfigureKeepsTheStaticCoverAndAppendsSliderBoxes) {
    const std::vector<Rect2> cover = {{430, 260, 100, 60}, {760, 460, 100, 60}};
    Main& g = room(4, cover);
    EXPECT_EQ(g.world.base_walls, cover);
    // Two static boxes plus two sliders make four. The room's gate is no solid box and adds
    // nothing to walls, and base_walls keeps the static boxes alone.
    ASSERT_EQ(g.world.walls.size(), 4u);
    EXPECT_EQ(g.world.walls[2], Machinery::slider_rect(g.run, g.world.arena_movers[0]));
    EXPECT_EQ(g.world.walls[3], Machinery::slider_rect(g.run, g.world.arena_movers[1]));
    EXPECT_DOUBLE_EQ(g.run.arena_clock, 0.0);
}

TEST_F(MovingCover, SliderSwingsAlongItsTrack) {
    Main& g = room(2);
    const ArenaMover& slider = g.world.arena_movers[0];
    const double quarter = slider.period / 4.0;
    // A quarter period after the base position the box is a full travel away, 620 + 185 = 805, and
    // after three quarters it is as far on the other side, 620 - 185 = 435.
    const std::pair<double, Vec2> cases[] = {
        {0.0, {620, 260}}, {quarter, {805, 260}}, {3 * quarter, {435, 260}}};
    for (const auto& [since_base, expected] : cases) {
        // The slider's phase is added to the clock, so taking it off here makes since_base count
        // from the base position. The clock may go below zero for this.
        g.run.arena_clock = since_base - slider.phase;
        const Rect2 box = Machinery::slider_rect(g.run, slider);
        EXPECT_NEAR(box.x, expected.x, 1e-9);
        EXPECT_NEAR(box.y, expected.y, 1e-9);
        EXPECT_EQ(box.size(), (Vec2{76, 40}));
    }
}

TEST_F(MovingCover, HalfASecondMovesTheFirstSlider) {
    Main& g = room(4);
    const Rect2 before = g.world.walls.at(0);  // no static cover: the first slider's box comes first
    Machinery::move_cover(g.world, g.run, 0.5);
    EXPECT_NE(g.world.walls.at(0), before);
    // The box must match the clock after the step. Moving the box before advancing the clock would
    // leave it half a second behind.
    EXPECT_EQ(g.world.walls.at(0), Machinery::slider_rect(g.run, g.world.arena_movers[0]));
    EXPECT_DOUBLE_EQ(g.run.arena_clock, 0.5);
}

TEST_F(MovingCover, NoMoversMeansNoClockAndUntouchedCover) {
    Main& g = room(1, {{430, 260, 100, 60}});
    // Added after configure, so base_walls does not know this box. Rebuilding walls from
    // base_walls would drop it and leave one box instead of two.
    g.world.walls.push_back({10, 10, 20, 20});  // something else set the cover
    StepContext context = g.step_context();
    Machinery::advance(g.world, g.run, g.ship, 1.0, context);
    EXPECT_DOUBLE_EQ(g.run.arena_clock, 0.0);
    EXPECT_EQ(g.world.walls.size(), 2u);
}

TEST_F(MovingCover, GateCyclePhases) {
    Main& g = room(3);
    const ArenaMover& gate = g.world.arena_movers[1];
    // A cycle arms for 1.2 s, is live for 1.0 s and idles for the rest, and each stage begins
    // exactly on its boundary. The last two clocks fall in the second cycle and check the wrap,
    // which holds for a period above 6.3 and up to 7.3 s.
    const std::pair<double, Machinery::GateState> cases[] = {
        {0.0, Machinery::GateState::Arming}, {1.19, Machinery::GateState::Arming},
        {1.2, Machinery::GateState::Live},   {2.19, Machinery::GateState::Live},
        {2.2, Machinery::GateState::Idle},   {7.5, Machinery::GateState::Arming},
        {8.5, Machinery::GateState::Live}};
    for (const auto& [clock, state] : cases) {
        g.run.arena_clock = clock;
        EXPECT_EQ(Machinery::gate_state(Machinery::gate_phase(g.run, gate)), state) << clock;
    }
}

TEST_F(MovingCover, GateBurnsOnlyWhileLiveAndOnlyNearItsSegment) {
    Main& g = room(3);
    const ArenaMover gate = g.world.arena_movers[1];
    g.ship.player = (gate.pos + gate.end) * 0.5;
    // Half a second from clock 0 is still within the 1.2 s of arming, so even a ship on the middle
    // of the gate is unhurt.
    EXPECT_FALSE(burned(0.0, 0.5)) << "arming";
    EXPECT_TRUE(burned(1.3, 0.0)) << "live";
    EXPECT_FALSE(burned(3.0, 0.0)) << "idle";
    // The reach is strict: 20.9 units from the segment burns, exactly 21 does not.
    g.ship.player = (gate.pos + gate.end) * 0.5 + Vec2{0, -20.9};
    EXPECT_TRUE(burned(1.3, 0.0)) << "within 21 of the segment";
    g.ship.player = (gate.pos + gate.end) * 0.5 + Vec2{0, -21};
    EXPECT_FALSE(burned(1.3, 0.0)) << "21 away";
    g.ship.player = (gate.pos + gate.end) * 0.5;
    // move_cover is not given the ship, so it can move boxes but not hurt anyone. The clock is set
    // to the same live moment that burned above, so only the choice of call differs.
    EXPECT_FALSE([&] {
        const double before = g.ship.hull + g.ship.shield;
        g.run.arena_clock = 1.3;
        g.ship.invulnerable = 0.0;
        Machinery::move_cover(g.world, g.run, 0.0);
        return g.ship.hull + g.ship.shield < before;
    }()) << "without authority nothing burns";
}

TEST_F(MovingCover, SliderPushesTheShipAndEnemiesOutOfItsBox) {
    Main& g = room(2);
    const Rect2 box = Machinery::slider_rect(g.run, g.world.arena_movers[0]);
    // Both bodies start inside the box, and the step of 0 s keeps the box where it was measured,
    // so they have to be pushed out even when the slider has not moved.
    g.ship.player = box.center();
    const RecordId id = place(EnemyKind::chaser, box.center() + Vec2{0, 5});
    g.ship.invulnerable = 999.0;
    StepContext context = g.step_context();
    Machinery::advance(g.world, g.run, g.ship, 0.0, context);
    // The ship must end up outside the box widened by 15, while the enemy is judged by its own
    // radius.
    EXPECT_FALSE(box.grown(15).contains(g.ship.player));
    EXPECT_FALSE(ArenaBodies::inside_wall(g.world, enemy(id).pos, ArenaBodies::enemy_radius(enemy(id))));
}

TEST_F(MovingCover, CheckpointStateCheck) {
    EXPECT_TRUE(Machinery::valid_state(state_record()));
    // Clock and movers may both be absent, but static cover may not. The next check shows that it
    // may come under "walls" when "base_walls" is missing.
    EXPECT_TRUE(Machinery::valid_state(without(without(state_record(), "arena_clock"), "arena_movers")));
    EXPECT_TRUE(Machinery::valid_state(
        with(without(state_record(), "base_walls"), "walls", Value(Value::Array{Value(Rect2{1, 2, 3, 4})}))));
    // Every entry in these two lists is fine by itself, so the length is what gets them refused.
    // Five movers is one more than the fullest room in the table above has.
    Value::Array nine_boxes(9, Value(Rect2{430, 260, 100, 60}));
    Value::Array five_movers(5, gate_record());
    // Sizes sit just past a limit where they can: 19 wide, 151 tall, and a travel of {300, 1},
    // which is slightly longer than 300 although neither component is.
    const std::pair<const char*, Value> refused[] = {
        {"not a record", Value(3)},
        {"negative clock", with(state_record(), "arena_clock", Value(-1.0))},
        {"clock not finite", with(state_record(), "arena_clock", Value(NAN))},
        {"clock as text", with(state_record(), "arena_clock", Value("3"))},
        {"clock too large", with(state_record(), "arena_clock", Value(2e12))},
        {"no cover at all", without(state_record(), "base_walls")},
        {"nine static boxes", with(state_record(), "base_walls", Value(nine_boxes))},
        {"a box that is no rectangle",
         with(state_record(), "base_walls", Value(Value::Array{Value(Vec2{1, 2})}))},
        {"five movers", with(state_record(), "arena_movers", Value(five_movers))},
        {"movers not a list", with(state_record(), "arena_movers", Value(Value::Dictionary{}))},
        {"a mover not a record", with_mover(Value(1))},
        {"unknown kind", with_mover(with(gate_record(), "kind", Value("door")))},
        {"period 0", with_mover(with(gate_record(), "period", Value(0)))},
        {"period 21", with_mover(with(gate_record(), "period", Value(21.0)))},
        {"period as text", with_mover(with(gate_record(), "period", Value("7")))},
        {"negative phase", with_mover(with(gate_record(), "phase", Value(-0.5)))},
        {"phase too large", with_mover(with(gate_record(), "phase", Value(1000001.0)))},
        {"gate without end", with_mover(without(gate_record(), "end"))},
        {"gate end as a rectangle", with_mover(with(gate_record(), "end", Value(Rect2{})))},
        {"slider too narrow", with_mover(with(slider_record(), "base", Value(Rect2{620, 260, 19, 40})))},
        {"slider too tall", with_mover(with(slider_record(), "base", Value(Rect2{620, 260, 76, 151})))},
        {"travel too long", with_mover(with(slider_record(), "travel", Value(Vec2{300, 1})))},
        {"slider without travel", with_mover(without(slider_record(), "travel"))},
    };
    for (const auto& [label, record] : refused) EXPECT_FALSE(Machinery::valid_state(record)) << label;
}

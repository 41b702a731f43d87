// The aiming aids: the Auto Aim tracker, its reference nudge and the pad's soft assist.
// Pure rules: no game object needed.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "world/aim_tracker.hpp"

namespace {
constexpr double DEGREE = std::numbers::pi / 180.0;
constexpr double TICK = 1.0 / 60.0;
const Vec2 ORIGIN{0, 0};
const Vec2 RIGHT{1, 0};

// Places a living, hostile target by its angle from RIGHT, so `degrees` is also how far it lies
// off the manual aim. The fields after the position are hull, friendly flag and kind.
AimTarget at(RecordId id, double degrees, double distance = 200.0, int kind = 0) {
    return {id, Vec2::from_angle(degrees * DEGREE) * distance, 1.0, false, kind};
}

// The result is in degrees and signed: 0 means the manual aim was left alone, and the sign tells
// which side it was turned to.
double turn_of(Vec2 aim) { return AimTracker::signed_angle(RIGHT, aim) / DEGREE; }

// Asks the stateless rule, so nothing carries over between calls as it does with a tracker.
double nudge(const std::vector<AimTarget>& targets, const std::vector<Rect2>& cover = {}) {
    return turn_of(AimTracker::direction(ORIGIN, RIGHT, targets, cover));
}

// The turn after each tick of tracking the targets that `targets_at(tick)` gives.
template <class Targets>
std::vector<double> track(AimTracker& tracker, int ticks, Targets targets_at, double dt = TICK) {
    // The manual aim passed in is RIGHT on each tick and not the last result, so a turn that
    // builds up comes from the state inside the tracker. Calling this again with the same tracker
    // carries on from there.
    std::vector<double> turns;
    for (int i = 0; i < ticks; ++i)
        turns.push_back(turn_of(tracker.track(ORIGIN, RIGHT, targets_at(i), {}, dt)));
    return turns;
}

double largest_step(const std::vector<double>& turns) {
    // Starting from 0 makes the first tick's turn count as a step too, so a jump at the moment of
    // acquiring is caught.
    double largest = 0.0, last = 0.0;
    for (const double turn : turns) {
        largest = std::max(largest, std::abs(turn - last));
        last = turn;
    }
    return largest;
}
}  // namespace

// The tracker eases in, under 1 degree on the first tick and under 0.7 per tick, and after about a
// second rests where the stateless nudge puts a target at 10 degrees: 3.2.
TEST(AimTracker, AcquiresGraduallyAndSettlesOnTheNudge) {
    AimTracker tracker;
    const std::vector<double> turns = track(tracker, 61, [](int) { return std::vector{at(1, 10)}; });
    EXPECT_GT(turns.front(), 0.0);
    EXPECT_LT(turns.front(), 1.0);
    EXPECT_LT(largest_step(turns), 0.7);
    EXPECT_NEAR(turns.back() * DEGREE, 3.2 * DEGREE, 0.0001);
    EXPECT_EQ(tracker.tracked, RecordId{1});
}

// Both runs cover one second, in 60 or 30 steps. Agreement to 1e-9 needs easing that depends on
// elapsed time and not on the number of ticks.
TEST(AimTracker, SameAimAtSixtyAndThirtyTicksASecond) {
    AimTracker fine, coarse;
    const auto one_target = [](int) { return std::vector{at(1, 10)}; };
    const double at_60 = track(fine, 60, one_target, 1.0 / 60.0).back();
    const double at_30 = track(coarse, 30, one_target, 1.0 / 30.0).back();
    EXPECT_NEAR(at_60, at_30, 1e-9);
    EXPECT_NEAR(fine.correction, coarse.correction, 1e-12);
}

// A single 0.5 s tick must turn the aim no further than a 0.1 s tick, so a stall in the game
// cannot snap it onto the target.
TEST(AimTracker, LongTicksCountAsATenthOfASecond) {
    AimTracker long_tick, tenth;
    const auto one_target = [](int) { return std::vector{at(1, 10)}; };
    EXPECT_DOUBLE_EQ(track(long_tick, 1, one_target, 0.5).back(), track(tenth, 1, one_target, 0.1).back());
}

// At 4 and -4 degrees the scores tie and list order decides. At 4.3 against -3.9 the rival is
// better by too little to take over; at 12 against -1 it wins and the turn changes sign.
TEST(AimTracker, HoldsItsTargetUntilBeatenByTheMargin) {
    AimTracker tracker;
    track(tracker, 30, [](int) { return std::vector{at(1, 4), at(2, -4)}; });
    EXPECT_EQ(tracker.tracked, RecordId{1}) << "the earlier of two equal targets";
    EXPECT_GT(track(tracker, 1, [](int) { return std::vector{at(1, 4.3), at(2, -3.9)}; }).back(), 0.0);
    EXPECT_EQ(tracker.tracked, RecordId{1});
    const std::vector<double> turns = track(tracker, 60, [](int) {
        return std::vector{at(1, 12), at(2, -1)};
    });
    EXPECT_EQ(tracker.tracked, RecordId{2});
    EXPECT_LT(turns.back(), 0.0);
}

TEST(AimTracker, KeepsATargetOfTheSameKindThatTookTheHeldOnesPlace) {
    AimTracker tracker;
    track(tracker, 30, [](int) { return std::vector{at(1, 5.5), at(2, -6)}; });
    ASSERT_EQ(tracker.tracked, RecordId{1});
    // Record 1 is gone; record 3 of its kind stands 2 units from where it was, and record 2
    // now scores better, though not by the margin.
    track(tracker, 1, [](int) { return std::vector{at(3, 6), at(2, -5)}; });
    EXPECT_EQ(tracker.tracked, RecordId{3});
    // Record 4 is again only half a degree from the held spot, so its kind, 1 instead of 0, is
    // what stops it from taking over.
    track(tracker, 1, [](int) { return std::vector{at(4, 6.5, 200, 1), at(2, -5)}; });
    EXPECT_EQ(tracker.tracked, RecordId{2}) << "another kind is no stand-in";
}

// Losing the target lets the correction shrink gradually, so the turn is smaller than before but
// need not be zero. Reversing the stick drops the rest at once, and the aim comes back exactly as
// given.
TEST(AimTracker, LetsGoWithoutTargetsAndOnASharpManualTurn) {
    AimTracker tracker;
    const double held = track(tracker, 30, [](int) { return std::vector{at(1, 10)}; }).back();
    EXPECT_LT(std::abs(track(tracker, 1, [](int) { return std::vector<AimTarget>{}; }).back()), held);
    EXPECT_FALSE(tracker.tracked);
    EXPECT_EQ(tracker.track(ORIGIN, {-1, 0}, {}, {}, TICK), (Vec2{-1, 0}));
    EXPECT_EQ(tracker.correction, 0.0);
}

TEST(AimTracker, UnusableManualAimIsReturnedAndResets) {
    AimTracker tracker;
    track(tracker, 10, [](int) { return std::vector{at(1, 10)}; });
    // These are a zero aim, one too short to give a direction, and two that are not finite. The
    // target is offered each time, yet must not be acquired.
    const Vec2 unusable[] = {{}, {0.001, 0.001}, {NAN, 1}, {INFINITY, 0}};
    for (const Vec2 aim : unusable) {
        const Vec2 result = tracker.track(ORIGIN, aim, {at(1, 10)}, {}, TICK);
        // NaN never equals itself, so that case is recognised by its x instead of by comparing
        // vectors.
        EXPECT_TRUE(result == aim || (std::isnan(result.x) && std::isnan(aim.x)));
        EXPECT_FALSE(tracker.tracked);
        EXPECT_EQ(tracker.correction, 0.0);
    }
}

TEST(AimTracker, SwayingTargetNeverJerksTheAim) {
    AimTracker tracker;
    const auto swaying = [](int i) { return std::vector{at(1, 8.0 + 3.0 * std::sin(i * 0.2))}; };
    EXPECT_LT(largest_step(track(tracker, 120, swaying)), 0.7);
}

// The stateless nudge would turn further for 16 degrees (4.5, the cap) than for 13 (4.16). The
// tracker must give the opposite order, which takes a fade near the edge of the cone.
TEST(AimTracker, TurnFadesOutTowardTheConeEdge) {
    AimTracker near_edge, inside;
    const double faded = track(near_edge, 120, [](int) { return std::vector{at(1, 16)}; }).back();
    const double full = track(inside, 120, [](int) { return std::vector{at(1, 13)}; }).back();
    EXPECT_GT(faded, 0.0);
    EXPECT_LT(faded, full);
}

// The share is 0.32: 10 degrees gives 3.2, while 17 would give 5.44 and is held at 4.5. At 19 the
// target is outside the cone and there is no turn.
TEST(ReferenceNudge, TurnsByAShareOfTheAngleUpToTheCap) {
    const std::pair<double, double> cases[] = {{10, 3.2}, {17, 4.5}, {19, 0},    {90, 0},
                                               {180, 0},  {0, 0},    {-10, -3.2}};
    for (const auto& [angle, turn] : cases) EXPECT_NEAR(nudge({at(1, angle)}), turn, 1e-9) << angle;
}

TEST(ReferenceNudge, CoverAndScoring) {
    // The cover spans x 70 to 90 and y -20 to 40; the line to the target crosses it at a height of
    // about 12 to 16.
    EXPECT_EQ(nudge({at(1, 10)}, {{70, -20, 20, 60}}), 0.0) << "cover between cancels the turn";
    EXPECT_NEAR(nudge({at(1, 90, 30), at(2, 10)}), 3.2, 1e-9)
        << "a near target outside the cone changes nothing";
    // The sign shows who was chosen: the target at 3 degrees turns the aim positive, the nearer
    // one at -14 would turn it negative.
    EXPECT_GT(nudge({at(1, -14, 30), at(2, 3, 500)}), 0.0)
        << "the narrower angle wins over the shorter distance";
}

TEST(ReferenceNudge, IgnoresUnusableTargets) {
    AimTarget dead = at(1, 10), friendly = at(2, 10);
    dead.hp = 0.0;
    friendly.friendly = true;
    const std::pair<const char*, AimTarget> cases[] = {
        {"dead", dead},
        {"friendly", friendly},
        {"700 units away", at(3, 10, 700)},
        {"10 units away", at(4, 10, 10)},
        {"an infinite coordinate",
         AimTarget::from_value(Value(Value::Dictionary{{"pos", Value(Vec2{INFINITY, 0})}}), 5)},
        {"an empty record", AimTarget::from_value(Value(Value::Dictionary{}), 6)},
        {"a dead record",
         AimTarget::from_value(Value(Value::Dictionary{{"pos", Value(Vec2{200, 35})}, {"hp", Value(0)}}), 7)},
    };
    for (const auto& [label, target] : cases) EXPECT_EQ(nudge({target}), 0.0) << label;
    // A zero manual aim has no direction to turn, so it comes back as zero even with a good
    // target.
    EXPECT_EQ(AimTracker::direction(ORIGIN, {}, {at(1, 10)}, {}), Vec2{});
}

// The pull is angle * strength * 0.38. The target at {300, 45} lies about 8.53 degrees off, so
// strength 0.7 gives about 2.27 degrees and any strength from 1 up gives about 3.24.
TEST(SoftAssist, PullsPartWayTowardTheBestTarget) {
    const auto pull = [](Vec2 target, double strength, const std::vector<Rect2>& cover = {}) {
        return turn_of(AimTracker::assist(ORIGIN, RIGHT, {AimTarget{1, target}}, cover, strength));
    };
    const double full = std::atan2(45.0, 300.0) / DEGREE;
    EXPECT_NEAR(pull({300, 45}, 0.7), full * 0.7 * 0.38, 1e-9);
    EXPECT_NEAR(pull({300, 45}, 5.0), full * 0.38, 1e-9) << "strength is capped at 1";
    EXPECT_EQ(pull({300, 45}, 0.0), 0.0);
    EXPECT_EQ(pull({300, 45}, 0.7, {{100, -100, 40, 200}}), 0.0);
    EXPECT_EQ(pull({800, 0}, 0.7), 0.0);
    EXPECT_EQ(pull({0, 100}, 0.7), 0.0);
}

// This stick vector is about 0.58 long and must come back untouched, not even normalized, although
// the target is one that a full stick is pulled toward.
TEST(SoftAssist, WeakStickIsLeftAlone) {
    const Vec2 weak{0.5, 0.3};
    EXPECT_EQ(AimTracker::assist(ORIGIN, weak, {AimTarget{1, Vec2{300, 45}}}, {}, 0.7), weak);
}

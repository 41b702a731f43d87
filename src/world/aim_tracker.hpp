#pragma once
// The aiming aids that bend a player's aim toward an enemy in front of the ship: the Auto
// Aim tracker, a smoothed nudge that holds one target across ticks, and the pad's soft
// one-tick pull (`assist`). Both share the target scan here. Neither fires, moves or locks
// on: the tracker turns the aim by at most MAX_CORRECTION_DEGREES, only toward targets in
// a narrow forward cone, and always starts again from the player's own manual aim, so the
// nudge cannot add up over time. Sight lines go through `AimAssist::blocked`.

#include <optional>
#include <vector>

#include "world/records.hpp"
#include "platform/geometry.hpp"
#include "platform/value.hpp"

// What the aids see of a target. The id is its identity: a candidate is the held target
// when its id is the held one, never because its content is equal.
struct AimTarget {
    RecordId id = 0;
    std::optional<Vec2> pos;  // absent when the record has no 2D vector `pos`
    double hp = 1.0;          // 0 or less is dead
    bool friendly = false;
    int kind = -1;  // an enemy's EnemyKind as its number, a plain record's "kind"; -1 none

    static AimTarget of(const Enemy& enemy);
    static std::vector<AimTarget> of(const std::vector<Enemy>& enemies);
    // A plain record (a duel opponent): `pos`, and optionally `hp`, `friendly` and `kind`.
    static AimTarget from_value(const Value& record, RecordId id);
};

class AimTracker {
public:
    static constexpr double RANGE = 650.0;        // farthest target, canvas units
    static constexpr double CONE_DEGREES = 18.0;  // half-width of the forward cone
    static constexpr double STRENGTH = 0.32;      // share of the target's angle turned
    static constexpr double MAX_CORRECTION_DEGREES = 4.5;
    static constexpr double RESPONSE = 14.0;       // per second, easing toward a held target's turn
    static constexpr double RELEASE = 20.0;        // per second, easing back to 0 with no target
    static constexpr double SWITCH_MARGIN = 0.04;  // score a new target must win by
    static constexpr double NEAREST = 18.0;        // nearer targets are ignored by both aids
    static constexpr double TRACK_DISTANCE_WEIGHT = 0.00002;  // score per unit of distance
    static constexpr double ASSIST_DISTANCE_WEIGHT = 0.00012;
    static constexpr double ASSIST_PULL = 0.38;         // share of the angle, times strength
    static constexpr double RESET_TURN_DEGREES = 35.0;  // a faster manual turn drops everything
    static constexpr double RETAIN_DISTANCE = 64.0;     // a held target may drift this far a tick
    static constexpr double FADE_FROM_DEGREES = 14.0;   // the turn fades out toward the cone edge
    static constexpr double MAX_STEP_SECONDS = 0.1;
    static constexpr double MIN_AIM_LENGTH_SQUARED = 0.0001;
    static constexpr double MIN_PAD_AIM_LENGTH_SQUARED = 0.5;
    static constexpr double TINY_CORRECTION = 0.000001;  // radians; smaller becomes exactly 0

    // The current signed turn, radians.
    double correction = 0.0;
    // The held target (the HUD's scanner shows it), where it was last chosen, and its kind.
    std::optional<RecordId> tracked;
    Vec2 tracked_position{};
    int tracked_kind = -1;
    // Last tick's manual aim as a unit vector; zero when empty.
    Vec2 previous_manual{};

    void reset();
    // This tick's assisted aim as a unit vector, or the manual aim unchanged when unusable.
    Vec2 track(Vec2 origin, Vec2 manual, const std::vector<AimTarget>& targets,
               const std::vector<Rect2>& cover, double dt);
    // Stateless: what `track` settles to for a still target well inside the cone, without
    // the fade near the cone's edge and without easing.
    static Vec2 direction(Vec2 origin, Vec2 manual, const std::vector<AimTarget>& targets,
                          const std::vector<Rect2>& cover);
    // The pad's soft pull toward the best target, scaled by strength (the options' value
    // `aim_assist`, 0 to 1).
    static Vec2 assist(Vec2 origin, Vec2 direction, const std::vector<AimTarget>& targets,
                       const std::vector<Rect2>& cover, double strength);

    // Signed angle from one direction to another, in (-pi, pi], positive from +x toward +y.
    static double signed_angle(Vec2 from, Vec2 to);

private:
    struct Candidate {
        std::size_t index = 0;
        Vec2 offset{};
        double angle = 0.0;  // signed, from the aim
        double score = 0.0;
    };
    static bool usable_aim(Vec2 origin, Vec2 manual);
    static std::vector<Candidate> tracker_candidates(Vec2 origin, Vec2 forward,
                                                     const std::vector<AimTarget>& targets,
                                                     const std::vector<Rect2>& cover);
    static const Candidate* best_of(const std::vector<Candidate>& candidates);
    const Candidate* retained_of(const std::vector<Candidate>& candidates,
                                 const std::vector<AimTarget>& targets) const;
    double goal_for(const Candidate* selected, const std::vector<AimTarget>& targets);
};

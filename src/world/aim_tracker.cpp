/*
 * Turns a manual aim part of the way toward the best-scored target in front of it. AimTarget first
 * reduces enemies or plain records to the fields the scan reads; in_reach then filters them by
 * distance, cone and cover and scores the survivors, lowest best. The method track adds state to
 * this: it weighs the held target against the best one, derives a goal angle and eases the
 * correction toward it, so it expects one call per tick on the same object. The methods direction
 * and assist work from their arguments alone.
 */
#include "world/aim_tracker.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "world/aim_assist.hpp"

namespace {
constexpr double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Rises from 0 at low to 1 at high with a flat slope at both ends: between 14 and 18, an x of 16
// gives u = 0.5 and a result of 0.5.
double smoothstep(double low, double high, double x) {
    if (x <= low) return 0.0;
    if (x >= high) return 1.0;
    const double u = (x - low) / (high - low);
    return 3.0 * u * u - 2.0 * u * u * u;
}

// Distance from NEAREST to RANGE, inside the forward cone and in sight: the tests both aids
// make. The score weighs the angle against the distance.
struct Reach {
    Vec2 offset;
    double angle;  // signed, from the aim
    double score;
};
// The sight line is tested last because it walks the whole cover list, while the distance and cone
// tests are plain arithmetic.
std::optional<Reach> in_reach(Vec2 origin, Vec2 forward, Vec2 pos, const std::vector<Rect2>& cover,
                              double distance_weight) {
    const Vec2 offset = pos - origin;
    const double distance = offset.length();
    if (distance < AimTracker::NEAREST || distance > AimTracker::RANGE) return std::nullopt;
    const double angle = AimTracker::signed_angle(forward, offset);
    if (std::abs(angle) > radians(AimTracker::CONE_DEGREES)) return std::nullopt;
    if (AimAssist::blocked(origin, pos, cover)) return std::nullopt;
    // Angles are in radians, so distance mostly breaks near ties: at 650 units the tracker's
    // weight adds 0.013 (about 0.7 degrees) and the pad's adds 0.078 (about 4.5 degrees).
    return Reach{offset, angle, std::abs(angle) + distance_weight * distance};
}

double extra_number(const Value& extra, std::string_view key, double fallback) {
    const Value* value = extra.get(key);
    return value && value->is_number() ? value->as_float() : fallback;
}
}  // namespace

// ---- Targets ----

AimTarget AimTarget::of(const Enemy& enemy) {
    const Value* friendly = enemy.extra.get("friendly");
    return {enemy.id, enemy.pos, enemy.hp, friendly && friendly->as_bool(), static_cast<int>(enemy.kind)};
}

std::vector<AimTarget> AimTarget::of(const std::vector<Enemy>& enemies) {
    std::vector<AimTarget> targets;
    targets.reserve(enemies.size());
    for (const Enemy& enemy : enemies) targets.push_back(of(enemy));
    return targets;
}

// Missing or mistyped fields keep usable defaults: without hp the target counts as alive, and
// without a vector pos it stays empty, which makes both scans skip it.
AimTarget AimTarget::from_value(const Value& record, RecordId id) {
    AimTarget target;
    target.id = id;
    const Value* pos = record.get("pos");
    if (pos && pos->is_vec2()) target.pos = pos->as_vec2();
    target.hp = extra_number(record, "hp", 1.0);
    const Value* friendly = record.get("friendly");
    target.friendly = friendly && friendly->as_bool();
    const Value* kind = record.get("kind");
    target.kind = kind && kind->is_int() ? static_cast<int>(kind->as_int()) : -1;
    return target;
}

// ---- Shared ----

double AimTracker::signed_angle(Vec2 from, Vec2 to) {
    // Neither vector needs unit length, since a common scale cancels out in atan2.
    const double angle = std::atan2(from.cross(to), from.dot(to));
    // atan2 gives -pi for a negative zero cross product, so exact opposites are folded onto +pi.
    return angle <= -std::numbers::pi ? std::numbers::pi : angle;
}

// Rejects aims shorter than 0.01, which have no dependable direction to normalize.
bool AimTracker::usable_aim(Vec2 origin, Vec2 manual) {
    return origin.is_finite() && manual.is_finite() && manual.length_squared() >= MIN_AIM_LENGTH_SQUARED;
}

std::vector<AimTracker::Candidate> AimTracker::tracker_candidates(Vec2 origin, Vec2 forward,
                                                                  const std::vector<AimTarget>& targets,
                                                                  const std::vector<Rect2>& cover) {
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const AimTarget& target = targets[i];
        if (!target.pos || !target.pos->is_finite() || target.hp <= 0.0 || target.friendly) continue;
        if (const auto reach = in_reach(origin, forward, *target.pos, cover, TRACK_DISTANCE_WEIGHT))
            candidates.push_back({i, reach->offset, reach->angle, reach->score});
    }
    return candidates;
}

// The lowest score; the earlier target wins ties.
const AimTracker::Candidate* AimTracker::best_of(const std::vector<Candidate>& candidates) {
    // The result points into the caller's vector, so it is valid only while that vector lives
    // unchanged.
    const Candidate* best = nullptr;
    for (const Candidate& candidate : candidates)
        if (!best || candidate.score < best->score) best = &candidate;
    return best;
}

// ---- Tracker ----

void AimTracker::reset() {
    correction = 0.0;
    tracked.reset();
    tracked_position = {};
    tracked_kind = -1;
    previous_manual = {};
}

Vec2 AimTracker::track(Vec2 origin, Vec2 manual, const std::vector<AimTarget>& targets,
                       const std::vector<Rect2>& cover, double dt) {
    if (!usable_aim(origin, manual)) {
        reset();
        return manual;
    }
    const Vec2 forward = manual.normalized();
    // Compares the player's own aims, not the corrected ones. A zero previous aim means there is
    // nothing to compare with, as on the first tick.
    if (previous_manual != Vec2{} &&
        std::abs(signed_angle(previous_manual, forward)) > radians(RESET_TURN_DEGREES))
        reset();
    // Stored after the possible reset, which would otherwise wipe it.
    previous_manual = forward;
    const std::vector<Candidate> candidates = tracker_candidates(origin, forward, targets, cover);
    const Candidate* selected = best_of(candidates);
    const Candidate* retained = retained_of(candidates, targets);
    // Both pointers come from the same candidates, so selected is set whenever retained is. With a
    // held score of 0.10, a rival at 0.07 does not take over (0.10 <= 0.11), but one at 0.05 does
    // (0.10 > 0.09).
    if (retained && retained->score <= selected->score + SWITCH_MARGIN) selected = retained;
    const double goal = goal_for(selected, targets);
    // The easing depends only on elapsed time, so 60 ticks of 1/60 s end where 30 of 1/30 s do.
    const double rate = selected ? RESPONSE : RELEASE;
    // A long stall eases as if 0.1 s had passed, and a negative dt changes nothing.
    const double t = std::clamp(dt, 0.0, MAX_STEP_SECONDS);
    // Closes a share of the remaining gap: at 1/60 s and a rate of 14 that is about 21 percent.
    correction += (goal - correction) * (1.0 - std::exp(-rate * t));
    if (std::abs(correction) < TINY_CORRECTION) correction = 0.0;
    return forward.rotated(correction);
}

// Among candidates of the held target's kind near where it was last chosen, the nearest; the
// held record itself counts as nearer than any other.
const AimTracker::Candidate* AimTracker::retained_of(const std::vector<Candidate>& candidates,
                                                     const std::vector<AimTarget>& targets) const {
    if (!tracked) return nullptr;
    const Candidate* retained = nullptr;
    double nearest = RETAIN_DISTANCE * RETAIN_DISTANCE;
    for (const Candidate& candidate : candidates) {
        const AimTarget& target = targets[candidate.index];
        if (target.kind != tracked_kind) continue;
        // -1 is below any squared distance, so the held id wins even when it has moved more than
        // RETAIN_DISTANCE. Another target of the same kind can take its place within 64 units,
        // which keeps the aim steady when the held one drops out.
        const double d = target.id == *tracked ? -1.0 : (*target.pos - tracked_position).length_squared();
        if (d < nearest) {
            nearest = d;
            retained = &candidate;
        }
    }
    return retained;
}

// Records the choice for the next tick's retained_of and returns the angle to ease toward. Without
// a selection, clearing the id is enough, because retained_of reads the old position and kind only
// while an id is held.
double AimTracker::goal_for(const Candidate* selected, const std::vector<AimTarget>& targets) {
    if (!selected) {
        tracked.reset();
        return 0.0;
    }
    const AimTarget& target = targets[selected->index];
    tracked = target.id;
    tracked_position = *target.pos;
    tracked_kind = target.kind;
    const double edge =
        1.0 - smoothstep(radians(FADE_FROM_DEGREES), radians(CONE_DEGREES), std::abs(selected->angle));
    const double cap = radians(MAX_CORRECTION_DEGREES);
    // The cap comes before the fade. A target at 10 degrees asks for 3.2; one at 16 degrees asks
    // for 5.12, is capped to 4.5 and then halved by the fade to 2.25.
    return std::clamp(selected->angle * STRENGTH, -cap, cap) * edge;
}

Vec2 AimTracker::direction(Vec2 origin, Vec2 manual, const std::vector<AimTarget>& targets,
                           const std::vector<Rect2>& cover) {
    if (!usable_aim(origin, manual)) return manual;
    const Vec2 forward = manual.normalized();
    const std::vector<Candidate> candidates = tracker_candidates(origin, forward, targets, cover);
    const Candidate* best = best_of(candidates);
    if (!best) return forward;
    const double cap = radians(MAX_CORRECTION_DEGREES);
    return forward.rotated(std::clamp(best->angle * STRENGTH, -cap, cap));
}

// ---- Soft pad assist ----

Vec2 AimTracker::assist(Vec2 origin, Vec2 direction, const std::vector<AimTarget>& targets,
                        const std::vector<Rect2>& cover, double strength) {
    // An aim shorter than about 0.71, or a strength of zero, returns the input with its length
    // intact; past this point the result is a unit vector.
    if (strength <= 0.0 || direction.length_squared() < MIN_PAD_AIM_LENGTH_SQUARED) return direction;
    const Vec2 forward = direction.normalized();
    std::optional<Reach> best;
    for (const AimTarget& target : targets) {
        if (!target.pos || target.hp <= 0.0) continue;
        const auto reach = in_reach(origin, forward, *target.pos, cover, ASSIST_DISTANCE_WEIGHT);
        if (reach && (!best || reach->score < best->score)) best = reach;
    }
    if (!best) return forward;
    // At strength 0.5, a target 10 degrees off turns the aim by 1.9 degrees. There is no separate
    // cap: the cone limits the turn to 18 * 0.38, about 6.8 degrees.
    return forward.rotated(best->angle * std::clamp(strength, 0.0, 1.0) * ASSIST_PULL);
}

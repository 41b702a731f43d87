// The wing in combat: each living wing unit holds a slot behind the ship, picks the most
// urgent enemy in range, fires past no cover, dodges rounds, enemies and hazards, regroups at
// low hull and repairs near the ship once the room is quiet. The unit records of the run
// loadout are changed in place; the wing keeps no state of its own but the contact stand-in.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "enemies/crew.hpp"
#include "world/aim_assist.hpp"
#include "world/arena_bodies.hpp"
#include "world/player_fire.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/ship_hulls.hpp"
#include "world/unit_navigation.hpp"
#include "world/world.hpp"

namespace {
// A missing key reads as `fallback`, so with the default of zero a record without a given timer
// counts as one whose timer has run out.
double number(const Value& unit, std::string_view key, double fallback = 0.0) {
    const Value* value = unit.get(key);
    return value ? value->as_float(fallback) : fallback;
}

// A missing key or a value of another kind reads as the origin, so callers get a usable vector
// either way.
Vec2 vector(const Value& unit, std::string_view key) {
    const Value* value = unit.get(key);
    return value && value->is_vec2() ? value->as_vec2() : Vec2{};
}

bool alive(const Value& unit) { return number(unit, "hp") > 0.0; }

const Crew::Pilot& pilot_of(const Value& unit) {
    const Value* id = unit.get("id");
    return *Crew::item(id ? id->as_string() : std::string());  // the records passed `valid_state`
}

// Two points that coincide give the zero vector instead of a division by zero, so the result is
// either of length 1 or zero, and a caller that needs a push must handle the zero itself.
Vec2 direction(Vec2 from, Vec2 to) {
    const Vec2 d = to - from;
    return d.length_squared() > 0.0 ? d.normalized() : Vec2{};
}

Vec2 perpendicular(Vec2 v) { return {v.y, -v.x}; }

// Projects `p` onto the segment as a fraction of its length and clamps that to the ends. From (0,
// 0) to (100, 0), the point (130, 40) gives 1.3, clamped to 1, so the far end is nearest. A
// segment without length returns `a`, which avoids dividing by zero.
Vec2 nearest_on_segment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const double span = ab.length_squared();
    if (span <= 0.0) return a;
    return a + ab * std::clamp((p - a).dot(ab) / span, 0.0, 1.0);
}

// The escape from one closing round, or zero when it passes wide, recedes or arrives late.
Vec2 dodge(const Bullet& bullet, Vec2 pos, Vec2 velocity, int place) {
    // Position and velocity are taken relative to the unit, so its own flight counts. The gap
    // shrinks only while their dot product is negative.
    const Vec2 r = bullet.pos - pos;
    const Vec2 v = bullet.vel - velocity;
    const double closing = r.dot(v);
    if (closing >= 0.0 || v.length_squared() < 1.0) return {};
    // The moment of closest approach. A round 200 units off closing head-on at 400 arrives in 0.5
    // s and is dodged; from 300 units off it takes 0.75 s, past the horizon, and is ignored for
    // now.
    const double t = -closing / v.length_squared();
    if (t < 0.0 || t > Crew::BULLET_HORIZON || (r + v * t).length() > Crew::BULLET_MISS + bullet.radius)
        return {};
    Vec2 side = perpendicular(direction({}, bullet.vel));
    // The sign tells on which side of the round's flight line the unit is.
    const double offset = (pos - bullet.pos).dot(side);
    // Beside the line the unit steps further out; on it, the two pilots split.
    if (offset < -1.0 || (std::abs(offset) <= 1.0 && place == 1)) side = side * -1.0;
    // Sooner hits push harder: 2.8 for a round arriving now, 1.5 for one at the horizon of 0.65 s.
    return side * (Crew::DODGE_BASE - Crew::DODGE_FADE * t);
}

// The push has the same strength of 3 anywhere inside the hazard's radius plus the berth, and ends
// abruptly at that edge. A line hazard is measured from its nearest point, the others from their
// centre.
Vec2 away_from_hazard(const Hazard& hazard, Vec2 pos) {
    const bool line = hazard.kind == HazardKind::line;
    const Vec2 nearest = line ? nearest_on_segment(pos, hazard.pos, hazard.end) : hazard.pos;
    const double distance = pos.distance_to(nearest);
    if (distance >= hazard.radius + Crew::HAZARD_BERTH) return {};
    if (distance >= 1.0) return direction(nearest, pos) * 3.0;
    // Almost on the centre there is no dependable direction away from it, so the unit leaves
    // across the line, or straight up from a round hazard.
    return (line ? perpendicular(direction(hazard.pos, hazard.end)) : Vec2{0, -1}) * 3.0;
}
}  // namespace

// == Factors ==

double Crew::pilot_damage_factor() const { return std::min(1.5, 1.0 + pilot_level() * 0.01); }

double Crew::room_factor() const {
    return std::min(2.6, 1.0 + std::floor((links->run.room - 1) / 5.0) * 0.08);
}

// == Records ==

Value::Array* Crew::live_units() {
    if (!links || !active()) return nullptr;
    Value* state = links->run.run_loadout.get("crew_state");
    return state ? state->as_array() : nullptr;
}

Value* Crew::find_unit(std::string_view id) {
    Value::Array* units = live_units();
    // `contact_target` is empty while no unit stands in, so an empty id has to mean no unit.
    if (!units || id.empty()) return nullptr;
    for (Value& unit : *units) {
        const Value* unit_id = unit.get("id");
        if (unit_id && unit_id->as_string() == id) return &unit;
    }
    return nullptr;
}

// == Step ==

void Crew::tick(double dt) {
    Value::Array* units = live_units();
    if (!units) return;
    // Places count the living units only. When the first record's pilot is down, the second takes
    // place 0 and with it the other slot, strafe side and dodge side.
    int place = 0;
    for (Value& unit : *units)
        if (alive(unit)) step_unit(unit, place++, dt);
}

// Regrouping starts below 35 % of the hull and holds until 65 %.
bool Crew::update_stance(Value& unit, const Pilot& pilot) const {
    // The previous answer picks the threshold, and the gap between the two keeps a unit from
    // flickering at one value. Vex, with a hull of 70, starts regrouping below 24.5 and stops at
    // 45.5.
    const Value* was = unit.get("retreating");
    const bool retreating =
        number(unit, "hp") < pilot.hull * (was && was->as_bool() ? RESUME_AT : RETREAT_BELOW);
    unit.set("retreating", retreating);
    return retreating;
}

// The living enemy in range with the lowest urgency; the earlier one on a tie.
const Enemy* Crew::pick_target(Vec2 pos) const {
    const Enemy* target = nullptr;
    double best = 0.0;
    for (const Enemy& enemy : links->world.enemies) {
        const double distance = pos.distance_to(enemy.pos);
        if (enemy.hp <= 0.0 || distance >= TARGET_RANGE) continue;
        // An enemy 300 from the unit and 400 from the ship scores 420 and loses to one at 330 and
        // 200, which scores 390. If the first is wounded it drops to 380 and wins.
        double urgency = distance + PLAYER_PULL * enemy.pos.distance_to(links->ship.player);
        if (enemy.hp < WOUNDED_SHARE * enemy.max_hp) urgency -= WOUNDED_BONUS;
        if (!target || urgency < best) target = &enemy, best = urgency;
    }
    return target;
}

// The offset follows the world's axes and does not turn with the ship.
Vec2 Crew::slot_for(int place) const {
    return links->ship.player + Vec2{SLOT_OFFSET.x, place == 0 ? SLOT_OFFSET.y : -SLOT_OFFSET.y};
}

void Crew::field_repair(Value& unit, const Pilot& pilot, double dt) const {
    // Enemies still waiting to spawn count too, so a pause between waves does not start repairs.
    const bool room_quiet = links->world.enemies.empty() && links->world.wave_spawn_queue.empty();
    if (!room_quiet || number(unit, "repair_delay") > 0.0 ||
        vector(unit, "pos").distance_to(links->ship.player) > REPAIR_RANGE)
        return;
    // Bastion's hull of 110 regains 2.2 per second; Nyx's hull of 50 gets exactly the minimum of
    // 1.
    const double rate = std::max(MIN_REPAIR, REPAIR_SHARE * pilot.hull);
    unit.set("hp", std::min(pilot.hull, number(unit, "hp") + rate * dt));
}

// The order matters: timers run down before anything tests them, the stance and target are chosen
// from the position before the move, and repair measures its range from the position after it.
void Crew::step_unit(Value& unit, int place, double dt) {
    const Pilot& pilot = pilot_of(unit);
    for (std::string_view timer : {"fire", "guard"})
        unit.set(std::string(timer), std::max(0.0, number(unit, timer) - dt));
    // A record without this key starts from the opening delay, not from zero, so it cannot repair
    // at once.
    unit.set("repair_delay", std::max(0.0, number(unit, "repair_delay", START_REPAIR_DELAY) - dt));
    const bool retreating = update_stance(unit, pilot);
    const Vec2 pos = vector(unit, "pos");
    const Enemy* target = pick_target(pos);
    const bool regrouping = retreating || pos.distance_to(links->ship.player) > REGROUP_DISTANCE;
    if (target) {
        // Must be stored before `unit_motion` runs, which reads the aim back from the record for
        // its range and strafe.
        unit.set("aim", direction(pos, target->pos));
        // Regrouping is not tested here, so a retreating unit still shoots at a target it has a
        // clear line to.
        if (number(unit, "fire") <= 0.0 && !AimAssist::blocked(pos, target->pos, links->world.walls))
            fire_at(unit, pilot, target->pos);
    }
    const Vec2 danger = danger_steering(unit, place);
    // Danger can be three times as long as a full formation push. Since the sum is cut to length 1
    // before it is scaled by the pilot's speed, a strong threat mostly decides the heading without
    // making the unit faster.
    const Vec2 motion = unit_motion(unit, place, target, regrouping) + danger;
    const Vec2 goal = regrouping || !target ? slot_for(place) : target->pos;
    Vec2 wanted =
        links->navigation.steer(links->world, links->run.elapsed, NavUnit::wing_unit(std::string(pilot.id)),
                                pos, goal, motion.limit_length(1.0) * pilot.speed, UNIT_RADIUS);
    wanted = clear_course(unit, wanted, dt, place);
    const double ease = danger.length() > DODGE_EASE_FROM ? DODGE_EASE : CALM_EASE;
    Vec2 velocity = vector(unit, "velocity");
    // Exponential easing keeps the response alike at different step lengths. In a step of 1/60 s
    // the velocity closes about 15 % of the gap when calm and 28 % when dodging.
    velocity += (wanted - velocity) * (1.0 - std::exp(-ease * dt));
    const Vec2 moved = ArenaBodies::move_body(links->world, pos, velocity * dt, UNIT_RADIUS);
    // Taken from the distance really covered, so a unit stopped by a wall does not keep speed it
    // never used. The floor guards against a zero step.
    velocity = (moved - pos) / std::max(dt, 0.001);
    unit.set("pos", moved);
    unit.set("velocity", velocity);
    if (!target && velocity.length() > AIM_FROM_SPEED) unit.set("aim", velocity.normalized());
    field_repair(unit, pilot, dt);
}

// Formation, then with a target the firing distance, the strafe and a leash to the slot.
Vec2 Crew::unit_motion(const Value& unit, int place, const Enemy* target, bool regrouping) const {
    const Vec2 pos = vector(unit, "pos");
    const Vec2 slot = slot_for(place);
    const Vec2 to_slot = direction(pos, slot);
    // Slows down near the slot: 27.5 units away the pull is half, and from 55 units on it is full.
    Vec2 motion = to_slot * std::min(1.0, pos.distance_to(slot) / SLOT_EASE);
    Vec2 separation{};
    if (target && !regrouping) {
        const Vec2 aim = vector(unit, "aim");
        const double distance = pos.distance_to(target->pos);
        // `aim` points at the target, so a positive value closes in and a negative one backs off;
        // between 205 and 310 units the pilot holds its distance.
        const double range = distance > CLOSE_FROM ? CLOSE_SPEED : distance < BACK_WITHIN ? BACK_SPEED : 0.0;
        // Zero up to 170 units from the ship and half at 250. Regrouping takes over beyond 320, so
        // the leash stays just short of full here.
        const double leash =
            std::clamp((pos.distance_to(links->ship.player) - LEASH_FROM) / LEASH_SPAN, 0.0, 1.0);
        // Replaces the formation motion, leaving the slot to pull through the leash alone. The two
        // places strafe in opposite directions.
        motion = aim * range + perpendicular(aim) * (place == 0 ? STRAFE : -STRAFE) + to_slot * leash;
    }
    // Relies on `tick` having found this array. `unit` has to be an element of it, not a copy,
    // because the loop tells the unit from its wingman by address.
    const Value::Array* units = links->run.run_loadout.get("crew_state")->as_array();
    for (const Value& other : *units) {
        if (&other == &unit || !alive(other)) continue;
        const Vec2 other_pos = vector(other, "pos");
        const double d = pos.distance_to(other_pos);
        // The push is 0.5 at 30 units apart and 1 at 15. At 1 unit or less it is left out.
        if (d < SEPARATION && d > 1.0)
            separation += direction(other_pos, pos) * ((SEPARATION - d) / SEPARATION_SPAN);
    }
    return motion + separation;
}

void Crew::fire_at(Value& unit, const Pilot& pilot, Vec2 target) {
    const Vec2 pos = vector(unit, "pos");
    const Vec2 aim = direction(pos, target);
    Bullet& round = PlayerFire::add_bullet(links->world, links->ship, links->run, links->step_context(),
                                           pos + aim * MUZZLE, aim, true,
                                           pilot.damage * pilot_damage_factor(), ROUND_SPEED);
    // At 650 units per second a round covers 715 units in its life, enough to cross the whole
    // target range.
    round.life = ROUND_LIFE;
    round.tint = std::string(WING_TINT);
    round.radius = ROUND_RADIUS;
    round.critical = false;
    round.pierce = 0;
    round.bounce = 0;
    round.crew = true;
    unit.set("fire", pilot.interval);
}

// == Dodging and steering ==

Vec2 Crew::danger_steering(const Value& unit, int place) const {
    const Vec2 pos = vector(unit, "pos");
    const Vec2 velocity = vector(unit, "velocity");
    Vec2 escape{};
    for (const Bullet& bullet : links->world.bullets)
        if (!bullet.friendly && bullet.pos.distance_to(pos) <= BULLET_WATCH)
            escape += dodge(bullet, pos, velocity, place);
    for (const Enemy& enemy : links->world.enemies) {
        const double safe = enemy.radius + ENEMY_BERTH;
        const double d = pos.distance_to(enemy.pos);
        if (d >= safe) continue;
        const Vec2 away = d < 1.0 ? Vec2{0, -1} : direction(enemy.pos, pos);
        // Fades evenly from 3 at the enemy's centre to zero at the edge. For a radius of 20 the
        // edge is at 120, and a unit 60 away is pushed with 1.5.
        escape += away * ((safe - d) / safe * 3.0);
    }
    for (const Hazard& hazard : links->world.hazards)
        if (hazard.delay <= HAZARD_ARMING) escape += away_from_hazard(hazard, pos);
    return escape.limit_length(MAX_DANGER);
}

Vec2 Crew::clear_course(const Value& unit, Vec2 wanted, double dt, int place) const {
    const double speed = wanted.length();
    if (speed < 1.0) return wanted;
    const Vec2 pos = vector(unit, "pos");
    // Looks at least 0.16 s ahead even when the step is shorter, so a wall is noticed before the
    // unit touches it.
    const double ahead = std::max(dt, LOOK_AHEAD);
    const auto travel = [&](Vec2 velocity) {
        return ArenaBodies::move_body(links->world, pos, velocity * ahead, UNIT_RADIUS) - pos;
    };
    // At 195 units per second the look ahead is 31.2 units, and the wanted course stands if about
    // 25 of them are free.
    if (travel(wanted).length() >= CLEAR_SHARE * speed * ahead) return wanted;
    constexpr std::array<double, 7> TURNS = {0.55, -0.55, 1.1, -1.1, 1.7, -1.7, std::numbers::pi};
    const Vec2 forward = wanted / speed;
    Vec2 best{};
    double best_score = 0.0;
    for (const double turn : TURNS) {
        // Place 1 tries the fan mirrored, so on equal scores the two pilots go round an obstacle
        // on different sides.
        const Vec2 candidate = wanted.rotated(place == 1 ? -turn : turn);
        const Vec2 moved = travel(candidate);
        // Free distance counts most, but progress along the wanted course adds to it. A free 30
        // units straight back scores 30 - 21 = 9, so turning round wins only when little else is
        // open.
        const double score = moved.length() + FORWARD_WEIGHT * moved.dot(forward);
        if (score > best_score) best = candidate, best_score = score;
    }
    // Still zero when no turn gains anything, which brings the unit to a stop.
    return best;
}

// == Hits ==

void Crew::choose_target(const Enemy& enemy) {
    contact_target.clear();
    Value::Array* units = live_units();
    if (!units) return;
    for (const Value& unit : *units) {
        if (!alive(unit)) continue;
        const Vec2 pos = vector(unit, "pos");
        if (pos.distance_to(enemy.pos) < links->ship.player.distance_to(enemy.pos)) {
            contact_target = unit.get("id")->as_string();
            links->ship.player = pos;
        }
    }
}

void Crew::damage_unit(Value& unit, double amount) {
    // After a hit, further ones are dropped for 0.65 s; a dropped hit restarts neither the guard
    // nor the repair delay.
    if (amount <= 0.0 || !alive(unit) || number(unit, "guard") > 0.0) return;
    if (pilot_of(unit).id == "bastion") amount *= BASTION_ARMOUR;
    unit.set("hp", std::max(0.0, number(unit, "hp") - amount));
    unit.set("guard", GUARD_SECONDS);
    unit.set("repair_delay", HIT_REPAIR_DELAY);
}

bool Crew::redirect_contact(double amount) {
    Value* unit = find_unit(contact_target);
    if (!unit) return false;
    damage_unit(*unit, amount * room_factor());
    return true;
}

double Crew::contact_radius(double ship_radius) const {
    const Pilot* pilot = item(contact_target);
    if (!pilot) return ship_radius;
    return ShipHulls::body_radius(pilot->ship) * CONTACT_BODY_SHARE + CONTACT_BODY_EXTRA;
}

void Crew::hit_unit_bullet(std::size_t index, const Bullet& bullet) {
    Value::Array* units = live_units();
    if (!units || index >= units->size()) return;
    // The Nightmare factor is applied here because a bullet arrives without it, unlike the amount
    // given to `redirect_contact`. A round of 10 on Nightmare in room 6 does 10 * 1.35 * 1.08 =
    // 14.58 before armour.
    damage_unit((*units)[index],
                bullet.damage * (links->run.nightmare() ? NIGHTMARE_FACTOR : 1.0) * room_factor());
}

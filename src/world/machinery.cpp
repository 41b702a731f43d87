/*
 * Runs a room's moving cover and burning gates from one clock, run.arena_clock. Slider positions
 * and gate phases are computed from that clock and never stored, so the movers themselves stay
 * constant through the room. Configuring a room saves its static walls and picks its movers; each
 * advance then moves the clock, rebuilds the walls with the sliders in place, pushes bodies out of
 * them and burns ships on live gates. The validators check the same state in record form before it
 * is used.
 */
#include "world/machinery.hpp"

#include <cmath>
#include <numbers>

#include "world/arena_bodies.hpp"
#include "world/damage_rewards.hpp"
#include "world/guest_body.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/step_context.hpp"
#include "world/unit_navigation.hpp"
#include "world/world.hpp"

namespace {
ArenaMover slider(Rect2 base, Vec2 travel, double period, double phase) {
    ArenaMover mover;
    mover.kind = MoverKind::slider;
    mover.base = base;
    mover.travel = travel;
    mover.period = period;
    mover.phase = phase;
    return mover;
}

ArenaMover gate(Vec2 from, Vec2 to, double period, double phase) {
    ArenaMover mover;
    mover.kind = MoverKind::gate;
    mover.pos = from;
    mover.end = to;
    mover.period = period;
    mover.phase = phase;
    return mover;
}

// The movers a room calls for, in list order. A vertical room (room divisible by 3) swings
// its first slider up and down.
std::vector<ArenaMover> movers_for_room(int room) {
    // The flag also turns the second slider and the gate: room 6 has a first slider moving 150 up
    // and down, a second moving 120 sideways and a gate from (460, 540) to (730, 540).
    const bool vertical = room % 3 == 0;
    std::vector<ArenaMover> movers;
    if (room >= 2)
        movers.push_back(slider({620, 260, 76, 40}, vertical ? Vec2{0, 150} : Vec2{185, 0}, 12, 0.4 * room));
    if (room >= 4)
        movers.push_back(slider({900, 470, 44, 74}, vertical ? Vec2{-120, 0} : Vec2{0, 85}, 15, 1.8));
    if (room >= 3)
        movers.push_back(vertical ? gate({460, 540}, {730, 540}, 7, 0) : gate({760, 330}, {1080, 330}, 7, 0));
    if (room >= 10) movers.push_back(gate({470, 190}, {470, 390}, 9, 2.5));
    return movers;
}

// Infinities and NaN count as numbers, so they need this separate refusal.
bool finite_number(const Value& value) { return value.is_number() && std::isfinite(value.as_float()); }

bool number_within(const Value* value, double low, double high) {
    return value && finite_number(*value) && value->as_float() >= low && value->as_float() <= high;
}
}  // namespace

void Machinery::configure(World& world, Run& run, bool boss_room) {
    // Needs walls to hold static cover only. If slider boxes were already in it, they would stay
    // in base_walls as fixed cover.
    world.base_walls = world.walls;
    world.arena_movers.clear();
    run.arena_clock = 0.0;
    // Leaving the mover list empty is what switches machinery off: move_cover and advance both
    // return at once, and the clock stays at 0.
    if (run.room < FIRST_ROOM || (boss_room && run.room < FIRST_MOVING_BOSS_ROOM)) return;
    world.arena_movers = movers_for_room(run.room);
    // A step of 0 puts the sliders into walls at their starting places without moving the clock.
    move_cover(world, run, 0.0);
}

Rect2 Machinery::slider_rect(const Run& run, const ArenaMover& slider) {
    // The sine swings the box both ways from its base: x 620 with travel 185 ranges from 435 to
    // 805.
    const double swing = std::sin((run.arena_clock + slider.phase) * FULL_TURN / slider.period);
    return {slider.base.position() + slider.travel * swing, slider.base.size()};
}

double Machinery::gate_phase(const Run& run, const ArenaMover& gate) {
    // fmod keeps the sign of its first argument, so a negative sum needs one period added: with
    // period 7, -2 becomes 5.
    const double phase = std::fmod(run.arena_clock + gate.phase, gate.period);
    return phase < 0.0 ? phase + gate.period : phase;
}

Machinery::GateState Machinery::gate_state(double phase) {
    // The phase is in seconds since the cycle began, not a fraction of the period, so gates of
    // different periods arm for the same time.
    if (phase < ARMED_AT) return GateState::Arming;
    if (phase < IDLE_AT) return GateState::Live;
    return GateState::Idle;
}

void Machinery::move_cover(World& world, Run& run, double dt) {
    if (world.arena_movers.empty()) return;
    run.arena_clock += dt;
    // Starting again from the static walls drops last tick's slider boxes; appending alone would
    // leave a trail of them. Gates are never added, so they don't block movement.
    world.walls = world.base_walls;
    for (const ArenaMover& mover : world.arena_movers)
        if (mover.kind == MoverKind::slider) world.walls.push_back(slider_rect(run, mover));
}

void Machinery::advance(World& world, Run& run, Ship& ship, double dt, StepContext& context) {
    if (world.arena_movers.empty()) return;
    // Comes first so that the pushes and gate tests below use this tick's clock and walls.
    move_cover(world, run, dt);
    for (const ArenaMover& mover : world.arena_movers) {
        if (mover.kind == MoverKind::slider) {
            push_bodies_out_of(world, ship, slider_rect(run, mover), context.guest);
            continue;
        }
        burn_ship_on(world, run, ship, mover, context);
        // A dashing guest crosses a live gate unharmed.
        if (context.guest && !context.guest->dashing()) burn_guest_on(world, run, ship, mover, context);
    }
}

// The wing units are pushed here too once the wing's unit list can be written.
void Machinery::push_bodies_out_of(World& world, Ship& ship, const Rect2& box, GuestBody* guest) {
    ship.player = ArenaBodies::push_out(world, ship.player, box, SLIDER_PUSH_RADIUS);
    if (guest) guest->pos = ArenaBodies::push_out(world, guest->pos, box, SLIDER_PUSH_RADIUS);
    for (Enemy& enemy : world.enemies) {
        const double radius = ArenaBodies::enemy_radius(enemy);
        // Enemies are pushed by their own radius, unlike the ships' fixed one, and the pushed
        // position then goes through recover.
        enemy.pos = ArenaBodies::recover(world, ArenaBodies::push_out(world, enemy.pos, box, radius), radius);
    }
}

// Tested at every tick of contact: the ship's immunity after a hit spaces the hits.
void Machinery::burn_ship_on(World& world, const Run& run, Ship& ship, const ArenaMover& gate,
                             StepContext& context) {
    if (gate_state(gate_phase(run, gate)) != GateState::Live) return;
    const double reach = Ship::RADIUS + GATE_REACH_BEYOND_SHIP;
    // Distance is taken to the segment, not the endless line, so the burning area ends in a half
    // circle around each end of the gate.
    if (UnitNavigation::point_segment_distance(ship.player, gate.pos, gate.end) < reach)
        DamageRewards::take_damage(world, ship, run, context, GATE_DAMAGE);
}

// The shared hull takes the burn with the guest's position in `player`.
void Machinery::burn_guest_on(World& world, const Run& run, Ship& ship, const ArenaMover& gate,
                              StepContext& context) {
    const Vec2 host = ship.player;
    ship.player = context.guest->pos;
    burn_ship_on(world, run, ship, gate, context);
    // Without this the host's ship would be left at the guest's position.
    ship.player = host;
}

// The clock and the movers may be absent, but a list of cover is required.
bool Machinery::valid_state(const Value& record) {
    if (!record.is_dictionary()) return false;
    const Value* clock = record.get("arena_clock");
    if (clock && !number_within(clock, 0.0, MAX_CLOCK)) return false;
    // base_walls is preferred because walls also holds the sliders' current boxes while machinery
    // runs.
    const Value* cover = record.get("base_walls");
    if (!cover) cover = record.get("walls");
    if (!cover || !cover->is_array() || cover->size() > MAX_STATIC_COVER) return false;
    for (const Value& box : *cover->as_array())
        if (!box.is_rect2()) return false;
    const Value* movers = record.get("arena_movers");
    if (!movers) return true;
    if (!movers->is_array() || movers->size() > MAX_MOVERS) return false;
    for (const Value& mover : *movers->as_array())
        if (!valid_mover(mover)) return false;
    return true;
}

bool Machinery::valid_mover(const Value& mover) {
    if (!mover.is_dictionary()) return false;
    if (!number_within(mover.get("period"), MIN_PERIOD, MAX_PERIOD)) return false;
    if (!number_within(mover.get("phase"), 0.0, MAX_PHASE)) return false;
    const Value* kind = mover.get("kind");
    const std::string name = kind && kind->is_string() ? kind->as_string() : "";
    if (name == "gate") {
        const Value* pos = mover.get("pos");
        const Value* end = mover.get("end");
        return pos && pos->is_vec2() && end && end->is_vec2();
    }
    if (name != "slider") return false;
    const Value* base = mover.get("base");
    const Value* travel = mover.get("travel");
    if (!base || !base->is_rect2() || !travel || !travel->is_vec2()) return false;
    const Rect2 box = base->as_rect2();
    const auto side_ok = [](double side) { return side >= MIN_SLIDER_SIDE && side <= MAX_SLIDER_SIDE; };
    // A NaN side or travel length fails these comparisons and is refused too.
    return side_ok(box.w) && side_ok(box.h) && travel->as_vec2().length() <= MAX_TRAVEL;
}

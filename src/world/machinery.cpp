#include "world/machinery.hpp"

#include <cmath>
#include <numbers>

#include "world/arena_bodies.hpp"
#include "core/main.hpp"
#include "world/unit_navigation.hpp"
#include "platform/canvas.hpp"

namespace {
constexpr int RING_POINTS = 32;

ArenaMover slider(Rect2 base, Vec2 travel, double period, double phase) {
    ArenaMover mover;
    mover.kind = "slider";
    mover.base = base;
    mover.travel = travel;
    mover.period = period;
    mover.phase = phase;
    return mover;
}

ArenaMover gate(Vec2 from, Vec2 to, double period, double phase) {
    ArenaMover mover;
    mover.kind = "gate";
    mover.pos = from;
    mover.end = to;
    mover.period = period;
    mover.phase = phase;
    return mover;
}

// The movers a room calls for, in list order. A vertical room (room divisible by 3) swings
// its first slider up and down.
std::vector<ArenaMover> movers_for_room(int room) {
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

Color gate_color(Machinery::GateState state) {
    switch (state) {
        case Machinery::GateState::Arming:
            return Color::hex("ffbb68");
        case Machinery::GateState::Live:
            return Color::hex("ff5da3");
        case Machinery::GateState::Idle:
            break;
    }
    return Color::hex("375367");
}

bool finite_number(const Value& value) { return value.is_number() && std::isfinite(value.as_float()); }

bool number_within(const Value* value, double low, double high) {
    return value && finite_number(*value) && value->as_float() >= low && value->as_float() <= high;
}
}  // namespace

void Machinery::configure(Main& g) {
    g.world.base_walls = g.world.walls;
    g.world.arena_movers.clear();
    g.run.arena_clock = 0.0;
    if (g.run.room < FIRST_ROOM || (g.boss_level() && g.run.room < FIRST_MOVING_BOSS_ROOM)) return;
    g.world.arena_movers = movers_for_room(g.run.room);
    advance(g, 0.0, false);
}

Rect2 Machinery::slider_rect(const Main& g, const ArenaMover& slider) {
    const double swing = std::sin((g.run.arena_clock + slider.phase) * FULL_TURN / slider.period);
    return {slider.base.position() + slider.travel * swing, slider.base.size()};
}

double Machinery::gate_phase(const Main& g, const ArenaMover& gate) {
    const double phase = std::fmod(g.run.arena_clock + gate.phase, gate.period);
    return phase < 0.0 ? phase + gate.period : phase;
}

Machinery::GateState Machinery::gate_state(double phase) {
    if (phase < ARMED_AT) return GateState::Arming;
    if (phase < IDLE_AT) return GateState::Live;
    return GateState::Idle;
}

Vec2 Machinery::push_out(const Main& g, Vec2 position, const Rect2& box, double radius) {
    return ArenaBodies::push_out(g.world, position, box, radius);
}

void Machinery::advance(Main& g, double dt, bool authoritative) {
    if (g.world.arena_movers.empty()) return;
    g.run.arena_clock += dt;
    g.world.walls = g.world.base_walls;
    for (const ArenaMover& mover : g.world.arena_movers)
        if (mover.kind == "slider") g.world.walls.push_back(slider_rect(g, mover));
    if (!authoritative) return;
    for (const ArenaMover& mover : g.world.arena_movers) {
        if (mover.kind == "slider")
            push_bodies_out_of(g, slider_rect(g, mover));
        else
            burn_ship_on(g, mover);
    }
}

// The co-op guest's ship and the wing units are pushed here too once co-op play shares the
// guest's position and the wing's unit list can be written.
void Machinery::push_bodies_out_of(Main& g, const Rect2& box) {
    g.ship.player = push_out(g, g.ship.player, box, SLIDER_PUSH_RADIUS);
    for (Enemy& enemy : g.world.enemies) {
        const double radius = ArenaBodies::enemy_radius(enemy);
        enemy.pos = ArenaBodies::recover(g.world, push_out(g, enemy.pos, box, radius), radius);
    }
}

// Tested at every tick of contact: the ship's immunity after a hit spaces the hits.
void Machinery::burn_ship_on(Main& g, const ArenaMover& gate) {
    if (gate_state(gate_phase(g, gate)) != GateState::Live) return;
    const double reach = Ship::RADIUS + GATE_REACH_BEYOND_SHIP;
    if (UnitNavigation::point_segment_distance(g.ship.player, gate.pos, gate.end) < reach)
        g.take_damage(GATE_DAMAGE);
}

void Machinery::draw(Main& g, Canvas& canvas) {
    for (const ArenaMover& mover : g.world.arena_movers) {
        if (mover.kind == "slider")
            draw_slider(g, canvas, mover);
        else
            draw_gate(g, canvas, mover);
    }
}

void Machinery::draw_slider(const Main& g, Canvas& canvas, const ArenaMover& slider) {
    const Color trim = Main::CYAN;
    const Vec2 from = slider.base.center() - slider.travel;
    const Vec2 to = slider.base.center() + slider.travel;
    const Rect2 box = slider_rect(g, slider);
    canvas.draw_line(from, to, Color::hex("365769"), 2.0);
    canvas.draw_ring(box.center(), 8.0, RING_POINTS, Main::CYAN, 2.0);
    canvas.draw_rect(box.grown(2.0), trim, false, 1.5);
    canvas.draw_circle(from, 4.0, trim);
    canvas.draw_circle(to, 4.0, trim);
}

void Machinery::draw_gate(Main& g, Canvas& canvas, const ArenaMover& gate) {
    const GateState state = gate_state(gate_phase(g, gate));
    const Color color = gate_color(state);
    const bool live = state == GateState::Live;
    canvas.draw_line(gate.pos, gate.end, color.with_alpha(0.12f), live ? 18.0 : 5.0);
    canvas.draw_line(gate.pos, gate.end, color, live ? 11.0 : 2.0);
    for (const Vec2 end : {gate.pos, gate.end}) {
        canvas.draw_circle(end, 9.0, Color::hex("0d202c"));
        canvas.draw_ring(end, 9.0, RING_POINTS, color, 2.0);
    }
    if (state == GateState::Arming) g.txt(canvas, "ENERGY GATE / ARMING", gate.pos + Vec2{0, -15}, 10, color);
}

bool Machinery::valid_state(const Value& record) {
    if (!record.is_dictionary()) return false;
    const Value* clock = record.get("arena_clock");
    if (clock && !number_within(clock, 0.0, MAX_CLOCK)) return false;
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
    return side_ok(box.w) && side_ok(box.h) && travel->as_vec2().length() <= MAX_TRAVEL;
}

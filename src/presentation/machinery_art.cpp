/*
 * Draws the world's arena movers one after another: a slider becomes a track with its box
 * outlined, and a mover of another kind becomes an energy gate. Position and cycle state are asked
 * of Machinery from the run on each call, so nothing here advances time or keeps state between
 * frames.
 */
#include "presentation/machinery_art.hpp"

#include "platform/canvas.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/palette.hpp"
#include "world/machinery.hpp"
#include "world/world.hpp"

namespace {
constexpr int RING_POINTS = 32;

Color gate_color(Machinery::GateState state) {
    switch (state) {
        case Machinery::GateState::Arming:
            return Color::hex("ffbb68");
        case Machinery::GateState::Live:
            return Color::hex("ff5da3");
        case Machinery::GateState::Idle:
            // Idle leaves the switch and takes the dim colour of the final return, which also
            // catches a value outside the enum.
            break;
    }
    return Color::hex("375367");
}

void draw_slider(const Run& run, Canvas& canvas, const ArenaMover& slider) {
    const Color trim = Palette::CYAN;
    // `travel` is half the track, measured from the base centre: a travel of (50, 0) gives a track
    // 100 long.
    const Vec2 from = slider.base.center() - slider.travel;
    const Vec2 to = slider.base.center() + slider.travel;
    const Rect2 box = Machinery::slider_rect(run, slider);
    canvas.draw_line(from, to, Color::hex("365769"), 2.0);
    canvas.draw_ring(box.center(), 8.0, RING_POINTS, Palette::CYAN, 2.0);
    canvas.draw_rect(box.grown(2.0), trim, false, 1.5);
    canvas.draw_circle(from, 4.0, trim);
    canvas.draw_circle(to, 4.0, trim);
}

void draw_gate(Canvas& canvas, const DrawKit& kit, const Run& run, const ArenaMover& gate) {
    const Machinery::GateState state = Machinery::gate_state(Machinery::gate_phase(run, gate));
    const Color color = gate_color(state);
    const bool live = state == Machinery::GateState::Live;
    // The wide faint stroke goes first so the solid one lies over it. Both widen when live, from 5
    // and 2 to 18 and 11.
    canvas.draw_line(gate.pos, gate.end, color.with_alpha(0.12f), live ? 18.0 : 5.0);
    canvas.draw_line(gate.pos, gate.end, color, live ? 11.0 : 2.0);
    for (const Vec2 end : {gate.pos, gate.end}) {
        canvas.draw_circle(end, 9.0, Color::hex("0d202c"));
        canvas.draw_ring(end, 9.0, RING_POINTS, color, 2.0);
    }
    if (state == Machinery::GateState::Arming)
        kit.txt(canvas, "ENERGY GATE / ARMING", gate.pos + Vec2{0, -15}, 10, color);
}
}  // namespace

void MachineryArt::draw(Canvas& canvas, const DrawKit& kit, const Run& run, const World& world) {
    for (const ArenaMover& mover : world.arena_movers) {
        if (mover.kind == MoverKind::slider)
            draw_slider(run, canvas, mover);
        else
            draw_gate(canvas, kit, run, mover);
    }
}

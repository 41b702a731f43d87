/*
 * Draws the jump gates of a sector: one small portal for each entry JumpGate lists for the run,
 * then the large gate at the centre. Positions, targets and visibility come from JumpGate, and
 * this code adds only the look. A single ready flag switches colours, glow and the centre label
 * together. Motion is worked out from the clock passed in, so nothing is kept between frames.
 */
#include "presentation/jump_gate_art.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "sectors/galaxy_gates.hpp"
#include "sectors/jump_gate.hpp"

namespace {
// The missing quarter makes the turning visible; a closed ring would look still.
constexpr double THREE_QUARTERS = 0.75 * FULL_TURN;
constexpr int LABEL_SIZE = 11;
constexpr Color LABEL_OUTLINE{0x07 / 255.0f, 0x10 / 255.0f, 0x19 / 255.0f, 1};    // "071019"
constexpr Color PORTAL_HOLE{0x06 / 255.0f, 0x13 / 255.0f, 0x1e / 255.0f, 0.85f};  // "06131e"
constexpr Color PORTAL_LIT{0x60 / 255.0f, 0xea / 255.0f, 0xdf / 255.0f, 1};       // "60eadf"
constexpr Color PORTAL_DIM{0x50 / 255.0f, 0x67 / 255.0f, 0x75 / 255.0f, 1};       // "506775"
constexpr double PORTAL_LABEL_DROP = 43;
constexpr Color GATE_LIT{0xa9 / 255.0f, 0x9d / 255.0f, 0xff / 255.0f, 1};     // "a99dff"
constexpr Color GATE_DIM{0x59 / 255.0f, 0x68 / 255.0f, 0x77 / 255.0f, 1};     // "596877"
constexpr Color GATE_SHADOW{0x0a / 255.0f, 0x11 / 255.0f, 0x19 / 255.0f, 1};  // "0a1119"
constexpr Color GATE_RIM{0x6b / 255.0f, 0x7b / 255.0f, 0x86 / 255.0f, 1};     // "6b7b86"
constexpr Color STUD_FILL{0x17 / 255.0f, 0x26 / 255.0f, 0x31 / 255.0f, 1};    // "172631"
constexpr Color STUD_EDGE{0x93 / 255.0f, 0xa3 / 255.0f, 0xae / 255.0f, 1};    // "93a3ae"
constexpr Color GOLD_BAR{0xd8 / 255.0f, 0xb6 / 255.0f, 0x6c / 255.0f, 1};     // "d8b66c"
constexpr int STUDS = 24;
constexpr int GOLD_EVERY = 6;
constexpr double GATE_LABEL_DROP = 77;
struct TurningArc {
    double radius;
    double opacity;
    double speed;  // radians per second
};
// From the inside out the arcs grow brighter and faster: the first needs about 15.7 s for a turn,
// the last about 9.5 s.
constexpr std::array<TurningArc, 3> GATE_ARCS = {{{30, 0.15, 0.4}, {36, 0.23, 0.53}, {42, 0.31, 0.66}}};

void centred_label(Canvas& canvas, std::string_view text, Vec2 anchor, Color color) {
    // Measured at the size it is drawn at, then shifted left by half, so the anchor's x is the
    // middle of the text.
    const double width = canvas.measure_text(text, LABEL_SIZE).x;
    canvas.draw_text({anchor.x - width / 2, anchor.y}, text, LABEL_SIZE, color, 3, LABEL_OUTLINE);
}

void draw_portal(Canvas& canvas, const JumpGate::Portal& portal, bool ready, double clock_time) {
    const Color color = ready ? PORTAL_LIT : PORTAL_DIM;
    canvas.draw_circle(portal.pos, 27, PORTAL_HOLE);
    canvas.draw_ring(portal.pos, 26, 40, color, 3);
    // The clock serves directly as the angle, one radian per second, so a turn takes about 6.3 s.
    // It turns whether or not the portal is ready; only the colour tells.
    canvas.draw_arc(portal.pos, 19, clock_time, clock_time + THREE_QUARTERS, 30, color.with_alpha(0.7f), 2);
    centred_label(canvas, portal.id + " / " + std::string(JumpGate::map_name(portal.target)),
                  portal.pos + Vec2{0, PORTAL_LABEL_DROP}, color);
}

void draw_gate_glow(Canvas& canvas, Color tint, double clock_time) {
    const Vec2 c = JumpGate::CENTER;
    // Swings between 0.3 and 1 about every 2.5 s, which moves the disc's opacity between 0.098 and
    // 0.14.
    const double pulse = 0.65 + 0.35 * std::sin(2.5 * clock_time);
    canvas.draw_circle(c, 52, tint.with_alpha(static_cast<float>(0.08 + 0.06 * pulse)));
    for (const TurningArc& arc : GATE_ARCS) {
        const double start = clock_time * arc.speed;
        canvas.draw_arc(c, arc.radius, start, start + THREE_QUARTERS, 30,
                        tint.with_alpha(static_cast<float>(arc.opacity)), 1.5);
    }
}

// 24 studs from straight up; every sixth carries a gold bar, the rest a dot of the tint.
void draw_gate_studs(Canvas& canvas, Color tint, bool ready) {
    const Vec2 c = JumpGate::CENTER;
    const Color dot = tint.with_alpha(ready ? 0.8f : 0.3f);
    for (int i = 0; i < STUDS; ++i) {
        // Each step is 15 degrees clockwise, as y grows downwards. The gold bars at 0, 6, 12 and
        // 18 therefore point up, right, down and left.
        const Vec2 out = Vec2::from_angle(-std::numbers::pi / 2 + i * FULL_TURN / STUDS);
        canvas.draw_circle(c + out * 50, 4, STUD_FILL);
        canvas.draw_ring(c + out * 50, 3, 12, STUD_EDGE, 1);
        if (i % GOLD_EVERY == 0)
            canvas.draw_line(c + out * 43, c + out * 59, GOLD_BAR, 7);
        else
            canvas.draw_circle(c + out * 42, 1.8, dot);
    }
}

void draw_centre_gate(Canvas& canvas, const Run& run, bool ready, double clock_time) {
    const Vec2 c = JumpGate::CENTER;
    const Color tint = ready ? GATE_LIT : GATE_DIM;
    // The glow comes first so that the rings and studs lie over it; a closed gate has none.
    if (ready) draw_gate_glow(canvas, tint, clock_time);
    // The wide dark ring is the bed for the thin rim and tint rings and would cover them if drawn
    // later.
    canvas.draw_ring(c, 49, 48, GATE_SHADOW, 13);
    canvas.draw_ring(c, 53, 48, GATE_RIM, 3);
    canvas.draw_ring(c, 44, 48, tint, 2);
    draw_gate_studs(canvas, tint, ready);
    // The destination is looked up only for an open gate; a closed one says what opens it.
    const std::string label = ready ? "JUMP / " + std::string(JumpGate::map_name(JumpGate::destination(run)))
                                    : std::string("JUMP GATE / CLEAR SECTOR");
    centred_label(canvas, label, c + Vec2{0, GATE_LABEL_DROP}, tint);
}
}  // namespace

void JumpGateArt::draw(Canvas& canvas, const Run& run, const GalaxyGates& gates, bool ready,
                       double clock_time) {
    // While JumpGate rules the gates out for the current galaxy gate state, neither portals nor
    // centre gate are drawn.
    if (!JumpGate::visible_during(gates.active())) return;
    for (const JumpGate::Portal& portal : JumpGate::portals(run))
        draw_portal(canvas, portal, ready, clock_time);
    draw_centre_gate(canvas, run, ready, clock_time);
}

/*
 * Draws a ship's ornament and its fading trail from values handed in, keeping no state between
 * calls. An ornament id is looked up in a table of drawing functions, which all work from one Pose
 * holding place, scale, heading, clock and colour. A trail is walked point by point: each becomes
 * an Echo with its fade and colour, then goes either to the styles that join neighbours or to
 * those that mark single points. The trail's start and the filter for points behind it are
 * separate helpers the caller applies beforehand.
 */
#include "presentation/ship_cosmetics.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "presentation/ship_art.hpp"

namespace {
constexpr double PI = std::numbers::pi;

// Where and how an attachment is drawn: `turn` is the heading's angle plus a quarter turn.
struct Pose {
    Vec2 position;
    double s = 1;
    Vec2 d;
    double turn = 0;
    double t = 0;
    Color color;

    // The angle is in canvas terms, so ornaments that should turn with the ship add `turn`
    // themselves.
    Vec2 at_angle(double angle, double radius) const { return position + Vec2::from_angle(angle) * radius; }
    // The point is given in ship units; it is scaled first and then set into the heading's frame.
    Vec2 local(Vec2 point) const { return position + ShipArt::local_offset(point * s, d); }
};

// The arc covers 0.8 of a turn, and its gap circles at one radian per unit of clock on top of the
// ship's own turning.
void halo_ring(Canvas& canvas, const Pose& a) {
    const double start = a.turn + a.t;
    canvas.draw_arc(a.position, 22 * a.s, start, start + 0.8 * FULL_TURN, 32, a.color, a.s);
}

void orbit(Canvas& canvas, const Pose& a) {
    for (int k = 0; k < 3; ++k)
        canvas.draw_circle(a.at_angle(a.turn + 1.5 * a.t + k * FULL_TURN / 3, 25 * a.s), 2 * a.s, a.color);
}

void hex(Canvas& canvas, const Pose& a) {
    std::array<Vec2, 7> points;
    // The seventh point lies a full turn after the first, which closes the outline.
    for (int k = 0; k <= 6; ++k) points[k] = a.at_angle(a.turn + 0.4 * a.t + k * FULL_TURN / 6, 25 * a.s);
    canvas.draw_polyline(points, a.color, 1.5 * a.s);
}

void wings(Canvas& canvas, const Pose& a) {
    // The sign mirrors the x coordinates, so one list of points gives both sides.
    for (const double sigma : {-1.0, 1.0}) {
        const std::array<Vec2, 4> points{a.local({18 * sigma, 5}), a.local({35 * sigma, -16}),
                                         a.local({32 * sigma, 7}), a.local({22 * sigma, 14})};
        canvas.draw_polyline(points, a.color, 1.5 * a.s);
    }
}

void scanner(Canvas& canvas, const Pose& a) {
    canvas.draw_ring(a.position, 25 * a.s, 40, a.color.darkened(0.3f), a.s);
    const Vec2 end = a.at_angle(a.turn + a.t, 25 * a.s);
    canvas.draw_line(a.position, end, a.color, 1.5 * a.s);
    canvas.draw_circle(end, 2 * a.s, a.color);
}

void crown(Canvas& canvas, const Pose& a) {
    for (int k = 0; k < 3; ++k) {
        const Vec2 tip_local{(k - 1) * 8.0, -23};
        const Vec2 tip = a.local(tip_local);
        canvas.draw_line(a.local(tip_local + Vec2{0, 7}), tip, a.color, a.s);
        canvas.draw_circle(tip, 2 * a.s, a.color);
    }
}

void solar_fins(Canvas& canvas, const Pose& a) {
    for (const double sigma : {-1.0, 1.0}) {
        const std::array<Vec2, 4> fin{a.local({15 * sigma, 8}), a.local({36 * sigma, 12}),
                                      a.local({25 * sigma, 23}), a.local({15 * sigma, 8})};
        // The fourth point repeats the first to close the outline; the fill takes only the three
        // distinct corners.
        canvas.draw_polygon(std::span(fin).first(3), a.color.with_alpha(0.15f));
        canvas.draw_polyline(fin, a.color, 1.5 * a.s);
    }
}

// One corner bracket is repeated at quarter turns in the ship's frame. No clock enters, so it
// moves only with the ship.
void reticle_halo(Canvas& canvas, const Pose& a) {
    for (int k = 0; k < 4; ++k) {
        const double quarter = k * PI / 2;
        const std::array<Vec2, 3> bracket{a.local(Vec2{16, -26}.rotated(quarter)),
                                          a.local(Vec2{26, -26}.rotated(quarter)),
                                          a.local(Vec2{26, -16}.rotated(quarter))};
        canvas.draw_polyline(bracket, a.color, 1.5 * a.s);
    }
}

void beacon(Canvas& canvas, const Pose& a) {
    const Vec2 end = a.position - a.d * (28 * a.s);
    canvas.draw_line(a.position - a.d * (17 * a.s), end, a.color, 1.5 * a.s);
    // The dot pulses between 1.9 and 3.1 times the scale.
    canvas.draw_circle(end, (2.5 + 0.6 * std::sin(4 * a.t)) * a.s, a.color);
    canvas.draw_ring(end, 6 * a.s, 20, a.color.with_alpha(0.3f), a.s);
}

struct Attachment {
    std::string_view id;
    void (*draw)(Canvas&, const Pose&);
};

// A new ornament needs a function above and a row here, with the count raised to match: a count
// too large would leave a row with an empty id and a null function.
constexpr std::array<Attachment, 9> ATTACHMENTS{{
    {"halo", halo_ring},
    {"orbit", orbit},
    {"hex", hex},
    {"wings", wings},
    {"scanner", scanner},
    {"crown", crown},
    {"solar_fins", solar_fins},
    {"reticle_halo", reticle_halo},
    {"beacon", beacon},
}};

// Scales the colour's own alpha instead of replacing it, so glows fade along with their echo.
Color faint(Color color) { return color.with_alpha(color.a * 0.15f); }

// std::fmod keeps the sign of its input, so a negative remainder is moved up by one: -0.25 gives
// 0.75. Hues thus stay within one turn of the wheel.
double positive_fraction(double value) {
    const double fraction = std::fmod(value, 1.0);
    return fraction < 0 ? fraction + 1 : fraction;
}

// Must agree with the branches of joined_echo: a style missing here goes to marked_echo, where an
// unknown name is drawn as squares.
bool joins_points(std::string_view style) {
    return style == "comet" || style == "prism" || style == "ion" || style == "weave";
}
}  // namespace

Vec2 ShipCosmetics::rear_anchor(Vec2 position, Vec2 direction, std::string_view ship, double size) {
    // The gap scales along with the hull: a body radius of 20 at size 2 puts the anchor (20 + 18)
    // * 2 = 76 units back.
    return position - direction.normalized() * ((ShipArt::body_radius(ship) + TRAIL_GAP) * size);
}

std::vector<TrailPoint> ShipCosmetics::rear_echoes(const std::vector<TrailPoint>& echoes, Vec2 anchor,
                                                   Vec2 direction) {
    std::vector<TrailPoint> behind;
    // The dot product with the heading is negative behind the anchor; the small tolerance keeps a
    // point lying on it despite rounding. Dropping a point makes its neighbours adjacent, so a
    // joined style then draws straight across the gap.
    for (const TrailPoint& point : echoes)
        if ((point.pos - anchor).dot(direction) <= 0.01) behind.push_back(point);
    return behind;
}

// Three lines over each other: a faint one three times as wide, the colour itself, and a pale core
// never thinner than 0.8. A width of 2.3 would give a core of 0.736 and so gets 0.8; 5.5 gives
// 1.76.
void ShipCosmetics::trail_stroke(Canvas& canvas, Vec2 from, Vec2 to, Color c, double width) {
    canvas.draw_line(from, to, c.with_alpha(c.a * 0.18f), 3 * width);
    canvas.draw_line(from, to, c, width);
    canvas.draw_line(from, to, c.lightened(0.55f).with_alpha(c.a * 0.85f), std::max(0.8, 0.32 * width));
}

void ShipCosmetics::attachment(Canvas& canvas, Vec2 position, double scale, Vec2 direction,
                               std::string_view halo, Color color, double clock_time) {
    const auto found = std::find_if(ATTACHMENTS.begin(), ATTACHMENTS.end(),
                                    [&](const Attachment& a) { return a.id == halo; });
    if (found == ATTACHMENTS.end()) return;
    found->draw(canvas, Pose{position, scale, direction, direction.angle() + PI / 2, clock_time, color});
}

void ShipCosmetics::trail(Canvas& canvas, const std::vector<TrailPoint>& echoes, std::string_view style,
                          Color tint, double clock_time) {
    if (style == "none") return;
    for (std::size_t i = 0; i < echoes.size(); ++i) {
        Echo echo;
        echo.pos = echoes[i].pos;
        echo.previous = echoes[i == 0 ? 0 : i - 1].pos;
        echo.index = static_cast<int>(i);
        // The clamp holds a point past its lifetime at 0, which keeps the power below defined. At
        // age 0.325 the fade is 0.5 and the alpha about 0.46.
        echo.fade = std::clamp(life_left(echoes[i]) / TRAIL_LIFETIME, 0.0, 1.0);
        const float alpha = static_cast<float>(0.8 * std::pow(echo.fade, 0.8));
        // Prism ignores the tint: the hue steps 0.08 per point, a full wheel in 12.5 points, and
        // drifts with the clock.
        echo.color =
            style == "prism"
                ? Color::from_hsv(static_cast<float>(positive_fraction(0.15 * clock_time + 0.08 * i)), 0.65f,
                                  1.0f, alpha)
                : tint.with_alpha(alpha);
        // The oldest point has no older neighbour, so joined styles skip it and a trail of one
        // point draws nothing in them.
        if (!joins_points(style))
            marked_echo(canvas, style, echo);
        else if (i > 0)
            joined_echo(canvas, style, echo);
    }
}

// Styles that join each point to the one before it.
void ShipCosmetics::joined_echo(Canvas& canvas, std::string_view style, const Echo& e) {
    const Vec2 normal = ShipArt::side_of((e.pos - e.previous).normalized());
    if (style == "ion") {
        for (const double sigma : {-1.0, 1.0})
            trail_stroke(canvas, e.previous + normal * (5 * sigma), e.pos + normal * (5 * sigma), e.color,
                         2.3);
    } else if (style == "weave") {
        // The far end uses the next index, so on a straight trail it meets the next segment's
        // start: segment 3 ends at sin(4.8), where segment 4 begins. The two signs give mirrored
        // strands that cross.
        for (const double sigma : {-1.0, 1.0})
            trail_stroke(canvas, e.previous + normal * (6 * std::sin(1.2 * e.index) * sigma),
                         e.pos + normal * (6 * std::sin(1.2 * (e.index + 1)) * sigma), e.color, 2.3);
    } else {
        // Comet and prism both end here; they differ only in the colour already chosen.
        trail_stroke(canvas, e.previous, e.pos, e.color, 5.5);
    }
}

// Styles that mark each point on its own.
void ShipCosmetics::marked_echo(Canvas& canvas, std::string_view style, const Echo& e) {
    const double i = e.index;
    if (style == "stardust") {
        // The scatter depends on the index alone, at most 7 units along each axis, so it does not
        // jitter from frame to frame while a point keeps its index.
        const Vec2 at = e.pos + Vec2{7 * std::sin(2.4 * i), 7 * std::cos(1.7 * i)};
        canvas.draw_circle(at, 6, faint(e.color));
        canvas.draw_line(at - Vec2{4, 0}, at + Vec2{4, 0}, e.color, 1.6);
        canvas.draw_line(at - Vec2{0, 4}, at + Vec2{0, 4}, e.color, 1.6);
    } else if (style == "echo") {
        std::array<Vec2, 5> diamond;
        for (int k = 0; k <= 4; ++k) diamond[k] = e.pos + Vec2::from_angle(k * PI / 2) * 7;
        canvas.draw_polyline(diamond, faint(e.color), 5);
        canvas.draw_polyline(diamond, e.color, 1.7);
    } else if (style == "ripple") {
        // The ring widens as the point ages, from 4 when fresh to 14 at the end of its life.
        const double radius = 4 + 10 * (1 - e.fade);
        canvas.draw_ring(e.pos, radius, 24, faint(e.color), 5);
        canvas.draw_ring(e.pos, radius, 24, e.color, 1.7);
    } else if (style == "afterburn") {
        // Only the alpha of the echo's colour is kept; green falls from 0.85 to 0.4 with age,
        // turning the ember from yellow to red-orange.
        const Color ember{1.0f, static_cast<float>(0.4 + 0.45 * e.fade), 0.15f, e.color.a};
        for (int k = 0; k < 2; ++k) {
            const Vec2 at = e.pos + Vec2{5 * std::sin(2.3 * i + k), 5 * std::cos(1.9 * i + k)};
            canvas.draw_circle(at, 5 + 3 * e.fade, faint(ember));
            canvas.draw_circle(at, 1.5 + 3.5 * e.fade, ember);
        }
    } else {
        // Fallback for every other name: a faint 12-unit square under a solid 8-unit one, both
        // centred on the point.
        canvas.draw_rect({e.pos - Vec2{6, 6}, {12, 12}}, faint(e.color));
        canvas.draw_rect({e.pos - Vec2{4, 4}, {8, 8}}, e.color);
    }
}

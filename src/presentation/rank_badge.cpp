/*
 * Draws a rank as a shield with an insignia, laid out in badge units that are multiplied by the
 * scale and moved to the centre, with y growing downwards. The clamped rank picks one branch:
 * chevrons for 0 to 11, bars for 12 to 14, a post over three chevrons for 15 and stars from 16 up.
 * The shield is drawn first so that the insignia lies on top of it. Nothing is kept between calls.
 */
#include "presentation/rank_badge.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "progression/pilot_rules.hpp"

namespace {
constexpr std::array<Vec2, 7> SHIELD = {
    {{-11, -16}, {11, -16}, {15, -12}, {14, 8}, {0, 18}, {-14, 8}, {-15, -12}}};

Vec2 at(Vec2 centre, double scale, Vec2 p) { return centre + p * scale; }

// Ten points from straight up, each next one turned by a tenth of a turn clockwise on screen.
std::vector<Vec2> star_points(Vec2 centre, double radius, double inner) {
    std::vector<Vec2> points;
    for (int k = 0; k < 10; ++k) {
        const double angle = -std::numbers::pi / 2 + k * std::numbers::pi / 5;
        // Even k lie on the full radius and odd k on `inner` of it: with radius 10 and inner 0.45,
        // point 0 is (0, -10) and point 1 is 4.5 from the centre.
        const double r = radius * (k % 2 == 0 ? 1.0 : inner);
        points.push_back(centre + Vec2{std::cos(angle), std::sin(angle)} * r);
    }
    return points;
}

void line(Canvas& canvas, Vec2 centre, double scale, std::initializer_list<Vec2> points, Color color,
          double width) {
    std::vector<Vec2> placed;
    for (Vec2 p : points) placed.push_back(at(centre, scale, p));
    canvas.draw_polyline(placed, color, width);
}
}  // namespace

void RankBadge::draw(Canvas& canvas, Vec2 centre, int rank, double scale) {
    rank = std::clamp(rank, 0, PilotRules::TOP_RANK);
    const Color color = Color::parse_hex(PilotRules::badge_color(rank)).value_or(SHIELD_FILL);
    std::vector<Vec2> shield;
    for (Vec2 p : SHIELD) shield.push_back(at(centre, scale, p));
    canvas.draw_polygon(shield, SHIELD_FILL.lerp(color, 0.09f));
    // The lower limit keeps the outline visible on small badges: at scale 0.5 the width is 0.9,
    // not 0.625.
    canvas.draw_polyline(shield, color.darkened(0.18f), std::max(0.9, 1.25 * scale), true);
    if (rank <= 17)
        canvas.draw_line(at(centre, scale, {-7, -13}), at(centre, scale, {7, -13}), color.with_alpha(0.38f),
                         std::max(0.6, scale));
    if (rank <= 11) return chevrons(canvas, centre, rank, scale, color);
    if (rank <= 14) return bars(canvas, centre, rank - 11, scale, color);
    if (rank == 15) {
        canvas.draw_rect({centre.x - 1.5 * scale, centre.y - 11 * scale, 3 * scale, 6 * scale}, color);
        for (double y : {0.0, 5.0, 10.0})
            line(canvas, centre, scale, {{-9, y - 2}, {0, y + 3}, {9, y - 2}}, color,
                 std::max(1.0, 2 * scale));
        return;
    }
    stars(canvas, centre, rank, scale, color);
}

void RankBadge::chevrons(Canvas& canvas, Vec2 centre, int rank, double scale, Color color) {
    // Each group of three ranks counts from one to three chevrons: rank 7 gives 1 + 7 % 3 = 2.
    const int count = 1 + rank % 3;
    const double half = rank <= 2 ? 8 : 10;
    // From rank 6 the stack moves down to clear the diamond or line above it: with three chevrons
    // the top one has y -6 + 3 = -3, so its arms start at -6, just under the diamond's tip at -7.
    const double lift = rank >= 6 ? 3 : 1;
    for (int i = 0; i < count; ++i) {
        const double y = (i - (count - 1) / 2.0) * 6 + lift;
        line(canvas, centre, scale, {{-half, y - 3}, {0, y + 3}, {half, y - 3}}, color,
             std::max(1.0, 2 * scale));
    }
    if (rank >= 6 && rank <= 8) {
        const std::array<Vec2, 4> diamond = {{at(centre, scale, {0, -13}), at(centre, scale, {3, -10}),
                                              at(centre, scale, {0, -7}), at(centre, scale, {-3, -10})}};
        canvas.draw_polygon(diamond, color);
    }
    if (rank >= 9)
        canvas.draw_line(at(centre, scale, {-9, -10}), at(centre, scale, {9, -10}), color, 2 * scale);
}

void RankBadge::bars(Canvas& canvas, Vec2 centre, int count, double scale, Color color) {
    for (int i = 0; i < count; ++i) {
        // Centres the bars on x 0 with 3 units between them: three bars stand at -6, 0 and 6, each
        // 3 wide.
        const double x = (i - (count - 1) / 2.0) * 6;
        canvas.draw_rect({centre.x + (x - 1.5) * scale, centre.y - 7 * scale, 3 * scale, 15 * scale}, color);
    }
}

void RankBadge::stars(Canvas& canvas, Vec2 centre, int rank, double scale, Color color) {
    if (rank == 16) return draw_star(canvas, centre, 7 * scale, color);
    if (rank == 19) return draw_star(canvas, centre, 12 * scale, color);
    if (rank == 17) {
        for (double x : {-6.0, 6.0}) draw_star(canvas, at(centre, scale, {x, 0}), 5 * scale, color);
        return;
    }
    // Rank 18 is what is left: three small stars, built here because they get both a fill and an
    // outline, while draw_star does one or the other.
    for (Vec2 p : {Vec2{-6.25, -5}, Vec2{6.25, -5}, Vec2{0, 6}}) {
        const std::vector<Vec2> points = star_points(at(centre, scale, p), 5 * scale, SMALL_STAR_INNER);
        canvas.draw_polygon(points, color);
        canvas.draw_polyline(points, color, std::max(0.55, 0.65 * scale), true);
    }
}

void RankBadge::draw_star(Canvas& canvas, Vec2 centre, double radius, Color color, bool filled,
                          double inner) {
    const std::vector<Vec2> points = star_points(centre, radius, inner);
    if (filled)
        canvas.draw_polygon(points, color);
    else
        canvas.draw_polyline(points, color, std::max(0.8, radius * 0.18), true);
}

/*
 * Turns a per-pixel coverage formula into a white texture with the shape in its alpha;
 * make_picture has to run before draw shows anything, and draw then only fits and tints the
 * result.
 */
#include "presentation/home_logo.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/display.hpp"

namespace {
const Color LOGO_TINT{0.91f, 0.95f, 0.96f, 1.0f};

// Coverage of one pixel by the compass: an outer ring and a four-pointed star.
double compass_coverage(double x, double y) {
    const double half = HomeLogo::PICTURE_SIZE / 2.0;
    const double dx = (x - half) / half, dy = (y - half) / half;
    const double r = std::hypot(dx, dy);
    // Full at radius 0.86 and gone at 0.80 and 0.92, which leaves a gap to the star tips at 0.78.
    const double ring = std::clamp(1.0 - std::abs(r - 0.86) / 0.06, 0.0, 1.0);
    // A star: the allowed radius narrows between the four points.
    const double angle = std::atan2(dy, dx);
    // 1 along both axes and 0 on the diagonals, so the star reaches 0.78 at its points and 0.18
    // between them.
    const double point = std::pow(std::abs(std::cos(2.0 * angle)), 6.0);
    const double star_radius = 0.18 + 0.6 * point;
    const double star = std::clamp((star_radius - r) * 20.0, 0.0, 1.0);
    return std::max(ring, star);
}
}  // namespace

std::vector<std::uint32_t> HomeLogo::compass_pixels() {
    std::vector<std::uint32_t> pixels(PICTURE_SIZE * PICTURE_SIZE);
    for (int y = 0; y < PICTURE_SIZE; ++y)
        for (int x = 0; x < PICTURE_SIZE; ++x) {
            // Sampling at pixel centres keeps the shape symmetric.
            const auto alpha = static_cast<std::uint32_t>(std::lround(compass_coverage(x + 0.5, y + 0.5) * 255.0));
            pixels[y * PICTURE_SIZE + x] = Color{1, 1, 1, alpha / 255.0f}.to_rgba32();
        }
    return pixels;
}

Rect2 HomeLogo::placement(int picture_width, int picture_height) {
    // The smaller ratio keeps the proportions: 128 by 128 scales by 62/128 to 62 by 62, placed at
    // (819, 135).
    const double scale = std::min(BOX.x / picture_width, BOX.y / picture_height);
    const Vec2 size{picture_width * scale, picture_height * scale};
    return Rect2(CENTER - size * 0.5, size);
}

void HomeLogo::make_picture(Display& display) {
    const std::vector<std::uint32_t> pixels = compass_pixels();
    compass_logo = display.create_texture(PICTURE_SIZE, PICTURE_SIZE, pixels);
}

void HomeLogo::draw(Canvas& canvas) {
    if (!compass_logo.valid()) return;
    canvas.draw_texture_rect(compass_logo, placement(compass_logo.width, compass_logo.height), LOGO_TINT);
}

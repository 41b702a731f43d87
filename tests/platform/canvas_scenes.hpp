/*
 * Supplies fixed inputs for canvas drawing: settings for a headless display, plain colours, two
 * concave outlines, a generated picture and one scene that runs through the drawing calls. Nothing
 * here keeps state between calls; the scene paints on the canvas it is given, using a texture the
 * caller must have created beforehand. Positions assume a 1280 by 720 canvas with y growing
 * downward.
 */
#pragma once
// Canvas scenes shared by the canvas tests and the frame benchmark, so that what is timed is
// what is checked, and the headless display they are drawn on.

#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/display.hpp"

namespace canvas_scenes {

inline DisplaySettings headless_settings() {
    DisplaySettings settings;
    settings.headless = true;
    return settings;
}

inline const Color RED{1.0f, 0.0f, 0.0f, 1.0f};
inline const Color GREEN{0.0f, 1.0f, 0.0f, 1.0f};
inline const Color BLUE{0.0f, 0.0f, 1.0f, 1.0f};

// Returns ten corners, 36 degrees apart, alternating between the outer and inner radius.
// Subtracting half of pi starts at the top, since y grows downward: star({640, 360}, 200, 80)
// begins with the tip (640, 160), and the next corner lies 80 from the centre.
inline std::vector<Vec2> star(Vec2 center, double outer, double inner) {
    std::vector<Vec2> points;
    for (int i = 0; i < 10; ++i)
        points.push_back(center + Vec2::from_angle(std::numbers::pi * i / 5 - std::numbers::pi / 2) *
                                      (i % 2 ? inner : outer));
    return points;
}

// Clockwise on screen; (150, 150) is the one inward corner, which makes the shape concave.
inline const std::vector<Vec2> L_SHAPE = {{100, 100}, {300, 100}, {300, 150},
                                          {150, 150}, {150, 300}, {100, 300}};

// Every primitive once, for a look at the picture and for the frame benchmark's busy scene.
inline void draw_demo_scene(Canvas& canvas, const Texture& texture) {
    // Has to come first: it covers the whole canvas, and later calls paint over it.
    canvas.draw_rect({0, 0, 1280, 720},
                     Color::hex("2b4058"));  // light enough for shadows and outlines to show
    canvas.draw_text({40, 60}, "Canvas demo: every primitive", 32, Color::hex("e7f4f5"), 2,
                     Color::hex("09121f"));
    canvas.draw_line({40, 90}, {600, 90}, Color::hex("60eadf"), 1);
    canvas.draw_line({40, 100}, {600, 130}, Color::hex("ff9862"), 4);
    const std::vector<Vec2> zigzag = {{40, 180}, {100, 140}, {160, 180}, {220, 140}, {280, 180}};
    canvas.draw_polyline(zigzag, Color::hex("60eadf"), 3, false);
    const std::vector<Vec2> diamond = {{360, 140}, {420, 170}, {360, 200}, {300, 170}};
    canvas.draw_polyline(diamond, Color::hex("ff9862"), 2, true);
    canvas.draw_polygon(L_SHAPE, Color::hex("60eadf"));
    canvas.draw_polygon(star({450, 250}, 90, 36), Color::hex("ff9862"));
    canvas.draw_circle({640, 200}, 50, Color::hex("809bb0"));
    canvas.draw_arc({780, 200}, 50, 0, 1.5 * std::numbers::pi, 32, Color::hex("60eadf"), 4);
    canvas.draw_rect({880, 150, 120, 100}, Color::hex("ff9862").with_alpha(0.6f), true);
    canvas.draw_rect({1040, 150, 120, 100}, Color::hex("e7f4f5"), false, 3);
    StyleBox panel;
    panel.bg_color = Color::hex("1a2a3f");
    panel.border_color = Color::hex("60eadf");
    panel.border_width = 3;
    panel.corner_radius = 14;
    panel.shadow_color = Color{0, 0, 0, 0.8f};
    panel.shadow_size = 12;
    panel.shadow_offset = {6, 6};
    canvas.draw_style_box(panel, {80, 380, 300, 160});
    canvas.draw_text({100, 440}, "Style box with a shadow", 24, Color::hex("e7f4f5"));
    StyleBox frame_only = panel;
    frame_only.draw_center = false;
    frame_only.shadow_size = 0;
    canvas.draw_style_box(frame_only, {420, 380, 200, 160});
    canvas.draw_texture(texture, {660, 380});
    canvas.draw_texture_rect(texture, {740, 380, 160, 160}, Color{1, 1, 1, 0.5f});
    canvas.draw_texture_region(texture, {920, 380, 80, 80}, {0, 0, 32, 32}, Color::hex("ff9862"));
    for (int i = 0; i < 6; ++i) {
        const int size = 12 + i * 12;
        canvas.draw_text({40.0 + 200 * i, 650}, std::to_string(size) + " px", size, Color::hex("e7f4f5"));
    }
    // The circle spans y 390 to 530 but the clip ends at 460, so just its upper part shows.
    // Without the pop, the turned label below would be clipped away.
    canvas.push_clip({1040, 380, 120, 80});
    canvas.draw_circle({1100, 460}, 70, Color::hex("60eadf"));
    canvas.pop_clip();
    // The rectangle is centred on the local origin, so it turns about its own middle; at scale 1.5
    // its 80 by 40 becomes 120 by 60.
    canvas.set_transform({{1120, 560}, 0.4, 1.5});
    canvas.draw_rect({-40, -20, 80, 40}, Color::hex("ff9862"));
    canvas.draw_text({-36, 6}, "turned", 16, Color::hex("09121f"));
    canvas.set_transform({});
}

// A 64 by 64 picture: four coloured quarters.
inline std::vector<std::uint32_t> quarters_picture() {
    const std::uint32_t colours[] = {RED.to_rgba32(), GREEN.to_rgba32(), BLUE.to_rgba32(),
                                     Color{}.to_rgba32()};
    std::vector<std::uint32_t> pixels(64 * 64);
    // Integer division picks the quarter: pixel (40, 10) gives 0 * 2 + 1, green; (10, 40) gives 1
    // * 2 + 0, blue.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) pixels[y * 64 + x] = colours[(y / 32) * 2 + x / 32];
    return pixels;
}
}  // namespace canvas_scenes

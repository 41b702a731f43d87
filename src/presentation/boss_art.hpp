#pragma once
// Three-bar bosses as drawn: their bars in the HUD, their break ring and telegraphs, and
// their bodies.

#include <string>

#include "platform/geometry.hpp"
#include "world/records.hpp"

class Canvas;
class DrawKit;
struct World;

class BossArt {
public:
    // The boss bars at the top centre of the HUD, one set per kind-3 enemy (the Hexanest with
    // one bar): a row per health bar, the bar being drained in orange, and the name below.
    // Lower down while the touch controls' top row is shown.
    static void draw_hud(Canvas& canvas, const DrawKit& kit, const World& world, bool touch_layout);
    // The name under a boss's bars, with " / PHASE n/3" while it has more than one bar.
    static std::string label(const Enemy& boss);
    // The width of each boss's bars when `bosses` share the row; 14 px lie between sets.
    static double bar_width(int bosses);
    // The break ring and the telegraph marks of a three-bar boss, drawn under the enemies.
    static void draw_warning(Canvas& canvas, const Enemy& boss);

    // The boss's body at the drawn point `p`: a polygon turning with the frame clock, with
    // arms and arm tips by `boss_variant` and a spin that quickens with `boss_phase`; in
    // `flash_color` while the record's `flash` runs. A core also carries a white stroke.
    static void draw_body(Canvas& canvas, const Enemy& boss, Vec2 p, Color flash_color, double clock_time);
};

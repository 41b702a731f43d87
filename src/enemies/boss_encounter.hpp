#pragma once
// Three-bar bosses: every kind-3 enemy without an archetype that is not an enemy pilot. The
// boss state lives in the enemy record's extra keys `boss_bars`, `boss_phase`,
// `boss_transition` and `boss_fragment`.

#include "core/records.hpp"

class Canvas;
class Main;

class BossEncounter {
public:
    static constexpr int PHASES = 3;
    static constexpr double BREAK_TIME = 0.9;  // seconds of a phase break
    static constexpr int SPLIT_VARIANT = 12;   // the Fission Empress, whose cores are fragments 1 and 2
    static constexpr int AEGIS_VARIANT = 8;    // starts with a full shield of at least 120
    static constexpr double AEGIS_SHIELD = 120.0;

    static bool active(const Enemy& enemy);
    // The boss state of a new boss; with `scale_hull` its hull becomes three bars' worth.
    static void configure(Enemy& enemy, bool scale_hull = true);
    // Whether a saved record's boss state is sound.
    static bool valid(const Enemy& enemy);

    // The boss bars at the top centre of the HUD, one set per kind-3 enemy (the Hexanest with
    // one bar): a row per health bar, the bar being drained in orange, and the name below.
    static void draw_hud(Main& g, Canvas& canvas);
    // The width of each boss's bars when `bosses` share the row; 14 px lie between sets.
    static double bar_width(int bosses);
    // The break ring and the telegraph marks of a three-bar boss, drawn under the enemies.
    static void draw_warning(Canvas& canvas, const Enemy& boss);

    // The boss's body at the drawn point `p`: a polygon turning with the frame clock, with
    // arms and arm tips by `boss_variant` and a spin that quickens with `boss_phase`; in
    // `flash_color` while the record's `flash` runs. A core also carries a white stroke.
    static void draw_body(const Main& g, Canvas& canvas, const Enemy& boss, Vec2 p, Color flash_color);
};

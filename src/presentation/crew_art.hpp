#pragma once
// The pilots as drawn: the wing's units over the arena and the enemy pilots' ships, name
// plates and rival marks.

#include "platform/geometry.hpp"
#include "world/records.hpp"

class Canvas;
class Crew;
class DrawKit;

class CrewArt {
public:
    static constexpr double UNIT_SCALE = 0.9;
    static constexpr Vec2 UNIT_LABEL{-24, -30};
    static constexpr Rect2 UNIT_HULL_BAR{-18, 22, 36, 3};

    // The living wing units with their names and hull bars.
    static void draw_units(Canvas& canvas, const DrawKit& kit, const Crew& crew);
    // An enemy pilot at its drawn point: its ship facing the player at `player` and its name
    // plate; a rival also its charging ring and attack name, its guard ring and its hull bar.
    static void draw_hostile(Canvas& canvas, const DrawKit& kit, const Enemy& enemy, Vec2 p, Color color,
                             Vec2 player);
};

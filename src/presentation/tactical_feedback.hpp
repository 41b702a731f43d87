#pragma once
// Tactical feedback of the HUD: the aim-assist target and its readout, the corner brackets
// around it in the arena, and the marks of the minimap. Static drawing, keeps nothing.

#include <optional>
#include <string>

#include "core/screen.hpp"
#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "world/records.hpp"

class DrawKit;
class GalaxyGates;
struct Run;
struct Ship;
struct World;

class TacticalFeedback {
public:
    static constexpr double RANGE = 650.0;  // the auto-aim range: farther targets are not shown
    static constexpr Rect2 SCANNER{175, 47, 252, 58};

    // The enemy the local player's aim tracker follows on screen `state` with the options'
    // auto aim at `auto_aim`; null when there is none to show.
    static const Enemy* target(Screen state, double auto_aim);
    // The tracked enemy seen from `origin`: null unless it is alive, hostile, within RANGE
    // and in clear sight past the cover.
    static const Enemy* target_of(const World& world, std::optional<RecordId> tracked, Vec2 origin);
    // "RECHARGE IN %.1fs" or "RECHARGING" while the shield is below full; empty otherwise.
    static std::string shield_status(const Ship& ship);
    // The target readout, in place of the ship and class lines; the distance is from `player`.
    static void scanner(Canvas& canvas, const DrawKit& kit, const Enemy& enemy, Vec2 player);
    // Four corner brackets opening toward the target; nothing without one.
    static void brackets(Canvas& canvas, const Enemy* target);
    // An arena point mapped into a minimap's inner rectangle.
    static Vec2 radar_point(const Rect2& inner, Vec2 position);
    // The jump gate's portals and centre on the minimap (none during a galaxy gate run), lit
    // when `ready` (the room is cleared); portals to another layer than the map's differ.
    static void radar_portals(Canvas& canvas, const Rect2& inner, const Run& run, const GalaxyGates& gates,
                              bool ready, int map_index);
};

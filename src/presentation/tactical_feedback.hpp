#pragma once
// Tactical feedback of the HUD: the aim-assist target and its readout, the corner brackets
// around it in the arena, and the marks of the minimap. Static drawing, keeps nothing.

#include <optional>
#include <string>

#include "world/records.hpp"
#include "platform/canvas.hpp"
#include "platform/geometry.hpp"

class Main;

class TacticalFeedback {
public:
    static constexpr double RANGE = 650.0;  // the auto-aim range: farther targets are not shown
    static constexpr Rect2 SCANNER{175, 47, 252, 58};

    // The enemy the local player's aim tracker follows; null when there is none to show.
    static const Enemy* target(const Main& g);
    // The tracked enemy seen from `origin`: null unless it is alive, hostile, within RANGE
    // and in clear sight past the cover.
    static const Enemy* target_of(const Main& g, std::optional<RecordId> tracked, Vec2 origin);
    // "RECHARGE IN %.1fs" or "RECHARGING" while the shield is below full; empty otherwise.
    static std::string shield_status(const Main& g);
    // The target readout, in place of the ship and class lines.
    static void scanner(Main& g, Canvas& canvas, const Enemy& enemy);
    // Four corner brackets opening toward the target; nothing without one.
    static void brackets(Main& g, Canvas& canvas);
    // An arena point mapped into a minimap's inner rectangle.
    static Vec2 radar_point(const Rect2& inner, Vec2 position);
    // The jump gate's portals and centre on the minimap (none during a galaxy gate run).
    static void radar_portals(const Main& g, Canvas& canvas, const Rect2& inner);
};

#pragma once
// The pilot plates drawn under every ship in runs, duels and co-op: a small health bar and
// the name with its rank and gate seals. Both stay inside the arena wherever the ship is.

#include <string_view>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"

struct Run;

class PilotPlates {
public:
    // The plates keep clear of the body of the run's ship.
    explicit PilotPlates(const Run& run);

    Rect2 health_rect(Vec2 position) const;
    Rect2 identity_rect(const Canvas& canvas, Vec2 position, std::string_view label) const;
    void draw_health(Canvas& canvas, Vec2 position, double value, double maximum, Color tint,
                     double bonus = 0) const;
    // `gate_mask` holds the pilot's completed gates, one bit each.
    void draw_identity(Canvas& canvas, Vec2 position, std::string_view label, int rank, Color tint,
                       int gate_mask, std::string_view crew_tag = {}) const;

private:
    double ship_radius;
};

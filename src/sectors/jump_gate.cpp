#include "sectors/jump_gate.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/machinery.hpp"
#include "core/main.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/star_map.hpp"

namespace {
// Toward the linked map on the chart; a link to the other layer points straight up from the
// lower layer and straight down from the upper one.
Vec2 direction_to(int from, int to) {
    if (StarMap::layer_for(from) != StarMap::layer_for(to))
        return StarMap::layer_for(from) == 0 ? Vec2{0, -1} : Vec2{0, 1};
    return (StarMap::POINTS[to] - StarMap::POINTS[from]).normalized();
}

// The free slot that faces the direction best; ties keep the lower slot.
std::size_t best_slot(Vec2 direction, const std::array<bool, JumpGate::SLOTS.size()>& used) {
    std::size_t best = JumpGate::SLOTS.size();
    double best_dot = 0.0;
    for (std::size_t i = 0; i < JumpGate::SLOTS.size(); ++i) {
        if (used[i]) continue;
        const double dot = (JumpGate::SLOTS[i] - JumpGate::CENTER).normalized().dot(direction);
        if (best == JumpGate::SLOTS.size() || dot > best_dot) {
            best = i;
            best_dot = dot;
        }
    }
    return best;
}

// Candidate positions along one axis: the clamped one first, then just before and just after
// each zone.
std::vector<double> axis_candidates(double at, double size, double low, double high,
                                    const std::vector<std::pair<double, double>>& zones) {
    std::vector<double> out{std::clamp(at, low, high - size)};
    for (const auto& [start, length] : zones) {
        out.push_back(start - size - 1);
        out.push_back(start + length + 1);
    }
    return out;
}

Rect2 slider_sweep(const ArenaMover& slider) {
    const Rect2 back{slider.base.position() - slider.travel, slider.base.size()};
    const Rect2 forth{slider.base.position() + slider.travel, slider.base.size()};
    return back.merged(slider.base).merged(forth);
}

Rect2 gate_box(const ArenaMover& gate) {
    return Rect2{gate.pos, {}}.merged(Rect2{gate.end, {}}).grown(JumpGate::GATE_BOX_MARGIN);
}

void reserve_static_cover(Main& g, const Rect2& bounds, const std::vector<Rect2>& clearances) {
    for (std::size_t i = 0; i < g.base_walls.size(); ++i) {
        std::vector<Rect2> zones = clearances;
        for (std::size_t j = 0; j < g.base_walls.size(); ++j)
            if (j != i) zones.push_back(g.base_walls[j]);
        Rect2& wall = g.base_walls[i];
        const Vec2 shift = JumpGate::clear_shift(wall, bounds, zones);
        wall = {wall.position() + shift, wall.size()};
    }
}

void reserve_movers(Main& g, const Rect2& bounds, const std::vector<Rect2>& clearances) {
    for (ArenaMover& mover : g.arena_movers) {
        if (mover.kind == "slider") {
            const Vec2 shift = JumpGate::clear_shift(slider_sweep(mover), bounds, clearances);
            mover.base = {mover.base.position() + shift, mover.base.size()};
        } else {
            const Vec2 shift = JumpGate::clear_shift(gate_box(mover), bounds, clearances);
            mover.pos = mover.pos + shift;
            mover.end = mover.end + shift;
        }
    }
}
}  // namespace

bool JumpGate::visible(const Main& g) { return !g.gates->active(); }

std::vector<JumpGate::Portal> JumpGate::portals(const Main& g) {
    return portals_of(StarMap::map_for(g.run_mode, g.room, g.run_loadout));
}

// No map has more than 7 links, so the 12 slots always suffice.
std::vector<JumpGate::Portal> JumpGate::portals_of(int map) {
    std::vector<Portal> out;
    std::array<bool, SLOTS.size()> used{};
    for (int target : StarMap::neighbours(map)) {
        const std::size_t slot = best_slot(direction_to(map, target), used);
        used[slot] = true;
        out.push_back({target, SLOTS[slot], StarMap::portal_id(map, target)});
    }
    return out;
}

std::vector<Rect2> JumpGate::clearances(const Main& g) {
    std::vector<Rect2> zones{CLEARANCE.grown(CLEARANCE_MARGIN)};
    if (!visible(g)) return zones;
    const Vec2 half{PORTAL_CLEARANCE, PORTAL_CLEARANCE};
    for (const Portal& portal : portals(g)) zones.push_back({portal.pos - half, half * 2.0});
    return zones;
}

Vec2 JumpGate::clear_shift(const Rect2& box, const Rect2& bounds, const std::vector<Rect2>& zones) {
    std::vector<std::pair<double, double>> across, down;
    for (const Rect2& zone : zones) {
        across.emplace_back(zone.x, zone.w);
        down.emplace_back(zone.y, zone.h);
    }
    const auto xs = axis_candidates(box.x, box.w, bounds.x, bounds.x + bounds.w, across);
    const auto ys = axis_candidates(box.y, box.h, bounds.y, bounds.y + bounds.h, down);
    std::optional<Vec2> best;
    for (const double x : xs)
        for (const double y : ys) {
            const Rect2 candidate{x, y, box.w, box.h};
            if (!bounds.encloses(candidate)) continue;
            if (std::any_of(zones.begin(), zones.end(), [&](const Rect2& z) { return z.intersects(candidate); }))
                continue;
            const Vec2 move = candidate.position() - box.position();
            if (!best || move.length() < best->length()) best = move;
        }
    return best.value_or(Vec2{});
}

void JumpGate::reserve(Main& g) {
    const Rect2 bounds = Main::ARENA.grown(-ARENA_INSET);
    const std::vector<Rect2> zones = clearances(g);
    reserve_static_cover(g, bounds, zones);
    reserve_movers(g, bounds, zones);
    g.walls = g.base_walls;
    Machinery::advance(g, 0.0, false);
}

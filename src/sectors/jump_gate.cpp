#include "sectors/jump_gate.hpp"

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

/*
 * Moves a run between linked maps and keeps the arena clear around the places where a jump starts.
 * The current map is worked out from the run's mode, room and loadout, and portal positions follow
 * from that map, so reserve and tick agree on them without storing any. Reserve shifts walls and
 * movers out of the clearances. Once a room is announced clear, tick reports a jump when the ship
 * reaches the centre gate or a portal, with -1 for the centre; travel takes such a target, checks
 * the link, records the visit and sets up the next room.
 */
#include "sectors/jump_gate.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"
#include "world/machinery.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/world.hpp"

namespace {
constexpr int MAP_COUNT = SpaceBackdrop::COUNT;

// The remainder keeps the sign of a negative number, hence the second step: with 32 maps, -1
// becomes 31.
int wrapped_map(int map) { return ((map % MAP_COUNT) + MAP_COUNT) % MAP_COUNT; }

// Changing run.room or the loadout can change this result, so anything about the map being left
// must be read before either is updated.
int current_map(const Run& run) { return StarMap::map_for(run.run_mode, run.room, run.run_loadout); }

// A visited-map entry: a whole number 0..31, also when stored as a real.
std::optional<int> map_entry(const Value& entry) {
    if (!entry.is_number()) return std::nullopt;
    const double number = entry.as_float();
    // The range is tested before the cast, since converting an out-of-range real to int is
    // undefined. 3.0 is accepted, 3.5 is not.
    if (number != std::floor(number) || number < 0 || number >= MAP_COUNT) return std::nullopt;
    return static_cast<int>(number);
}

// Neighbours in forward index distance from `current`, the same order at every depth.
std::vector<int> forward_neighbours(int map, int current) {
    std::vector<int> out = StarMap::neighbours(map);
    // Distances wrap past the last map: seen from map 30, map 1 is 3 steps ahead and map 28 is 30
    // ahead, so 1 comes first.
    std::stable_sort(out.begin(), out.end(),
                     [current](int a, int b) { return wrapped_map(a - current) < wrapped_map(b - current); });
    return out;
}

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
        // The first free slot is taken whatever its score, because all free slots may face away
        // and score below zero. If none is free the result is SLOTS.size(), which is no valid
        // index.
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
    // The box must be no larger than the bounds, as clamp needs low to be at most high - size.
    std::vector<double> out{std::clamp(at, low, high - size)};
    for (const auto& [start, length] : zones) {
        // One unit of space is left on either side: a box 20 wide beside a zone at 100 with length
        // 50 gets the candidates 79 and 151.
        out.push_back(start - size - 1);
        out.push_back(start + length + 1);
    }
    return out;
}

// Covers the slider's whole path, not just its present place: a base at x 100, 40 wide, with a
// travel of 60 gives 40 to 200.
Rect2 slider_sweep(const ArenaMover& slider) {
    const Rect2 back{slider.base.position() - slider.travel, slider.base.size()};
    const Rect2 forth{slider.base.position() + slider.travel, slider.base.size()};
    return back.merged(slider.base).merged(forth);
}

Rect2 gate_box(const ArenaMover& gate) {
    return Rect2{gate.pos, {}}.merged(Rect2{gate.end, {}}).grown(JumpGate::GATE_BOX_MARGIN);
}

void reserve_static_cover(World& world, const Rect2& bounds, const std::vector<Rect2>& clearances) {
    // Walls move one after another, so each one avoids the new places of the walls before it and
    // the old places of those after it.
    for (std::size_t i = 0; i < world.base_walls.size(); ++i) {
        std::vector<Rect2> zones = clearances;
        for (std::size_t j = 0; j < world.base_walls.size(); ++j)
            if (j != i) zones.push_back(world.base_walls[j]);
        Rect2& wall = world.base_walls[i];
        const Vec2 shift = JumpGate::clear_shift(wall, bounds, zones);
        wall = {wall.position() + shift, wall.size()};
    }
}

// A mover is shifted as a whole path, a slider by its base and the other kind by both ends
// together, so the length and direction of its movement stay the same.
void reserve_movers(World& world, const Rect2& bounds, const std::vector<Rect2>& clearances) {
    for (ArenaMover& mover : world.arena_movers) {
        if (mover.kind == MoverKind::slider) {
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

std::string_view JumpGate::map_name(int map) {
    return SpaceBackdrop::NAMES[static_cast<std::size_t>(wrapped_map(map))];
}

// Bad and repeated entries are dropped, and the current map is added if absent, so the list is
// never empty.
std::vector<int> JumpGate::visits(const Run& run) {
    std::vector<int> out;
    const Value* stored = run.run_loadout.get("gate_visits");
    if (const Value::Array* entries = stored ? stored->as_array() : nullptr)
        for (const Value& entry : *entries) {
            const std::optional<int> map = map_entry(entry);
            if (map && std::find(out.begin(), out.end(), *map) == out.end()) out.push_back(*map);
        }
    const int current = current_map(run);
    if (std::find(out.begin(), out.end(), current) == out.end()) out.push_back(current);
    // Once all maps are visited the list starts over from the current one, which gives destination
    // unvisited maps to look for again.
    if (out.size() >= static_cast<std::size_t>(MAP_COUNT)) return {current};
    return out;
}

// Searches breadth first for the unvisited map the fewest jumps away and returns the neighbour
// that leads there, not that map itself. If both neighbours A and B are visited and B links to an
// unvisited C, the answer is B. With no unvisited map in reach it is the current map.
int JumpGate::destination(const Run& run) {
    const int current = current_map(run);
    const std::vector<int> visited = visits(run);
    std::set<int> seen{current};
    std::deque<std::pair<int, int>> queue{{current, current}};  // map, first step toward it
    while (!queue.empty()) {
        const auto [map, first] = queue.front();
        queue.pop_front();
        for (const int choice : forward_neighbours(map, current)) {
            if (seen.count(choice)) continue;
            // The first step is fixed on leaving the current map and handed on unchanged to maps
            // further out.
            const int step = map == current ? choice : first;
            if (std::find(visited.begin(), visited.end(), choice) == visited.end()) return step;
            seen.insert(choice);
            queue.emplace_back(choice, step);
        }
    }
    return current;
}

std::vector<JumpGate::Portal> JumpGate::portals(const Run& run) { return portals_of(current_map(run)); }

// No map has more than 7 links, so the 12 slots always suffice.
std::vector<JumpGate::Portal> JumpGate::portals_of(int map) {
    std::vector<Portal> out;
    std::array<bool, SLOTS.size()> used{};
    // Slots are given out in neighbour order, so a later link may get its second choice when an
    // earlier one holds the slot facing it best.
    for (int target : StarMap::neighbours(map)) {
        const std::size_t slot = best_slot(direction_to(map, target), used);
        used[slot] = true;
        out.push_back({target, SLOTS[slot], StarMap::portal_id(map, target)});
    }
    return out;
}

std::vector<Rect2> JumpGate::clearances(const Run& run, bool gate_run) {
    std::vector<Rect2> zones{CLEARANCE.grown(CLEARANCE_MARGIN)};
    // The centre stays reserved in either case; portal squares are added only when jumps are
    // visible.
    if (!visible_during(gate_run)) return zones;
    const Vec2 half{PORTAL_CLEARANCE, PORTAL_CLEARANCE};
    for (const Portal& portal : portals(run)) zones.push_back({portal.pos - half, half * 2.0});
    return zones;
}

// Finds the shortest move that puts the box inside the bounds and off the zones, trying each x
// candidate with each y candidate. With 5 zones that is 11 per axis, or 121 positions. A box that
// is already clear gets a zero move, and so does one for which no candidate fits, so zero does not
// prove that the box is clear.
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
            if (std::any_of(zones.begin(), zones.end(),
                            [&](const Rect2& z) { return z.intersects(candidate); }))
                continue;
            const Vec2 move = candidate.position() - box.position();
            if (!best || move.length() < best->length()) best = move;
        }
    return best.value_or(Vec2{});
}

void JumpGate::reserve(World& world, Run& run, bool gate_run) {
    const Rect2 bounds = World::ARENA.grown(-ARENA_INSET);
    const std::vector<Rect2> zones = clearances(run, gate_run);
    reserve_static_cover(world, bounds, zones);
    reserve_movers(world, bounds, zones);
    // The live walls are copied after the shifts; copied earlier, they would keep the old
    // positions.
    world.walls = world.base_walls;
    Machinery::move_cover(world, run, 0.0);
}

// The refusals come before the first change, so a false result leaves the run, ship and star map
// as this method found them. A negative target means the one destination picks.
bool JumpGate::travel(Run& run, Ship& ship, StarMap& star_map, const JumpSteps& steps, int target) {
    if (!steps.allowed()) return false;
    if (run.run_mode == RunMode::classic && run.room >= SIX_SECTORS_LAST_ROOM) return false;
    if (target < 0) target = destination(run);
    const std::vector<int> links = StarMap::neighbours(current_map(run));
    if (std::find(links.begin(), links.end(), target) == links.end()) return false;
    // Read before the room number changes, because visits adds the map of the present room.
    std::vector<int> history = visits(run);
    if (std::find(history.begin(), history.end(), target) == history.end()) history.push_back(target);
    Value::Array stored;
    for (const int map : history) stored.push_back(Value(map));
    run.run_loadout.set("gate_visits", Value(std::move(stored)));
    // Both steps run while run.room is still the room being left.
    steps.settle_level();
    steps.forget_coop_bank();
    run.room += 1;
    const bool endless = run.run_mode == RunMode::endless;
    if (endless) run.run_loadout.set("repeat_map", Value(true));
    // Outside endless mode the origin is set back so that origin + room - 1 wraps to the target.
    // For target 5 and new room 8, 5 - 8 + 1 is -2, stored as 30, and 30 + 7 wraps to 5.
    const std::int64_t origin = endless ? target : wrapped_map(static_cast<int>(target - run.room + 1));
    run.run_loadout.set("map_origin", Value(origin));
    star_map.selected = target;
    steps.make_room();
    ship.player = CENTER;
    steps.show_banner("JUMP COMPLETE / MAP " + std::string(map_name(target)), JUMP_BANNER_SECONDS);
    // Comes last so that the new room, map origin, visits and ship position are in place when the
    // checkpoint is saved.
    steps.save_checkpoint();
    return true;
}

void JumpGate::tick(const Run& run, const Ship& ship, bool gate_run,
                    const std::function<void(int target)>& jump) {
    if (!visible_during(gate_run) || !run.clear_announced) return;
    // The centre gate has precedence over the portals, and each branch returns after its jump, so
    // one tick starts at most one.
    if (ship.player.distance_to(CENTER) <= GATE_REACH) {
        jump(-1);
        return;
    }
    for (const Portal& portal : portals(run))
        if (ship.player.distance_to(portal.pos) <= PORTAL_REACH) {
            jump(portal.target);
            return;
        }
}

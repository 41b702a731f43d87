/*
 * Turns constant tables of positions and links into card rectangles, portal anchors and
 * grid-searched routes, and places runs on maps by origin and room. Normalised positions pass
 * through point and rect to anchors on the card edges; route joins two anchors through the cells
 * solid_cells leaves open, and routes keeps the results per layer. entries places the unfinished
 * run through map_for but takes a banked run's map from its stored entry. It lists nothing until
 * setup has run, and open and set_layer choose the layer that maps and routes read.
 */
#include "sectors/star_map.hpp"

#include <algorithm>
#include <cmath>

#include "platform/grid_path.hpp"
#include "sectors/space_backdrop.hpp"
#include "world/run_save.hpp"

namespace {
constexpr std::int64_t MAPS = SpaceBackdrop::COUNT;

std::int64_t wrapped(std::int64_t value, std::int64_t modulus) {
    // The second modulo folds negative remainders back into range: with modulus 32, -1 gives 31
    // and 32 gives 0.
    return ((value % modulus) + modulus) % modulus;
}

// Saved numbers may be whole or real; a map origin or room is a whole number either way.
std::int64_t whole(const Value* value, std::int64_t fallback) {
    if (!value || !value->is_number()) return fallback;
    // The cast drops the fraction toward zero, so 2.9 becomes 2.
    return value->is_int() ? value->as_int() : static_cast<std::int64_t>(value->as_float());
}

enum class Side { left, right, top, bottom };

// Equal magnitudes count as horizontal.
Side side_toward(int index, int target) {
    const Vec2 d = StarMap::POINTS[target] - StarMap::POINTS[index];
    // Compared in normalised units, not chart units: from map 1 to map 2 the offset is (0.17,
    // -0.2), so the link leaves by the top although the cards lie further apart sideways on the
    // chart.
    if (std::abs(d.x) >= std::abs(d.y)) return d.x < 0 ? Side::left : Side::right;
    return d.y < 0 ? Side::top : Side::bottom;
}

bool horizontal(Side side) { return side == Side::left || side == Side::right; }

// The same-layer links leaving one side of a card, in the order they sit along it.
std::vector<int> links_on_side(int index, Side side) {
    std::vector<int> group;
    for (int other : StarMap::neighbours(index))
        if (StarMap::layer_for(other) == StarMap::layer_for(index) && side_toward(index, other) == side)
            group.push_back(other);
    const auto along = [&](int map) {
        return horizontal(side) ? StarMap::POINTS[map].y : StarMap::POINTS[map].x;
    };
    // Ties keep the ascending index order of neighbours, so the anchor order is the same on every
    // call.
    std::stable_sort(group.begin(), group.end(), [&](int a, int b) { return along(a) < along(b); });
    return group;
}

GridPath::Cell cell_at(Vec2 point) {
    // Rounds to the nearest grid point, moving a position by at most half a cell, 3 units, on each
    // axis.
    const Vec2 offset = (point - StarMap::CHART.position()) / StarMap::GRID_CELL;
    return {static_cast<int>(std::round(offset.x)), static_cast<int>(std::round(offset.y))};
}

Vec2 cell_point(GridPath::Cell cell) {
    return StarMap::CHART.position() + Vec2{cell.x * StarMap::GRID_CELL, cell.y * StarMap::GRID_CELL};
}
}  // namespace

void StarMap::setup(std::function<const RunSave*()> store_in_use, const Value& active_run) {
    saves = std::move(store_in_use);
    // Only the address is kept, so the record must outlive this object; later changes to it show
    // up in the next entries call.
    active = &active_run;
}

std::span<const int> StarMap::maps_of(int shown) {
    if (shown == 0) return LOWER;
    return UPPERS;
}

std::span<const int> StarMap::maps() const { return maps_of(layer); }

Vec2 StarMap::point(int index, const Rect2& area) {
    // Map 0 on the chart: the span is 747 by 392, so (0.04, 0.5) lands at (143.88, 366).
    const Vec2 span = area.size() - POINT_MARGIN * 2.0;
    const Vec2 at = POINTS[index];
    return area.position() + POINT_MARGIN + Vec2{at.x * span.x, at.y * span.y};
}

Rect2 StarMap::rect(int index) {
    const Vec2 size = index == 27 || index == 28 ? LARGE_CARD_SIZE : CARD_SIZE;
    return {point(index, CHART) - size / 2.0, size};
}

StarMap::PortalAnchor StarMap::portal_anchor(int index, int target) {
    const Side side = side_toward(index, target);
    const std::vector<int> group = links_on_side(index, side);
    const auto place = std::find(group.begin(), group.end(), target) - group.begin();
    // Spreads n links evenly at k / (n + 1). Map 24 has 25 and 26 on its right, at 1/3 and 2/3 of
    // the inset edge: 18 and 30 units below the top of a 48-unit card. A target on another layer
    // is not in the group and would get ratio 1.
    const double ratio = static_cast<double>(place + 1) / static_cast<double>(group.size() + 1);
    const Rect2 card = rect(index);
    const double top = card.y + ANCHOR_INSET, bottom = card.y + card.h - ANCHOR_INSET;
    const double left = card.x + ANCHOR_INSET, right = card.x + card.w - ANCHOR_INSET;
    const double y = top + (bottom - top) * ratio;
    const double x = left + (right - left) * ratio;
    switch (side) {
        case Side::left:
            return {{card.x, y}, {-1, 0}};
        case Side::right:
            return {{card.x + card.w, y}, {1, 0}};
        case Side::top:
            return {{x, card.y}, {0, -1}};
        case Side::bottom:
            break;
    }
    return {{x, card.y + card.h}, {0, 1}};
}

std::vector<bool> StarMap::solid_cells(int shown) {
    std::vector<Rect2> cards;
    for (int map : maps_of(shown)) cards.push_back(rect(map).grown(CARD_CLEARANCE));
    std::vector<bool> solid(static_cast<std::size_t>(GRID_COLUMNS) * GRID_ROWS, false);
    for (int y = 0; y < GRID_ROWS; ++y)
        for (int x = 0; x < GRID_COLUMNS; ++x) {
            const Vec2 at = cell_point({x, y});
            // Row-major, matching the size above: cell (2, 1) is entry 145. Only the cell's grid
            // point is tested, not its whole area.
            solid[static_cast<std::size_t>(y) * GRID_COLUMNS + x] =
                std::any_of(cards.begin(), cards.end(), [&](const Rect2& card) { return card.contains(at); });
        }
    return solid;
}

StarMap::ChartRoute StarMap::route(int a, int b, const std::vector<bool>& solid) {
    const PortalAnchor from = portal_anchor(a, b);
    const PortalAnchor to = portal_anchor(b, a);
    // The lead of 8 less the rounding of up to 3 leaves the first cell at least 5 units out from
    // its own card's edge, beyond the clearance of 2 that marks cells solid.
    const Vec2 start = from.pos + from.normal * ROUTE_LEAD;
    const Vec2 end = to.pos + to.normal * ROUTE_LEAD;
    ChartRoute out{a, b, {from.pos, start}};
    const GridPath grid(GRID_COLUMNS, GRID_ROWS, solid);
    for (const GridPath::Cell cell : grid.find(cell_at(start), cell_at(end)))
        out.path.push_back(cell_point(cell));
    out.path.push_back(end);
    out.path.push_back(to.pos);
    return out;
}

const std::vector<StarMap::ChartRoute>& StarMap::routes() {
    const auto cached = route_cache.find(layer);
    if (cached != route_cache.end()) return cached->second;
    const std::vector<bool> solid = solid_cells(layer);
    std::vector<ChartRoute> found;
    // Links across the layers get no route, since their two cards are never shown together.
    for (const auto& [a, b] : LINKS)
        if (layer_for(a) == layer && layer_for(b) == layer) found.push_back(route(a, b, solid));
    // Map nodes do not move, so a returned list stays valid when the other layer's routes are
    // added.
    return route_cache.emplace(layer, std::move(found)).first->second;
}

int StarMap::layer_for(int index) {
    // Any index outside LOWER counts as upper, even one that is no map.
    return std::find(LOWER.begin(), LOWER.end(), index) != LOWER.end() ? 0 : 1;
}

std::vector<int> StarMap::neighbours(int index) {
    std::vector<int> out;
    // Each link is stored once, so both ends are checked; links to the other layer are included.
    for (const auto& link : LINKS) {
        if (link[0] == index) out.push_back(link[1]);
        if (link[1] == index) out.push_back(link[0]);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string StarMap::portal_id(int a, int b) {
    for (std::size_t i = 0; i < LINKS.size(); ++i) {
        const auto& link = LINKS[i];
        // Links have no direction: (3, 4) and (4, 3) both give "J18".
        if ((link[0] == a && link[1] == b) || (link[0] == b && link[1] == a))
            return "J" + std::to_string(i + 1);
    }
    return "";
}

int StarMap::map_for(RunMode run_mode, std::int64_t room, const Value& loadout) {
    const Value* origin = loadout.get("map_origin");
    const Value* repeat = loadout.get("repeat_map");
    // A repeating endless run stays on its origin whatever the room.
    if (origin && run_mode == RunMode::endless && repeat && repeat->as_bool())
        return static_cast<int>(wrapped(whole(origin, 0), MAPS));
    // Room 1 is the origin itself and later rooms step through the map indices: origin 30 in room
    // 4 gives 33, wrapped to 1.
    if (origin) return static_cast<int>(wrapped(whole(origin, 0) + room - 1, MAPS));
    const auto route = static_cast<std::int64_t>(LEGACY_ROUTE.size());
    // Room 1 gives "3-3", index 18, and room 12 starts the route again.
    return SpaceBackdrop::index_of(LEGACY_ROUTE[wrapped(room - 1, route)]);
}

int StarMap::map_for(const Value& run) {
    const Value* mode = run.get("run_mode");
    const Value* loadout = run.get("run_loadout");
    static const Value no_loadout = Value(Value::Dictionary{});
    // A mode that is not a known name counts as not endless.
    const RunMode named = run_mode_named(mode ? mode->as_string() : "").value_or(RunMode::classic);
    // A missing room counts as 1, and a missing loadout has no origin, so the run follows the
    // legacy route.
    return map_for(named, whole(run.get("room"), 1), loadout ? *loadout : no_loadout);
}

// The banked runs in library order, the unfinished run first unless the library holds it.
Value StarMap::entries(int map) const {
    Value::Array out;
    if (!set_up()) return out;  // the relay server
    const auto wanted = [map](int at) { return map < 0 || map == at; };
    const RunSave* store = saves();
    const Value::Dictionary* library = store ? store->banked.as_dictionary() : nullptr;
    const Value& unfinished = *active;
    if (unfinished.is_dictionary() && unfinished.size() > 0) {
        const Value* id = unfinished.get("run_achievement_id");
        // A run already in the library under its achievement id is listed from there alone, not
        // twice.
        const bool banked = library && id && library->contains(id->as_string());
        const int active_map = map_for(unfinished);
        if (!banked && wanted(active_map))
            out.push_back(Value::Dictionary{{"key", "active"}, {"map", active_map}, {"run", unfinished}});
    }
    if (library)
        for (const auto& [key, entry] : *library) {
            // An entry without a numeric map gets -1, so it appears only when all maps are asked
            // for.
            const int at = static_cast<int>(whole(entry.get("map"), -1));
            const Value* run = entry.get("run");
            if (run && wanted(at)) out.push_back(Value::Dictionary{{"key", key}, {"map", at}, {"run", *run}});
        }
    return out;
}

int StarMap::open() {
    sheet = 0;
    // Must precede maps(), which reads the layer. With map 24 selected the lower layer is shown
    // and the result is 12.
    layer = layer_for(selected);
    // The pad starts on the chosen map's card, which the layer just shown always holds.
    const auto cards = maps();
    const auto chosen = std::find(cards.begin(), cards.end(), selected);
    return chosen == cards.end() ? 0 : static_cast<int>(chosen - cards.begin());
}

void StarMap::set_layer(int shown) {
    // Values outside 0 and 1 are clamped, so the layer stays a valid key for the route cache.
    layer = std::clamp(shown, 0, 1);
    sheet = 0;
}

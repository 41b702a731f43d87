#include "sectors/pve_arenas.hpp"

#include <algorithm>

#include "world/arena_bodies.hpp"
#include "world/machinery.hpp"
#include "core/main.hpp"
#include "enemies/dedeviz_encounter.hpp"
#include "platform/text_case.hpp"
#include "sectors/arena_maps.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/sector_layouts.hpp"
#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"

int PveArenas::current_map(const Main& g) {
    return StarMap::map_for(g.run.run_mode, g.run.room, g.run.run_loadout);
}

// Every sixth room holds a boss, except on the pilot battle maps, whose sixth room is a pilot wave.
int PveArenas::selected(const Main& g) {
    if (g.gates->active() || g.boss_level() || DedevizEncounter::map_has_dedeviz(g)) return -1;
    const std::string_view name = SpaceBackdrop::NAMES[SpaceBackdrop::wrap(current_map(g))];
    const auto found =
        std::find_if(SECTORS.begin(), SECTORS.end(), [&](const auto& entry) { return entry.first == name; });
    return found == SECTORS.end() ? -1 : found->second;
}

void PveArenas::configure(Main& g) {
    const int arena = selected(g);
    if (arena >= 0) {
        lay_arena(g, arena);
        return;
    }
    if (g.gates->active() || g.boss_level() || DedevizEncounter::map_has_dedeviz(g)) return;
    const int map = current_map(g);
    // The battle maps "4-1" and "4-5" keep the room builder's cover.
    if (SpaceBackdrop::NAMES[SpaceBackdrop::wrap(map)].starts_with("4-")) return;
    g.world.base_walls = SectorLayouts::walls_for(map);
    g.world.walls = g.world.base_walls;
    // The machinery's own movers of later rooms stay; they join the new cover at once.
    Machinery::move_cover(g.world, g.run, 0.0);
    g.banner = std::string(SectorLayouts::name_for(map));
}

// The duel map's walls; its moving walls become sliders whose period matches the duel's rate,
// so they move as they do in a duel round of the same age.
void PveArenas::lay_arena(Main& g, int arena) {
    const auto& walls = ArenaMaps::WALLS[static_cast<std::size_t>(arena)];
    g.world.base_walls.assign(walls.begin(), walls.end());
    g.world.arena_movers.clear();
    g.run.arena_clock = 0.0;
    for (const ArenaMaps::MovingWall& wall : ArenaMaps::moving_walls(arena)) {
        ArenaMover slider;
        slider.kind = "slider";
        slider.base = wall.base;
        slider.travel = wall.travel;
        slider.period = FULL_TURN / wall.rate;
        slider.phase = 0.0;
        g.world.arena_movers.push_back(slider);
    }
    g.world.walls = g.world.base_walls;
    Machinery::move_cover(g.world, g.run, 0.0);
    const std::string_view sector = SpaceBackdrop::NAMES[SpaceBackdrop::wrap(current_map(g))];
    g.banner =
        std::string(sector) + " / " + text_case::upper(ArenaMaps::NAMES[static_cast<std::size_t>(arena)]);
}

void PveArenas::place_spawn(Main& g, Enemy& enemy) {
    const double radius = ArenaBodies::enemy_radius(enemy);
    if (!ArenaBodies::clear_at(g.world, enemy.pos, radius))
        enemy.pos = ArenaBodies::recover(g.world, enemy.pos, radius);
}

#include "sectors/pve_arenas.hpp"

#include <algorithm>

#include "enemies/dedeviz_encounter.hpp"
#include "platform/text_case.hpp"
#include "sectors/arena_maps.hpp"
#include "sectors/sector_layouts.hpp"
#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"
#include "world/arena_bodies.hpp"
#include "world/machinery.hpp"
#include "world/run.hpp"
#include "world/world.hpp"

int PveArenas::current_map(const Run& run) {
    return StarMap::map_for(run.run_mode, run.room, run.run_loadout);
}

// Every sixth room holds a boss, except on the pilot battle maps, whose sixth room is a pilot wave.
int PveArenas::selected(const Run& run, bool gate_run, bool boss_room) {
    if (gate_run || boss_room || DedevizEncounter::sector_has_dedeviz(current_map(run))) return -1;
    const std::string_view name = SpaceBackdrop::NAMES[SpaceBackdrop::wrap(current_map(run))];
    const auto found =
        std::find_if(SECTORS.begin(), SECTORS.end(), [&](const auto& entry) { return entry.first == name; });
    return found == SECTORS.end() ? -1 : found->second;
}

std::optional<std::string> PveArenas::configure(World& world, Run& run, bool gate_run, bool boss_room) {
    const int arena = selected(run, gate_run, boss_room);
    if (arena >= 0) return lay_arena(world, run, arena);
    if (gate_run || boss_room || DedevizEncounter::sector_has_dedeviz(current_map(run))) return std::nullopt;
    const int map = current_map(run);
    // The battle maps "4-1" and "4-5" keep the room builder's cover.
    if (SpaceBackdrop::NAMES[SpaceBackdrop::wrap(map)].starts_with("4-")) return std::nullopt;
    world.base_walls = SectorLayouts::walls_for(map);
    world.walls = world.base_walls;
    // The machinery's own movers of later rooms stay; they join the new cover at once.
    Machinery::move_cover(world, run, 0.0);
    return std::string(SectorLayouts::name_for(map));
}

// The duel map's walls; its moving walls become sliders whose period matches the duel's rate,
// so they move as they do in a duel round of the same age.
std::string PveArenas::lay_arena(World& world, Run& run, int arena) {
    const auto& walls = ArenaMaps::WALLS[static_cast<std::size_t>(arena)];
    world.base_walls.assign(walls.begin(), walls.end());
    world.arena_movers.clear();
    run.arena_clock = 0.0;
    for (const ArenaMaps::MovingWall& wall : ArenaMaps::moving_walls(arena)) {
        ArenaMover slider;
        slider.kind = MoverKind::slider;
        slider.base = wall.base;
        slider.travel = wall.travel;
        slider.period = FULL_TURN / wall.rate;
        slider.phase = 0.0;
        world.arena_movers.push_back(slider);
    }
    world.walls = world.base_walls;
    Machinery::move_cover(world, run, 0.0);
    const std::string_view sector = SpaceBackdrop::NAMES[SpaceBackdrop::wrap(current_map(run))];
    return std::string(sector) + " / " + text_case::upper(ArenaMaps::NAMES[static_cast<std::size_t>(arena)]);
}

void PveArenas::place_spawn(const World& world, Enemy& enemy) {
    const double radius = ArenaBodies::enemy_radius(enemy);
    if (!ArenaBodies::clear_at(world, enemy.pos, radius))
        enemy.pos = ArenaBodies::recover(world, enemy.pos, radius);
}

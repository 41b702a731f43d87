#include "sectors/pve_arenas.hpp"

#include <algorithm>

#include "core/arena_bodies.hpp"
#include "core/main.hpp"
#include "enemies/crew.hpp"
#include "enemies/dedeviz_encounter.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/sector_layouts.hpp"
#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"

namespace {
constexpr int BOSS_ROOM_EVERY = 6;
}

int PveArenas::current_map(const Main& g) {
    return StarMap::map_for(g.run.run_mode, g.run.room, g.run.run_loadout);
}

// Every sixth room holds a boss, except on the pilot battle maps, whose sixth room is a pilot wave.
bool PveArenas::boss_room(const Main& g) {
    return g.run.room % BOSS_ROOM_EVERY == 0 && !Crew::is_battle_map(current_map(g));
}

int PveArenas::selected(const Main& g) {
    if (g.gates->active() || boss_room(g) || DedevizEncounter::map_has_dedeviz(g)) return -1;
    const std::string_view name = SpaceBackdrop::NAMES[SpaceBackdrop::wrap(current_map(g))];
    const auto found =
        std::find_if(SECTORS.begin(), SECTORS.end(), [&](const auto& entry) { return entry.first == name; });
    return found == SECTORS.end() ? -1 : found->second;
}

void PveArenas::configure(Main& g) {
    if (selected(g) >= 0) return;  // an arena sector: its duel map walls are not in this build
    if (g.gates->active() || boss_room(g) || DedevizEncounter::map_has_dedeviz(g)) return;
    const int map = current_map(g);
    // The battle maps "4-1" and "4-5" keep the room builder's cover.
    if (SpaceBackdrop::NAMES[SpaceBackdrop::wrap(map)].starts_with("4-")) return;
    g.world.base_walls = SectorLayouts::walls_for(map);
    g.world.walls = g.world.base_walls;
    g.banner = std::string(SectorLayouts::name_for(map));
}

void PveArenas::place_spawn(Main& g, Enemy& enemy) {
    const double radius = ArenaBodies::enemy_radius(enemy);
    if (!ArenaBodies::clear_at(g.world, enemy.pos, radius))
        enemy.pos = ArenaBodies::recover(g.world, enemy.pos, radius);
}

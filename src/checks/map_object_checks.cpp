// == Sections ==
// Staging        runs put on a chosen map, rooms built, a grid walk for reachability
// Cover, spawns  same seed same cover, coverless rooms, enemies entering clear of cover
// Jump gate      clearances kept in every room and on every map, restores reserve again
// Formations     the six sector layouts, the battle sectors that keep their random cover

#include "checks/map_object_checks.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "checks/checklist.hpp"
#include "core/main.hpp"
#include "enemies/dedeviz_encounter.hpp"
#include "enemies/enemy_roster.hpp"
#include "platform/text_case.hpp"
#include "sectors/arena_maps.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/jump_gate.hpp"
#include "sectors/pve_arenas.hpp"
#include "sectors/sector_layouts.hpp"
#include "sectors/space_backdrop.hpp"
#include "world/arena_bodies.hpp"
#include "world/machinery.hpp"
#include "world/run_checkpoint.hpp"

namespace {
// Base seed for nearly every run here. Several checks add the room or map number to it, which
// varies the layouts while keeping each one repeatable.
constexpr std::int64_t SEED = 74192;
constexpr double FAR_AWAY = 999.0;

// == Staging ==

// An Endless run stays on its map, so room numbers can be chosen freely.
void build_on_map(Main& g, int map, int room) {
    // Needs a run that is already started. The map, the repeat flag and the room number go in
    // before make_room, because the room is built from them.
    g.run.run_loadout.set("map_origin", Value(map));
    g.run.run_loadout.set("repeat_map", Value(true));
    g.run.room = room;
    g.make_room();
}

void start_on_map(Main& g, std::int64_t seed, int map, int room) {
    g.start_run(seed, RunMode::endless, "normal");
    build_on_map(g, map, room);
}

// The map must lie in 0 to COUNT - 1. The cast would turn a negative number into a huge index.
std::string map_label(int map) { return std::string(SpaceBackdrop::NAMES[static_cast<std::size_t>(map)]); }

// Tests each enemy with its own body radius, so a large one needs more room than a small one. An
// empty field counts as clear, so callers have to make sure enemies are present.
bool all_enemies_clear(const Main& g) {
    return std::all_of(g.world.enemies.begin(), g.world.enemies.end(), [&](const Enemy& e) {
        return ArenaBodies::clear_at(g.world, e.pos, ArenaBodies::enemy_radius(e));
    });
}

// Lets every wave of the room in, removing each field as it arrives, and reports whether
// every enemy entered clear of cover.
bool waves_enter_clear(Main& g) {
    bool clear = true;
    while (g.run.wave < g.run.waves_total) {
        g.spawn_wave();
        // Emptying the field lets the pump bring in the next part of the wave, and a pump that
        // brings nobody ends this loop. After a failure the waves still drain, only the clearance
        // test is skipped. The outer loop relies on spawn_wave to advance the wave number.
        while (!g.world.enemies.empty()) {
            clear = clear && all_enemies_clear(g);
            g.world.enemies.clear();
            g.pump_wave_spawns();
        }
    }
    return clear;
}

// Measures to the nearest point of the rectangle, and gives 0 for a point inside it. For the
// rectangle {600, 340, 60, 60} and the point (700, 370), the nearest point is (660, 370) and the
// distance 40.
double distance_to_rect(Vec2 p, const Rect2& rect) { return (p - rect.clamp_point(p)).length(); }

bool walls_inside_arena(const Main& g) {
    return std::all_of(g.world.walls.begin(), g.world.walls.end(),
                       [](const Rect2& w) { return Main::ARENA.encloses(w); });
}

bool walls_off(const std::vector<Rect2>& walls, const Rect2& zone) {
    return std::none_of(walls.begin(), walls.end(), [&](const Rect2& w) { return w.intersects(zone); });
}

bool base_walls_apart(const Main& g) {
    // Starting j at i + 1 compares each pair once and never a wall with itself. Fewer than two
    // walls always pass.
    for (std::size_t i = 0; i < g.world.base_walls.size(); ++i)
        for (std::size_t j = i + 1; j < g.world.base_walls.size(); ++j)
            if (g.world.base_walls[i].intersects(g.world.base_walls[j])) return false;
    return true;
}

// A ship body can fly from `from` to `to`: a flood over a 10-unit grid of places where the
// body stands clear.
bool body_reaches(const Main& g, Vec2 from, Vec2 to, double radius) {
    constexpr double CELL = 10.0;
    // The flood starts from the constrained place, not from the raw point, so the starting cell is
    // taken as standable and is not tested by clear_at. Cells are offsets from it: cell (3, -2)
    // stands at start + (30, -20).
    const Vec2 start = ArenaBodies::constrain(g.world, from, radius);
    std::set<std::pair<int, int>> seen{{0, 0}};
    std::deque<std::pair<int, int>> open{{0, 0}};
    while (!open.empty()) {
        const auto [i, j] = open.front();
        open.pop_front();
        const Vec2 here = start + Vec2{i * CELL, j * CELL};
        // The target rarely falls on a grid point, so coming within one cell is enough. A point of
        // the plane is at most about 7.1 units from its nearest grid point, which is below 10.
        if (here.distance_to(to) <= CELL) return true;
        for (const auto& [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const std::pair<int, int> next{i + di, j + dj};
            // A blocked cell is not remembered, just tested again from another neighbour. The
            // flood ends without a hit only because clear_at refuses places beyond some bound;
            // without that the open list would never run dry.
            if (seen.count(next) ||
                !ArenaBodies::clear_at(g.world, start + Vec2{next.first * CELL, next.second * CELL}, radius))
                continue;
            // Marked when queued and not when visited, so two neighbours cannot queue the same
            // cell twice.
            seen.insert(next);
            open.push_back(next);
        }
    }
    return false;
}

// The part of a mover that the gate reservation must leave unchanged. Positions are left out on
// purpose, and check_reserve_in_rooms compares those separately. The defaulted comparison is
// exact, with no tolerance for the doubles.
struct MoverShape {
    MoverKind kind;
    double period, phase;
    Vec2 travel;
    bool operator==(const MoverShape&) const = default;
};

// Keeps the list order, so comparing two results also catches a mover that was added, lost or
// reordered.
std::vector<MoverShape> mover_shapes(const Main& g) {
    std::vector<MoverShape> out;
    for (const ArenaMover& m : g.world.arena_movers) out.push_back({m.kind, m.period, m.phase, m.travel});
    return out;
}

// Over 12 s of moving cover no wall enters the centre gate's square or leaves the arena.
bool cover_keeps_clear_while_moving(Main& g) {
    bool clear = true;
    // 120 steps of 0.1 s make the 12 s, and the walls are tested after each step. This leaves the
    // cover moved, so a caller has to finish its comparisons of resting positions first.
    for (int i = 0; i < 120; ++i) {
        Machinery::move_cover(g.world, g.run, 0.1);
        clear = clear && walls_off(g.world.walls, JumpGate::CLEARANCE) && walls_inside_arena(g);
    }
    return clear;
}

// == Cover, spawns ==

void check_same_seed_same_cover(Main& g, Checklist& list) {
    const int battle_map = SpaceBackdrop::index_of("4-1");
    start_on_map(g, SEED, battle_map, 1);
    // A copy, because the second start replaces the world's walls.
    const std::vector<Rect2> first = g.world.walls;
    start_on_map(g, SEED, battle_map, 1);
    // Two empty lists would be equal as well, so the first must hold something for the match to
    // prove anything.
    list.check(!first.empty() && g.world.walls == first,
               "two runs with the same seed get the same cover on 4-1");
}

void check_coverless_rooms(Main& g, Checklist& list) {
    start_on_map(g, SEED, 0, 6);
    list.check(g.world.walls.empty() && g.world.enemies.size() == 1,
               "a boss room holds its boss and no cover");
    start_on_map(g, SEED, SpaceBackdrop::index_of("1-6"), 1);
    // The size is tested before front() is read, since front() on an empty list is undefined.
    list.check(g.world.walls.empty() && g.world.enemies.size() == 1 &&
                   g.world.enemies.front().archetype == EnemyRoster::HEXANEST,
               "a Hexanest room holds the mothership and no cover");
}

void check_waves_enter_clear(Main& g, Checklist& list) {
    bool clear = true;
    for (const int map : {0, 1, 3, 8, 24, 28})
        for (const int room : {1, 4, 10}) {
            // Eighteen runs in all. Map 24 with room 10, for example, uses seed 74192 + 34 =
            // 74226.
            start_on_map(g, SEED + map + room, map, room);
            // The ship stands at the same point in every run, so its place does not differ between
            // them.
            g.ship.player = {170, 380};
            clear = clear && waves_enter_clear(g);
        }
    list.check(clear, "every wave enemy enters clear of cover (six maps, rooms 1, 4 and 10)");
}

void check_place_spawn(Main& g, Checklist& list) {
    start_on_map(g, SEED, 0, 1);
    g.world.enemies.clear();
    g.run.wave_wait = FAR_AWAY;
    // Needs map 0, room 1 to have cover with this seed; front() has no fallback for an empty list.
    const Rect2 wall = g.world.walls.front();
    // Placed at the wall's centre, where it cannot stand, so place_spawn has to move it. Both
    // checks on this reference come before the next spawn, which changes the enemy list.
    Enemy& stuck = g.spawn_enemy(EnemyKind::charger, wall.center());
    PveArenas::place_spawn(g.world, stuck);
    list.check(ArenaBodies::clear_at(g.world, stuck.pos, ArenaBodies::enemy_radius(stuck)),
               "an enemy spawned inside cover moves to a clear place");
    // The check above would accept any clear place in the arena; this one also limits how far the
    // enemy may be pushed.
    list.check(stuck.pos.distance_to(wall.center()) < 120.0, "it moves to a place near where it spawned");
    const Vec2 open{640, 600};
    Enemy& clear = g.spawn_enemy(EnemyKind::chaser, open);
    PveArenas::place_spawn(g.world, clear);
    list.check(clear.pos == open, "an enemy spawned at a clear point keeps exactly that point");
    g.world.enemies.clear();
    WaveSpawn placed;
    // A blocked place is chosen deliberately: if the pump moved this enemy as place_spawn moves
    // others, its position would differ from the wall's centre.
    placed.spawn_position = wall.center();
    // Replaces the whole queue, so nothing left from the room's own wave can enter and upset the
    // count of one.
    g.world.wave_spawn_queue = {placed};
    g.pump_wave_spawns();
    list.check(g.world.enemies.size() == 1 && g.world.enemies.front().pos == wall.center(),
               "a queued enemy with its own position keeps it");
}

// == Jump gate ==

void check_reserve_in_rooms(Main& g, Checklist& list) {
    bool kept = true, stable = true, clear_of_centre = true, moving_clear = true;
    for (const int room : {1, 2, 3, 4, 6, 10, 12, 18}) {
        start_on_map(g, SEED + room, SpaceBackdrop::index_of("4-1"), room);
        // These snapshots are taken after the room is built and before reserve is called again, so
        // the comparisons below show what a repeated call changes.
        const std::size_t walls = g.world.base_walls.size();
        const auto movers = mover_shapes(g);
        const std::vector<Rect2> base = g.world.base_walls;
        const std::vector<ArenaMover> placed = g.world.arena_movers;
        JumpGate::reserve(g.world, g.run, g.gates->active());
        kept = kept && g.world.base_walls.size() == walls && mover_shapes(g) == movers;
        // The form of std::equal with both end iterators also fails on different lengths, so a
        // missing mover cannot lead to a read past the end.
        stable = stable && g.world.base_walls == base &&
                 std::equal(placed.begin(), placed.end(), g.world.arena_movers.begin(),
                            g.world.arena_movers.end(), [](const ArenaMover& a, const ArenaMover& b) {
                                return a.base == b.base && a.pos == b.pos && a.end == b.end;
                            });
        for (const Rect2& w : g.world.walls)
            clear_of_centre = clear_of_centre && distance_to_rect(JumpGate::CENTER, w) > 45;
        // Comes last in the room because it moves the cover. Once one room has failed, later rooms
        // are no longer stepped.
        moving_clear = moving_clear && cover_keeps_clear_while_moving(g);
    }
    list.check(kept, "the reservation keeps every room's walls, movers, periods, phases and travel");
    list.check(stable, "a second reservation moves nothing");
    list.check(clear_of_centre, "after the reservation no wall lies within 45 units of the centre gate");
    list.check(moving_clear,
               "over 12 s of moving cover no wall enters the centre gate's square or leaves the arena");
}

void check_reserve_on_maps(Main& g, Checklist& list) {
    std::string failed;
    // Stops at the first failing map, so the message can name it.
    for (int map = 0; map < SpaceBackdrop::COUNT && failed.empty(); ++map) {
        start_on_map(g, SEED, map, 1);
        const std::vector<Rect2> base = g.world.base_walls;
        JumpGate::reserve(g.world, g.run, g.gates->active());
        bool portals_clear = true, reachable = true;
        for (const JumpGate::Portal& portal : JumpGate::portals(g.run)) {
            for (const Rect2& w : g.world.walls)
                portals_clear = portals_clear && distance_to_rect(portal.pos, w) > 26.9 + 40;
            // Distance from the walls alone would not show a portal that is shut in, so a
            // player-sized body must also find a way there from the centre gate.
            reachable =
                reachable && body_reaches(g, JumpGate::CENTER, portal.pos, ArenaBodies::PLAYER_BODY_RADIUS);
        }
        if (!base_walls_apart(g) || g.world.base_walls != base || !portals_clear || !reachable)
            failed = map_label(map);
    }
    list.check(failed.empty(),
               "on every map the cover is apart, stable, off the portals and every portal reachable" +
                   (failed.empty() ? std::string() : " (fails on " + failed + ")"));
}

void check_restore_reserves(Main& g, Checklist& list) {
    start_on_map(g, SEED, 0, 1);
    g.world.base_walls.front() = {600, 340, 60, 60};  // an older save's cover on the centre gate
    // Both lists get the misplaced wall, so the checkpoint is taken from a world whose cover
    // agrees with itself.
    g.world.walls = g.world.base_walls;
    const Value saved = g.checkpoint();
    const bool restored = g.restore_checkpoint(saved);
    list.check(restored && walls_off(g.world.walls, JumpGate::CLEARANCE.grown(JumpGate::CLEARANCE_MARGIN)),
               "a restored checkpoint's cover is moved off the centre gate");
}

// == Formations ==

void check_layout_sectors(Main& g, Checklist& list) {
    // Holds one list of wall corners per sector; equal lists collapse into one entry, so the size
    // counts distinct formations. Wall sizes are not compared.
    std::set<std::vector<std::pair<double, double>>> formations;
    bool fixed = true, named = true, bounded = true;
    for (int map = 0; map < SpaceBackdrop::COUNT; ++map) {
        const std::string name = map_label(map);
        const bool arena = std::any_of(PveArenas::SECTORS.begin(), PveArenas::SECTORS.end(),
                                       [&](const auto& sector) { return sector.first == name; });
        // Leaves out sectors whose cover follows other rules; the arena ones are covered by
        // check_arena_sectors.
        if (name.starts_with("4-") || arena || DedevizEncounter::sector_has_dedeviz(map)) continue;
        start_on_map(g, 11, map, 1);
        const std::vector<Rect2> first = g.world.base_walls;
        named = named && g.banner == SectorLayouts::name_for(map);
        bounded = bounded && g.world.walls.size() <= Machinery::MAX_STATIC_COVER;
        // Changes both seed and room, so cover that depended on either would show up. The banner
        // and wall count were read before this, as the new run overwrites them.
        start_on_map(g, 9001, map, 3);
        fixed = fixed && g.world.base_walls == first;
        std::vector<std::pair<double, double>> corners;
        for (const Rect2& w : first) corners.emplace_back(w.x, w.y);
        formations.insert(corners);
    }
    list.check(fixed, "a layout sector's cover is the same in every run and room");
    list.check(formations.size() >= 6, "the ordinary sectors show at least six formations");
    list.check(named, "a layout room's banner is its layout's name");
    list.check(bounded, "layout rooms never hold more than 8 walls");
}

void check_battle_sectors_keep_random_cover(Main& g, Checklist& list) {
    bool kept = true;
    for (const char* name : {"4-1", "4-5"}) {
        const int map = SpaceBackdrop::index_of(name);
        start_on_map(g, SEED, map, 1);
        // An empty list would also differ from the layout's walls, so it is ruled out first.
        kept = kept && !g.world.walls.empty() && g.world.base_walls != SectorLayouts::walls_for(map) &&
               g.world.walls.size() <= 2;
    }
    list.check(kept, "the battle sectors 4-1 and 4-5 keep the room's random cover");
}
// Every arena sector: its duel map's six walls and sliders, its banner, and waves entering
// clear of that cover with none dropped.
void check_arena_sectors(Main& g, Checklist& list) {
    bool walls = true, banners = true, enter_clear = true, kept = true;
    for (const auto& [name, arena] : PveArenas::SECTORS) {
        const int map = SpaceBackdrop::index_of(name);
        start_on_map(g, SEED, map, 2);
        const std::size_t sliders = ArenaMaps::moving_walls(arena).size();
        // The walls list holds fixed and sliding cover together: with two sliders it must have 6 +
        // 2 = 8 entries, while base_walls stays at 6.
        walls = walls && PveArenas::selected(g.run, g.gates->active(), g.boss_level()) == arena &&
                g.world.base_walls.size() == 6 && g.world.arena_movers.size() == sliders &&
                g.world.walls.size() == 6 + sliders;
        banners =
            banners && g.banner == std::string(name) + " / " +
                                       text_case::upper(ArenaMaps::NAMES[static_cast<std::size_t>(arena)]);
        std::size_t queued = 0, entered = 0;
        while (g.run.wave < g.run.waves_total) {
            g.spawn_wave();
            // Part of the wave may already be on the field after spawn_wave, so the queue and the
            // field are added together.
            queued += g.world.wave_spawn_queue.size() + g.world.enemies.size();
            // Watches the queue as well as the field, so a pump that brings nobody in does not end
            // the count while enemies still wait.
            while (!g.world.wave_spawn_queue.empty() || !g.world.enemies.empty()) {
                enter_clear = enter_clear && all_enemies_clear(g);
                entered += g.world.enemies.size();
                g.world.enemies.clear();
                g.pump_wave_spawns();
            }
        }
        // More may enter than were counted at the start of a wave, but not fewer: with 5 counted,
        // 6 entering passes and 4 fails.
        kept = kept && entered >= queued;
    }
    list.check(walls, "arena sectors take their duel map's six walls and its sliders");
    list.check(banners, "an arena room's banner names the sector and its duel map");
    list.check(enter_clear, "wave enemies of an arena sector enter clear of its cover");
    list.check(kept, "no queued enemy of an arena sector is dropped");
}
}  // namespace

// Each check starts its own run on the shared game, which is left on the last one afterwards.
void MapObjectChecks::room_cover_and_spawns(Main& g, Checklist& list) {
    check_same_seed_same_cover(g, list);
    check_coverless_rooms(g, list);
    check_waves_enter_clear(g, list);
    check_place_spawn(g, list);
}

void MapObjectChecks::jump_gate_reservation(Main& g, Checklist& list) {
    check_reserve_in_rooms(g, list);
    check_reserve_on_maps(g, list);
    check_restore_reserves(g, list);
}

void MapObjectChecks::sector_cover_formation(Main& g, Checklist& list) {
    check_layout_sectors(g, list);
    check_battle_sectors_keep_random_cover(g, list);
    check_arena_sectors(g, list);
}

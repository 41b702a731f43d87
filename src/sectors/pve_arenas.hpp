#pragma once
// The cover a sector gives its rooms: six arena sectors reuse a duel map's walls, most other
// sectors take one of the six fixed sector layouts.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "world/records.hpp"

struct Run;
struct World;

class PveArenas {
public:
    // Arena sector name and the duel map whose walls it takes.
    static constexpr std::array<std::pair<std::string_view, int>, 6> SECTORS = {
        {{"1-3", 0}, {"2-3", 1}, {"3-3", 2}, {"4-2", 3}, {"4-3", 0}, {"4-4", 2}}};

    // The duel map of the run's current sector, or -1 in a gate run, a boss room, a Hexanest
    // room or a sector that is not an arena sector.
    static int selected(const Run& run, bool gate_run, bool boss_room);
    // Gives the room its sector cover; called by the room builder, never on a restore. The
    // banner naming the new cover, when the room took one.
    static std::optional<std::string> configure(World& world, Run& run, bool gate_run, bool boss_room);
    // A freshly spawned enemy that is not clear of the arena edge and cover at its body radius
    // moves to the nearest free place; one already clear keeps its position exactly.
    static void place_spawn(const World& world, Enemy& enemy);

private:
    static int current_map(const Run& run);
    static std::string lay_arena(World& world, Run& run, int arena);
};

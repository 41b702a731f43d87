#pragma once
// The cover a sector gives its rooms: six arena sectors reuse a duel map's walls, most other
// sectors take one of the six fixed sector layouts.

#include <array>
#include <string_view>
#include <utility>

#include "world/records.hpp"

class Main;

class PveArenas {
public:
    // Arena sector name and the duel map whose walls it takes.
    static constexpr std::array<std::pair<std::string_view, int>, 6> SECTORS = {
        {{"1-3", 0}, {"2-3", 1}, {"3-3", 2}, {"4-2", 3}, {"4-3", 0}, {"4-4", 2}}};

    // The duel map of the current sector, or -1 in a gate run, a boss room, a Hexanest room or
    // a sector that is not an arena sector.
    static int selected(const Main& g);
    // Gives the room its sector cover; called by the room builder, never on a restore.
    static void configure(Main& g);
    // A freshly spawned enemy that is not clear of the arena edge and cover at its body radius
    // moves to the nearest free place; one already clear keeps its position exactly.
    static void place_spawn(Main& g, Enemy& enemy);

private:
    static int current_map(const Main& g);
    static void lay_arena(Main& g, int arena);
};

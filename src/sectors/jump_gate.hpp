#pragma once
// The centre jump gate and the portals of a room: one portal per star-map link of the
// current map, placed on the arena edge toward the linked map. No state of its own.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"

class StarMap;
struct Run;
struct Ship;
struct World;

class JumpGate {
public:
    static constexpr Vec2 CENTER{640, 380};
    // Cover keeps out of this square grown by 16, so the centre gate stays reachable.
    static constexpr Rect2 CLEARANCE{558, 298, 164, 164};
    static constexpr double PORTAL_CLEARANCE = 70;  // half the side of a portal's clear square
    static constexpr double CLEARANCE_MARGIN = 16;  // around CLEARANCE
    static constexpr double ARENA_INSET = 12;       // reserved cover stays this far inside the arena
    static constexpr double GATE_BOX_MARGIN =
        12;                                     // an energy gate's segment is judged by its box grown by this
    static constexpr double GATE_REACH = 34;    // the player jumps from this close to CENTER
    static constexpr double PORTAL_REACH = 27;  // or this close to a portal
    static constexpr int SIX_SECTORS_LAST_ROOM = 6;  // a Six Sectors run jumps no further from here
    static constexpr double JUMP_BANNER_SECONDS = 3.0;
    // Portal places: left middle, then clockwise along the top, the right side and the bottom.
    static constexpr std::array<Vec2, 12> SLOTS = {{{124, 380},
                                                    {124, 205},
                                                    {330, 174},
                                                    {640, 174},
                                                    {950, 174},
                                                    {1156, 205},
                                                    {1156, 380},
                                                    {1156, 530},
                                                    {950, 530},
                                                    {640, 530},
                                                    {330, 530},
                                                    {124, 530}}};

    struct Portal {
        int target = 0;  // the linked map
        Vec2 pos;        // one of SLOTS
        std::string id;  // "J" + the link's number
        bool operator==(const Portal&) const = default;
    };

    // What a jump asks of the game around the run, in the order a jump takes them.
    struct JumpSteps {
        // In play, the room cleared, no gate run and no co-op guest.
        std::function<bool()> allowed;
        std::function<void()> settle_level;
        // The co-op bank of the room left behind is forgotten (nothing outside co-op).
        std::function<void()> forget_coop_bank;
        std::function<void()> make_room;
        std::function<void(std::string text, double seconds)> show_banner;
        std::function<void()> save_checkpoint;
    };

    // Gate runs have no jump gate.
    static constexpr bool visible_during(bool gate_run) { return !gate_run; }
    // The maps this run has visited, the current one last unless it was there already; once
    // all 32 are in, the tour starts over from the current map alone.
    static std::vector<int> visits(const Run& run);
    // Where the centre gate leads: the first step of a shortest link path to the nearest
    // unvisited map, neighbours taken in forward index order from the current map.
    static int destination(const Run& run);
    // The portals of the run's current map, in ascending target order.
    static std::vector<Portal> portals(const Run& run);
    static std::vector<Portal> portals_of(int map);

    // The zones cover keeps out of: CLEARANCE grown by 16 and, while the gate is visible, the
    // square of every portal.
    static std::vector<Rect2> clearances(const Run& run, bool gate_run);
    // The shortest move that puts `box` inside `bounds` and off every zone; (0, 0) when no
    // candidate place qualifies.
    static Vec2 clear_shift(const Rect2& box, const Rect2& bounds, const std::vector<Rect2>& zones);
    // Moves the room's static cover, slider sweeps and energy gates out of the clearances, then
    // rebuilds `walls`. Cover already clear stays, so a second call changes nothing.
    static void reserve(World& world, Run& run, bool gate_run);

    // Jumps to `target` (-1: the destination) as the run's next room; refused when the steps
    // do not allow it (outside play, before the room is cleared, in a gate run, on a co-op
    // guest), from room 6 of a Six Sectors run and toward a map that is not linked to the
    // current one.
    static bool travel(Run& run, Ship& ship, StarMap& star_map, const JumpSteps& steps, int target = -1);
    // Once the room's clear is announced, flying into the centre gate or a portal jumps to its
    // target (-1 for the centre gate's destination).
    static void tick(const Run& run, const Ship& ship, bool gate_run,
                     const std::function<void(int target)>& jump);
    // A map's name, any index taken round the 32 maps.
    static std::string_view map_name(int map);
};

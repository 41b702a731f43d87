#pragma once
// The centre jump gate and the portals of a room: one portal per star-map link of the
// current map, placed on the arena edge toward the linked map. No state of its own.

#include <array>
#include <string>
#include <vector>

#include "platform/geometry.hpp"

class Main;

class JumpGate {
public:
    static constexpr Vec2 CENTER{640, 380};
    // Cover keeps out of this square grown by 16, so the centre gate stays reachable.
    static constexpr Rect2 CLEARANCE{558, 298, 164, 164};
    static constexpr double PORTAL_CLEARANCE = 70;  // half the side of a portal's clear square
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

    // Gate runs have no jump gate.
    static bool visible(const Main& g);
    // The portals of the current map, in ascending target order.
    static std::vector<Portal> portals(const Main& g);
    static std::vector<Portal> portals_of(int map);
};

#pragma once
// The gate seals: one ring per completed gate among alpha, beta and gamma, and the single
// triangle once all four are completed, drawn above a pilot's rank badge wherever a pilot is
// shown.

#include <string>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "platform/value.hpp"

class GateSeals {
public:
    static constexpr int ALL_GATES = 15;
    static constexpr int FIRST_THREE = 7;  // the only masks are 0 to 7 and 15
    static constexpr Color SEAL_DARK = opaque_rgb(0x071019);
    static constexpr Color SEAL_GOLD = opaque_rgb(0xf7ce72);

    // ["triangle"] when all four gates are completed, else a "ring" per bit 0, 1, 2 set.
    static std::vector<std::string> completion_icons(int mask);
    // A mask as the service sends it: a finite whole number 0 to 7, or exactly 15.
    static bool valid_completion_mask(const Value& value);
    // The seals of `mask` in a row above the rank badge centred at `centre`, drawn at `scale`.
    static void draw_completion_badges(Canvas& canvas, Vec2 centre, int mask, double scale);
    // The four-gate seal: a gold triangle holding three small rings.
    static void delta_badge(Canvas& canvas, Vec2 centre, double scale);
    // One ring seal of radius 2.1 × s.
    static void ring_badge(Canvas& canvas, Vec2 centre, double s);
};

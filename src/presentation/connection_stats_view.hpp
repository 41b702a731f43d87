#pragma once
// The link quality line of a duel or co-op link: the latency meter's ping and jitter, with
// the snapshot rate where co-op asks for it, coloured by how the link is doing.

#include <cstdint>

#include "platform/geometry.hpp"
#include "presentation/palette.hpp"

class Canvas;
class Duel;
class Value;

class ConnectionStatsView {
public:
    static constexpr double RATE_ROOM = 265.0;  // the line with the rate fits this width
    static constexpr std::int64_t SLOW_PING_MS = 150;
    static constexpr std::int64_t SHAKY_JITTER_MS = 30;
    static constexpr const char* RATE_TEXT = " / 30 Hz";  // the host sends every second tick

    // Muted for a reading that is not fresh; orange for a slow or shaky one; else cyan.
    static Color color_of(const Value& snapshot);
    // Nothing off the network; else the line now with its baseline starting at `at`.
    static void draw(const Duel& duel, Canvas& canvas, Vec2 at, int size = 11, bool with_rate = false);
};

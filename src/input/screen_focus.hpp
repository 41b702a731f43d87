#pragma once
// Pad focus over the canvas screens: one focus index into the current screen's list of
// rectangles, the ring drawn around the focused one, the repeat timing of a held direction,
// the column a vertical move keeps, and the home hub's memory of the control the player left
// it through. Which list a screen offers and what activating a target does is FocusTargets;
// the options node owns one of these and feeds it pad events and frames.

#include <limits>
#include <vector>

#include "platform/geometry.hpp"

class Preferences;

class ScreenFocus {
public:
    // A target at least this wide is a bar: moving through it keeps the column it came from.
    static constexpr double WIDE_TARGET = 350;
    static constexpr double PRESS_HOLD_OFF = 0.25;  // seconds after a pressed move
    static constexpr double FIRST_REPEAT = 0.28;    // seconds before the poll repeats a new direction
    static constexpr double REPEAT = 0.16;          // seconds between repeats while held
    static constexpr double HELD = 0.65;            // a menu vector component past this moves
    static constexpr double RESTING = 0.4;          // a menu vector shorter than this is let go
    static constexpr double RING_GROWTH = 3;        // the ring stands this far outside its target
    static constexpr double EDGE_INSET = 4;         // a column is clamped this far inside a span
    static constexpr double LANE = 24;              // a vertical move looks this far to either side
    static constexpr double ROW_SLACK = 4;          // a horizontal move's row is this much taller
    static constexpr double NO_ANCHOR = std::numeric_limits<double>::infinity();

    int nav_index = 0;
    double nav_cooldown = 0;
    Vec2 nav_direction{};
    double nav_anchor_x = 0;
    bool nav_anchor_valid = false;
    bool ring_visible = false;
    Rect2 ring{};

    // The home control to focus on the next return home, and the home list as last built.
    Rect2 home_return_target{};
    bool home_return_pending = false;
    std::vector<Rect2> home_controls;

    // The index one step from `current` in a unit direction; `current` itself at an edge
    // (the focus never wraps), 0 for an empty list.
    static int spatial_neighbor(const std::vector<Rect2>& controls, int current, Vec2 direction,
                                double anchor_x = NO_ANCHOR);
    // `nav_index` reduced into a list of that size (0 for an empty list).
    int focused(std::size_t count) const;

    // One step on the current screen.
    void navigate(Preferences& prefs, Vec2 direction);
    // A pad direction press: moves unless the same direction is still held off.
    void press_direction(Preferences& prefs, Vec2 direction);
    // Any pad button let go: the next press moves at once.
    void release();
    // The frame's work: the ring's place and the repeat of a held direction.
    void poll(Preferences& prefs, double dt);
    void reset() {
        nav_index = 0;
        nav_anchor_valid = false;
    }

    // The home list with the focus memory applied: a pending return target, else the control
    // that was focused before the list changed, keeps the focus.
    std::vector<Rect2> home_list(std::vector<Rect2> list);
    // The first home target under `point` becomes the return target; elsewhere nothing changes.
    void remember_home_pointer(const std::vector<Rect2>& home, Vec2 point);
    void remember_home_target(const Rect2& target);

private:
    static int index_of(const std::vector<Rect2>& list, const Rect2& rect);
    void place_ring(const std::vector<Rect2>& targets);
};

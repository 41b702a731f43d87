#pragma once
// Where keyboard focus goes next. Focus moves inside one scope: the window that holds the
// focused control, or the main view (everything outside windows). Within it, an explicit
// neighbour wins; otherwise Tab order is reading order (rows top to bottom, left to right)
// and wraps, and the arrows take the nearest control ahead in their direction.

#include <vector>

#include "platform/ui/control.hpp"

class PopupWindow;

// Two controls whose top edges are this close sit on one row of reading order.
inline constexpr double READING_ROW_TOLERANCE = 4.0;  // canvas units

// The controls Tab and the arrows may land on inside the scope (a window, or the tree's
// root for the main view), in tree order: hidden, disabled, focus mode None and Click and
// the contents of other windows are left out.
std::vector<Control*> focus_candidates(Node& scope);
// Stable: controls on one row keep their tree order when their left edges are equal.
std::vector<Control*> reading_order(std::vector<Control*> controls);
// The nearest candidate strictly ahead of `from` (Up, Down, Left or Right): distance ahead
// plus three times the sideways gap between the two rectangles; null when none is ahead.
Control* geometric_neighbour(const Control& from, FocusDirection direction,
                             const std::vector<Control*>& candidates);
// The controls a window's focus ring walks: its candidates in reading order, then its closing
// buttons (a dialog's OK, then Cancel) that are among them.
std::vector<Control*> window_focus_order(PopupWindow& window);
// Joins the controls into one ring that wraps at both ends: Next, Down and Right lead to the
// following control, Previous, Up and Left to the one before.
void link_focus_ring(const std::vector<Control*>& ring);
// Where focus goes from `from` in the direction; null when it stays.
Control* focus_target(Control& from, FocusDirection direction);
// The scope a control's focus moves in: its window, else the tree's root.
Node* focus_scope(Control& control);

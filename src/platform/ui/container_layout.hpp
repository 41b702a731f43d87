#pragma once
// Placing one child in the cell its container gives it, by the child's size flags: Fill
// takes the whole cell along that axis; otherwise the child keeps its minimum size and sits
// at the start, centre (ShrinkCenter) or end (ShrinkEnd) of the cell.

#include <vector>

#include "platform/ui/control.hpp"

void fit_child_in(Control& child, const Rect2& cell, const TextMetrics& metrics);

// The rectangle inside `outer` after taking the margins off each side (never negative).
Rect2 inset(const Rect2& outer, double left, double top, double right, double bottom);

// Containers that put every child in the same cell (margins, panels, windows): the largest
// minimum among the children, and each child fitted into the cell and laid out.
Vec2 largest_minimum(const std::vector<Control*>& children, const TextMetrics& metrics);
void fit_children_in(const std::vector<Control*>& children, const Rect2& cell, const TextMetrics& metrics);

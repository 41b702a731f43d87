#pragma once
// One row of a screen's control table. Each screen lists its controls once, in the order of
// its `Id` enum; its drawing takes rectangles and labels from the list, and its clicks,
// shortcut keys and pad focus targets walk the same list, so a control does the same thing
// whichever way it is used. `Context` is what the functions of a row read and act on: the
// screen itself, holding the pieces of the game it was handed.

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"

template <class Id, class Context>
struct ScreenControl {
    using Condition = bool (*)(const Context&);
    using Action = void (*)(Context&);
    using Place = Rect2 (*)(const Context&);
    using Table = std::span<const ScreenControl>;
    static constexpr int NO_FOCUS = -1;

    Id id{};
    Rect2 rect{};                   // empty for a shortcut with no button of its own
    std::string_view label{};       // the fixed part of what the control says; the drawing adds the rest
    std::array<int, 2> keys{};      // logical key codes; 0 is none
    std::string_view binding{};     // an input action whose bound key also triggers it
    int focus = NO_FOCUS;           // its place in the pad focus order
    Condition shown = nullptr;      // drawn, focused and clicked only while true; null: always
    Condition keys_live = nullptr;  // its shortcuts act only while true; null: always
    Action action = nullptr;        // null: another node reacts to it
    Place place = nullptr;          // for a control that moves with the content: where it is now
    // The key press is marked handled, so that no node sees it after the handler.
    bool marks_handled = false;

    Rect2 area(const Context& context) const { return place ? place(context) : rect; }
    bool present(const Context& context) const { return !shown || shown(context); }

    static constexpr const ScreenControl& of(Table table, Id id) {
        return table[static_cast<std::size_t>(id)];
    }

    // True when row i of the table is the control with id i, which `of` relies on.
    static constexpr bool in_id_order(Table table) {
        for (std::size_t i = 0; i < table.size(); ++i)
            if (static_cast<std::size_t>(table[i].id) != i) return false;
        return true;
    }

    // The first present control under p acts; true when one did.
    static bool click(Table table, Context& context, Vec2 p) {
        for (const ScreenControl& control : table) {
            if (!control.action || !control.present(context) || !control.area(context).contains(p)) continue;
            control.action(context);
            return true;
        }
        return false;
    }

    // The first control whose shortcut this is acts; `bound(action)` tells whether the press
    // is the key bound to that input action. The control that acted, or null.
    template <class Bound>
    static const ScreenControl* press(Table table, Context& context, int key, const Bound& bound) {
        for (const ScreenControl& control : table) {
            if (!control.action || (control.keys_live && !control.keys_live(context))) continue;
            const bool listed =
                key != 0 && std::find(control.keys.begin(), control.keys.end(), key) != control.keys.end();
            if (!listed && (control.binding.empty() || !bound(control.binding))) continue;
            control.action(context);
            return &control;
        }
        return nullptr;
    }

    // The present controls that take the pad focus, in focus order.
    static std::vector<const ScreenControl*> focus_order(Table table, const Context& context) {
        std::vector<const ScreenControl*> order;
        for (const ScreenControl& control : table)
            if (control.focus != NO_FOCUS && control.present(context)) order.push_back(&control);
        std::stable_sort(order.begin(), order.end(),
                         [](const ScreenControl* a, const ScreenControl* b) { return a->focus < b->focus; });
        return order;
    }

    static std::vector<Rect2> targets(Table table, const Context& context) {
        std::vector<Rect2> rects;
        for (const ScreenControl* control : focus_order(table, context))
            rects.push_back(control->area(context));
        return rects;
    }
};

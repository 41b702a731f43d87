/*
 * Builds the gamepad page and ties its widgets to the stored pad configuration. Two views edit
 * button bindings and a third edits stick axes and the trigger threshold, with one view visible at
 * a time. Edits go into the preferences first; refresh then reads the configuration back into the
 * widgets, so it alone decides what they show. Widgets are kept in maps by configuration key,
 * which lets that pass find each one's value.
 */
#include "input/controller_settings.hpp"

#include <algorithm>
#include <utility>

#include "input/gamepad_map.hpp"
#include "input/preferences.hpp"
#include "input/settings_panel.hpp"
#include "platform/ui/box_container.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/check_button.hpp"
#include "platform/ui/grid_container.hpp"
#include "platform/ui/h_slider.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/option_list.hpp"

namespace {
constexpr Vec2 BINDING_SIZE{182, 44};
constexpr Vec2 CLEAR_SIZE{40, 44};
constexpr const char* CLEAR_TEXT = "\xC3\x97";  // a multiplication sign

// Joins the action and a one-digit slot, so "dash" with slot 1 becomes "dash1". refresh splits the
// key again by taking off the last character, which works only while slots stay below 10.
std::string slot_key(std::string_view action, int slot) { return std::string(action) + std::to_string(slot); }

Button& focusable_button(Control& parent, std::string text, Vec2 size) {
    auto& button = parent.add<Button>(std::move(text));
    button.set_custom_minimum_size(size);
    button.set_focus_mode(FocusMode::All);
    return button;
}
}  // namespace

ControllerSettings::ControllerSettings(Preferences& owner) : prefs(owner) {}

Label& ControllerSettings::label(Control& parent, const std::string& text, double width) {
    auto& line = parent.add<Label>(text);
    line.set_custom_minimum_size({width, 0});
    line.set_wrap(true);
    line.override_font_size(16);
    line.set_v_size_flags(SizeFlags::ShrinkCenter);
    return line;
}

// The page order matters: columns are created in VIEWS order, so a selected list index is also the
// index into `pages`, and the three builders below rely on that same order. Showing the first view
// and refreshing come last because they need the finished widgets.
void ControllerSettings::build(SettingsPanel& owner, VBoxContainer& page) {
    owner.option_text(page, "Your gamepad, your bindings", 23);
    owner.option_text(page,
                      "Select a slot, then press a button, trigger or stick direction.\n"
                      "Each action has two slots. \xC3\x97 clears a slot; Esc or Cancel stops listening.",
                      16);
    view = &page.add<OptionList>("View");
    view->set_custom_minimum_size({400, 44});
    view->set_h_size_flags(SizeFlags::ShrinkBegin);
    view->set_focus_mode(FocusMode::All);
    for (std::string_view name : VIEWS) view->add_item(std::string(name));
    view->on_item_selected = [this](int index) { show_view(index); };
    for (std::size_t i = 0; i < VIEWS.size(); ++i) {
        auto& column = page.add<VBoxContainer>(std::string(VIEWS[i]));
        column.set_separation(10);
        pages.push_back(&column);
    }
    build_action_view(*pages[0], GamepadMap::GAME, owner);
    build_action_view(*pages[1], GamepadMap::MENU, owner);
    build_axes_view(*pages[2]);
    auto& row = page.add<HBoxContainer>("PadActions");
    row.set_separation(14);
    focusable_button(row, "RESET GAMEPAD", {270, 44}).on_pressed = [this] { reset_gamepad(); };
    cancel = &focusable_button(row, "CANCEL REMAP", {270, 44});
    // The refresh puts the slot's stored binding back in place of the listening text and disables
    // this button again.
    cancel->on_pressed = [this] {
        prefs.cancel_pad_binding();
        refresh();
    };
    show_view(0);
    refresh();
}

// The grid has three columns, so the three headings fill the first row and every action then adds
// exactly three cells: its label and two slots. Adding a cell to one row would shift all the rows
// after it.
void ControllerSettings::build_action_view(VBoxContainer& column,
                                           const std::vector<std::string_view>& actions,
                                           SettingsPanel& owner) {
    auto& grid = column.add<GridContainer>(3, "Actions");
    grid.set_separation(14, 10);
    for (const char* heading : {"Action", "Primary", "Alternate"}) label(grid, heading);
    for (std::string_view action : actions) {
        label(grid, GamepadMap::label(action));
        for (int slot = 0; slot < 2; ++slot) add_slot(grid, action, slot, owner);
    }
}

void ControllerSettings::add_slot(Control& parent, std::string_view action, int slot, SettingsPanel& owner) {
    auto& pair = parent.add<HBoxContainer>(slot_key(action, slot));
    pair.set_separation(4);
    Button& binding = focusable_button(pair, "", BINDING_SIZE);
    binding.override_font_size(14);
    // The action is copied into the handler as a string, since the handler runs long after this
    // call and the view does not own its text.
    binding.on_pressed = [this, name = std::string(action), slot] {
        prefs.begin_pad_binding(name, slot);
        refresh();
    };
    Button& clear = focusable_button(pair, CLEAR_TEXT, CLEAR_SIZE);
    clear.set_tooltip("Clear " + GamepadMap::label(action) + " slot");
    // Clearing stores the unbound value through the same route as a new binding, rather than
    // removing the entry.
    clear.on_pressed = [this, name = std::string(action), slot] {
        prefs.assign_pad_binding(name, slot, GamepadMap::unbound());
        refresh();
    };
    buttons[slot_key(action, slot)] = &binding;
    const bool legacy = std::ranges::find(LEGACY_PANEL_ACTIONS, action) != LEGACY_PANEL_ACTIONS.end();
    // Only the first slot of a legacy action is also listed in the settings panel's own table,
    // under the pad prefix, so that one button is reachable from both places.
    if (slot == 0 && legacy) owner.bind_buttons[PAD_PREFIX + std::string(action)] = &binding;
}

void ControllerSettings::build_axes_view(VBoxContainer& column) {
    for (const StickAxis& axis : STICK_AXES) {
        auto& row = column.add<HBoxContainer>(std::string(axis.key));
        row.set_separation(14);
        label(row, std::string(axis.title));
        auto& selector = row.add<OptionList>();
        selector.set_custom_minimum_size({300, 44});
        selector.set_focus_mode(FocusMode::All);
        for (std::string_view name : GamepadMap::AXES) selector.add_item(std::string(name));
        const std::string key(axis.key);
        // The stored value is the index into GamepadMap::AXES, so reordering that list would
        // change the meaning of saved settings.
        selector.on_item_selected = [this, key](int index) {
            prefs.pad_config.set(key, Value(index));
            save();
        };
        auto& invert = row.add<CheckButton>("Invert");
        invert.set_custom_minimum_size({140, 44});
        invert.set_focus_mode(FocusMode::All);
        invert.on_toggled = [this, key](bool on) {
            // refresh sets this switch itself; without the guard, merely showing a stored value
            // could write it back and save.
            if (refreshing) return;
            prefs.pad_config.set("invert_" + key, Value(on));
            save();
        };
        selectors[key] = &selector;
        checks[key] = &invert;
    }
    auto& swap = focusable_button(column, "SWAP MOVE + AIM STICKS", {450, 44});
    swap.set_h_size_flags(SizeFlags::ShrinkBegin);
    swap.on_pressed = [this] { swap_sticks(); };
    label(column, "Trigger / axis activation threshold", 700);
    threshold = &column.add<HSlider>("Threshold");
    threshold->set_custom_minimum_size({650, 32});
    threshold->set_h_size_flags(SizeFlags::ShrinkBegin);
    threshold->set_focus_mode(FocusMode::All);
    threshold->set_range(GamepadMap::MIN_THRESHOLD, GamepadMap::MAX_THRESHOLD);
    threshold->set_step(THRESHOLD_STEP);
    threshold->on_value_changed = [this](double value) {
        // The same guard matters more here: with no stored threshold, refresh shows the default,
        // which should not be written into the configuration just by being displayed.
        if (refreshing) return;
        prefs.pad_config.set("threshold", Value(value));
        save();
    };
}

// Also selects the list entry, so a call from code, as at the end of build, keeps the list and the
// visible column in agreement.
void ControllerSettings::show_view(int index) {
    for (std::size_t i = 0; i < pages.size(); ++i) pages[i]->set_visible(static_cast<int>(i) == index);
    view->select(index);
}

// Exchanges the axis and its invert flag together, so each physical stick direction keeps its
// inversion. With move_x at 0 and aim_x at 2, they end at 2 and 0. A pair with either value
// missing is left as it is.
void ControllerSettings::swap_sticks() {
    Value& map = prefs.pad_config;
    for (const auto& [move, aim] : {std::pair{"move_x", "aim_x"}, std::pair{"move_y", "aim_y"}}) {
        for (const std::string prefix : {"", "invert_"}) {
            const Value* first = map.get(prefix + move);
            const Value* second = map.get(prefix + aim);
            if (!first || !second) continue;
            // Copied before the first write, because `first` points into the map and that write
            // replaces the value there.
            Value held = *first;
            map.set(prefix + move, *second);
            map.set(prefix + aim, std::move(held));
        }
    }
    refresh();
    save();
}

// The defaults go in first, so the calls that follow work from the new configuration. It saves
// directly because the menu actions have already been reinstalled.
void ControllerSettings::reset_gamepad() {
    prefs.pad_config = GamepadMap::defaults();
    prefs.sync_legacy_pads();
    prefs.install_menu_actions();
    refresh();
    prefs.save();
}

// Menu actions are reinstalled before saving, so an axis or threshold change applies at once as
// well as being stored.
void ControllerSettings::save() {
    prefs.install_menu_actions();
    prefs.save();
}

// Copies the stored configuration into the widgets, with `refreshing` raised for the whole pass so
// that the guarded handlers ignore these changes. The flag must be lowered on every way out, or
// later edits by the player would be ignored too.
void ControllerSettings::refresh() {
    refreshing = true;
    const Value* stored_threshold = prefs.pad_config.get("threshold");
    if (threshold)
        threshold->set_value(stored_threshold ? stored_threshold->as_float(GamepadMap::DEFAULT_THRESHOLD)
                                              : GamepadMap::DEFAULT_THRESHOLD);
    for (const auto& [key, button] : buttons) {
        const std::string action = key.substr(0, key.size() - 1);
        const int slot = key.back() - '0';
        // Both the action and the slot must match, so only the one button being remapped shows the
        // listening text.
        const bool listening =
            prefs.pad_capture && prefs.pad_capture->action == action && prefs.pad_capture->slot == slot;
        button->set_text(listening ? LISTENING_TEXT
                                   : GamepadMap::describe(GamepadMap::slot(prefs.pad_config, action, slot)));
    }
    for (const auto& [key, selector] : selectors) {
        const Value* axis = prefs.pad_config.get(key);
        // A missing or non-numeric axis selects -1 instead of an entry, so a bad value is not
        // shown as the first axis.
        selector->select(axis && axis->is_number() ? static_cast<int>(axis->as_int()) : -1);
        const Value* invert = prefs.pad_config.get("invert_" + key);
        // build_axes_view fills `checks` and `selectors` under the same keys, so this lookup finds
        // an existing switch. A new selector needs its switch registered too.
        checks[key]->set_pressed(invert && invert->is_bool() && invert->as_bool());
    }
    if (cancel) cancel->set_disabled(!prefs.pad_capture);
    refreshing = false;
}

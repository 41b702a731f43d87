/*
 * Draws one numbered cell per combat ammunition kind and turns key, pad and mouse events into
 * ammunition choices. Supplies holds the choice, the stock and the cells' rectangles, so drawing
 * and clicking agree on where a cell is and the strip keeps no choice of its own. input first
 * rules out events that come outside play, then tries keys, pad buttons and left clicks in that
 * order.
 */
#include "presentation/ammo_strip.hpp"

#include <cstddef>
#include <string>
#include <string_view>

#include "input/gamepad_map.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/draw_kit.hpp"
#include "progression/supplies.hpp"

void AmmoStrip::draw(Canvas& canvas) const {
    const Supplies& supplies = links.supplies;
    const std::string current = supplies.combat_ammo();
    for (std::size_t index = 0; index < Supplies::COMBAT_AMMO.size(); ++index) {
        const std::string_view id = Supplies::COMBAT_AMMO[index];
        const Rect2 cell = Supplies::ammo_rect(static_cast<int>(index));
        Color color = Color::hex(Supplies::ammo_color(id));
        // The kind "lcb10" keeps its full colour whatever its stock; the others dim at 0.
        if (id != "lcb10" && supplies.ammo_stock(id) <= 0) color = color.darkened(0.6f);
        links.kit.panel(canvas, cell, Color::hex(id == current ? "12353a" : "07171f"), color);
        CommandUi::fit(canvas, links.kit,
                       std::to_string(index + 1) + " " + std::string(Supplies::AMMO_SHORT[index]),
                       cell.position() + Vec2{4, 14}, 52, 10, color);
    }
}

// The hotkeys and clicks choose for the local slot; in local co-op the second player has a cycle
// key of their own, and each pad cycles its own player's ammunition.
bool AmmoStrip::input(const InputEvent& event) {
    Supplies& supplies = links.supplies;
    // links.duel is set in co-op too, so coop_active decides whether a duel blocks the strip.
    if (links.screen != Screen::playing || (links.options && links.options->active()) ||
        (links.duel && !links.coop_active()))
        return false;
    const KeyEvent* key = event.as<KeyEvent>();
    // Echoes are left out so that a held cycle key steps once. Without options there are no
    // bindings to ask, and a key falls through to the click test, which refuses it.
    if (key && key->pressed && !key->echo && links.options) return ammo_key(event);
    if (const PadButtonEvent* button = event.as<PadButtonEvent>();
        button && button->pressed && links.options) {
        if (!GamepadMap::event_matches(links.options->pad_config, "ammo_cycle", event) ||
            links.options->run_actions.active(*links.options))
            return false;
        // A pad with a negative slot cycles nothing, yet its press still counts as used.
        if (const int slot = links.options->controller_input_slot(button->device); slot >= 0)
            supplies.cycle_ammo(slot);
        return true;
    }
    const MouseButtonEvent* click = event.as<MouseButtonEvent>();
    if (!click || !click->pressed || click->button != static_cast<int>(MouseButton::Left)) return false;
    for (int index = 0; index < static_cast<int>(Supplies::COMBAT_AMMO.size()); ++index)
        if (Supplies::ammo_rect(index).contains(click->position)) {
            supplies.select_combat_ammo(index);
            return true;
        }
    return false;
}

// A matching key is used even when its choice is refused.
bool AmmoStrip::ammo_key(const InputEvent& event) {
    Supplies& supplies = links.supplies;
    const ActionMap& actions = links.options->input_actions();
    // Action names count from 1: index 0 answers to vesk_ammo_1.
    for (int index = 0; index < static_cast<int>(Supplies::COMBAT_AMMO.size()); ++index)
        if (actions.event_matches("vesk_ammo_" + std::to_string(index + 1), event)) {
            supplies.select_combat_ammo(index);
            return true;
        }
    if (actions.event_matches("vesk_ammo_cycle", event)) {
        supplies.cycle_ammo();
        return true;
    }
    // coop_active is asked first because links.duel may be null outside duels and co-op.
    const bool local_coop = links.coop_active() && links.duel->mode == DuelMode::local;
    if (!local_coop || !actions.event_matches("vesk_p2_ammo_cycle", event)) return false;
    supplies.cycle_ammo(1);
    return true;
}

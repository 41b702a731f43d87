#include "presentation/ammo_strip.hpp"

#include <cstddef>
#include <string>
#include <string_view>

#include "core/main.hpp"
#include "presentation/command_ui.hpp"
#include "progression/supplies.hpp"

void AmmoStrip::draw(Main& g, Canvas& canvas) {
    const Supplies& supplies = *g.supplies;
    const std::string current = supplies.combat_ammo();
    for (std::size_t index = 0; index < Supplies::COMBAT_AMMO.size(); ++index) {
        const std::string_view id = Supplies::COMBAT_AMMO[index];
        const Rect2 cell = Supplies::ammo_rect(static_cast<int>(index));
        Color color = Color::hex(Supplies::ammo_color(id));
        if (id != "lcb10" && supplies.ammo_stock(id) <= 0) color = color.darkened(0.6f);
        g.panel(canvas, cell, Color::hex(id == current ? "12353a" : "07171f"), color);
        CommandUi::fit(g, canvas, std::to_string(index + 1) + " " + std::string(Supplies::AMMO_SHORT[index]),
                       cell.position() + Vec2{4, 14}, 52, 10, color);
    }
}

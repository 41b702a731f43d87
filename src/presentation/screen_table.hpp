#pragma once
// The game object's table from the game state to its screen. Every state has a row except the
// duel, whose node paints its own screens and takes its own input.

#include <array>
#include <memory>

#include "core/screen.hpp"
#include "presentation/screen_view.hpp"

class ScreenTable {
public:
    ScreenTable();
    // The screen of that state; null for the duel.
    ScreenView* of(Screen screen) const { return views[static_cast<std::size_t>(screen)].get(); }

private:
    std::array<std::unique_ptr<ScreenView>, SCREEN_NAMES.size()> views;
};

#pragma once
// The game object's table from the game state to its screen: one row for every state.

#include <array>
#include <memory>

#include "core/screen.hpp"
#include "presentation/screen_view.hpp"

class ScreenTable {
public:
    ScreenTable();
    // The screen of that state.
    ScreenView* of(Screen screen) const { return views[static_cast<std::size_t>(screen)].get(); }

private:
    std::array<std::unique_ptr<ScreenView>, SCREEN_NAMES.size()> views;
};

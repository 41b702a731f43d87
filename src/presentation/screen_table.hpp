#pragma once
// The game object's table from the game state to its screen: one row for every state.

#include <array>
#include <memory>

#include "core/screen.hpp"
#include "online/crew_screen.hpp"
#include "online/leaderboard_screen.hpp"
#include "presentation/gate_screen.hpp"
#include "presentation/hangar_screen.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/run_screens.hpp"
#include "presentation/run_view.hpp"
#include "presentation/screen_view.hpp"
#include "presentation/shop_screen.hpp"
#include "presentation/star_chart.hpp"

class Main;

class ScreenTable {
public:
    explicit ScreenTable(Main& g);
    // The screen of that state.
    ScreenView* of(Screen screen) const { return views[static_cast<std::size_t>(screen)].get(); }
    // The pilot profile pages, whose focus the leaderboard node also hands out.
    LeaderboardScreen& leaderboard() const { return *leaderboard_page; }
    // The star chart, which the home hub and the HUD also draw small and the hub opens.
    StarChart& star_chart() const { return *chart; }
    // The gate screen, which the hub and the gates' own runs also open.
    GateScreen& gate_screen() const { return *gates_page; }
    // The public crews, which the hub also opens.
    CrewScreen& crew_screen() const { return *crews_page; }
    // ==== home-side screens ====
    // The shop and inventory, which the hub opens on its pages.
    ShopScreen& shop_screen() const { return *shop_page; }
    // The hangar, which the hub also opens on its missions.
    HangarScreen& hangar_screen() const { return *hangar_page; }
    // The home hub, whose controls the checks also drive.
    HomeHub& home_hub() const { return *home_page; }

private:
    std::unique_ptr<StarChart> chart;
    std::unique_ptr<GateScreen> gates_page;
    std::unique_ptr<CrewScreen> crews_page;
    std::unique_ptr<LeaderboardScreen> leaderboard_page;
    std::array<std::unique_ptr<ScreenView>, SCREEN_NAMES.size()> views;
    // ==== home-side screens ====
    std::unique_ptr<ShopScreen> shop_page;
    std::unique_ptr<HangarScreen> hangar_page;
    std::unique_ptr<HomeHub> home_page;
    // The arena and the HUD under the run and its overlays, and the overlays themselves.
    std::unique_ptr<RunView> run_view;
    std::unique_ptr<RunScreens> run_overlays;

public:
    // The upgrade, pause and result screens, whose buttons the pointer handling also reaches.
    RunScreens& run_screens() const { return *run_overlays; }
};

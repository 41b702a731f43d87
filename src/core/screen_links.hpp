#pragma once
// What the game object hands its screens and their drawing pieces when it makes them: the
// parts of the game each one works with, wired here once for the start-up and the tests.

#include "online/crew_screen.hpp"
#include "online/leaderboard_screen.hpp"
#include "presentation/ammo_strip.hpp"
#include "presentation/arena_view.hpp"
#include "presentation/duel_screens.hpp"
#include "presentation/gate_screen.hpp"
#include "presentation/hangar_equipment_page.hpp"
#include "presentation/hangar_screen.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/hud.hpp"
#include "presentation/run_screens.hpp"
#include "presentation/run_view.hpp"
#include "presentation/ship_drawing.hpp"
#include "presentation/shop_screen.hpp"
#include "presentation/skills_screen.hpp"
#include "presentation/star_chart.hpp"

class Main;

class ScreenLinks {
public:
    static ShipDrawing::Links ship_drawing(Main& g);
    static AmmoStrip::Links ammo_strip(Main& g);
    static HangarEquipmentPage::Pieces hangar_equipment(const Main& g);
    static LeaderboardScreen::Links leaderboard(Main& g);
    static SkillsScreen::Links skills(Main& g);
    static StarChart::Links star_chart(Main& g);
    static GateScreen::Links gate_screen(Main& g);
    static CrewScreen::Links crew_screen(Main& g);
    static DuelScreens::Links duel_screens(Main& g);
    // ==== home-side screens ====
    static ShopScreen::Links shop_screen(Main& g);
    static HangarScreen::Links hangar_screen(Main& g);
    // The hub's screens are the screen table's, which makes the hub after them.
    static HomeHub::Links home_hub(Main& g, HomeHub::Screens screens);
    static Hud::Links hud(Main& g);
    static ArenaView::Links arena_view(Main& g);
    static RunView::Links run_view(Main& g);
    static RunScreens::Links run_screens(Main& g);
};

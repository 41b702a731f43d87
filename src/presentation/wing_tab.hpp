#pragma once
// The hangar's wing pilots page: the slot line, the fleet name and deployment policy buttons,
// the four pilot cards with their recruit or deploy buttons, the help line and the wing's
// notice. The rectangles are the wingmen's (`Crew::card`, `Crew::wing_targets`), which the
// hangar screen also hit-tests.

#include <string>

#include "platform/canvas.hpp"

class Crew;
class DrawKit;

class WingTab {
public:
    static constexpr double DETAIL_WIDTH = 240;
    static constexpr int DETAIL_LINES = 3;
    static constexpr double SHIP_SCALE = 1.7;
    static constexpr double NOTICE_WIDTH = 1160;
    static constexpr std::string_view WING_COLOR = "8cffa9";
    static constexpr std::string_view RESERVE_COLOR = "9bd2ff";
    static constexpr std::string_view ALL_PVE = "DEPLOY: ALL PvE MODES";
    static constexpr std::string_view NIGHTMARE_ONLY = "DEPLOY: NIGHTMARE RUNS ONLY / NEVER ON BATTLE MAPS";
    static constexpr std::string_view HELP =
        "Pilots dodge incoming fire, regroup at low hull and repair near you after combat. Downed pilots "
        "need "
        "a new run.";

    // The tab's actions are the hangar screen's (`HangarScreen::wing_action`).
    static void draw(Canvas& canvas, const DrawKit& kit, const Crew& crew, int pilot_level);

    static std::string slot_line(const Crew& crew, int pilot_level);
    static std::string name_label(const Crew& crew);
    static std::string_view policy_label(const Crew& crew);
    // "REMOVE FROM WING", "DEPLOY / OWNED", "RECRUIT" or "UNLOCK LEVEL %d".
    static std::string action_label(const Crew& crew, int pilot_level, int card);

private:
    static void pilot_card(Canvas& canvas, const DrawKit& kit, const Crew& crew, int pilot_level, int index);
};

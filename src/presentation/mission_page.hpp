#pragma once
// The hangar's mission page: the six filter buttons and the cards of the current sheet of
// the filtered missions, each with its progress and claim button. The hangar screen draws the
// frame around it and declares its controls; this draws the page from the hangar's state on
// every frame and keeps nothing.

#include <string_view>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"

class DrawKit;
class Hangar;
struct MissionDefinition;

class MissionPage {
public:
    static constexpr int PAGE = 2;  // the hangar page it draws
    static constexpr int CARDS_PER_SHEET = 8;
    static constexpr double TEXT_WIDTH = 248;  // names, details and the progress bar
    static constexpr int NAME_SIZE = 20;
    static constexpr int DETAIL_SIZE = 13;
    static constexpr std::string_view READY_COLOR = "8cffa9";

    static Rect2 filter_rect(int index);
    static Rect2 card(int index);
    static Rect2 action_rect(int index);
    // The mission on card i of the hangar's sheet under its filter, or null.
    static const MissionDefinition* mission_on_card(const Hangar& hangar, int index);
    // The size a line measured `width` wide at `size` is drawn at to fit TEXT_WIDTH.
    static int shrunk_size(double width, int size);

    static void draw(Canvas& canvas, const DrawKit& kit, const Hangar& hangar, double clock_time);

private:
    static void filter_button(Canvas& canvas, const DrawKit& kit, const Hangar& hangar, int index);
    static void mission_card(Canvas& canvas, const DrawKit& kit, const Hangar& hangar, double clock_time,
                             int index, const MissionDefinition& mission);
};

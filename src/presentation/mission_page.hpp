#pragma once
// The hangar's mission page: the six filter buttons and the cards of the current sheet of
// the filtered missions, each with its progress and claim button. The hangar draws the frame
// around it; this draws the page from the hangar's state on every frame and keeps nothing.

#include <array>
#include <string_view>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "presentation/screen_control.hpp"

class Main;
struct MissionDefinition;

class MissionPage {
public:
    static constexpr int PAGE = 2;  // the hangar page it draws
    static constexpr int CARDS_PER_SHEET = 8;
    static constexpr double TEXT_WIDTH = 248;  // names, details and the progress bar
    static constexpr int NAME_SIZE = 20;
    static constexpr int DETAIL_SIZE = 13;
    static constexpr std::string_view READY_COLOR = "8cffa9";

    enum class Id {
        filter_0,
        filter_1,
        filter_2,
        filter_3,
        filter_4,
        filter_5,
        card_0,
        card_1,
        card_2,
        card_3,
        card_4,
        card_5,
        card_6,
        card_7
    };
    using Control = ScreenControl<Id>;
    static const std::array<Control, 14> CONTROLS;

    static Rect2 filter_rect(int index);
    static Rect2 card(int index);
    static Rect2 action_rect(int index);
    // The mission on card i of the hangar's sheet under its filter, or null.
    static const MissionDefinition* mission_on_card(const Main& g, int index);
    // The size a line measured `width` wide at `size` is drawn at to fit TEXT_WIDTH.
    static int shrunk_size(double width, int size);

    static void draw(Main& g, Canvas& canvas);

private:
    static void filter_button(Main& g, Canvas& canvas, int index);
    static void mission_card(Main& g, Canvas& canvas, int index, const MissionDefinition& mission);
};

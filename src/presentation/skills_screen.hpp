#pragma once
// The pilot skills screen, the leaderboard's skills tab: the header figures, the three branch
// buttons, the six skill cards of the branch shown with their invest buttons, and the buy,
// research, reset and profile buttons. The selection lives in the leaderboard node; the
// record in the pilot career. It draws from them on every frame and keeps nothing.

#include <array>
#include <string>
#include <string_view>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "presentation/screen_control.hpp"

class Main;
struct SkillNode;

class SkillsScreen {
public:
    // In focus order.
    enum class Id {
        invest_0,
        invest_1,
        invest_2,
        invest_3,
        invest_4,
        invest_5,
        branch_0,
        branch_1,
        branch_2,
        buy_logs,
        research,
        reset,
        profile
    };
    using Control = ScreenControl<Id>;
    static const std::array<Control, 13> CONTROLS;

    static constexpr std::string_view INVEST_REFUSED =
        "Needs an unallocated point, an unfinished skill and its prerequisite ranks.";
    static constexpr std::string_view BUY_REFUSED = "Need 200 shards to buy ten Neural Logs.";
    static constexpr std::string_view RESEARCH_REFUSED =
        "Need more Neural Logs, or the fifty-point limit has been reached.";
    static constexpr std::string_view GOLD = "ffe188";

    static Rect2 card(int index);
    static Rect2 branch_rect(int branch);
    static Rect2 invest_rect(int index);
    // The skill's effect text at a value: "+5 maximum hull".
    static std::string effect(const SkillNode& node, double value);
    // The line under the title: the skills' own save failure, else the reason a control just
    // refused while that notice shows. The leaderboard's other status texts belong to its
    // other pages and would read as a warning here.
    static std::string_view status_line(const Main& g);
    // Performs control `index` (0..12); an index outside does nothing.
    static void activate(Main& g, int index);
    static void draw(Main& g, Canvas& canvas);

private:
    static void header(Main& g, Canvas& canvas);
    static void branches(Main& g, Canvas& canvas);
    static void skill_card(Main& g, Canvas& canvas, int slot);
    static void buttons(Main& g, Canvas& canvas);
};

#pragma once
// The pilot skills screen, the leaderboard's skills tab: the header figures, the three branch
// buttons, the six skill cards of the branch shown with their invest buttons, and the buy,
// research, reset and profile buttons. The selection lives in the leaderboard node; the
// record in the pilot career. It draws from them on every frame and keeps nothing.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "presentation/screen_control.hpp"
#include "progression/pilot_skills.hpp"

class DrawKit;
class Leaderboard;
class Preferences;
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
    using Control = ScreenControl<Id, SkillsScreen>;
    static const std::array<Control, 13> CONTROLS;

    // What the screen works with. The leaderboard node holds the branch shown and the armed
    // reset, the options node the notice; both come later than the screen (null until then).
    struct Links {
        const DrawKit& kit;
        PilotSkills::Account account;
        Leaderboard* const& board;
        Preferences* const& options;
        std::function<void(const std::string&)> show_notice;
        std::function<void()> reset_focus;
    };
    explicit SkillsScreen(Links links) : links(std::move(links)) {}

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
    std::string_view status_line() const;
    // The controls' rectangles in focus order.
    std::vector<Rect2> targets() const;
    // Performs control `index` (0..12); an index outside does nothing.
    void activate(int index);
    void draw(Canvas& canvas) const;

    // What the controls do. A refused change says why in a notice.
    void invest(int slot);
    void select_branch(int branch);
    void buy_logs();
    void research();
    // The first press only arms the reset; the second resets.
    void reset();
    void show_profile();

private:
    Leaderboard& board() const { return *links.board; }
    int branch() const;
    const Value& ranks() const;
    std::int64_t points() const;
    void refused(std::string_view notice) const { links.show_notice(std::string(notice)); }

    void header(Canvas& canvas) const;
    void branches(Canvas& canvas) const;
    void skill_card(Canvas& canvas, int slot) const;
    void buttons(Canvas& canvas) const;

    Links links;
};

#pragma once
// The leaderboard screen: the header with the pilot's own rank badge and career line, the
// pilot ranking page by page, the ranks and formula, the own and public pilot profile, and
// the home screen's rank tile. Its controls are declared once as a control table that drives
// drawing, clicks and the pad focus. On the skills tab the pilot skills take the whole canvas.

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "presentation/pilot_profile.hpp"
#include "presentation/screen_control.hpp"
#include "presentation/skills_screen.hpp"

class DrawKit;
class Leaderboard;
class PilotCareer;
class PublicCrews;
class UpdateChecker;

class LeaderboardScreen {
public:
    // In focus order.
    enum class Id {
        sync,
        refresh,
        global,
        crew_rank,
        formula,
        profile,
        back,
        previous,
        next,
        row0,
        row1,
        row2,
        row3,
        row4,
        row5,
        row6,
        row7,
        refresh_profile,
        skills
    };
    using Control = ScreenControl<Id, LeaderboardScreen>;
    static constexpr int ROWS = 8;
    static const std::array<Control, 19> CONTROLS;

    // What the screen works with. The nodes come later than the screen (null until then);
    // the own profile is gathered when drawn, as the crews node may come and go.
    struct Links {
        const DrawKit& kit;
        const PilotCareer& career;
        Leaderboard* const& board;
        PublicCrews* const& crews;
        UpdateChecker* const& updater;
        const double& clock;
        std::function<PilotProfile::Own()> own_profile;
        std::function<void()> reset_focus;
    };
    LeaderboardScreen(Links links, SkillsScreen::Links skills)
        : links(std::move(links)), skills(std::move(skills)) {}
    // For the functions of the control table.
    const Links& linked() const { return links; }

    static constexpr Rect2 STATUS_LINE{60, 700, 1160, 14};
    static constexpr Rect2 HEADER{60, 108, 880, 100};
    static constexpr Rect2 FORMULA_PANEL{60, 270, 620, 345};
    static constexpr Rect2 HOME_TILE{944, 120, 312, 62};
    static constexpr double XP_BAR_LENGTH = 490;

    static constexpr Rect2 row_rect(int i) { return {60, 296.0 + 39.0 * i, 1160, 35}; }
    static const Control& control(Id id) { return Control::of(CONTROLS, id); }
    // The tab buttons in the order the bumpers step through them.
    static constexpr std::array<Id, 4> TAB_CYCLE{Id::global, Id::crew_rank, Id::formula, Id::profile};
    // Where the shown tab stands in that order; a tab outside it counts as the first.
    int tab_position() const;
    std::vector<Rect2> targets() const;
    void activate(int index);
    void draw(Canvas& canvas) const;
    // The rank tile of the home screen.
    static void draw_home(const DrawKit& kit, const PilotCareer& career, Canvas& canvas);

private:
    void ranking_page(Canvas& canvas) const;
    void header(Canvas& canvas) const;
    void tab_buttons(Canvas& canvas) const;
    void pilot_table(Canvas& canvas) const;
    void pilot_line(Canvas& canvas, int index) const;
    void crew_table(Canvas& canvas) const;
    void formula(Canvas& canvas) const;
    void profile_buttons(Canvas& canvas) const;
    void foot(Canvas& canvas) const;

    Links links;
    SkillsScreen skills;  // the skills tab takes the whole canvas
};

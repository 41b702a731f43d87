#pragma once
// The gate screen, "GALAXY GATE ASSEMBLY": the gate tabs and completion seals on the left, the
// selected gate with its portal preview in the middle, the generator on the right. Its
// controls are declared once in `CONTROLS`, in focus order; clicks, pad focus and activation
// all walk that table.

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/screen.hpp"
#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "presentation/screen_control.hpp"

class Cosmetics;
class DrawKit;
class GalaxyGates;
class GatePortal;
class Preferences;
class SpaceBackdrop;

class GateScreen {
public:
    enum class Id {
        tab_alpha,
        tab_beta,
        tab_gamma,
        tab_delta,
        spin_1,
        spin_5,
        spin_20,
        spin_100,
        jump,
        back
    };
    using Control = ScreenControl<Id, GateScreen>;
    static constexpr int TABS = 4;
    static constexpr int SPIN_BUTTONS = 4;
    static constexpr int FIRST_SPIN = 4;
    static constexpr int SELECTED_TAB = -1;  // in the neighbour table: whichever tab is selected
    static constexpr std::size_t RECENT_SHOWN = 4;
    static constexpr std::size_t RECENT_CHARACTERS = 50;

    static constexpr Rect2 tab_rect(int index) { return {60, 160.0 + 66 * index, 212, 52}; }
    static constexpr Rect2 spin_rect(int index) {
        return {895.0 + (index % 2) * 164, 254.0 + (index / 2) * 59, 150, 48};
    }
    static constexpr Rect2 JUMP{330, 565, 500, 44};
    static constexpr Rect2 BACK{60, 642, 212, 42};

    static const std::array<Control, 10> CONTROLS;
    // Per target: the target one step up, down, left and right.
    static const std::array<std::array<int, 4>, 10> NEIGHBORS;

    // What the screen works with; the options node comes later than the screen (null until then).
    struct Links {
        const DrawKit& kit;
        GalaxyGates& gates;
        SpaceBackdrop& backdrop;
        const Cosmetics& profile;
        Screen& screen;
        const Vec2& pointer;
        const double& clock;
        Preferences* const& options;
        std::function<void(int)> reset_focus;
    };
    explicit GateScreen(Links links) : links(std::move(links)) {}
    // For the functions of the control table.
    const Links& linked() const { return links; }

    // Leaves a gate run being played and shows the gates, the focus on the gate tabs; nothing
    // when the run could not be saved.
    void open();
    std::vector<Rect2> targets() const;
    // An index outside the targets does nothing.
    void activate(int index);
    static int navigation_neighbor(const GalaxyGates& gates, int focused, Vec2 direction);
    bool click(Vec2 p);

    // What the jump button says for the selected gate, and whether it is muted.
    static std::string jump_label(const GalaxyGates& gates);
    // The second line of spin button `index`.
    static std::string spin_price(const GalaxyGates& gates, int index);
    // A recent result as shown: at most RECENT_CHARACTERS, then "...".
    static std::string shortened(const std::string& text);

    // The portal preview's pictures come from `portal`.
    void draw(GatePortal& portal, Canvas& canvas) const;

private:
    void draw_selection(const GalaxyGates& gates, Canvas& canvas) const;
    void draw_seals(const GalaxyGates& gates, Canvas& canvas, double y) const;
    void draw_gate(const GalaxyGates& gates, GatePortal& portal, Canvas& canvas) const;
    void draw_generator(const GalaxyGates& gates, Canvas& canvas) const;
    void draw_spin_buttons(const GalaxyGates& gates, Canvas& canvas) const;
    void draw_rewards(const GalaxyGates& gates, Canvas& canvas) const;
    void draw_recent(const GalaxyGates& gates, Canvas& canvas) const;
    void draw_bottom(const GalaxyGates& gates, Canvas& canvas) const;

    Links links;
};

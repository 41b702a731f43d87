#pragma once
// The in-run HUD: the top bar and the row under it, the three bottom panels, the minimap and
// the saved-upgrades plate with its beacon. Drawn every frame in the run states, after the
// arena frame and without the shake; keeps nothing. `draw` adds the parts over the arena
// (level-clear buttons, banner, footer hints) to the panels. CONTROLS are what a player
// can press during play; the pointer handling walks them too.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "presentation/screen_control.hpp"
#include "presentation/ui_theme.hpp"

class Main;

class Hud {
public:
    static constexpr Rect2 TOP_BAR{62, 9, 1156, 32};
    static constexpr Rect2 HULL_PANEL{445, 50, 320, 52};
    static constexpr Rect2 COOLDOWN_PANEL{830, 653, 380, 43};
    static constexpr Rect2 SUPPLY_PANEL{70, 653, 340, 43};
    static constexpr Rect2 PILOT_PANEL{423, 653, 394, 43};
    static constexpr Rect2 MINIMAP{70, 50, 96, 52};
    static constexpr Color EDGE = opaque_rgb(0x205566);
    static constexpr Color BLUE = opaque_rgb(0x8bdfff);
    static constexpr Color ABILITY = opaque_rgb(0xbba1fa);
    static constexpr Color BONUS = opaque_rgb(0xffdc87);  // the galaxy gates' bonus health
    static constexpr int MINIMAP_ENEMY_LIMIT = 80;
    // Over a cleared room: the band of the clear bonus and the line of the key hints.
    static constexpr Rect2 CLEAR_RECAP{140, 530, 1000, 40};
    static constexpr Rect2 CLEAR_HINT{140, 634, 1000, 18};

    // The saved-upgrades plate, the two level-clear buttons and the interact key. The row order
    // is the keys' precedence: X, then the interact key, then N, so an interact key rebound
    // onto X or N acts as it always did.
    enum class Id { upgrades, extract, interact, next_sector, count };
    using Control = ScreenControl<Id, Main>;
    using Controls = std::array<Control, static_cast<std::size_t>(Id::count)>;
    static const Controls CONTROLS;
    static const Control& control(Id id) { return Control::of(CONTROLS, id); }

    // The whole HUD: the panels, then the parts over the arena.
    static void draw(Main& g, Canvas& canvas);
    // Everything from the top bar down to the footer's save status; the ability and dash
    // times are the seconds left on each cooldown.
    static void panels(Main& g, Canvas& canvas, double ability_time, double dash_time);
    // The gridded minimap: live shows the arena, otherwise the star chart's small view.
    static void minimap(Main& g, Canvas& canvas, const Rect2& rect, bool live = false);
    static void saved_upgrades(Main& g, Canvas& canvas);
    // The red and blue plate that calls for the waiting upgrades.
    static void upgrade_beacon(Canvas& canvas, const Rect2& rect, double time);
    // The beacon's two lights, first and second; they swap every 0.6 s.
    static std::pair<Color, Color> upgrade_lights(double time);
    // The displayed label of a keyboard action's binding ("interact", "rocket").
    static std::string key_label(const Main& g, std::string_view action);
    // "%d SAVED UPGRADE%s": no final S for exactly one.
    static std::string saved_count_text(int count);
    // The supply panel's rocket line: the rocket key, READY or the cooldown, and the stock.
    static std::string rocket_line(const Main& g);

private:
    static void top_bar(Main& g, Canvas& canvas);
    static void ship_lines(Main& g, Canvas& canvas);
    static void hull_panel(Main& g, Canvas& canvas);
    static void hull_row(Main& g, Canvas& canvas, int row, double amount, double maximum, double bonus);
    static void wave_lines(Main& g, Canvas& canvas);
    static void coop_link(Main& g, Canvas& canvas);
    static void bottom_panels(Main& g, Canvas& canvas, double ability_time, double dash_time);
};

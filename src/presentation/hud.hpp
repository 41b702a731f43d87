#pragma once
// The in-run HUD: the top bar and the row under it, the three bottom panels, the minimap and
// the saved-upgrades plate with its beacon. Drawn every frame in the run states, after the
// arena frame and without the shake; keeps nothing. `draw` adds the parts over the arena
// (level-clear buttons, banner, footer hints) to the panels. CONTROLS are what a player
// can press during play; the pointer handling walks them too.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/screen.hpp"
#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "presentation/screen_control.hpp"
#include "presentation/ui_theme.hpp"

class AmmoStrip;
class Autosave;
class Cosmetics;
class DrawKit;
class Duel;
class GalaxyGates;
class Hangar;
class PilotCareer;
class Preferences;
class Supplies;
struct Run;
struct Ship;
struct World;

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
    using Control = ScreenControl<Id, Hud>;
    using Controls = std::array<Control, static_cast<std::size_t>(Id::count)>;
    static const Controls CONTROLS;
    static const Control& control(Id id) { return Control::of(CONTROLS, id); }

    // What the HUD reads and what its controls do. The options and duel nodes come later
    // (null until then, and the duel node outside duels and co-op).
    struct Links {
        const DrawKit& kit;
        const Screen& screen;
        const Run& run;
        const Ship& ship;
        const World& world;
        const Cosmetics& profile;
        const Hangar& hangar;
        const Supplies& supplies;
        const PilotCareer& career;
        const GalaxyGates& gates;
        const AmmoStrip& ammo;
        const Autosave& autosave;  // the footer's save line
        const double& clock;
        const std::string& banner;
        const double& banner_time;
        Preferences* const& options;
        Duel* const& duel;
        std::function<bool()> room_cleared;
        std::function<bool()> boss_level;
        std::function<bool()> upgrades_available;
        std::function<bool()> touch_layout;
        std::function<bool()> coop_active;
        std::function<bool()> coop_guest;
        std::function<std::string()> room_name;
        std::function<int()> map_index;
        std::function<void()> open_upgrades;
        std::function<void()> extract_run;
        std::function<void()> interact;
        std::function<void()> continue_sector;
    };
    explicit Hud(Links links) : links(std::move(links)) {}
    // For the functions of the control table.
    const Links& linked() const { return links; }

    // The whole HUD: the panels, then the parts over the arena.
    void draw(Canvas& canvas) const;
    // Everything from the top bar down to the footer's save status; the ability and dash
    // times are the seconds left on each cooldown.
    void panels(Canvas& canvas, double ability_time, double dash_time) const;
    // The gridded minimap of the arena.
    void minimap(Canvas& canvas, const Rect2& rect) const;
    void saved_upgrades(Canvas& canvas) const;
    // The red and blue plate that calls for the waiting upgrades.
    static void upgrade_beacon(Canvas& canvas, const Rect2& rect, double time);
    // The beacon's two lights, first and second; they swap every 0.6 s.
    static std::pair<Color, Color> upgrade_lights(double time);
    // The displayed label of a keyboard action's binding ("interact", "rocket"); the default
    // binding's before the options exist.
    static std::string key_label(const Preferences* options, std::string_view action);
    // "%d SAVED UPGRADE%s": no final S for exactly one.
    static std::string saved_count_text(int count);
    // The supply panel's rocket line: the rocket key, READY or the cooldown, and the stock.
    std::string rocket_line() const;

private:
    void top_bar(Canvas& canvas) const;
    void ship_lines(Canvas& canvas) const;
    void hull_panel(Canvas& canvas) const;
    void hull_row(Canvas& canvas, int row, double amount, double maximum, double bonus) const;
    void wave_lines(Canvas& canvas) const;
    void coop_link(Canvas& canvas) const;
    void bottom_panels(Canvas& canvas, double ability_time, double dash_time) const;

    Links links;
};

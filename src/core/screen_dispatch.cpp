// The drawing pass: the whole canvas is repainted every frame from the game object's state,
// so nothing drawn survives into the next frame.

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "world/machinery.hpp"
#include "core/main.hpp"
#include "input/preferences.hpp"
#include "online/leaderboard_screen.hpp"
#include "platform/canvas.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/gate_screen.hpp"
#include "presentation/hangar_screen.hpp"
#include "presentation/jump_gate_art.hpp"
#include "presentation/shop_view.hpp"
#include "presentation/star_chart.hpp"
#include "presentation/tactical_feedback.hpp"
#include "progression/hangar.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/jump_gate.hpp"
#include "sectors/star_map.hpp"

namespace {
constexpr Rect2 WHOLE_CANVAS{0, 0, Main::W, Main::H};
constexpr Color HIT_FLASH{1.0f, 0.2f, 0.1f, 1.0f};
constexpr double HIT_FLASH_OPACITY = 0.45;  // per second of flash left: 0.18 s gives 0.081
constexpr double SHAKE_OPTION_DEFAULT = 0.65;
constexpr std::array<Screen, 6> FULL_SCREENS = {Screen::shop,        Screen::gates,    Screen::hangar,
                                                Screen::leaderboard, Screen::star_map, Screen::crew};

bool is_full_screen(Screen state) {
    return std::find(FULL_SCREENS.begin(), FULL_SCREENS.end(), state) != FULL_SCREENS.end();
}

// The arena and everything in it move together; the two frequencies keep the path from
// repeating visibly.
Vec2 shake_offset(const Main& g) {
    const double amount = g.shake * g.option_value("shake", SHAKE_OPTION_DEFAULT);
    return Vec2{std::sin(g.clock_time * 73), std::cos(g.clock_time * 67)} * amount;
}

// The full screens draw themselves over the menu backdrop.
void draw_full_screen(Main& g, Canvas& canvas) {
    canvas.draw_rect(WHOLE_CANVAS, Main::INK);
    CommandUi::backdrop(g, canvas);
    if (g.state == Screen::star_map) StarChart::draw(g, canvas);
    if (g.state == Screen::gates) GateScreen::draw(g, *g.gates, canvas);
    if (g.state == Screen::shop) ShopView::draw_shop(g, canvas);
    if (g.state == Screen::hangar) HangarScreen::draw(g, canvas, g.prefs->focus.focused(HangarScreen::targets(g).size()));
    if (g.state == Screen::leaderboard) LeaderboardScreen::draw(g, canvas);
}

void draw_shaken_layers(Main& g, Canvas& canvas) {
    const Transform2D resting = canvas.transform();
    Transform2D shaken = resting;
    shaken.offset = resting.offset + shake_offset(g);
    canvas.set_transform(shaken);
    g.draw_arena(canvas);
    Machinery::draw(g, canvas);
    JumpGateArt::draw(g, canvas);
    g.draw_entities(canvas);
    TacticalFeedback::brackets(g, canvas);
    g.draw_shard_flow(canvas);
    // The frame masks whatever of the layers above reached past the arena's border.
    g.draw_arena_frame(canvas);
    canvas.set_transform(resting);
}

void draw_overlay(Main& g, Canvas& canvas) {
    if (g.state == Screen::upgrade) {
        g.draw_upgrades(canvas);
        if (g.coop_active())
            g.centered(canvas, "HOST CHOOSES THE SHARED MODULE / HOST PAYS FOR REROLLS", 115, 13,
                       Main::ORANGE);
    } else if (g.state == Screen::paused) {
        g.draw_pause(canvas);
    } else if (g.state == Screen::dead || g.state == Screen::won || g.state == Screen::extracted) {
        g.draw_results(canvas);
    }
}

// Under the shake: the arena and its entities. Then, still: the HUD, the damage flash over
// everything so far, and the state's overlay above the flash.
void draw_run_view(Main& g, Canvas& canvas) {
    canvas.draw_rect(WHOLE_CANVAS, Main::INK);
    draw_shaken_layers(g, canvas);
    g.draw_hud(canvas);
    if (g.hit_flash > 0)
        canvas.draw_rect(WHOLE_CANVAS,
                         HIT_FLASH.with_alpha(static_cast<float>(g.hit_flash * HIT_FLASH_OPACITY)));
    draw_overlay(g, canvas);
}
}  // namespace

void Main::draw_frame(Canvas& canvas) {
    if (state == Screen::background_gallery) return draw_background_gallery(canvas);
    if (state == Screen::upgrade_gallery) return draw_upgrade_gallery(canvas);
    // The duel node paints its own screens, background included.
    if (state == Screen::duel) return;
    if (state == Screen::menu) {
        canvas.draw_rect(WHOLE_CANVAS, INK);
        return draw_menu(canvas);
    }
    if (is_full_screen(state)) return draw_full_screen(*this, canvas);
    draw_run_view(*this, canvas);
}

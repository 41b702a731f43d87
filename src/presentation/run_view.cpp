#include "presentation/run_view.hpp"

#include <cmath>

#include "core/main.hpp"
#include "presentation/arena_view.hpp"
#include "presentation/coop_friend_view.hpp"
#include "presentation/hud.hpp"
#include "presentation/jump_gate_art.hpp"
#include "presentation/machinery_art.hpp"
#include "presentation/shard_flow_art.hpp"
#include "presentation/ship_drawing.hpp"
#include "presentation/tactical_feedback.hpp"

namespace {
constexpr Rect2 WHOLE_CANVAS{0, 0, Main::W, Main::H};
constexpr Color HIT_FLASH{1.0f, 0.2f, 0.1f, 1.0f};
constexpr double HIT_FLASH_OPACITY = 0.45;  // per second of flash left: 0.18 s gives 0.081
constexpr double SHAKE_OPTION_DEFAULT = 0.65;

// The arena and everything in it move together; the two frequencies keep the path from
// repeating visibly.
Vec2 shake_offset(const Main& g) {
    const double amount = g.shake * g.option_value("shake", SHAKE_OPTION_DEFAULT);
    return Vec2{std::sin(g.clock_time * 73), std::cos(g.clock_time * 67)} * amount;
}

void draw_shaken_layers(Main& g, Canvas& canvas) {
    const Transform2D resting = canvas.transform();
    Transform2D shaken = resting;
    shaken.offset = resting.offset + shake_offset(g);
    canvas.set_transform(shaken);
    g.arena_view->draw_arena(canvas);
    MachineryArt::draw(canvas, g.kit, g.run, g.world);
    JumpGateArt::draw(canvas, g.run, *g.gates, g.room_cleared(), g.clock_time);
    g.arena_view->draw_entities(canvas);
    CoopFriendView::draw_friend({g.duel, g.run, g.ship, *g.gates, *g.ship_drawing}, canvas);
    TacticalFeedback::brackets(canvas, TacticalFeedback::target(g.state, g.option_value("auto_aim", 0.0)));
    ShardFlowArt::draw(canvas, g.kit, g.world, g.ship.player);
    // The frame masks whatever of the layers above reached past the arena's border.
    g.arena_view->draw_arena_frame(canvas);
    canvas.set_transform(resting);
}
}  // namespace

void RunView::draw(Main& g, Canvas& canvas) {
    canvas.draw_rect(WHOLE_CANVAS, Main::INK);
    draw_shaken_layers(g, canvas);
    g.hud->draw(canvas);
    if (g.hit_flash > 0)
        canvas.draw_rect(WHOLE_CANVAS,
                         HIT_FLASH.with_alpha(static_cast<float>(g.hit_flash * HIT_FLASH_OPACITY)));
}

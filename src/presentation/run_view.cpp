#include "presentation/run_view.hpp"

#include <cmath>

#include "input/preferences.hpp"
#include "presentation/arena_view.hpp"
#include "presentation/coop_friend_view.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/hud.hpp"
#include "presentation/jump_gate_art.hpp"
#include "presentation/machinery_art.hpp"
#include "presentation/palette.hpp"
#include "presentation/shard_flow_art.hpp"
#include "presentation/tactical_feedback.hpp"
#include "world/ship.hpp"

namespace {
constexpr Rect2 WHOLE_CANVAS{0, 0, DrawKit::WIDTH, DrawKit::HEIGHT};
constexpr Color HIT_FLASH{1.0f, 0.2f, 0.1f, 1.0f};
constexpr double HIT_FLASH_OPACITY = 0.45;  // per second of flash left: 0.18 s gives 0.081
constexpr double SHAKE_OPTION_DEFAULT = 0.65;
}  // namespace

void RunView::draw(Canvas& canvas) const {
    canvas.draw_rect(WHOLE_CANVAS, Palette::INK);
    draw_shaken_layers(canvas);
    links.hud.draw(canvas);
    if (links.hit_flash > 0)
        canvas.draw_rect(WHOLE_CANVAS,
                         HIT_FLASH.with_alpha(static_cast<float>(links.hit_flash * HIT_FLASH_OPACITY)));
}

// The options' value, or the fallback before the options node exists.
double RunView::option(const char* name, double fallback) const {
    return links.options ? links.options->value(name) : fallback;
}

// The arena and everything in it move together; the two frequencies keep the path from
// repeating visibly.
void RunView::draw_shaken_layers(Canvas& canvas) const {
    const double amount = links.shake * option("shake", SHAKE_OPTION_DEFAULT);
    const Transform2D resting = canvas.transform();
    Transform2D shaken = resting;
    shaken.offset = resting.offset + Vec2{std::sin(links.clock * 73), std::cos(links.clock * 67)} * amount;
    canvas.set_transform(shaken);
    links.arena.draw_arena(canvas);
    MachineryArt::draw(canvas, links.kit, links.run, links.world);
    JumpGateArt::draw(canvas, links.run, links.gates, links.room_cleared(), links.clock);
    links.arena.draw_entities(canvas);
    CoopFriendView::draw_friend({links.duel, links.run, links.ship, links.gates, links.ships}, canvas);
    TacticalFeedback::brackets(canvas, TacticalFeedback::target(links.screen, option("auto_aim", 0.0)));
    ShardFlowArt::draw(canvas, links.kit, links.world, links.ship.player);
    // The frame masks whatever of the layers above reached past the arena's border.
    links.arena.draw_arena_frame(canvas);
    canvas.set_transform(resting);
}

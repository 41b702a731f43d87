// The drawing pass: the whole canvas is repainted every frame from the game object's state.
// Only the home state has a picture so far; the run and full screens come with their own
// drawing code.

#include "core/main.hpp"
#include "core/build_info.hpp"
#include "platform/canvas.hpp"
#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"

namespace {
constexpr Rect2 WHOLE_CANVAS{0, 0, Main::W, Main::H};
constexpr double VEIL_OPACITY = 0.8;
}  // namespace

void Main::draw_frame(Canvas& canvas) {
    if (state == "duel") return;
    canvas.draw_rect(WHOLE_CANVAS, INK);
    if (state != "menu") return;
    space_backdrop->draw(canvas, WHOLE_CANVAS, star_map->selected);
    canvas.draw_rect(WHOLE_CANVAS, INK.with_alpha(VEIL_OPACITY));
    canvas.draw_text({78, 92}, std::string("VESK KORVEX v") + BUILD_VERSION, 28, WHITE);
}

Rect2 Main::home_model_rect(int slot) const {
    return {946.0 + (slot % 3) * 104.0, 304.0 + (slot / 3) * 66.0, 98, 58};
}

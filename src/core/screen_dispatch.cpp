// The drawing pass: the whole canvas is repainted every frame from the game object's state.

#include "core/main.hpp"
#include "platform/canvas.hpp"

namespace {
constexpr Rect2 WHOLE_CANVAS{0, 0, Main::W, Main::H};
}  // namespace

void Main::draw_frame(Canvas& canvas) {
    if (state == "duel") return;
    canvas.draw_rect(WHOLE_CANVAS, INK);
    if (state == "menu") draw_menu(canvas);
}

// The drawing pass: the whole canvas is repainted every frame from the game object's state,
// so nothing drawn survives into the next frame. The current state's screen draws all of it.

#include "core/main.hpp"
#include "presentation/screen_table.hpp"

ScreenView* Main::screen_view() const { return screens->of(state); }

void Main::draw_frame(Canvas& canvas) {
    if (ScreenView* view = screen_view()) view->draw(canvas);
}

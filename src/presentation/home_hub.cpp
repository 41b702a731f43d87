// The home hub: the menu backdrop and the title.

#include "core/build_info.hpp"
#include "core/main.hpp"
#include "platform/canvas.hpp"
#include "presentation/command_ui.hpp"

void Main::draw_menu(Canvas& canvas) {
    CommandUi::backdrop(*this, canvas);
    canvas.draw_text({78, 92}, std::string("VESK KORVEX v") + BUILD_VERSION, 28, WHITE);
}

Rect2 Main::home_model_rect(int slot) const {
    return {946.0 + (slot % 3) * 104.0, 304.0 + (slot / 3) * 66.0, 98, 58};
}

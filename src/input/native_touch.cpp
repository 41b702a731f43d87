#include "input/native_touch.hpp"

#include "core/main.hpp"

NativeTouch::NativeTouch() : Node("NativeTouch") { set_layer(LAYER); }

void NativeTouch::enter_tree() { g = dynamic_cast<Main*>(parent()); }

// The safe area and the touches cancelled on a change of screen matter only once the
// controls are laid out and held; the combat flag is what the bridge needs now.
void NativeTouch::sync_state() {
    if (g) combat = g->gameplay_cursor_hidden();
}

void NativeTouch::touch(int /*finger*/, Vec2 /*position*/, bool /*pressed*/) {}

void NativeTouch::drag(int /*finger*/, Vec2 /*position*/) {}

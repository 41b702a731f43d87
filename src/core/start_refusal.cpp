/*
 * Shows a full-screen reason why the game cannot start and holds the caller until the player
 * dismisses it. show runs its own small loop of polling, drawing and sleeping, so it needs only a
 * Display and no running game. dismissed decides from each batch of events whether the loop ends.
 */
#include "core/start_refusal.hpp"

#include <chrono>
#include <thread>

#include "platform/canvas.hpp"
#include "presentation/palette.hpp"

namespace {
constexpr double CANVAS_WIDTH = 1280.0;
constexpr double REASON_Y = 330.0;
constexpr double HINT_Y = 390.0;
constexpr int REASON_SIZE = 22;
constexpr int HINT_SIZE = 18;
constexpr auto FRAME = std::chrono::milliseconds(50);  // nothing moves: a few frames a second do

// Centres on a fixed 1280-wide canvas: a text measured at 400 starts at x = 440.
void centred(Canvas& canvas, std::string_view text, double y, int size, Color color) {
    const double width = canvas.measure_text(text, size).x;
    canvas.draw_text({(CANVAS_WIDTH - width) / 2.0, y}, text, size, color);
}
}  // namespace

void StartRefusal::show(Display& display, std::string_view reason) {
    // Without a window nobody could dismiss the message, and the loop below would never end.
    if (display.headless()) return;
    for (;;) {
        if (dismissed(display.poll_events())) return;
        draw(display.begin_frame(Palette::INK), reason);
        display.end_frame();
        std::this_thread::sleep_for(FRAME);
    }
}

void StartRefusal::draw(Canvas& canvas, std::string_view reason) {
    centred(canvas, reason, REASON_Y, REASON_SIZE, Palette::WHITE);
    centred(canvas, CLOSE_HINT, HINT_Y, HINT_SIZE, Palette::WHITE);
}

bool StartRefusal::dismissed(const PolledEvents& polled) {
    for (const Notice notice : polled.notices)
        if (notice == Notice::CloseRequest || notice == Notice::GoBack) return true;
    for (const InputEvent& event : polled.inputs) {
        const KeyEvent* key = event.as<KeyEvent>();
        const MouseButtonEvent* mouse = event.as<MouseButtonEvent>();
        const PadButtonEvent* pad = event.as<PadButtonEvent>();
        const TouchEvent* touch = event.as<TouchEvent>();
        // Only presses count, not releases, and repeats from a held key are ignored.
        if ((key && key->pressed && !key->echo) || (mouse && mouse->pressed) || (pad && pad->pressed) ||
            (touch && touch->pressed))
            return true;
    }
    return false;
}

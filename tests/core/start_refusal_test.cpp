// The window a refused start shows: the reason and how to close it, centred, and what ends it.

#include "core/start_refusal.hpp"

#include <gtest/gtest.h>

#include "core/startup.hpp"
#include "presentation/headless_canvas.hpp"

namespace {
using StartRefusalDrawing = HeadlessCanvas;
}  // namespace

TEST_F(StartRefusalDrawing, TheReasonAndTheHintAreDrawnCentred) {
    StartRefusal::draw(canvas(), Startup::RESTORE_ERROR);
    finish();
    // Each line's band above its baseline, where every letter has ink.
    for (const auto& [top, bottom] : {std::pair{310, 331}, std::pair{374, 391}}) {
        // A centred line has its left and right ends adding up to the width of 1280. The tolerance
        // of 12 on the sum lets the middle sit up to 6 units off 640.
        const Extent line = bright_columns(0, 1280, top, bottom, 1.5f);
        // Without this check a band with no ink could go on to the centring sum with a meaningless
        // extent.
        ASSERT_GE(line.left, 0) << top;
        EXPECT_NEAR(line.left + line.right, 1280, 12) << top << ": centred";
    }
}

TEST_F(StartRefusalDrawing, ShowingItWithoutAWindowReturnsAtOnce) {
    StartRefusal::show(display, Startup::SLOT_ERROR);  // headless: nobody to wait for
    // Getting here is the whole result, since a call that waited for input would never return.
    SUCCEED();
}

TEST(StartRefusal, APressOrACloseEndsItAndNothingElseDoes) {
    // Wraps one input with no notices, so each verdict depends on that input alone.
    const auto with_input = [](InputPayload payload) { return PolledEvents{{InputEvent{std::move(payload)}}, {}}; };
    EXPECT_TRUE(StartRefusal::dismissed(with_input(KeyEvent{.physical = 4, .pressed = true})));
    EXPECT_TRUE(StartRefusal::dismissed(with_input(MouseButtonEvent{.pressed = true})));
    EXPECT_TRUE(StartRefusal::dismissed(with_input(PadButtonEvent{.pressed = true})));
    EXPECT_TRUE(StartRefusal::dismissed(with_input(TouchEvent{.pressed = true})));
    // A close request arrives among the notices, not the inputs, so both lists have to be looked
    // at.
    EXPECT_TRUE(StartRefusal::dismissed(PolledEvents{{}, {Notice::CloseRequest}}));
    EXPECT_FALSE(StartRefusal::dismissed(with_input(KeyEvent{.physical = 4, .pressed = false})));
    // A repeat from a key that is held down is not a new press and must not close the window.
    EXPECT_FALSE(StartRefusal::dismissed(with_input(KeyEvent{.physical = 4, .pressed = true, .echo = true})));
    EXPECT_FALSE(StartRefusal::dismissed(with_input(MouseMotionEvent{})));
    EXPECT_FALSE(StartRefusal::dismissed(PolledEvents{{}, {Notice::FocusIn}}));
    EXPECT_FALSE(StartRefusal::dismissed(PolledEvents{}));
}

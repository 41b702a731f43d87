// The home hub drawn on a headless display: what shows depends on the state it reads.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/main.hpp"
#include "headless_canvas.hpp"
#include "platform/os.hpp"
#include "platform/scene.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/screen_table.hpp"
#include "progression/hangar.hpp"

namespace {
using Home = HomeHub::Id;

// Puts a whole game on the headless display, so the hub is drawn from real game state that each
// test changes by hand between two pictures.
class HomeDraw : public HeadlessCanvas {
protected:
    void SetUp() override {
        // The display must be open before anything is drawn, and the program arguments are set
        // before Main is constructed.
        HeadlessCanvas::SetUp();
        Os::set_arguments(static_cast<int>(argv.size()), argv.data());
        tree.set_root(std::make_unique<Main>(GameServices{}));
        game().mouse_position = {-100, -100};  // off every control
    }
    // The cast relies on SetUp having made a Main the root of the tree.
    Main& game() { return static_cast<Main&>(*tree.root()); }
    // Draws the hub on a fresh frame and reads it back.
    void draw_hub() {
        display.end_frame();
        // Uses the canvas of this new frame, because canvas() still points at the one begun in
        // SetUp.
        Canvas& canvas = display.begin_frame(BLACK);
        game().screens->home_hub().draw(canvas);
        finish();
    }
    // Drops the fraction, so a point names the pixel it lies in.
    Color at(Vec2 p) const { return pixel(static_cast<int>(p.x), static_cast<int>(p.y)); }

    SceneTree tree;

private:
    std::string program = "vesk_tests", switch_name = "--unit-test";
    std::vector<char*> argv{program.data(), switch_name.data()};
};

TEST_F(HomeDraw, AFreshPlayCardIsAFlatCyanPlate) {
    draw_hub();
    // The same pixel is read again with the pointer on the card and must not change colour.
    EXPECT_LOOKS_LIKE(at({580, 508}), Main::CYAN);
    game().mouse_position = HomeHub::rect(Home::play_card).center();
    draw_hub();
    EXPECT_LOOKS_LIKE(at({580, 508}), Main::CYAN) << "no hover light without a run to resume";
}

TEST_F(HomeDraw, NewEndlessShowsOnlyWhileACheckpointIsHeld) {
    // A point just inside the button's top left corner. It is read before and after the checkpoint
    // appears, so the backdrop's own colour need not be known.
    const Vec2 probe{HomeHub::rect(Home::new_endless).x + 40, HomeHub::rect(Home::new_endless).y + 6};
    draw_hub();
    const Color without = at(probe);
    game().resume_data = Value(Value::Dictionary{{"room", Value(std::int64_t{3})}});
    draw_hub();
    EXPECT_FALSE(looks_like(at(probe), without)) << "the button covers the backdrop";
}

TEST_F(HomeDraw, ReadyFeedRowsGetAGreenClaimButton) {
    const Vec2 probe = HomeHub::feed_claim_rect(0).position() + Vec2{40, 5};
    draw_hub();
    const Color idle = at(probe);
    // Brings the counters up to the goals directly. Where missions share a counter the last goal
    // written stands; only the first feed row is looked at.
    for (const MissionDefinition& mission : Hangar::MISSIONS)
        game().hangar->counters[std::string(mission.counter)] = mission.goal;
    draw_hub();
    const Color ready = at(probe);
    EXPECT_FALSE(looks_like(ready, idle));
    // A changed pixel alone could be any new drawing; more green than red narrows it down to the
    // claim button.
    EXPECT_GT(ready.g, ready.r) << "a green plate";
}

TEST_F(HomeDraw, TheProfileNoticeShowsOverTheFlightDeck) {
    // The same point is compared before and after the refusal, so only the appearance of the
    // notice can make the difference.
    const Vec2 probe{900, 188};
    draw_hub();
    const Color quiet = at(probe);
    game().screens->home_hub().select_model(2);  // locked: refused with a notice
    draw_hub();
    EXPECT_FALSE(looks_like(at(probe), quiet));
}
}  // namespace

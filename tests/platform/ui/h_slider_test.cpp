/*
 * Each test drives an HSlider and reads back the value it settled on. The first two set range,
 * step and value through plain setters on a bare slider. The last two use a fixture that puts a
 * focused slider on the canvas and feeds it keys and pointer events, collecting the reported
 * values in a vector.
 */
#include "platform/ui/h_slider.hpp"

#include <vector>

#include "ui_fixture.hpp"

TEST(HSlider, KeepsValueOnStepAndInRange) {
    const struct {
        const char* label;
        double min, max, step, set, expected;
    } cases[] = {
        {"snaps to the nearest step", 0, 1, 0.25, 0.4, 0.5},
        {"steps count from the minimum", 0.65, 1.65, 0.1, 1.02, 1.05},
        {"a reachable maximum", 0, 1, 0.1, 1, 1},
        {"below the range", 0, 2, 1, -3, 0},
        {"above the range", 0.25, 2, 0.01, 9, 2},
        {"an unreachable maximum snaps below it", 0, 1, 0.3, 1, 0.9},
        {"no step keeps the value", 0, 1, 0, 0.123, 0.123},
        {"not a number goes to the minimum", 0, 1, 0.1, std::nan(""), 0},
    };
    // Steps count from the minimum, not from zero: with 0.65 and step 0.1, 1.02 is 3.7 steps up,
    // so it rounds to 4 and gives 1.05.
    for (const auto& test : cases) {
        HSlider slider;
        slider.set_range(test.min, test.max);
        slider.set_step(test.step);
        slider.set_value(test.set);
        EXPECT_NEAR(slider.value(), test.expected, 1e-9) << test.label;
    }
}

TEST(HSlider, NarrowerRangeOrCoarserStepMovesTheValueIn) {
    HSlider slider;
    slider.set_range(0, 10);
    slider.set_value(7.3);
    slider.set_step(2);
    EXPECT_DOUBLE_EQ(slider.value(), 8);
    // The top of the new range is not on a step of 2, so the value settles on 4, the last step
    // inside it.
    slider.set_range(0, 5);
    EXPECT_DOUBLE_EQ(slider.value(), 4);
}

class SliderInput : public UiTest {
protected:
    SliderInput() {
        slider = &add<HSlider>("Volume");
        slider->set_rect({100, 100, 216, 26});  // a 200-unit track between the knob margins
        slider->set_range(0, 1);
        slider->set_step(0.1);
        slider->on_value_changed = [this](double value) { reported.push_back(value); };
        slider->grab_focus();
    }
    HSlider* slider = nullptr;
    std::vector<double> reported;
};

TEST_F(SliderInput, KeysMoveOneStepAndStopAtTheEnds) {
    key(KEY_RIGHT);
    key(KEY_RIGHT);
    EXPECT_NEAR(slider->value(), 0.2, 1e-9);
    key(KEY_LEFT);
    key(KEY_LEFT);
    EXPECT_TRUE(key(KEY_LEFT));  // held at the minimum, and focus stays
    EXPECT_EQ(focused(), slider);
    EXPECT_DOUBLE_EQ(slider->value(), 0);
    // Two moves right and two left make four reports; the fifth key is still handled but adds
    // none.
    EXPECT_EQ(reported.size(), 4u);  // no report when nothing changed
}

TEST_F(SliderInput, DragFollowsThePointerOnSteps) {
    mouse_button({108 + 200 * 0.33, 110}, true);
    EXPECT_NEAR(slider->value(), 0.3, 1e-9);
    move_pointer({108 + 200 * 0.77, 500});  // off the slider: the drag still follows
    EXPECT_NEAR(slider->value(), 0.8, 1e-9);
    move_pointer({1000, 110});
    EXPECT_DOUBLE_EQ(slider->value(), 1);
    mouse_button({1000, 110}, false);
    move_pointer({108, 110});
    EXPECT_DOUBLE_EQ(slider->value(), 1);
}

/*
 * Times frames on a steady clock, which never jumps back: next() marks the start of a frame and
 * pace() sleeps relative to that mark.
 */
#include "platform/frame_clock.hpp"

#include <algorithm>
#include <thread>

#include "platform/scene.hpp"

FrameClock::FrameClock(bool fixed) : fixed_step(fixed), last(std::chrono::steady_clock::now()) {}

double FrameClock::next() {
    if (fixed_step) return SceneTree::PHYSICS_DT;
    const auto now = std::chrono::steady_clock::now();
    const double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    return std::clamp(dt, 0.0, LONGEST_FRAME);
}

void FrameClock::pace(int frames_per_second) const {
    if (fixed_step || frames_per_second <= 0) return;
    const auto spent = std::chrono::steady_clock::now() - last;
    // At 50 frames per second the budget is 20 ms, so 5 ms of work leaves 15 to sleep.
    const auto budget = std::chrono::duration<double>(1.0 / frames_per_second);
    if (spent < budget) std::this_thread::sleep_for(budget - spent);
}

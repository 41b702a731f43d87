/*
 * Advances the scene tree by whole frames, fetching the canvas anew for each one.
 */
#include "platform/headless_driver.hpp"

#include "platform/scene.hpp"

HeadlessDriver::HeadlessDriver(SceneTree& scene, double frame_dt) : tree(&scene), fixed_dt(frame_dt) {}

void HeadlessDriver::step(double frame_dt) {
    tree->step_frame(frame_dt, canvas_provider ? canvas_provider() : nullptr);
}

std::uint64_t HeadlessDriver::run(std::uint64_t max_frames) {
    std::uint64_t frames_run = 0;
    // Checked before each step, so a tree already quitting runs no frame.
    while (frames_run < max_frames && !tree->quit_requested()) {
        step(fixed_dt);
        ++frames_run;
    }
    return frames_run;
}

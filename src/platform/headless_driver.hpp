#pragma once
// Steps a scene tree frame after frame with a fixed frame time, so that self-checks, captures
// and tests run the same way every time. The real loop uses `step` with measured frame times.

#include <cstdint>
#include <functional>
#include <utility>

class Canvas;
class SceneTree;

class HeadlessDriver {
public:
    static constexpr double DEFAULT_FRAME_DT = 1.0 / 60.0;  // seconds: one fixed tick per frame

    // Asked once per frame for the canvas to draw on; null (or no provider) skips drawing.
    using CanvasProvider = std::function<Canvas*()>;

    explicit HeadlessDriver(SceneTree& scene, double frame_dt = DEFAULT_FRAME_DT);

    void set_canvas_provider(CanvasProvider provider) { canvas_provider = std::move(provider); }
    double frame_dt() const { return fixed_dt; }

    // One frame of `frame_dt` seconds.
    void step(double frame_dt);
    // Frames of the fixed frame time until the tree asks to quit or `max_frames` have run;
    // returns how many ran.
    std::uint64_t run(std::uint64_t max_frames);

private:
    SceneTree* tree;
    double fixed_dt;
    CanvasProvider canvas_provider;
};

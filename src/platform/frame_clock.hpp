#pragma once
// The time of each frame of the program's loop and the wait that holds it to the frame-rate
// cap. Headless frames are fixed; on a desktop the measured time.

#include <chrono>

class FrameClock {
public:
    // A frame that took longer than this (a debugger, a slow disk) counts as this long.
    static constexpr double LONGEST_FRAME = 0.25;

    explicit FrameClock(bool fixed);
    // The seconds since the last call, which starts the next frame.
    double next();
    // Waits out the rest of the frame at that cap; no cap at 0 or below.
    void pace(int frames_per_second) const;

private:
    bool fixed_step;
    std::chrono::steady_clock::time_point last;
};

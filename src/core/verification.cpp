/*
 * Counts a staged capture's frames and reports the one to keep, then stays false while that is
 * pending.
 */
#include "core/verification.hpp"

bool Verification::capture_falls_due(double run_elapsed) {
    if (!capturing() || capture_pending) return false;
    capture_frames += 1;
    const bool due =
        auto_plays() ? run_elapsed >= AUTO_PLAY_CAPTURE_SECONDS : capture_frames >= CAPTURE_FRAME_COUNT;
    capture_pending = due;
    return due;
}

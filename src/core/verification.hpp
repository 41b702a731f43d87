#pragma once
// What a self-check or capture switch asks of the running game: whether the world is held
// still, which capture is staged and when its frame falls due. The frame and fixed steps ask
// this one member; no other state of the game object knows about checks.

#include <string>

struct Verification {
    static constexpr int CAPTURE_FRAME_COUNT = 24;            // a still capture waits this many frames
    static constexpr double AUTO_PLAY_CAPTURE_SECONDS = 4.5;  // run time an auto-playing capture plays first

    bool testing = false;      // a self-check holds the world still and keeps effects silent
    std::string capture_path;  // empty unless a capture is staged
    std::string capture_mode;  // the switch that staged it
    int capture_frames = 0;
    bool capture_pending = false;
    int capture_model_hover = -1;  // the home model tile the pointer is held over, -1 for none

    bool capturing() const { return !capture_path.empty(); }
    // "--capture" and "--capture-boss" play the run themselves before their frame.
    bool auto_plays() const { return capture_mode == "--capture" || capture_mode == "--capture-boss"; }
    // Counts one frame of a staged capture; true once, on the frame whose picture is kept.
    bool capture_falls_due(double run_elapsed);
};

#pragma once
// Self-check scenarios of the checkpoints and of local saving, and the staging of the resume
// capture. The scenarios that need files point every file of the profile into a scratch
// folder for their run (the profile of a self-check is otherwise memory-only) and put the
// paths back afterwards.

#include "platform/value.hpp"

class Main;

class CheckpointChecks {
public:
    // "--autosave-test": timed saves, saves on pause and focus loss, failure and retry, home
    // screen, co-op host and guest, suspension.
    static Value autosave(Main& g);
    // "--bank-shop-test": banking and resuming runs, solo and co-op, with nothing paid twice.
    static Value bank_shop(Main& g);
    // "--save-chat-defense-test": the checkpoint file and resuming from it.
    static Value saves_chat_defense(Main& g);
    // "--capture-resume": a run in room 8 saved and left, so the home hub offers to resume it.
    static void arrange_capture_resume(Main& g);
};

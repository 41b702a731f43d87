#pragma once
// Self-checks of the music: the generated tracks and their storage (part of
// --progression-test), and the two checks that listen to the running mixer, --audio-test and
// --tracklist-audio-test. Those wait in real time, because the sound device (or SDL's silent
// dummy driver) mixes on its own clock, not on the frames of a self-check.

#include <functional>

#include "platform/value.hpp"

class Checklist;
class Main;

class MusicChecks {
public:
    static constexpr double AUDIBLE_DB = -75.0;
    static constexpr double LISTEN_SECONDS = 1.0;         // --audio-test, before reading the peak
    static constexpr double TRACK_LISTEN_SECONDS = 0.8;   // --tracklist-audio-test, per track
    static constexpr double SETTLE_SECONDS = 0.1;         // of that, before the meter counts
    static constexpr double BEFORE_END_SECONDS = 0.12;    // a seek this far before the end ...
    static constexpr double WRAP_WAIT_SECONDS = 0.45;     // ... has wrapped after this long
    static constexpr double WRAPPED_BELOW_SECONDS = 1.0;  // ... to a position below this

    static void tracks(Main& g, Checklist& list);
    static void audio(Main& g, std::function<void(Value)> finish);
    static void tracklist_audio(Main& g, std::function<void(Value)> finish);
};

#pragma once
// Self-checks of the music: the generated tracks and their storage (part of
// --progression-test), and the two checks that listen to the running mixer, --audio-test and
// --tracklist-audio-test. Those wait in real time, because the sound device (or SDL's silent
// dummy driver) mixes on its own clock, not on the frames of a self-check.

#include <cstdint>
#include <functional>

#include "platform/value.hpp"

class AudioServer;
class Checklist;
class Music;
class Node;
class Preferences;

class MusicChecks {
public:
    static constexpr double AUDIBLE_DB = -75.0;
    static constexpr double LISTEN_SECONDS = 1.0;         // --audio-test, before reading the peak
    static constexpr double TRACK_LISTEN_SECONDS = 0.8;   // --tracklist-audio-test, per track
    static constexpr double SETTLE_SECONDS = 0.1;         // of that, before the meter counts
    static constexpr double BEFORE_END_SECONDS = 0.12;    // a seek this far before the end ...
    static constexpr double WRAP_WAIT_SECONDS = 0.45;     // ... has wrapped after this long
    static constexpr double WRAPPED_BELOW_SECONDS = 1.0;  // ... to a position below this

    // What the listening checks drive: the music node, null when the game made none, the
    // game's mute and the sound device whose meter they read.
    struct Links {
        Node& game;  // the real-time steps join it
        Music* music = nullptr;
        AudioServer* audio = nullptr;  // null without a sound device
        const bool& muted;
        std::function<void()> toggle_audio;   // the game's mute of all sound
        std::function<std::int64_t()> clock;  // monotonic ms
    };

    // The music and options nodes, either null when the game made none.
    static void tracks(Music* music, const Preferences* options, Checklist& list);
    static void audio(const Links& links, std::function<void(Value)> finish);
    static void tracklist_audio(const Links& links, std::function<void(Value)> finish);
};

#pragma once
// The music node: the one music player ("ChiptuneLoop" on the "Music" bus), the track choice,
// the music volume and the switches that silence it. A child of the game object named "Music".
//
// The seven tracks are not recordings: each is generated on first use as a 16-bit mono loop
// of 64 beats from its row of the track table, then cached for the rest of the process. In a
// window the start-up track is generated on a worker, so that the first frame need not wait for
// it; headless runs make it at once, so the audio self-checks meter the same loop every time.

#include <array>
#include <future>
#include <map>
#include <string>
#include <string_view>

#include "platform/audio.hpp"
#include "platform/scene.hpp"

class Preferences;
class StreamPlayer;

struct MusicTrack {
    std::string_view id;  // stored in the options file as `track_id`
    std::string_view name;
    std::string_view mood;
    int voice;  // the lead's wave: 2 a triangle, 3 a narrow pulse
    double bpm;
    std::array<int, 4> roots;  // MIDI notes, two bars each
    std::array<int, 16> arp;   // semitones over the root, one per eighth
    double bass = 1.0;         // level factors
    double kick = 1.0;
    double hat = 1.0;
    double tone = 0.0;  // share of the lead's octave sine
};

class Music : public Node {
public:
    static constexpr int DEFAULT_TRACK = 6;
    static constexpr double PLAYER_DB = -18.0;
    static constexpr double DEFAULT_VOLUME = 0.35;
    static constexpr int SAMPLE_RATE = 22050;
    static constexpr int BEATS = 64;  // every track is one loop of this many beats
    static constexpr const char* BUS = "Music";
    static constexpr const char* PLAYER_NAME = "ChiptuneLoop";
    static const std::array<MusicTrack, 7> TRACKS;

    // The index of the track with that id. Files written before ids existed carry only an
    // index: 2 and 3 meant the first two tracks; every other case gives the default track.
    static int track_index(std::string_view id, int legacy_index = 0);
    // A new loop of the track (the index clamped to the table): mono, 22,050 samples per
    // second, looping from the first sample to the last.
    static ClipRef synthesize(int index = 0);

    // The options node (the stored track and volume; it may come later than the music, null
    // until then) and the sound device, null or headless in tests and on servers.
    Music(Preferences* const& options, AudioServer* audio, bool headless);

    StreamPlayer* player = nullptr;  // child node, made with the music node
    ClipRef stream;                  // the current track's loop
    double volume = DEFAULT_VOLUME;  // 0..1, set from the option `music`
    bool music_enabled = true;
    bool all_muted = false;  // mirrors the game object's mute flag
    int current_track = DEFAULT_TRACK;
    std::map<int, ClipRef> cache;  // track index -> its loop, generated once

    // The track's loop from the cache, generated when missing (or waited for when the worker
    // is still making it).
    ClipRef load_track(int index);
    // Clamps the index, switches to it, and stores it in the options.
    void select_track(int index);
    void toggle_music();
    // Clamps the volume to 0..1 after adding the step, applies and stores it.
    void change_volume(double step);
    // The player at -18 dB, the "Music" bus at the volume, paused while silenced.
    void update_volume();
    // "MUSIC OFF" while silenced, else "MUSIC 35%".
    std::string label() const;
    // Starts the current loop from its beginning, also on a headless display (the audio
    // self-checks meter the mixer there).
    void play();
    // Stops the player (the end of a verification run).
    void stop();

protected:
    void enter_tree() override;
    void exit_tree() override;
    void process(double dt) override;

private:
    bool silenced() const { return all_muted || !music_enabled || volume <= 0.0; }
    void restart_player();
    // Starts the start-up track on a worker; `process` plays it once it is made.
    void make_in_background(int index);

    Preferences* const& options;
    AudioServer* const audio;
    const bool headless;
    std::future<ClipRef> pending_loop;  // the track the worker is making, if any
    int pending_track = -1;
};

#pragma once
// The music node: the one music player ("ChiptuneLoop" on the "Music" bus), the track choice,
// the music volume and the switches that silence it. A child of the game object named "Music".
//
// The tracks are generated sound, and their generator is not part of this build yet: the
// player has no stream, so playing it is silent. The choice, the volume and the bus level are
// kept and stored all the same.

#include <array>
#include <string>
#include <string_view>

#include "platform/audio.hpp"
#include "platform/scene.hpp"

class Main;
class StreamPlayer;

struct MusicTrack {
    std::string_view id;  // stored in the options file as `track_id`
    std::string_view name;
};

class Music : public Node {
public:
    static constexpr int DEFAULT_TRACK = 6;
    static constexpr double PLAYER_DB = -18.0;
    static constexpr double DEFAULT_VOLUME = 0.35;
    static constexpr const char* BUS = "Music";
    static constexpr const char* PLAYER_NAME = "ChiptuneLoop";
    static const std::array<MusicTrack, 7> TRACKS;

    // The index of the track with that id. Files written before ids existed carry only an
    // index: 2 and 3 meant the first two tracks; every other case gives the default track.
    static int track_index(std::string_view id, int legacy_index = 0);

    Music();

    StreamPlayer* player = nullptr;  // child node, made with the music node
    ClipRef stream;                  // the current track's sound; none until tracks are generated
    double volume = DEFAULT_VOLUME;  // 0..1, set from the option `music`
    bool music_enabled = true;
    bool all_muted = false;  // mirrors the game object's mute flag
    int current_track = DEFAULT_TRACK;

    // Clamps the index, switches to it, and stores it in the options.
    void select_track(int index);
    void toggle_music();
    // Clamps the volume to 0..1 after adding the step, applies and stores it.
    void change_volume(double step);
    // The player at -18 dB, the "Music" bus at the volume, paused while silenced.
    void update_volume();
    // "MUSIC OFF" while silenced, else "MUSIC 35%".
    std::string label() const;
    // Stops the player (the end of a verification run).
    void stop();

protected:
    void enter_tree() override;
    void exit_tree() override;

private:
    bool silenced() const { return all_muted || !music_enabled || volume <= 0.0; }
    bool headless() const;
    AudioServer* audio() const;
    void restart_player();

    Main* g = nullptr;
};

#pragma once
// Sound output: players of generated 16-bit clips routed to named buses ("Master",
// "Music", "Effects", ...). Each bus has a volume in decibels, a mute switch and a peak
// meter. Mixing runs on the platform's audio thread; when no sound device opens, SDL's
// silent "dummy" driver still runs the callback in real time, so mixing and the meters
// keep working. Every call here is made from the main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AudioClip {
    std::vector<std::int16_t> samples;  // interleaved when stereo
    int sample_rate = 22050;
    int channels = 1;  // 1 or 2; any other layout plays as silence
    bool loop = false;
    std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    double duration() const {
        return channels > 0 && sample_rate > 0 ? static_cast<double>(frames()) / sample_rate : 0.0;
    }
};
using ClipRef = std::shared_ptr<const AudioClip>;

using PlayerId = std::uint32_t;  // 0 means none

class AudioMixer;  // audio.cpp

class AudioServer {
public:
    static constexpr double SILENCE_DB = -80.0;  // what a muted or zero volume reads as
    // Asked of the device; the device may give another rate, and clips of any rate are
    // resampled to whatever it gives. A closed server mixes at this rate.
    static constexpr int PREFERRED_RATE = 44100;
    static constexpr int DEVICE_BLOCK_FRAMES = 1024;  // ~23 ms at 44.1 kHz

    AudioServer();
    ~AudioServer();
    AudioServer(const AudioServer&) = delete;
    AudioServer& operator=(const AudioServer&) = delete;

    // Opens the sound device, falling back to the silent driver. "Master" always exists.
    bool open(std::string& status);
    void close();
    bool is_open() const;
    bool silent_sink() const;  // true when no real device is playing
    int output_rate() const;

    bool has_bus(const std::string& name) const;
    // Adds a bus that sends to `send_to` (to "Master" when that bus does not exist);
    // nothing when the bus already exists.
    void add_bus(const std::string& name, const std::string& send_to = "Master");
    void set_bus_volume_db(const std::string& name, double db);
    double bus_volume_db(const std::string& name) const;  // 0 for an unknown bus
    void set_bus_mute(const std::string& name, bool mute);
    bool bus_mute(const std::string& name) const;
    // Peak of the last mixed block on that channel (0 left, 1 right), after the bus's own
    // volume and mute, in dB relative to full scale; SILENCE_DB when quiet.
    double bus_peak_db(const std::string& name, int channel = 0) const;
    std::vector<std::string> bus_names() const;  // in creation order, "Master" first

    // Players on an unknown bus are mixed into "Master". Calls with an unknown id do nothing.
    PlayerId create_player(const std::string& bus = "Master");
    void free_player(PlayerId player);
    // Setting a clip stops what the player was playing.
    void set_clip(PlayerId player, ClipRef clip);
    ClipRef clip(PlayerId player) const;
    void set_volume_db(PlayerId player, double db);
    double volume_db(PlayerId player) const;
    void set_bus(PlayerId player, const std::string& bus);
    std::string bus(PlayerId player) const;
    // Starts (and unpauses) the clip at `from_seconds`; nothing without a playable clip.
    void play(PlayerId player, double from_seconds = 0.0);
    // Stops and rewinds; a non-looping clip that reaches its end stops the same way.
    void stop(PlayerId player);
    void set_paused(PlayerId player, bool paused);
    bool paused(PlayerId player) const;
    bool playing(PlayerId player) const;     // started, not stopped, not paused
    double position(PlayerId player) const;  // seconds into the clip
    void seek(PlayerId player, double seconds);
    std::size_t player_count() const;

    // Mixes `frames` stereo frames into `out` (interleaved L/R) and updates the meters.
    // The device callback calls it; tests call it directly on a closed server.
    void mix(std::int16_t* out, int frames);

private:
    std::unique_ptr<AudioMixer> mixer;
    std::uint32_t device = 0;  // SDL's device id; 0 while closed
    bool dummy_driver = false;
};

// Decibels to a linear gain and back; -80 dB and below count as silence.
double db_to_linear(double db);
double linear_to_db(double linear);

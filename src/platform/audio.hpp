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
    int channels = 1;
    bool loop = false;
    double duration() const {
        return channels > 0 && sample_rate > 0 ? static_cast<double>(samples.size() / channels) / sample_rate : 0.0;
    }
};
using ClipRef = std::shared_ptr<const AudioClip>;

using PlayerId = std::uint32_t;  // 0 means none

class AudioMixer;  // audio.cpp

class AudioServer {
public:
    static constexpr double SILENCE_DB = -80.0;  // what a muted or zero volume reads as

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
    // Adds a bus that sends to `send_to`; nothing when the bus already exists.
    void add_bus(const std::string& name, const std::string& send_to = "Master");
    void set_bus_volume_db(const std::string& name, double db);
    double bus_volume_db(const std::string& name) const;
    void set_bus_mute(const std::string& name, bool mute);
    bool bus_mute(const std::string& name) const;
    // Peak of the last mixed block on that channel (0 left, 1 right), in dB; SILENCE_DB when quiet.
    double bus_peak_db(const std::string& name, int channel = 0) const;
    std::vector<std::string> bus_names() const;

    PlayerId create_player(const std::string& bus = "Master");
    void free_player(PlayerId player);
    // Setting a clip stops what the player was playing.
    void set_clip(PlayerId player, ClipRef clip);
    ClipRef clip(PlayerId player) const;
    void set_volume_db(PlayerId player, double db);
    double volume_db(PlayerId player) const;
    void set_bus(PlayerId player, const std::string& bus);
    std::string bus(PlayerId player) const;
    void play(PlayerId player, double from_seconds = 0.0);
    void stop(PlayerId player);
    void set_paused(PlayerId player, bool paused);
    bool playing(PlayerId player) const;
    double position(PlayerId player) const;  // seconds into the clip
    void seek(PlayerId player, double seconds);
    std::size_t player_count() const;

    // Mixes `frames` stereo frames into `out` (interleaved L/R) and updates the meters.
    // The device callback calls it; tests call it directly on a closed server.
    void mix(std::int16_t* out, int frames);

private:
    std::unique_ptr<AudioMixer> mixer;
};

// Decibels to a linear gain and back; -80 dB and below count as silence.
double db_to_linear(double db);
double linear_to_db(double linear);

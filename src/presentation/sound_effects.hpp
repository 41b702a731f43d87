#pragma once
// The game's seven sound effects: synthesised once into short mono clips and played on a
// fixed ring of players on the "Effects" bus, so a shot every few hundredths of a second
// only hands an existing clip to an existing player.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.hpp"

// What the game object knows at the moment an effect is asked for.
struct SoundConditions {
    bool muted = false;     // the player's mute toggle
    bool testing = false;   // a self-check is running
    bool headless = false;  // no display: the clip is assigned but never started
};

class SoundEffects {
public:
    static constexpr int SAMPLE_RATE = 22050;
    // At most this many effects sound at once; the next one cuts the oldest short.
    static constexpr std::size_t RING_SIZE = 12;
    static constexpr double VOLUME_DB = -19.0;
    static constexpr double ENEMY_DOWN_VOLUME_DB = -22.0;
    static constexpr const char* BUS = "Effects";
    static constexpr const char* ENEMY_DOWN = "enemy_down";
    // Seeds the platform's Rng, so that the defeat clip's noise is the same at every start.
    static constexpr std::uint64_t ENEMY_DOWN_NOISE_SEED = 41067;

    struct FallingTone {
        const char* name;
        double base_pitch;  // Hz
        double duration;    // seconds
    };
    static constexpr FallingTone FALLING_TONES[] = {
        {"shot", 650.0, 0.045}, {"hurt", 90.0, 0.18},     {"kill", 180.0, 0.08},
        {"dash", 280.0, 0.1},   {"upgrade", 740.0, 0.24}, {"spawn", 150.0, 0.14},
    };
    static constexpr double ENEMY_DOWN_DURATION = 0.24;  // seconds

    // Whole samples in a clip of `duration` seconds.
    static std::size_t sample_count(double duration);
    // Pitch falls from `base_pitch`; the magnitude stays below 19000.
    static ClipRef falling_tone(double base_pitch, double duration);
    // A falling chirp and a noise burst, then a two-note chime; the same at every call.
    static ClipRef enemy_defeat_audio();

    // Builds the ring on `audio`'s "Effects" bus and the bank of all seven clips. Keeps a
    // pointer to `audio`: call `release` before that server goes. A second call rebuilds.
    void create_audio(AudioServer& audio);
    // Plays the named effect on the next ring player. False, and the ring untouched, when
    // muted, testing, before `create_audio`, or for a name not in the bank.
    bool sound(std::string_view name, const SoundConditions& conditions);
    // Muting stops every effect at once.
    void stop_all();
    // Shutdown: every player stopped, cleared and freed; ring and bank emptied.
    void release();

    const std::vector<PlayerId>& sound_players() const { return players; }
    const std::map<std::string, ClipRef, std::less<>>& sound_bank() const { return bank; }
    std::uint64_t sound_index() const { return started; }  // effects started so far; only grows

private:
    AudioServer* audio = nullptr;
    std::vector<PlayerId> players;
    std::map<std::string, ClipRef, std::less<>> bank;
    std::uint64_t started = 0;
};

/*
 * Computes the clips sample by sample and plays them on a ring of reusable players. `create_audio`
 * has to run first: it makes the players and fills the bank, and until then `sound` returns false.
 * After that `sound` looks up a clip, takes the next player in turn and hands the clip over.
 * `release` undoes the setup and leaves the object ready for another `create_audio`.
 */
#include "presentation/sound_effects.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/rng.hpp"

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;

double square(double x) { return x * x; }

ClipRef mono_clip(std::vector<std::int16_t> samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->samples = std::move(samples);
    clip->sample_rate = SoundEffects::SAMPLE_RATE;
    clip->channels = 1;
    clip->loop = false;
    return clip;
}

// The chime rings in 80 ms after the defeat, above the decaying burst.
double defeat_chime(double t) {
    const double c = t - 0.08;
    if (c <= 0.0) return 0.0;
    const double notes = std::sin(TAU * 1046.5 * c) + 0.4 * std::sin(TAU * 1569.8 * c);
    // The 8 ms ramp lets the chime start without a click; the exponential then takes it down to
    // about 4 % by the end of the clip.
    return notes * 0.15 * std::exp(-20.0 * c) * std::min(1.0, c / 0.008);
}

}  // namespace

// The fraction is cut off: 0.045 s gives 992.25, so 992 samples.
std::size_t SoundEffects::sample_count(double duration) {
    return static_cast<std::size_t>(SAMPLE_RATE * duration);
}

// The phase is the current pitch times the elapsed time, not an accumulated phase, so the
// heard pitch falls twice as fast as f and reaches zero at about 91 % of the clip.
ClipRef SoundEffects::falling_tone(double base_pitch, double duration) {
    const std::size_t count = sample_count(duration);
    std::vector<std::int16_t> samples(count);
    for (std::size_t j = 0; j < count; ++j) {
        const double t = static_cast<double>(j) / SAMPLE_RATE;
        const double progress = static_cast<double>(j) / static_cast<double>(count);
        // Squared, so the loudness is down to a quarter at half time and close to zero at the last
        // sample, which avoids a click at the end.
        const double envelope = square(1.0 - progress);
        const double f = base_pitch * (1.0 - 0.55 * progress);
        samples[j] = static_cast<std::int16_t>(std::sin(TAU * f * t) * envelope * 19000.0);
    }
    return mono_clip(std::move(samples));
}

ClipRef SoundEffects::enemy_defeat_audio() {
    const std::size_t count = sample_count(ENEMY_DOWN_DURATION);
    std::vector<std::int16_t> samples(count);
    Rng noise(ENEMY_DOWN_NOISE_SEED);  // one draw per sample, in order, even where silent
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        const double progress = static_cast<double>(i) / static_cast<double>(count);
        // The phase is summed step by step, so the pitch heard really is the one computed here,
        // unlike in `falling_tone`.
        phase += TAU * (880.0 - 720.0 * std::pow(progress, 0.7)) / SAMPLE_RATE;     // chirp 880 -> 160 Hz
        const double envelope = std::min(1.0, t / 0.006) * square(1.0 - progress);  // 6 ms attack
        const double hiss = noise.randf_range(-1.0, 1.0) * std::exp(-38.0 * t);
        double burst = (0.45 * std::sin(phase) + 0.6 * hiss) * envelope;
        burst += defeat_chime(t);
        // Burst and chime add up, so the sum is clamped before the conversion: 0.9 * 26000 = 23400
        // fits in 16 bits.
        samples[i] = static_cast<std::int16_t>(std::clamp(burst, -0.9, 0.9) * 26000.0);
    }
    return mono_clip(std::move(samples));
}

void SoundEffects::create_audio(AudioServer& server) {
    // Without this a second call would add twelve more players to the ring and lose track of the
    // old server.
    release();
    audio = &server;
    for (std::size_t i = 0; i < RING_SIZE; ++i) {
        const PlayerId player = server.create_player(BUS);
        server.set_volume_db(player, VOLUME_DB);
        players.push_back(player);
    }
    for (const FallingTone& tone : FALLING_TONES)
        bank[tone.name] = falling_tone(tone.base_pitch, tone.duration);
    bank[ENEMY_DOWN] = enemy_defeat_audio();
}

bool SoundEffects::sound(std::string_view name, const SoundConditions& conditions) {
    if (conditions.muted || conditions.testing || players.empty()) return false;
    const auto clip = bank.find(name);
    if (clip == bank.end()) return false;
    // Only accepted effects advance the count, so refused ones leave no gap in the ring. With
    // twelve players, the thirteenth effect returns to player 0.
    const PlayerId player = players[started % players.size()];
    ++started;
    // Set at every start, because this player may have last played an effect of the other volume.
    audio->set_volume_db(player, name == ENEMY_DOWN ? ENEMY_DOWN_VOLUME_DB : VOLUME_DB);
    audio->set_clip(player, clip->second);  // cuts short whatever this player still played
    if (!conditions.headless) audio->play(player);
    return true;
}

// Keeps players and bank, so the next `sound` works without a new setup.
void SoundEffects::stop_all() {
    for (const PlayerId player : players) audio->stop(player);
}

// With no players the loop never touches `audio`, so this also works before the first setup and
// when called twice.
void SoundEffects::release() {
    for (const PlayerId player : players) audio->free_player(player);  // stops it and drops its clip
    players.clear();
    bank.clear();
    audio = nullptr;
}

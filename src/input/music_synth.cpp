// The track table and the generator of the music node: each track is one 64-beat loop of a
// lead arpeggio, a bass on the root, kick, hat and snare, mixed through a one-pole low-pass.
// All arithmetic is in doubles, so every build makes the same samples.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

#include "input/music.hpp"

// A row's position is the index that the options store and the cache uses, so moving rows changes
// which track a stored index selects, and `track_index` and `DEFAULT_TRACK` also count on the
// order. Rows that end after the arpeggio keep level factors of 1 and no octave sine.
const std::array<MusicTrack, 7> Music::TRACKS = {{
    {"hyperdrive-bloom",
     "Hyperdrive Bloom",
     "BRIGHT / FAST",
     2,
     156,
     {47, 43, 50, 45},
     {0, 4, 7, 12, 16, 12, 7, 4, 2, 7, 11, 14, 19, 14, 11, 7}},
    {"iron-pulse",
     "Iron Pulse",
     "DARK / INTENSE",
     3,
     118,
     {38, 41, 36, 43},
     {0, 0, 7, 3, 0, 10, 7, 0, 3, 7, 12, 7, 3, 0, 10, 7}},
    {"steel-horizon",
     "Steel Horizon",
     "DARK / DRIVING",
     3,
     126,
     {36, 39, 34, 41},
     {0, 7, 0, 3, 10, 7, 3, 0, 0, 12, 7, 10, 3, 7, 0, 3},
     1.2,
     1.1,
     1.0,
     0.18},
    {"voltage-rush",
     "Voltage Rush",
     "BRIGHT / RACING",
     2,
     164,
     {50, 45, 47, 43},
     {0, 7, 12, 16, 19, 16, 12, 7, 4, 11, 14, 19, 23, 19, 14, 11},
     0.9,
     1.0,
     1.2,
     0.35},
    {"black-chrome",
     "Black Chrome",
     "DARK / HEAVY",
     3,
     112,
     {33, 36, 31, 38},
     {0, 0, 3, 0, 7, 0, 10, 7, 0, 3, 0, 12, 7, 3, 10, 0},
     1.35,
     1.15,
     0.7,
     0.12},
    {"vesk-overdrive",
     "Vesk Overdrive",
     "BRIGHT / EUPHORIC",
     2,
     148,
     {48, 43, 45, 41},
     {0, 4, 12, 7, 16, 12, 19, 16, 2, 7, 14, 11, 19, 14, 23, 19},
     1.0,
     0.9,
     1.1,
     0.45},
    {"redline-reactor",
     "Duzidav Avozure",
     "DARK / RELENTLESS",
     3,
     138,
     {40, 36, 43, 38},
     {0, 7, 0, 10, 3, 0, 12, 7, 0, 3, 7, 0, 10, 12, 7, 3},
     1.1,
     1.2,
     1.2,
     0.25},
}};

namespace {
constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr double SAMPLE_SCALE = 22000.0;  // headroom below 16-bit full scale
constexpr double LOW_PASS = 0.25;
constexpr double EDGE_FADE_SECONDS = 0.012;  // no click where the loop joins

// The 31-bit linear congruential noise; the product needs 64 bits.
class Noise {
public:
    // The mask keeps 31 bits, so dividing by 2^30 gives 0 to just under 2, and the result lies
    // from -1 to just under 1.
    double next() {
        state = (state * 1103515245u + 12345u) & 0x7fffffffu;
        return static_cast<double>(state) / 1073741824.0 - 1.0;
    }

private:
    std::uint64_t state = 1234567;
};

double note_frequency(double midi_note) { return 440.0 * std::pow(2.0, (midi_note - 69.0) / 12.0); }
// Takes a phase of 0..1: 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
double triangle(double phase) { return 4.0 * std::abs(phase - 0.5) - 1.0; }
double whole(double value) { return std::trunc(value); }

struct Voices {
    double lead = 0.0, bass = 0.0, kick = 0.0, hat = 0.0, snare = 0.0;
};

// Call once per sample in time order: everything but the noise depends on `t` alone, while the
// noise advances one step per call.
Voices voices_at(const MusicTrack& track, double t, Noise& noise) {
    const double beat = 60.0 / track.bpm;
    const double half_beat = beat / 2.0;
    const auto bar = static_cast<std::int64_t>(whole(t / (4.0 * beat)));
    // Each root lasts two bars, so the 16 bars of the loop run through the four roots twice.
    const int root = track.roots[static_cast<std::size_t>((bar / 2) % 4)];
    const auto eighth = static_cast<std::int64_t>(whole(t / half_beat));
    // The arpeggio's 16 eighths also fill two bars, one pass per root. The lead sits two octaves
    // up: root 40 with offset 7 gives note 71.
    const int note = root + 24 + track.arp[static_cast<std::size_t>(eighth % 16)];

    Voices v;
    const double n = std::fmod(t, half_beat);
    // The 12 ms ramp starts each eighth at zero, which hides the jump in phase when the pitch
    // changes, since the phase runs on from the start of the loop.
    const double envelope = std::min(1.0, n / 0.012) * std::exp(-6.0 * n);
    const double f = note_frequency(note);
    const double phase = std::fmod(t * f, 1.0);
    // The pulse is high for an eighth of its cycle and about -1/7 for the rest, so it averages
    // close to zero.
    v.lead = track.voice == 2 ? triangle(phase) * envelope * 0.19
                              : (phase < 0.125 ? 1.0 : -0.14285) * envelope * 0.12;
    v.lead += std::sin(TWO_PI * t * 2.0 * f) * envelope * track.tone * 0.06;

    const double b = note_frequency(root);
    const double m = std::fmod(t, half_beat);
    v.bass = triangle(std::fmod(t * b, 1.0)) * 0.22 * std::exp(-4.0 * m) * std::min(1.0, m / 0.004);

    const double k = std::fmod(t, beat);
    // The sine's argument is the integral of a falling pitch: 48 + 18 * 23 = 462 Hz at the hit,
    // sinking towards 48 Hz.
    v.kick = std::sin(TWO_PI * (48.0 * k + 18.0 * (1.0 - std::exp(-23.0 * k)))) * std::exp(-22.0 * k) * 0.29;

    // Hat and snare share this one noise value.
    const double white = noise.next();
    const double h = std::fmod(t, beat / 4.0);
    v.hat = white * std::exp(-115.0 * h) * 0.055 * std::min(1.0, h / 0.002);
    // Adding a beat puts the snare's hits on the second and fourth beats of the bar.
    const double s = std::fmod(t + beat, 2.0 * beat);
    v.snare =
        (white * 0.18 + std::sin(TWO_PI * 180.0 * t) * 0.09) * std::exp(-35.0 * s) * std::min(1.0, s / 0.003);

    if (track.voice == 2) {
        v.hat *= 1.3;
        v.bass *= 0.85;
    } else {
        v.bass *= 1.35;
        v.kick *= 1.15;
        v.hat *= 0.65;
    }
    v.bass *= track.bass;
    v.kick *= track.kick;
    v.hat *= track.hat;
    return v;
}
}  // namespace

ClipRef Music::synthesize(int index) {
    const MusicTrack& track = TRACKS[static_cast<std::size_t>(std::clamp(index, 0, int(TRACKS.size()) - 1))];
    const double duration = BEATS * 60.0 / track.bpm;
    const auto count = static_cast<std::size_t>(whole(duration * SAMPLE_RATE));
    auto clip = std::make_shared<AudioClip>();
    clip->sample_rate = SAMPLE_RATE;
    clip->channels = 1;
    clip->loop = true;
    clip->samples.reserve(count);
    // A fresh generator per call gives a track the same noise whenever it is made.
    Noise noise;
    double y = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        const Voices v = voices_at(track, t, noise);
        // Moves a quarter of the way to the new mix: a step from 0 to 1 gives 0.25, 0.4375 and so
        // on.
        y += (v.lead + v.bass + v.kick + v.hat + v.snare - y) * LOW_PASS;
        // The nearer end of the loop sets the fade, about 265 samples at either side.
        const double fade = std::min(1.0, std::min(t, duration - t) / EDGE_FADE_SECONDS);
        // Clamping before scaling keeps the value within 16 bits.
        clip->samples.push_back(
            static_cast<std::int16_t>(whole(std::clamp(y * fade, -1.0, 1.0) * SAMPLE_SCALE)));
    }
    return clip;
}

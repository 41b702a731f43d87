/*
 * Checks the generated sound clips and the ring of players that plays them. The clips are compared
 * sample by sample with recipes written out a second time here, so a change to a synthesis formula
 * has to be made in both places. The ring tests share a fixture that sets up the buses and then
 * creates the players; each accepted effect takes the next player and raises a running index,
 * while a refused one leaves both untouched. Further tests cover calls made before creation and
 * after release.
 */
#include "presentation/sound_effects.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/rng.hpp"

namespace {

constexpr double TWO_PI = 6.283185307179586;

// The falling tone written out again from its recipe, one sample at a time.
std::int16_t tone_sample(double f0, std::size_t n, std::size_t j) {
    const double t = j / 22050.0;
    // The loudness falls along a square curve, from 1 at the first sample towards 0 at n.
    const double envelope = std::pow(1.0 - double(j) / n, 2.0);
    // The pitch drops in a straight line towards 45 % of its start.
    const double f = f0 * (1.0 - 0.55 * double(j) / n);
    // The fraction is cut towards zero, not rounded. For 650 Hz, n = 992 and j = 1 the product is
    // about 3490.1, which is stored as 3490.
    return static_cast<std::int16_t>(std::trunc(std::sin(TWO_PI * f * t) * envelope * 19000.0));
}

// The defeat clip's recipe, walked up to sample `last`.
std::vector<std::int16_t> defeat_samples(std::size_t last) {
    // 0.24 seconds at 22050 samples a second.
    const std::size_t n = 5292;
    Rng noise(41067);
    double phase = 0.0;
    std::vector<std::int16_t> out;
    // The walk has to begin at 0 even when only a late sample is wanted: the phase is a running
    // sum, and the noise takes one draw per sample.
    for (std::size_t i = 0; i <= last; ++i) {
        const double t = i / 22050.0;
        const double progress = double(i) / n;
        const double uniform = noise.randf_range(-1.0, 1.0);
        // The pitch slides from 880 towards 160 Hz. Adding up a small step per sample keeps the
        // wave continuous while its frequency changes.
        phase += TWO_PI * (880.0 - 720.0 * std::pow(progress, 0.7)) / 22050.0;
        // A rise over the first 6 ms, about 132 samples, multiplies the falling curve, so sample 0
        // is silent.
        const double envelope = std::min(1.0, t / 0.006) * std::pow(1.0 - progress, 2.0);
        double burst = (0.45 * std::sin(phase) + 0.6 * uniform * std::exp(-38.0 * t)) * envelope;
        const double c = t - 0.08;
        // The chime joins after 0.08 seconds. Sample 1764 falls exactly on that moment and has
        // none yet; 1765 is the first with it.
        if (c > 0.0) {
            burst += (std::sin(TWO_PI * 1046.5 * c) + 0.4 * std::sin(TWO_PI * 1569.8 * c)) * 0.15 *
                     std::exp(-20.0 * c) * std::min(1.0, c / 0.008);
        }
        // Clamping to 0.9 before scaling limits the result to 0.9 * 26000 = 23400, the bound the
        // test below uses.
        out.push_back(static_cast<std::int16_t>(std::trunc(std::clamp(burst, -0.9, 0.9) * 26000.0)));
    }
    return out;
}

int largest_magnitude(const AudioClip& clip) {
    int largest = 0;
    // Widened to int first, so that even -32768 has a magnitude that fits.
    for (const std::int16_t sample : clip.samples) largest = std::max(largest, std::abs(int(sample)));
    return largest;
}

const SoundConditions SOUND_ON{};

class SoundRingTest : public ::testing::Test {
protected:
    // Declared before the effects and so destroyed after them, since the effects' players live in
    // this server.
    AudioServer server;
    SoundEffects effects;

    void SetUp() override {
        // The buses exist before the players are created, because the ring is routed to the one
        // named Effects.
        server.add_bus("Music");
        server.add_bus("Effects");
        effects.create_audio(server);
    }
    bool any_player_has_a_clip() const {
        const auto& players = effects.sound_players();
        return std::any_of(players.begin(), players.end(),
                           [&](PlayerId p) { return server.clip(p) != nullptr; });
    }
};

}  // namespace

TEST(SoundClips, EveryEffectHasItsLengthAndFormat) {
    const struct {
        const char* name;
        std::size_t samples;
    } cases[] = {{"shot", 992},     {"hurt", 3969},  {"kill", 1764},      {"dash", 2205},
                 {"upgrade", 5292}, {"spawn", 3087}, {"enemy_down", 5292}};
    AudioServer server;
    SoundEffects effects;
    effects.create_audio(server);
    // An equal count, together with finding each name below, rules out extra clips in the bank.
    EXPECT_EQ(effects.sound_bank().size(), std::size(cases));
    for (const auto& c : cases) {
        const auto found = effects.sound_bank().find(c.name);
        ASSERT_NE(found, effects.sound_bank().end()) << c.name;
        const AudioClip& clip = *found->second;
        EXPECT_EQ(clip.samples.size(), c.samples) << c.name;
        EXPECT_EQ(clip.sample_rate, 22050) << c.name;
        EXPECT_EQ(clip.channels, 1) << c.name;
        EXPECT_FALSE(clip.loop) << c.name;
    }
}

TEST(SoundClips, FallingTonesFollowTheirRecipe) {
    const auto shot = SoundEffects::falling_tone(650.0, 0.045);
    // These fixed numbers do not go through tone_sample, so the same mistake in both recipes would
    // still show.
    EXPECT_EQ(shot->samples[0], 0);
    EXPECT_EQ(shot->samples[1], 3490);
    EXPECT_EQ(shot->samples[2], 6843);
    for (const auto& tone : SoundEffects::FALLING_TONES) {
        const auto clip = SoundEffects::falling_tone(tone.base_pitch, tone.duration);
        const std::size_t n = clip->samples.size();
        for (const std::size_t j :
             {std::size_t{0}, std::size_t{1}, std::size_t{7}, n / 3, n / 2, n - 2, n - 1}) {
            EXPECT_EQ(clip->samples[j], tone_sample(tone.base_pitch, n, j)) << tone.name << " sample " << j;
        }
        // The envelope is so small at the end that the cut to whole numbers gives 0: for n = 992,
        // (2 / 992)² * 19000 is about 0.08.
        EXPECT_EQ(clip->samples[n - 2], 0) << tone.name;
        EXPECT_EQ(clip->samples[n - 1], 0) << tone.name;
        EXPECT_LT(largest_magnitude(*clip), 19000) << tone.name;
        EXPECT_GT(largest_magnitude(*clip), 10000) << tone.name;
    }
}

TEST(SoundClips, EnemyDownIsAFixedChirpBurstAndChime) {
    const auto clip = SoundEffects::enemy_defeat_audio();
    EXPECT_DOUBLE_EQ(clip->duration(), 0.24);
    EXPECT_GT(largest_magnitude(*clip), 1000);
    EXPECT_LE(largest_magnitude(*clip), 23400);
    // Two separate builds are compared, which holds only while the noise starts from the same seed
    // each time.
    EXPECT_EQ(clip->samples, SoundEffects::enemy_defeat_audio()->samples) << "the same at every start";

    // The picks include the recipe's turning points: 132 is the last sample of the rise, 1764 and
    // 1765 lie on either side of the chime's start, and 5291 is the last one.
    const std::size_t checked[] = {0, 1, 60, 132, 500, 1764, 1765, 2500, 4000, 5291};
    const auto expected = defeat_samples(5291);
    for (const std::size_t i : checked) EXPECT_EQ(clip->samples[i], expected[i]) << "sample " << i;
    EXPECT_EQ(clip->samples[0], 0) << "the attack starts from silence";
}

TEST_F(SoundRingTest, RingOfTwelveOnTheEffectsBus) {
    ASSERT_EQ(effects.sound_players().size(), SoundEffects::RING_SIZE);
    EXPECT_EQ(server.player_count(), 12u);
    for (const PlayerId player : effects.sound_players()) {
        EXPECT_EQ(server.bus(player), "Effects");
        EXPECT_EQ(server.volume_db(player), -19.0);
        EXPECT_EQ(server.clip(player), nullptr);
    }
    EXPECT_EQ(effects.sound_index(), 0u);
}

// The index counts on past the ring's size, so it reads 13 here; the thirteenth effect, at index
// 12, wraps to player 12 % 12 = 0.
TEST_F(SoundRingTest, ThirteenthEffectReusesTheFirstPlayer) {
    const auto& players = effects.sound_players();
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(effects.sound("shot", SOUND_ON));
        // Players share the bank's clip, so the very same pointer is expected, not an equal copy.
        EXPECT_EQ(server.clip(players[i]), effects.sound_bank().find("shot")->second) << i;
        EXPECT_TRUE(server.playing(players[i])) << i;
        if (i + 1 < 12) {
            EXPECT_EQ(server.clip(players[i + 1]), nullptr) << "players are taken in order";
        }
    }
    ASSERT_TRUE(effects.sound("hurt", SOUND_ON));
    EXPECT_EQ(effects.sound_index(), 13u);
    EXPECT_EQ(server.clip(players[0]), effects.sound_bank().find("hurt")->second);
    EXPECT_EQ(server.clip(players[1]), effects.sound_bank().find("shot")->second);
}

TEST_F(SoundRingTest, EnemyDownPlaysQuieterAndTheNextEffectRestoresTheVolume) {
    const PlayerId first = effects.sound_players()[0];
    ASSERT_TRUE(effects.sound("enemy_down", SOUND_ON));
    EXPECT_EQ(effects.sound_index(), 1u);
    EXPECT_EQ(server.clip(first), effects.sound_bank().find("enemy_down")->second);
    EXPECT_EQ(server.bus(first), "Effects");
    EXPECT_EQ(server.volume_db(first), -22.0);
    // Eleven calls fill the remaining players and the twelfth comes back to the first, which must
    // not keep the quieter level of the effect before.
    for (int i = 0; i < 12; ++i) effects.sound("kill", SOUND_ON);
    EXPECT_EQ(server.volume_db(first), -19.0);
}

// All the cases share one fixture, so an effect wrongly accepted in one would also show in those
// after it.
TEST_F(SoundRingTest, SilentConditionsAndUnknownNamesLeaveTheRingAlone) {
    const struct {
        const char* label;
        const char* name;
        SoundConditions conditions;
    } cases[] = {
        {"muted", "enemy_down", {.muted = true}},
        {"self-check running", "enemy_down", {.testing = true}},
        {"muted while headless", "shot", {.muted = true, .headless = true}},
        {"unknown name", "explosion", {}},
        {"empty name", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(effects.sound(c.name, c.conditions)) << c.label;
        EXPECT_EQ(effects.sound_index(), 0u) << c.label;
        EXPECT_FALSE(any_player_has_a_clip()) << c.label;
    }
}

// The effect still counts as accepted: it returns true and uses up a player, though that player is
// not started.
TEST_F(SoundRingTest, HeadlessRunAssignsTheClipButStartsNothing) {
    ASSERT_TRUE(effects.sound("dash", {.headless = true}));
    const PlayerId first = effects.sound_players()[0];
    EXPECT_EQ(effects.sound_index(), 1u);
    EXPECT_EQ(server.clip(first), effects.sound_bank().find("dash")->second);
    EXPECT_FALSE(server.playing(first));
}

TEST_F(SoundRingTest, PlayedEffectIsHeardOnTheEffectsBus) {
    ASSERT_TRUE(effects.sound("upgrade", SOUND_ON));
    // Two values for each of the 512 frames, one per channel.
    std::vector<std::int16_t> block(2 * 512);
    // Mixing a block comes first, as the peaks read below are those of the mixed sound.
    server.mix(block.data(), 512);
    EXPECT_GT(server.bus_peak_db("Effects"), AudioServer::SILENCE_DB);
    EXPECT_LT(server.bus_peak_db("Effects"), -19.0) << "the tone stays below full scale at -19 dB";
    // The other bus stays silent, so the effect reached only its own.
    EXPECT_EQ(server.bus_peak_db("Music"), AudioServer::SILENCE_DB);
}

TEST_F(SoundRingTest, StopAllSilencesEveryPlayer) {
    for (const char* name : {"shot", "spawn", "upgrade"}) effects.sound(name, SOUND_ON);
    effects.stop_all();
    for (const PlayerId player : effects.sound_players()) EXPECT_FALSE(server.playing(player));
    EXPECT_TRUE(effects.sound("shot", SOUND_ON)) << "stopping is not muting";
}

// Releasing also removes the players from the server, not just from the ring's own list.
TEST_F(SoundRingTest, ReleaseEmptiesRingAndBank) {
    effects.sound("shot", SOUND_ON);
    effects.release();
    EXPECT_TRUE(effects.sound_players().empty());
    EXPECT_TRUE(effects.sound_bank().empty());
    EXPECT_EQ(server.player_count(), 0u);
    EXPECT_FALSE(effects.sound("shot", SOUND_ON)) << "no players after shutdown means silence";
    effects.stop_all();  // harmless once released
}

// Without create_audio there are no players, so an effect is refused without raising the index,
// and release() must cope with having nothing to free.
TEST(SoundEffectsLifecycle, SilentBeforeCreation) {
    SoundEffects effects;
    EXPECT_FALSE(effects.sound("shot", SOUND_ON));
    EXPECT_EQ(effects.sound_index(), 0u);
    effects.release();
}

/*
 * Tests the audio server, mostly by calling mix() by hand and comparing samples. A player holds a
 * clip and names a bus; its gain and the gains of the buses up to Master multiply, and the sum is
 * clamped to interleaved 16-bit stereo. mix() also moves positions on, stops players whose clip
 * has ended and refreshes the bus meters, so the order of mixing and asking matters. Only the last
 * test opens a device, where the driver asks for blocks by itself and the test watches a meter.
 */
#include "platform/audio.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

// Stereo samples are interleaved, so four samples with two channels make two frames. Nothing is
// checked here, which lets a test build clips that the server must refuse to play.
ClipRef make_clip(std::vector<std::int16_t> samples, int rate, int channels = 1, bool loop = false) {
    auto clip = std::make_shared<AudioClip>();
    clip->samples = std::move(samples);
    clip->sample_rate = rate;
    clip->channels = channels;
    clip->loop = loop;
    return clip;
}

// Every frame has the same value, so the output depends on gain alone and not on the position in
// the clip.
ClipRef constant_clip(std::int16_t value, std::size_t frames, int rate, bool loop = false) {
    return make_clip(std::vector<std::int16_t>(frames, value), rate, 1, loop);
}

// The test framework builds a new fixture for each test, so each one starts with a server that has
// no players and no added buses.
class MixerTest : public ::testing::Test {
protected:
    AudioServer server;  // never opened: the test drives mix() itself

    std::vector<std::int16_t> mix(int frames) {
        // Filled with 777 so that frames mix() fails to write are not mistaken for silence. Frame
        // i has its left sample at 2 * i and its right one at 2 * i + 1.
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2, 777);
        server.mix(out.data(), frames);
        return out;
    }
    // The clip must be set before play, because set_clip stops the player.
    PlayerId start(ClipRef clip, const std::string& bus = "Master", double volume_db = 0.0) {
        const PlayerId player = server.create_player(bus);
        server.set_clip(player, std::move(clip));
        server.set_volume_db(player, volume_db);
        server.play(player);
        return player;
    }
    // Available without opening a device. A clip made at this rate advances one clip frame per
    // output frame, so no resampling blurs the comparison.
    int rate() const { return server.output_rate(); }
};

}  // namespace

// The conversion is 20 * log10(gain), so -6 dB is 0.501 and 0.5 is -6.02 dB. The floor makes quiet
// values exact: -120 dB would be 0.000001 but must give 0, and 1e-9 would be -180 dB but must give
// SILENCE_DB.
TEST(Decibels, ConvertBothWaysWithSilenceFloor) {
    EXPECT_DOUBLE_EQ(db_to_linear(0.0), 1.0);
    EXPECT_NEAR(db_to_linear(-6.0), 0.501, 0.001);
    EXPECT_EQ(db_to_linear(AudioServer::SILENCE_DB), 0.0);
    EXPECT_EQ(db_to_linear(-120.0), 0.0);
    EXPECT_NEAR(linear_to_db(0.5), -6.02, 0.01);
    EXPECT_EQ(linear_to_db(0.0), AudioServer::SILENCE_DB);
    EXPECT_EQ(linear_to_db(1e-9), AudioServer::SILENCE_DB);
}

TEST_F(MixerTest, ClipAtZeroDecibelsComesOutSampleExact) {
    // Both ends of the 16-bit range are included, because a scale that is slightly off would first
    // show there.
    const std::vector<std::int16_t> mono = {0, 1000, -1000, 32767, -32768, 123};
    start(make_clip(mono, rate()));
    const auto out = mix(8);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        EXPECT_EQ(out[2 * i], mono[i]) << "left " << i;
        EXPECT_EQ(out[2 * i + 1], mono[i]) << "right " << i;
    }
    // Six frames were played out of eight, so the last two must be written as zeros.
    for (std::size_t i = mono.size() * 2; i < out.size(); ++i) EXPECT_EQ(out[i], 0) << "after the end " << i;
}

TEST_F(MixerTest, StereoClipKeepsItsChannelsApart) {
    start(make_clip({100, -200, 300, -400}, rate(), 2));
    const auto out = mix(2);
    EXPECT_EQ(out, (std::vector<std::int16_t>{100, -200, 300, -400}));
}

TEST_F(MixerTest, BusesKeepCreationOrderAndIgnoreDuplicates) {
    server.add_bus("Music");
    server.add_bus("Effects");
    // A second add under the same name is ignored even with another send target, and the empty
    // name below is refused. Master is there without being added.
    server.add_bus("Music", "Effects");
    server.add_bus("");
    EXPECT_EQ(server.bus_names(), (std::vector<std::string>{"Master", "Music", "Effects"}));
    EXPECT_TRUE(server.has_bus("Effects"));
    EXPECT_FALSE(server.has_bus("Ambience"));
}

TEST(MixerGains, PlayerAndBusGainsMultiplyAlongTheChain) {
    // Gains multiply, so the decibels along the player's chain add up.
    const struct {
        const char* label;
        const char* bus;
        // chain_db is the sum over the buses the player really passes through. "Sub" sends to
        // Effects, so 0 - 12 - 3 = -15. "Orphan" names a bus that does not exist and falls back to
        // Master, so the -20 on Effects does not touch it and -6 remains.
        double player_db, effects_db, master_db, chain_db;
    } cases[] = {
        {"player -6 dB", "Effects", -6.0, 0.0, 0.0, -6.0},
        {"bus -6 dB", "Effects", 0.0, -6.0, 0.0, -6.0},
        {"player, bus and master", "Effects", -6.0, -6.0, -6.0, -18.0},
        {"nested bus passes through its parent", "Sub", 0.0, -12.0, -3.0, -15.0},
        {"unknown send target goes to master", "Orphan", 0.0, -20.0, -6.0, -6.0},
        {"a sibling bus is not in the chain", "Music", -1.0, -20.0, -2.0, -3.0},
        {"boost", "Effects", 3.0, 0.0, 0.0, 3.0},
    };
    for (const auto& c : cases) {
        AudioServer server;
        server.add_bus("Music");
        server.add_bus("Effects");
        server.add_bus("Sub", "Effects");
        server.add_bus("Orphan", "Missing");
        server.set_bus_volume_db("Effects", c.effects_db);
        server.set_bus_volume_db("Master", c.master_db);
        EXPECT_EQ(server.bus_volume_db("Effects"), c.effects_db);
        const PlayerId player = server.create_player(c.bus);
        // Sixteen frames outlast the four that are mixed, and 10000 leaves room for the boost: +3
        // dB gives about 14125, well below clamping.
        server.set_clip(player, constant_clip(10000, 16, server.output_rate()));
        server.set_volume_db(player, c.player_db);
        server.play(player);
        std::vector<std::int16_t> out(8);
        server.mix(out.data(), 4);
        const double expected = 10000.0 * std::pow(10.0, c.chain_db / 20.0);
        EXPECT_NEAR(out[0], expected, 1.0) << c.label;
        // Index 7 is the right sample of the fourth frame, so the gain must hold on both channels
        // and from the first frame to the last.
        EXPECT_NEAR(out[7], expected, 1.0) << c.label;
    }
}

TEST_F(MixerTest, MinusSixDecibelsRoughlyHalves) {
    start(constant_clip(16000, 8, rate()), "Master", -6.0);
    const auto out = mix(4);
    // -6 dB is a factor of 0.501, so the exact result is near 8019 and needs this tolerance.
    EXPECT_NEAR(out[0], 8000, 50);
}

TEST_F(MixerTest, MuteSilencesTheBusAndItsMeter) {
    server.add_bus("Effects");
    start(constant_clip(16384, 64, rate()), "Effects");
    mix(4);
    // 16384 is half of 32768, which is -6.02 dB.
    EXPECT_NEAR(server.bus_peak_db("Effects", 0), -6.02, 0.01);
    EXPECT_NEAR(server.bus_peak_db("Master", 1), -6.02, 0.01);

    server.set_bus_mute("Effects", true);
    EXPECT_TRUE(server.bus_mute("Effects"));
    // The clip has 64 frames and only eight are used, so this silence comes from the mute and not
    // from the end of the clip. Master goes quiet too, as nothing else feeds it.
    const auto out = mix(4);
    for (const std::int16_t sample : out) EXPECT_EQ(sample, 0);
    EXPECT_EQ(server.bus_peak_db("Effects", 0), AudioServer::SILENCE_DB);
    EXPECT_EQ(server.bus_peak_db("Master", 1), AudioServer::SILENCE_DB);
}

TEST_F(MixerTest, PeakMeterSeesEachChannelOfTheLastBlock) {
    const PlayerId player = start(make_clip({16384, 0, 16384, 0}, rate(), 2));
    mix(2);
    EXPECT_NEAR(server.bus_peak_db("Master", 0), -6.02, 0.01);
    EXPECT_EQ(server.bus_peak_db("Master", 1), AudioServer::SILENCE_DB);
    // Both frames were used up by that block, so the player has already stopped without a further
    // mix().
    EXPECT_FALSE(server.playing(player));
    mix(2);  // the clip has ended: the next block is quiet
    EXPECT_EQ(server.bus_peak_db("Master", 0), AudioServer::SILENCE_DB);
    // A channel that does not exist and a bus that does not exist both read as silence.
    EXPECT_EQ(server.bus_peak_db("Master", 5), AudioServer::SILENCE_DB);
    EXPECT_EQ(server.bus_peak_db("Nowhere", 0), AudioServer::SILENCE_DB);
}

TEST_F(MixerTest, SumIsClampedToSixteenBits) {
    // Two players add up: 60000 is cut to 32767 and -60000 to -32768, while 32000 fits and passes
    // unchanged, so the mixer does not scale sums down in advance.
    const struct {
        std::int16_t each;
        std::int16_t expected;
    } cases[] = {{30000, 32767}, {-30000, -32768}, {16000, 32000}};
    for (const auto& c : cases) {
        const PlayerId first = start(constant_clip(c.each, 8, rate()));
        const PlayerId second = start(constant_clip(c.each, 8, rate()));
        const auto out = mix(1);
        EXPECT_EQ(out[0], c.expected) << c.each;
        EXPECT_EQ(out[1], c.expected) << c.each;
        // Each clip still has seven frames left and would otherwise sound in the next case.
        server.free_player(first);
        server.free_player(second);
    }
}

TEST_F(MixerTest, LoopingClipWrapsAndKeepsPlaying) {
    const PlayerId player = start(make_clip({1, 2, 3, 4}, rate(), 1, true));
    const auto out = mix(10);
    const std::int16_t expected[] = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[2 * i], expected[i]) << i;
    EXPECT_TRUE(server.playing(player));
    // The position is within the clip, not the total time played: ten frames over a clip of four
    // end at frame 2.
    EXPECT_NEAR(server.position(player), 2.0 / rate(), 1e-12);
}

TEST_F(MixerTest, NonLoopingClipStopsAtItsEnd) {
    const PlayerId player = start(make_clip({1, 2, 3, 4}, rate()));
    EXPECT_TRUE(server.playing(player));
    mix(3);
    EXPECT_TRUE(server.playing(player));
    // Only one of these three frames is left in the clip. Reaching the end inside a block stops
    // the player and puts its position back to 0.
    mix(3);
    EXPECT_FALSE(server.playing(player));
    EXPECT_EQ(server.position(player), 0.0);
    const auto out = mix(2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(server.clip(player)->samples.size(), 4u);  // the clip stays for the next play
}

TEST_F(MixerTest, SeekAndPlayFromOffsetMoveThePosition) {
    std::vector<std::int16_t> ramp(100);
    // Frame i holds 10 * i, so a mixed sample tells which frame was read.
    for (int i = 0; i < 100; ++i) ramp[i] = static_cast<std::int16_t>(i * 10);
    const ClipRef clip = make_clip(ramp, rate());
    const PlayerId player = server.create_player();
    server.set_clip(player, clip);

    // Offsets are in seconds, so 40 / rate is frame 40.
    server.play(player, 40.0 / rate());
    EXPECT_NEAR(server.position(player), 40.0 / rate(), 1e-12);
    // Mixing one frame here also moves the position on, to frame 41 for the next check.
    EXPECT_EQ(mix(1)[0], 400);
    EXPECT_NEAR(server.position(player), 41.0 / rate(), 1e-12);

    server.seek(player, 90.0 / rate());
    EXPECT_EQ(mix(1)[0], 900);
    server.seek(player, -1.0);
    EXPECT_EQ(server.position(player), 0.0);
    // The last frame is 99, so it gives 990 and the player then stops. Seeking holds that frame,
    // whereas play from past the end below starts nothing.
    server.seek(player, 10.0);  // past the end: holds the last frame
    EXPECT_EQ(mix(1)[0], 990);
    EXPECT_FALSE(server.playing(player));

    server.play(player, 10.0);  // from past the end: nothing starts
    EXPECT_FALSE(server.playing(player));
}

TEST_F(MixerTest, PauseHoldsThePositionAndResumes) {
    const PlayerId player = start(make_clip({5, 6, 7, 8}, rate()));
    mix(1);
    server.set_paused(player, true);
    EXPECT_TRUE(server.paused(player));
    EXPECT_FALSE(server.playing(player));
    // A paused player adds silence and does not move, so after resuming the next sample is 6, the
    // second frame.
    EXPECT_EQ(mix(2)[0], 0);
    EXPECT_NEAR(server.position(player), 1.0 / rate(), 1e-12);
    server.set_paused(player, false);
    EXPECT_EQ(mix(1)[0], 6);
}

TEST_F(MixerTest, SlowerClipIsResampledLinearly) {
    const PlayerId player = start(make_clip({0, 1000, -1000}, rate() / 2));
    const auto out = mix(7);
    // At half the rate, output frame i reads clip position i / 2. Frame 1 lies between 0 and 1000,
    // giving 500, and frame 3 between 1000 and -1000, giving 0. Position 2.5 has no next frame to
    // blend with, so -1000 is held, and position 3 is past the end.
    const std::int16_t expected[] = {0, 500, 1000, 0, -1000, -1000, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(out[2 * i], expected[i]) << i;
    EXPECT_FALSE(server.playing(player));
}

TEST_F(MixerTest, SettingAClipStopsThePlayer) {
    const PlayerId player = start(constant_clip(100, 50, rate()));
    mix(5);
    // The new clip does not take over the playback; it stays silent until play is called again.
    server.set_clip(player, constant_clip(200, 50, rate()));
    EXPECT_FALSE(server.playing(player));
    EXPECT_EQ(server.position(player), 0.0);
    EXPECT_EQ(mix(1)[0], 0);
}

TEST_F(MixerTest, UnplayableClipsAndUnknownIdsChangeNothing) {
    const struct {
        const char* label;
        ClipRef clip;
    } cases[] = {
        {"no clip", nullptr},
        {"empty clip", make_clip({}, 44100)},
        {"three channels", make_clip({1, 2, 3}, 44100, 3)},
        {"zero rate", make_clip({1, 2}, 0)},
    };
    for (const auto& c : cases) {
        const PlayerId player = server.create_player();
        server.set_clip(player, c.clip);
        server.play(player);
        EXPECT_FALSE(server.playing(player)) << c.label;
        EXPECT_EQ(mix(1)[0], 0) << c.label;
    }
    const PlayerId unknown = 9999;
    server.play(unknown);
    // Setters ignore an unknown id and do not create a player for it, so the volume read back
    // below is the default 0 and not -3.
    server.set_volume_db(unknown, -3.0);
    EXPECT_FALSE(server.playing(unknown));
    EXPECT_EQ(server.clip(unknown), nullptr);
    EXPECT_EQ(server.volume_db(unknown), 0.0);
}

TEST_F(MixerTest, PlayerOnAMissingBusIsHeardThroughMaster) {
    const PlayerId player = start(constant_clip(300, 8, rate()), "Effects");
    // The name is kept as given even though no such bus exists. It is looked up again when mixing,
    // so once the bus is added, its volume applies to a player that is already running.
    EXPECT_EQ(server.bus(player), "Effects");
    EXPECT_EQ(mix(1)[0], 300);
    server.add_bus("Effects");
    server.set_bus_volume_db("Effects", AudioServer::SILENCE_DB);
    EXPECT_EQ(mix(1)[0], 0);
    server.set_bus(player, "Master");
    EXPECT_EQ(mix(1)[0], 300);
}

TEST_F(MixerTest, FreedPlayerIsGone) {
    const PlayerId first = start(constant_clip(300, 8, rate()));
    const PlayerId second = server.create_player();
    EXPECT_NE(first, second);
    EXPECT_EQ(server.player_count(), 2u);
    // Freed while still playing; its sound must be gone from the next block, and the second player
    // stays.
    server.free_player(first);
    EXPECT_EQ(server.player_count(), 1u);
    EXPECT_FALSE(server.playing(first));
    EXPECT_EQ(mix(1)[0], 0);
}

TEST(AudioDevice, OpensOnTheDummyDriverAndMixesInRealTime) {
    const struct {
        const char* label;
        const char* driver;
    } cases[] = {{"dummy asked for", "dummy"}, {"a driver that fails falls back to dummy", "no_such_driver"}};
    for (const auto& c : cases) {
        // Set before open, because SDL reads this variable when it chooses the audio driver.
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        AudioServer server;
        std::string status;
        ASSERT_TRUE(server.open(status)) << c.label << ": " << status;
        EXPECT_TRUE(server.is_open()) << c.label;
        EXPECT_TRUE(server.silent_sink()) << c.label;
        EXPECT_GT(server.output_rate(), 0) << c.label;

        const PlayerId player = server.create_player();
        // Looping, so the clip is still sounding however late the meter is read.
        server.set_clip(player, constant_clip(1000, 4096, server.output_rate(), true));
        server.play(player);
        // The dummy driver calls back in real time; one block is due within milliseconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The meter leaves silence once the driver has asked for a block. The deadline keeps a
        // driver that never does from hanging the test; the check below then fails instead.
        while (server.bus_peak_db("Master") == AudioServer::SILENCE_DB &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_NEAR(server.bus_peak_db("Master"), linear_to_db(1000.0 / 32768.0), 0.01) << c.label;

        // Opening again on the same server must work, so close has to leave it reusable.
        server.close();
        EXPECT_FALSE(server.is_open()) << c.label;
        EXPECT_TRUE(server.open(status)) << c.label << ", reopening: " << status;
    }
    // Leaves a working driver name for tests that run later in this process, since the last case
    // set one that does not exist.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

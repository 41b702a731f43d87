// The music node and the audio buses of the options, on a game object with a closed sound
// server (its buses and players work without a device).

#include "input/music.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "input/input_fixtures.hpp"
#include "input/preferences.hpp"
#include "input/stream_player.hpp"

using namespace input_test;

namespace {
class GameAudio : public GameTest {
protected:
    void SetUp() override {
        // Skips GameTest::SetUp(), which would start a game without sound first. The server has to
        // outlive the game that uses it: it is declared before the tree, and TearDown() drops the
        // game before either is destroyed.
        ScratchFolder::SetUp();
        start(GameServices{nullptr, &audio, true});
    }
    Music& music() { return *game().music; }
};
}  // namespace

TEST_F(GameAudio, TheMusicAndEffectsBusesSendToMaster) {
    const std::vector<std::string> buses = audio.bus_names();
    ASSERT_FALSE(buses.empty());
    EXPECT_EQ(buses.front(), "Master");
    EXPECT_TRUE(audio.has_bus("Music"));
    EXPECT_TRUE(audio.has_bus("Effects"));
    // The start of the game has already made the buses, so this second call must leave their
    // number as it is.
    prefs().create_buses();
    EXPECT_EQ(audio.bus_names().size(), buses.size()) << "buses that exist are not made again";
}

TEST_F(GameAudio, LinearLevelsBecomeDecibelsAndZeroMutes) {
    struct Case {
        double level;
        double db;
        bool muted;
    };
    // Decibels are 20 times the base-10 logarithm of the level: 0.63 gives about -4.0 and 2.0
    // about +6.0. Zero has no finite logarithm, so it becomes -80 with the mute set. The row after
    // it checks that a level above zero lifts the mute again.
    const Case cases[] = {
        {0.63, 20 * std::log10(0.63), false}, {1.0, 0.0, false},
        {2.0, 20 * std::log10(2.0), false},   {0.0, -80.0, true},
        {0.22, 20 * std::log10(0.22), false},
    };
    for (const Case& c : cases) {
        for (const char* option : {"master", "music", "effects"}) prefs().set_value(option, c.level);
        prefs().apply_audio();
        for (const char* bus : {"Master", "Music", "Effects"}) {
            EXPECT_NEAR(audio.bus_volume_db(bus), c.db, 1e-9) << bus << " at " << c.level;
            EXPECT_EQ(audio.bus_mute(bus), c.muted) << bus << " at " << c.level;
        }
        EXPECT_DOUBLE_EQ(music().volume, c.level);
        EXPECT_EQ(music().player->paused(), c.muted) << "the music pauses at volume 0";
    }
}

TEST_F(GameAudio, ThePlayerIsTheMusicNodesOneChildOnTheMusicBus) {
    ASSERT_EQ(music().children().size(), 1u);
    EXPECT_EQ(music().player->name(), Music::PLAYER_NAME);
    EXPECT_EQ(music().player->bus(), "Music");
    // The player keeps a fixed level of its own, while the volume chosen in the options is applied
    // to the Music bus.
    EXPECT_DOUBLE_EQ(music().player->volume_db(), Music::PLAYER_DB);
}

TEST_F(GameAudio, VolumeStepsAreClampedSavedAndLiftTheMute) {
    // One step down from the default 0.35 gives 0.30. There is no call to save() before the copy
    // is loaded, so the step itself must have written the file.
    music().change_volume(-0.05);
    EXPECT_EQ(music().label(), "MUSIC 30%");
    EXPECT_NEAR(audio.bus_volume_db("Music"), 20 * std::log10(0.3), 1e-9);
    Preferences copy;
    copy.path = prefs().path;
    copy.load();
    EXPECT_NEAR(copy.value("music"), 0.3, 1e-12) << "each step is saved";

    // The result must be exactly 0.0, since repeated steps of 0.05 in binary could otherwise leave
    // a tiny remainder that is not silence. Further down it stays at 0, and 30 steps up, which
    // would add 1.5, stop at 1.0.
    for (int i = 0; i < 6; ++i) music().change_volume(-0.05);
    EXPECT_EQ(music().volume, 0.0) << "seven steps down from 0.35 reach silence exactly";
    music().change_volume(-0.05);
    EXPECT_EQ(music().volume, 0.0);
    EXPECT_TRUE(audio.bus_mute("Music"));
    EXPECT_EQ(music().label(), "MUSIC OFF");
    music().change_volume(0.05);
    EXPECT_FALSE(audio.bus_mute("Music"));
    EXPECT_FALSE(music().player->paused());
    for (int i = 0; i < 30; ++i) music().change_volume(0.05);
    EXPECT_DOUBLE_EQ(music().volume, 1.0);
    EXPECT_EQ(music().label(), "MUSIC 100%");
}

TEST_F(GameAudio, MutingAndSwitchingOffPauseTheMusic) {
    EXPECT_EQ(music().label(), "MUSIC 35%");
    // The music switch and the game's mute are separate, yet either one pauses the player and
    // turns the label to OFF. Neither touches the volume, so 35% comes back each time.
    music().toggle_music();
    EXPECT_EQ(music().label(), "MUSIC OFF");
    EXPECT_TRUE(music().player->paused());
    music().toggle_music();
    EXPECT_FALSE(music().player->paused());
    game().muted = false;  // a headless start mutes the game, not the music
    game().toggle_audio();
    EXPECT_EQ(music().label(), "MUSIC OFF");
    EXPECT_TRUE(music().player->paused());
    game().toggle_audio();
    EXPECT_EQ(music().label(), "MUSIC 35%");
}

TEST_F(GameAudio, ASelectedTrackIsStoredInTheOptionsFile) {
    music().select_track(2);
    EXPECT_EQ(music().current_track, 2);
    EXPECT_DOUBLE_EQ(prefs().value("track"), 2);
    EXPECT_NE(read_text(prefs().path).find("\"track_id\":\"steel-horizon\""), std::string::npos);
    // An index outside the table is moved to its nearest end: 99 to track 6, the last, and -4 to
    // track 0.
    music().select_track(99);
    EXPECT_EQ(music().current_track, 6);
    music().select_track(-4);
    EXPECT_EQ(music().current_track, 0);
}

TEST(MusicTracks, IdsMapBackToTheirIndex) {
    // The index passed is 0 throughout, so the loop shows that a known id wins over the index.
    for (std::size_t i = 0; i < Music::TRACKS.size(); ++i)
        EXPECT_EQ(Music::track_index(Music::TRACKS[i].id, 0), static_cast<int>(i)) << Music::TRACKS[i].name;
    // Without an id the old index is translated: 2 becomes 0, 3 becomes 1, and 0 and 1 both become
    // 6. An unknown id does not use its index at all: "gone" with 2 gives 6, not 0.
    const std::tuple<const char*, int, int> legacy[] = {
        {"", 2, 0}, {"", 3, 1}, {"", 0, 6}, {"", 1, 6}, {"gone", 2, 6}};
    for (const auto& [id, index, expected] : legacy)
        EXPECT_EQ(Music::track_index(id, index), expected) << index;
}

TEST(MusicLabel, NamesTheVolumeOrOff) {
    struct Case {
        double volume;
        bool enabled;
        bool muted;
        const char* label;
    };
    // The percentage is cut off and not rounded, so 0.999 reads 99%.
    const Case cases[] = {
        {0.35, true, false, "MUSIC 35%"}, {1.0, true, false, "MUSIC 100%"},
        {0.0, true, false, "MUSIC OFF"},  {0.35, false, false, "MUSIC OFF"},
        {0.35, true, true, "MUSIC OFF"},  {0.999, true, false, "MUSIC 99%"},
    };
    Preferences* const no_options = nullptr;
    for (const Case& c : cases) {
        // The node works without options or a sound server here, because the label depends only on
        // the three fields set below.
        Music music(no_options, nullptr, true);
        music.volume = c.volume;
        music.music_enabled = c.enabled;
        music.all_muted = c.muted;
        EXPECT_EQ(music.label(), c.label) << c.volume << c.enabled << c.muted;
    }
}

// Lengths are 64 beats at each tempo; peaks stay well inside 16 bits and well above silence.
TEST(MusicSynth, EachTrackIsOneAudibleLoopOfSixtyFourBeats) {
    // Seconds for 64 beats are 64 * 60 / bpm; at 156 beats a minute, for instance, 3840 / 156 is
    // 24.62. The table must keep the order of Music::TRACKS and hold an entry for each track.
    const double lengths[] = {24.62, 32.54, 30.48, 23.41, 34.29, 25.95, 27.83};
    std::vector<std::vector<std::int16_t>> seen;
    for (std::size_t i = 0; i < Music::TRACKS.size(); ++i) {
        const ClipRef clip = Music::synthesize(static_cast<int>(i));
        const char* name = Music::TRACKS[i].name.data();
        int peak = 0;
        double squares = 0;
        for (std::int16_t sample : clip->samples) {
            // Widened to int first, because the magnitude of -32768 does not fit 16 bits. A sample
            // at either limit makes the peak check below fail.
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
            squares += double(sample) * sample;
        }
        EXPECT_GT(peak, 1000) << name;
        EXPECT_LT(peak, 32767) << name;
        // The root mean square covers the whole loop, so a single loud click in near silence would
        // not pass.
        EXPECT_GT(std::sqrt(squares / clip->samples.size()), 200) << name;
        EXPECT_NEAR(clip->duration(), lengths[i], 0.005) << name;
        // The conversion drops a part of a frame, so the count must be rounded down in the same
        // way.
        EXPECT_EQ(clip->frames(), static_cast<std::size_t>(64 * 60.0 / Music::TRACKS[i].bpm * 22050)) << name;
        EXPECT_TRUE(clip->loop) << name << " loops over its whole length";
        EXPECT_EQ(clip->sample_rate, 22050);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_EQ(clip->samples.front(), 0) << name << " fades in from silence, so the loop joins cleanly";
        // Each clip is compared with all those before it, so two tracks with the same samples
        // fail. The list also supplies the last track for the check after the loop.
        for (const auto& other : seen) EXPECT_NE(other, clip->samples) << name;
        seen.push_back(clip->samples);
    }
    EXPECT_EQ(Music::synthesize(99)->samples, seen.back()) << "an index past the table is the last track";
}

TEST_F(GameAudio, TracksAreGeneratedOnceAndShareThePlayer) {
    ASSERT_TRUE(music().stream) << "the stored track plays from the start";
    EXPECT_EQ(music().stream, music().cache.at(Music::DEFAULT_TRACK));
    music().select_track(0);
    const ClipRef first = music().stream;
    // Going to another track and back takes the first clip off the player, so finding it there
    // again shows it came from the cache. The child count shows that switching adds no second
    // player.
    music().select_track(6);
    music().select_track(0);
    EXPECT_EQ(music().stream, first) << "the cached loop is reused";
    EXPECT_EQ(music().player->stream(), first);
    EXPECT_EQ(music().children().size(), 1u);
}

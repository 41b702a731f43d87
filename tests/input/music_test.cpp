// The music node and the audio buses of the options, on a game object with a closed sound
// server (its buses and players work without a device).

#include "input/music.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "input/input_fixtures.hpp"
#include "input/preferences.hpp"
#include "input/stream_player.hpp"

using namespace input_test;

namespace {
class GameAudio : public GameTest {
protected:
    void SetUp() override {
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
    prefs().create_buses();
    EXPECT_EQ(audio.bus_names().size(), buses.size()) << "buses that exist are not made again";
}

TEST_F(GameAudio, LinearLevelsBecomeDecibelsAndZeroMutes) {
    struct Case {
        double level;
        double db;
        bool muted;
    };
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
    EXPECT_DOUBLE_EQ(music().player->volume_db(), Music::PLAYER_DB);
}

TEST_F(GameAudio, VolumeStepsAreClampedSavedAndLiftTheMute) {
    music().change_volume(-0.05);
    EXPECT_EQ(music().label(), "MUSIC 30%");
    EXPECT_NEAR(audio.bus_volume_db("Music"), 20 * std::log10(0.3), 1e-9);
    Preferences copy;
    copy.path = prefs().path;
    copy.load();
    EXPECT_NEAR(copy.value("music"), 0.3, 1e-12) << "each step is saved";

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
    music().select_track(99);
    EXPECT_EQ(music().current_track, 6);
    music().select_track(-4);
    EXPECT_EQ(music().current_track, 0);
}

TEST(MusicTracks, IdsMapBackToTheirIndex) {
    for (std::size_t i = 0; i < Music::TRACKS.size(); ++i)
        EXPECT_EQ(Music::track_index(Music::TRACKS[i].id, 0), static_cast<int>(i)) << Music::TRACKS[i].name;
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
    const Case cases[] = {
        {0.35, true, false, "MUSIC 35%"}, {1.0, true, false, "MUSIC 100%"},
        {0.0, true, false, "MUSIC OFF"},  {0.35, false, false, "MUSIC OFF"},
        {0.35, true, true, "MUSIC OFF"},  {0.999, true, false, "MUSIC 99%"},
    };
    for (const Case& c : cases) {
        Music music;
        music.volume = c.volume;
        music.music_enabled = c.enabled;
        music.all_muted = c.muted;
        EXPECT_EQ(music.label(), c.label) << c.volume << c.enabled << c.muted;
    }
}
